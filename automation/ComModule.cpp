// The automation module: its application object, the COM module with the object map, and the exports.
#include <string>
#include <vector>

#include "RegistryScripts.h"
#include "TypeLibrary.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlCom.h"
#include "db/acutPrintf.h"
#include "rx/AcRxDbxApp.h"
#include "win/DllMain.h"
#include "win/Modules.h"

namespace {

// The object map: each class's factory and registry script, in registration order. (Named apart from
// CAtlDllModule::objectMap, which would hide it inside the module class and hand the base its own, still
// empty, map.)
std::vector<AtlObjMapEntry> buildObjectMap() {
  std::vector<AtlObjMapEntry> map;
  map.reserve(9);
  for (int i = 0; i < 9; ++i) map.push_back({kComClasses[i].clsid, kComClasses[i].createFactory, &registryScript(i)});
  return map;
}

}  // namespace

class CZQACCustCom16Module : public CAtlDllModule {
 public:
  CZQACCustCom16Module() : CAtlDllModule(buildObjectMap(), &zqacTypeLib()) {}
};
CZQACCustCom16Module _AtlModule;

class CZQACCustCom16App : public AcRxDbxApp {
 public:
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override { return AcRxDbxApp::On_kInitAppMsg(pkt); }
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override { return AcRxDbxApp::On_kUnloadAppMsg(pkt); }
  void RegisterServerComponents() override;
};

CZQACCustCom16App& theApp() {
  static CZQACCustCom16App app;
  return app;
}

namespace {
std::wstring modulePath(HINSTANCE instance) {
  wchar_t path[1024] = {0};
  GetModuleFileNameW(instance, path, 1024);
  return path;
}
}  // namespace

extern "C" ZQ_EXPORT HRESULT DllRegisterServer() {
  return _AtlModule.DllRegisterServer(modulePath(theApp().instanceHandle()));
}
extern "C" ZQ_EXPORT HRESULT DllUnregisterServer() {
  return _AtlModule.DllUnregisterServer(modulePath(theApp().instanceHandle()));
}
extern "C" ZQ_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  return _AtlModule.DllGetClassObject(clsid, iid, ppv);
}
extern "C" ZQ_EXPORT HRESULT DllCanUnloadNow() { return _AtlModule.DllCanUnloadNow(); }

void CZQACCustCom16App::RegisterServerComponents() {
  if (FAILED(DllRegisterServer())) acutPrintf(L"Failed to register COM server.\n");
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    comstub::registerTypeLibDesc(instance, &zqacTypeLib());
    theApp().setInstanceHandle(instance);
    _AtlModule.DllRegisterServer(modulePath(instance));  // the answer is not looked at here
    return SUCCEEDED(_AtlModule.initResult()) ? TRUE : FALSE;
  }
  if (reason == DLL_PROCESS_DETACH) comstub::unregisterTypeLibDesc(&zqacTypeLib());
  return TRUE;
}

extern "C" ZQ_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return theApp().dispatch(msg, pkt);
}
