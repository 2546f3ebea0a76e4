#include "ZQACCustApp.h"

#include <cstring>

#include "AppEventCatcher.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "Preferences.h"
#include "StringConv.h"
#include "TwoNameClass.h"
#include "ZQAcDpfData.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/files/DxfText.h"
#include "ed/AcEditor.h"
#include "rx/AcRxDictionary.h"
#include "win/win.h"

AcRxService* gZqacService = nullptr;
void* appId = nullptr;

IMPLEMENT_ARX_ENTRYPOINT(CZQACCustApp)

// The instance handle is kept when the library is attached; it finds the module's own file.
extern "C" __attribute__((visibility("hidden"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) theApp().setInstanceHandle(instance);
  return TRUE;
}

CZQACCustApp::CZQACCustApp() {
  unlockAtStart_ = 1;
  mdiAware_ = 1;
  setObjectMap(objectMapClasses());
}

AcRx::AppRetCode CZQACCustApp::On_kInitAppMsg(void* pkt) {
  appId = pkt;
  AcRxDbxApp::On_kInitAppMsg(pkt);                  // S1
  initModule();                                     // S2
  gZqacService = acrxRegisterService(L"ZQACCUST");  // S3
  return AcRx::kRetOK;
}

AcRx::AppRetCode CZQACCustApp::On_kUnloadAppMsg(void* pkt) {
  AcRxDbxApp::On_kUnloadAppMsg(pkt);  // U1
  unloadModule();                     // U2
  if (gZqacService) {                 // U3
    acrxGetServiceDictionary()->remove(L"ZQACCUST");
    delete gZqacService;
    gZqacService = nullptr;
  }
  return AcRx::kRetOK;
}

static void removeRasterClassNames() {
  AcRxDictionary* classes = acrxGetClassDictionary();
  classes->remove(L"TELKRaster");
  classes->remove(L"ZQACRaster");
  forgetRasterClasses();
}

// The dependency is dropped once for each time it was taken, so quit followed by unload, or a raster
// class that never registered, neither leaves it held nor takes away another application's.
static void dropRasterServiceDependency() {
  if (gAppEventCatcher) gAppEventCatcher->dropRasterDependency();
}

AcRx::AppRetCode CZQACCustApp::On_kQuitMsg(void*) {
  if (acrxGetClassDictionary()->has(L"TELKRaster")) removeRasterClassNames();
  dropRasterServiceDependency();
  return AcRx::kRetOK;
}

AcRx::AppRetCode CZQACCustApp::On_kDependencyMsg(void* pkt) {
  if (pkt != nullptr && pkt == gZqacService) acrxGetDynamicLinker()->lockApplication(appId);
  return AcRx::kRetOK;
}

AcRx::AppRetCode CZQACCustApp::On_kNoDependencyMsg(void* pkt) {
  if (pkt != nullptr && pkt == gZqacService) acrxGetDynamicLinker()->unlockApplication(appId);
  return AcRx::kRetOK;
}

void initModule() {
  for (const ModuleClass& c : moduleClasses()) c.rxInit();  // S2.1
  for (const wchar_t* name : moduleClassesWithoutDxfData()) AcDbDxfText::setBaseDataOnlyInDxf(name);
  AcDbDxfText::setDataNotInDxf(L"ZQAcDpfData", "their byte blocks are not kept in DXF; save as .sdwg to keep them",
                               &ZQAcDpfData::holdsBlock);
  acrxBuildClassHierarchy();
  registerTELKBaseClasses();                                            // S2.2
  registerDemandLoading();                                              // S2.3
  if (AcEditor* editor = acedEditorOrNull()) addEditorReactor(editor);  // S2.4
  gAppEventCatcher = new AppEventCatcher();                             // S2.5
  acrxGetDynamicLinker()->addReactor(gAppEventCatcher);
  loadPreferences();  // S2.6

  if (acdbHostApplicationServices()->prodcode() != AcadApp::kProd_ACAD) return;  // S2.7
  if (!isApplicationLoaded(L"zqaccustui17.arx")) loadApplication("zqaccustui");
  char path[512] = {0};
  GetModuleFileNameA(theApp().instanceHandle(), path, sizeof path);
  char comPath[512];
  if (automationModulePath(path, comPath, sizeof comPath)) {
    StringConv wide(comPath);
    acrxLoadModule(wide.wideText(), false, false);
  }
}

void unloadModule() {
  if (AcEditor* editor = acedEditorOrNull()) removeEditorReactor(editor);      // U2.1
  if (acrxGetClassDictionary()->has(L"TELKRaster")) removeRasterClassNames();  // U2.2
  dropRasterServiceDependency();
  if (gAppEventCatcher) gAppEventCatcher->detachMatchProperties();
  auto deleteClasses = [](bool twoNamesOnly) {  // U2.3 and U2.4
    for (const char* name : moduleClassDeleteOrder())
      if (const ModuleClass* c = findModuleClass(name); c && (!twoNamesOnly || c->resetClassPointers))
        deleteAcRxClass(c->desc());
  };
  deleteClasses(false);
  useOldClassNames = 1;
  deleteClasses(true);
  useOldClassNames = 0;
  // A later load in this process registers every class again.
  for (const ModuleClass& c : moduleClasses())
    if (c.resetClassPointers) c.resetClassPointers();
  if (gAppEventCatcher) {  // U2.5
    acrxGetDynamicLinker()->removeReactor(gAppEventCatcher);
    delete gAppEventCatcher;
    gAppEventCatcher = nullptr;
  }
  removeTELKBaseClasses();                          // U2.6
  AcDbDxfText::forgetDataNotInDxf(L"ZQAcDpfData");  // its test is this module's code
}

bool automationModulePath(const char* ownPath, char* out, unsigned size) {
  static const char kSuffix[] = "com17.dbx";
  if (ownPath == nullptr || size == 0) return false;
  std::size_t len = strnlen(ownPath, size - 1);
  const char* dot = nullptr;
  for (std::size_t i = 0; i < len; ++i)
    if (ownPath[i] == '.') dot = ownPath + i;
  if (dot == nullptr) return false;
  std::size_t at = static_cast<std::size_t>(dot - ownPath);
  // The two characters before the "." are replaced; a path too short for that, or without room for the
  // new ending, loads nothing rather than writing outside the buffer.
  if (at < 2 || at - 2 + sizeof kSuffix > size) return false;
  std::memcpy(out, ownPath, at - 2);
  std::memcpy(out + at - 2, kSuffix, sizeof kSuffix);
  return true;
}
