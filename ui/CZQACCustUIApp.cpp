// The user-interface module's application object, entry point and library attach.
//
// Start-up: the object module must load (else kRetError and nothing is registered), then the demand-load
// entry, the Options tab, the transmittal hook and the context menu of triangulated surfaces.
#include <cwchar>

#include "SuiteLink.h"
#include "UiModule.h"
#include "db/acutPrintf.h"
#include "rx/AcRxDbxApp.h"
#include "rx/AcRxDynamicLinker.h"
#include "rx/AcadAppInfo.h"
#include "ui/TabChildDialog.h"
#include "ui/TabExtension.h"
#include "win/DllMain.h"

namespace {

HINSTANCE gInstance = nullptr;
AFX_EXTENSION_MODULE gExtensionModule;

class CZQACCustUIApp : public AcRxArxApp {
 public:
  AcRx::AppRetCode On_kInitAppMsg(void* appId) override {
    const AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(appId);
    if (!acrxLoadModule(L"zqaccust17.dbx", false, false)) return AcRx::kRetError;

    AcadAppInfo info;
    info.setAppName(L"zqaccustui");
    info.setModuleName(acedGetAppName());
    info.setAppDesc(L"ZQ Cust UI");
    info.setLoadReason(AcadApp::kOnLoadRequest);
    info.writeToRegistry(false, false);

    acedRegisterExtendedTab(L"zqaccustui17.arx", L"OptionsDialog");
    registerTransmittalHandler();
    if (!addTriangleContextMenu(appId)) acutPrintf(L"Error Initalising context menu\n");
    return result;
  }

  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
    AcRxArxApp::On_kUnloadAppMsg(pkt);
    removeTransmittalHandler();
    if (!removeTriangleContextMenu()) acutPrintf(L"Can't remove context menu\n");
    // The Options tab stays registered with the host.
    return AcRx::kRetOK;
  }

  AcRx::AppRetCode On_kInitDialogMsg(void* tabManager) override {
    addOptionsTab(tabManager);
    return AcRx::kRetOK;
  }
};

CZQACCustUIApp& theApp() {
  static CZQACCustUIApp app;
  return app;
}

}  // namespace

HINSTANCE uiModuleInstance() { return gInstance; }

extern "C" ZQ_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return theApp().dispatch(msg, pkt);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    gInstance = instance;
    theApp().setInstanceHandle(instance);
    registerUiResources(instance);
    {
      // As the module's first SuiteLink it reads the program folder; as the last it forgets it again.
      SuiteLink link;
      link.setStringModule(instance);
      if (!AfxInitExtensionModule(gExtensionModule, instance)) return FALSE;
      static CDynLinkLibrary library(gExtensionModule);
      InitAcUiDLL();
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(gExtensionModule);
    unregisterUiResources(instance);
  }
  return TRUE;
}
