/*
 * Routes each application message to its handler and supplies the standard start and unload. Start
 * unlocks the record passed as pkt and marks it MDI-aware, each per its flag, then registers
 * server components and initialises each object-map class. It rebuilds the class hierarchy once,
 * and unload deletes each map class's descriptor.
 */
#include "rx/AcRxDbxApp.h"

#include "rx/AcRxClass.h"
#include "rx/AcRxDynamicLinker.h"

AcRxDbxApp::AcRxDbxApp() = default;
AcRxDbxApp::~AcRxDbxApp() = default;

AcRx::AppRetCode AcRxDbxApp::dispatch(AcRx::AppMsgCode msg, void* pkt) {
  switch (msg) {
    case AcRx::kInitAppMsg: return On_kInitAppMsg(pkt);
    case AcRx::kUnloadAppMsg: return On_kUnloadAppMsg(pkt);
    case AcRx::kQuitMsg: return On_kQuitMsg(pkt);
    case AcRx::kDependencyMsg: return On_kDependencyMsg(pkt);
    case AcRx::kNoDependencyMsg: return On_kNoDependencyMsg(pkt);
    case AcRx::kInitDialogMsg: return On_kInitDialogMsg(pkt);
    default: return On_kOtherMsg(msg, pkt);
  }
}

AcRx::AppRetCode AcRxDbxApp::On_kInitAppMsg(void* pkt) {
  // pkt is the application record the linker passes with kInitAppMsg; a record left locked makes a
  // non-forced unloadModule refuse it.
  if (unlockAtStart_) acrxGetDynamicLinker()->unlockApplication(pkt);
  if (mdiAware_) acrxGetDynamicLinker()->registerAppMDIAware(pkt);
  RegisterServerComponents();
  for (const AcRxObjectMapEntry& e : objectMap_) e.rxInit();
  if (!objectMap_.empty()) acrxBuildClassHierarchy();
  return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxDbxApp::On_kUnloadAppMsg(void*) {
  for (const AcRxObjectMapEntry& e : objectMap_) deleteAcRxClass(e.desc());
  return AcRx::kRetOK;
}
