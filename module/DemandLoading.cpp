/*
 * Writes the host's demand-load registry entries for the object module, and checks or requests
 * application loads through the dynamic linker.
 */
#include <cwchar>
#include <vector>

#include "StringConv.h"
#include "ZQACCustApp.h"
#include "rx/AcRxDynamicLinker.h"
#include "rx/AcadAppInfo.h"
#include "rx/acrxLoadedApps.h"
#include "win/win.h"

// One entry: the module's full path (when it can be found), the name as description, load reason 9.
static void writeDemandLoadEntry(const ACHAR* appName) {
  AcadAppInfo info;
  info.setAppName(appName);
  char path[512] = {0};
  // When the library is not loaded or its path cannot be read, the entry is written without a
  // module path.
  HMODULE module = GetModuleHandleA("zqaccust17.dbx");
  if (module && GetModuleFileNameA(module, path, sizeof path) > 0) {
    // GetModuleFileNameA leaves a cut path unterminated when it fills the whole buffer.
    path[sizeof path - 1] = 0;
    StringConv wide(path);
    info.setModuleName(wide.wideText());
  }
  info.setAppDesc(appName);
  info.setLoadReason(static_cast<AcadApp::LoadReasons>(AcadApp::kOnProxyDetection | AcadApp::kOnLoadRequest));
  info.writeToRegistry(true, false);
}

void registerLegacyDemandLoading() { writeDemandLoadEntry(L"TELKCUST"); }

void registerDemandLoading() {
  writeDemandLoadEntry(L"ZQACCUST");
  // The current name and the legacy name both point at the same module file.
  registerLegacyDemandLoading();
}

bool isApplicationLoaded(const ACHAR* fileName) {
  AcDbVoidPtrArray* apps = acrxLoadedApps();
  if (apps == nullptr) return false;
  bool found = false;
  // The linker hands over the array and its strings: each name is deleted, so the loop runs to the
  // end even after a match.
  for (int i = 0; i < apps->length(); ++i) {
    auto* name = static_cast<ACHAR*>(apps->at(i));
    if (name && fileName && wcscasecmp(name, fileName) == 0) found = true;
    delete[] name;
  }
  delete apps;
  return found;
}

bool loadApplication(const char* demandLoadName) {
  StringConv wide(demandLoadName);
  return acrxGetDynamicLinker()->loadApp(wide.wideText(), AcadApp::kOnLoadRequest, false, false);
}
