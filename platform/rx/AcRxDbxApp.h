#pragma once
// Application base classes of the host SDK: message dispatch and the standard start and unload.
//   standard start:  unlockApplication, registerAppMDIAware, RegisterServerComponents, rxInit of every
//                    object-map class, and one class-hierarchy rebuild when the map is not empty
//   standard unload: deleteAcRxClass of every object-map class
#include <vector>

#include "rx/AcRx.h"
#include "rx/AcRxObject.h"
#include "win/wintypes.h"

// One class of a module's object map.
struct AcRxObjectMapEntry {
  void (*rxInit)();
  AcRxClass* (*desc)();
};

class ZQ_EXPORT AcRxDbxApp {
 public:
  AcRxDbxApp();
  virtual ~AcRxDbxApp();

  AcRx::AppRetCode dispatch(AcRx::AppMsgCode msg, void* pkt);

  virtual AcRx::AppRetCode On_kInitAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kUnloadAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kQuitMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kDependencyMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kOtherMsg(AcRx::AppMsgCode, void*) { return AcRx::kRetOK; }
  virtual void RegisterServerComponents() {}

  void setObjectMap(std::vector<AcRxObjectMapEntry> map) { objectMap_ = std::move(map); }
  const std::vector<AcRxObjectMapEntry>& objectMap() const { return objectMap_; }

  HINSTANCE instanceHandle() const { return instance_; }
  void setInstanceHandle(HINSTANCE h) { instance_ = h; }

 protected:
  int unlockAtStart_ = 1;
  int mdiAware_ = 1;

 private:
  HINSTANCE instance_ = nullptr;
  std::vector<AcRxObjectMapEntry> objectMap_;
};

// The program-interface variant; same standard start and unload.
class ZQ_EXPORT AcRxArxApp : public AcRxDbxApp {};

// Defines the module's exported entry point, forwarding to the one application object.
#define IMPLEMENT_ARX_ENTRYPOINT(APPCLASS)                                                \
  APPCLASS& theApp() {                                                                    \
    static APPCLASS app;                                                                  \
    return app;                                                                           \
  }                                                                                       \
  extern "C" ZQ_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) { \
    return theApp().dispatch(msg, pkt);                                                   \
  }
