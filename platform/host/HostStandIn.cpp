#include "host/HostStandIn.h"

#include "ax/AcAxHostApplication.h"

#include <cwchar>

#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbMatchProperties.h"
#include "db/AcDbRasterImage.h"
#include "ed/AcApDocManager.h"
#include "ed/AcEditor.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxDynamicLinker.h"
#include "rx/AcRxService.h"
#include "win/Modules.h"

namespace {
HostOptions gOptions;
bool gRunning = false;
AcEditor* gEditor = nullptr;

constexpr wchar_t kIsm[] = L"ISM";
constexpr wchar_t kMatch[] = L"MatchProperties";

// The raster-image application registers the image entity class and its service, and takes both away.
AcRx::AppRetCode rasterImageApp(AcRx::AppMsgCode msg, void*) {
  if (msg == AcRx::kInitAppMsg) {
    AcDbRasterImage::rxInit();
    // Run after rxInit so the new class gets linked to its parent by name.
    acrxBuildClassHierarchy();
    acrxRegisterService(kIsm);
  } else if (msg == AcRx::kUnloadAppMsg) {
    // The service entry is taken out of the dictionary and deleted; gpDesc is then cleared so it
    // does not point at the deleted class.
    delete acrxGetServiceDictionary()->remove(kIsm);
    if (AcRxClass* cls = AcDbRasterImage::desc()) deleteAcRxClass(cls);
    AcDbRasterImage::gpDesc = nullptr;
  }
  return AcRx::kRetOK;
}

// The match-properties application registers the protocol class itself, so extensions can derive from it.
AcRx::AppRetCode matchPropertiesApp(AcRx::AppMsgCode msg, void*) {
  if (msg == AcRx::kInitAppMsg) {
    AcDbMatchProperties::rxInit();
    acrxBuildClassHierarchy();
    acrxRegisterService(kMatch);
  } else if (msg == AcRx::kUnloadAppMsg) {
    delete acrxGetServiceDictionary()->remove(kMatch);
    deleteAcRxClass(AcDbMatchProperties::desc());
    AcDbMatchProperties::gpDesc = nullptr;
  }
  return AcRx::kRetOK;
}

struct BuiltIn {
  const wchar_t* service;
  const wchar_t* file;
  AcRxEntryPointFunc entry;
};
const BuiltIn kBuiltIns[] = {
    {kIsm, HOST_RASTER_APP, &rasterImageApp},
    {kMatch, HOST_MATCHPROP_APP, &matchPropertiesApp},
};

const BuiltIn* builtInFor(const ACHAR* service) {
  for (const BuiltIn& b : kBuiltIns)
    if (service && std::wcscmp(b.service, service) == 0) return &b;
  return nullptr;
}
}  // namespace

void hostStart(const HostOptions& options) {
  // Starting again while running quits first, so the previous editor and applications are released
  // before the new options apply.
  if (gRunning) hostQuit();
  gOptions = options;
  gRunning = true;
  acdbHostApplicationServices()->setProdcode(options.productCode);
  AcRxDictionary* reg = acrxSysRegistry();
  winstub::setModuleSearchFolders(options.moduleFolders);
  if (options.editor) {
    gEditor = new AcEditor();
    reg->atPut(ACRX_EDITOR, gEditor);
  }
  // kAbsent and kLater load nothing here; kLater leaves loading to a later hostLoadService call.
  if (options.rasterImage == HostService::kAtStart) hostLoadService(kIsm);
  if (options.matchProperties == HostService::kAtStart) hostLoadService(kMatch);
  if (options.applicationObject) acaxRegisterHostApplication();
}

void hostQuit() {
  if (!gRunning) return;
  AcRxDynamicLinker* linker = acrxGetDynamicLinker();
  // The quit message goes out before unloadAll, so applications receive it while they are still
  // loaded; the editor is deleted only after the documents are closed.
  linker->sendToAll(AcRx::kQuitMsg, true);
  linker->unloadAll();
  acDocManager->closeAll();
  acrxSysRegistry()->remove(ACRX_EDITOR);
  delete gEditor;
  gEditor = nullptr;
  acaxRevokeHostApplication();
  gRunning = false;
}

bool hostIsRunning() { return gRunning; }
const HostOptions& hostOptions() { return gOptions; }

bool hostLoadService(const ACHAR* serviceName) {
  const BuiltIn* b = builtInFor(serviceName);
  if (!b) return false;
  acrxGetDynamicLinker()->addBuiltInApp(b->file, b->entry);
  return true;
}

bool hostUnloadService(const ACHAR* serviceName) {
  const BuiltIn* b = builtInFor(serviceName);
  // False for an unknown name, or when the linker's unloadModule answers false.
  return b && acrxGetDynamicLinker()->unloadModule(b->file);
}
