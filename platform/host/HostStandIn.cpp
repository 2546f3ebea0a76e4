#include "host/HostStandIn.h"

#include <cwchar>

#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbMatchProperties.h"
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

// A built-in application that registers one protocol class and one service, and takes both away at unload.
template <const wchar_t* Service, const wchar_t* ClassName, const wchar_t* Parent>
AcRx::AppRetCode serviceApp(AcRx::AppMsgCode msg, void*) {
  if (msg == AcRx::kInitAppMsg) {
    if (!acrxGetClassDictionary()->has(ClassName)) newAcRxClass(ClassName, Parent);
    acrxBuildClassHierarchy();
    acrxRegisterService(Service);
  } else if (msg == AcRx::kUnloadAppMsg) {
    delete acrxGetServiceDictionary()->remove(Service);
    if (auto* cls = dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(ClassName))) deleteAcRxClass(cls);
  }
  return AcRx::kRetOK;
}

constexpr wchar_t kIsm[] = L"ISM";
constexpr wchar_t kRasterClass[] = L"AcDbRasterImage";
constexpr wchar_t kRasterParent[] = L"AcDbImage";
constexpr wchar_t kMatch[] = L"MatchProperties";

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
    {kIsm, HOST_RASTER_APP, &serviceApp<kIsm, kRasterClass, kRasterParent>},
    {kMatch, HOST_MATCHPROP_APP, &matchPropertiesApp},
};

const BuiltIn* builtInFor(const ACHAR* service) {
  for (const BuiltIn& b : kBuiltIns)
    if (service && std::wcscmp(b.service, service) == 0) return &b;
  return nullptr;
}
}  // namespace

void hostStart(const HostOptions& options) {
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
  if (options.rasterImage == HostService::kAtStart) hostLoadService(kIsm);
  if (options.matchProperties == HostService::kAtStart) hostLoadService(kMatch);
}

void hostQuit() {
  if (!gRunning) return;
  AcRxDynamicLinker* linker = acrxGetDynamicLinker();
  linker->sendToAll(AcRx::kQuitMsg, true);
  linker->unloadAll();
  acDocManager->closeAll();
  acrxSysRegistry()->remove(ACRX_EDITOR);
  delete gEditor;
  gEditor = nullptr;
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
  return b && acrxGetDynamicLinker()->unloadModule(b->file);
}
