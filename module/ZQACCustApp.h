#pragma once
// The object module's application object: start-up, unload, quit and dependency messages.
#include "rx/AcRxDbxApp.h"
#include "rx/AcRxService.h"

class CZQACCustApp : public AcRxDbxApp {
 public:
  CZQACCustApp();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kQuitMsg(void* pkt) override;
  AcRx::AppRetCode On_kDependencyMsg(void* pkt) override;
  AcRx::AppRetCode On_kNoDependencyMsg(void* pkt) override;
  void RegisterServerComponents() override {}
};

CZQACCustApp& theApp();

// Module-wide state.
extern AcRxService* gZqacService;
extern void* appId;

void initModule();
void unloadModule();
void registerDemandLoading();
void registerLegacyDemandLoading();
bool isApplicationLoaded(const ACHAR* fileName);
bool loadApplication(const char* demandLoadName);
// The automation module's path made from the object module's own ("...ZQACCust17.dbx" ->
// "...ZQACCustcom17.dbx"); false when the path has no usable ".".
bool automationModulePath(const char* ownPath, char* out, unsigned size);
