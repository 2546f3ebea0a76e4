/*
 * Loads plug-in shared libraries with dlopen, checks that each exports its own acrxEntryPoint, and
 * keeps one application record per loaded module in load order. Starting and stopping go through
 * the entry point with kInitAppMsg and kUnloadAppMsg. Registered reactors hear before and after
 * each load or unload, and on each abort. initialising_ marks whose kInitAppMsg is running, so
 * services registered then get an owner; the linker owns the records and frees them on unload.
 */
#include "rx/AcRxDynamicLinker.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcadAppInfo.h"
#include "rx/ModulePaths.h"
#include "win/Modules.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDynamicLinker, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDLinkerReactor, AcRxObject)

namespace {
// Case-insensitive comparison through towlower, character by character; differing lengths never
// match, while Foo.ARX and foo.arx do.
bool sameFileName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// dlsym on a handle also searches the module's dependencies; the entry point must be the module's own.
bool entryLiesInModule(void* handle, void* entry) {
  link_map* lm = nullptr;
  Dl_info info{};
  if (dlinfo(handle, RTLD_DI_LINKMAP, &lm) != 0 || lm == nullptr) return false;
  if (dladdr(entry, &info) == 0 || info.dli_fname == nullptr) return false;
  // equivalent resolves both paths to the file itself, so two spellings of one path still match.
  return std::filesystem::equivalent(info.dli_fname, lm->l_name);
}
}  // namespace

AcRxDynamicLinker::~AcRxDynamicLinker() {
  for (AcRxAppRecord* app : apps_) delete app;
}

template <class F>
void AcRxDynamicLinker::notify(F f) {
  std::vector<AcRxDLinkerReactor*> copy = reactors_;  // a reactor may remove itself
  // Each reactor is checked against the live list before its call, so one removed by an earlier
  // callback in this round is skipped.
  for (AcRxDLinkerReactor* r : copy)
    if (std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end()) f(r);
}

AcRxAppRecord* AcRxDynamicLinker::findApp(const ACHAR* fileName) const {
  if (fileName == nullptr) return nullptr;
  // Stored names also come from moduleFileNameOf (see loadModule), so both sides compare in the
  // same form.
  std::wstring name = moduleFileNameOf(fileName);
  for (AcRxAppRecord* app : apps_)
    if (sameFileName(app->fileName, name)) return app;
  return nullptr;
}

bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool, bool) {
  // A null or empty name is refused before any reactor hears of it.
  if (fileName == nullptr || *fileName == 0) return false;
  if (findApp(fileName)) return true;  // loaded as an application already: no second kInitAppMsg

  std::string path = resolveModulePath(fileName, winstub::moduleSearchFolders());
  std::wstring name = moduleFileNameOf(fileName);
  notify([&](AcRxDLinkerReactor* r) { r->rxAppWillBeLoaded(name.c_str()); });
  // An unresolved path leaves handle null and falls through to the abort path below, after
  // rxAppWillBeLoaded was already sent.
  void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto entry = handle ? reinterpret_cast<AcRxEntryPointFunc>(dlsym(handle, "acrxEntryPoint")) : nullptr;
  // A symbol found only in a dependency counts as missing.
  if (entry && !entryLiesInModule(handle, reinterpret_cast<void*>(entry))) entry = nullptr;
  if (!entry) {
    if (handle) dlclose(handle);
    notify([&](AcRxDLinkerReactor* r) { r->rxAppLoadAborted(name.c_str()); });
    return false;
  }

  // The record is listed before kInitAppMsg, so the module's start code can find itself through
  // pkt, for example in unlockApplication and registerAppMDIAware.
  auto* app = new AcRxAppRecord();
  app->fileName = name;
  app->hostPath = path;
  app->handle = handle;
  app->entry = entry;
  apps_.push_back(app);

  // Saved and restored around the call, so a module that loads another during its start gets its
  // own owner back afterwards.
  AcRxAppRecord* outer = initialising_;
  initialising_ = app;
  AcRx::AppRetCode rc = entry(AcRx::kInitAppMsg, app);
  initialising_ = outer;

  // Only kRetError refuses; any other return code counts as a successful start.
  if (rc == AcRx::kRetError) {
    // A refused start gets no unload message; the module is unmapped at once.
    apps_.erase(std::find(apps_.begin(), apps_.end(), app));
    dlclose(handle);
    delete app;
    notify([&](AcRxDLinkerReactor* r) { r->rxAppLoadAborted(name.c_str()); });
    return false;
  }
  notify([&](AcRxDLinkerReactor* r) { r->rxAppLoaded(name.c_str()); });
  return true;
}

// force bypasses the lock; reactors hear rxAppUnloadAborted only when a locked record is refused.
bool AcRxDynamicLinker::unloadRecord(AcRxAppRecord* app, bool force) {
  // Copied because the record is deleted before the final notification.
  std::wstring name = app->fileName;
  if (app->locked && !force) {
    notify([&](AcRxDLinkerReactor* r) { r->rxAppUnloadAborted(name.c_str()); });
    return false;
  }
  notify([&](AcRxDLinkerReactor* r) { r->rxAppWillBeUnloaded(name.c_str()); });
  // The return code of kUnloadAppMsg is ignored; the module is removed regardless.
  app->entry(AcRx::kUnloadAppMsg, app);
  apps_.erase(std::find(apps_.begin(), apps_.end(), app));
  if (app->handle) dlclose(app->handle);
  delete app;
  notify([&](AcRxDLinkerReactor* r) { r->rxAppUnloaded(name.c_str()); });
  return true;
}

bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool) {
  AcRxAppRecord* app = findApp(fileName);
  return app ? unloadRecord(app, false) : false;
}

// Every request is logged, including those that fail; a null name is logged as an empty string.
bool AcRxDynamicLinker::loadApp(const ACHAR* appName, int reason, bool printit, bool asCmd) {
  loadAppLog_.push_back(appName ? appName : L"");
  AcadAppInfo info;
  info.setAppName(appName);
  if (info.readFromRegistry() != AcadApp::eOk) return false;
  // A reason of 0 skips this filter; otherwise the registered load reasons must share a bit with
  // it.
  if (reason != 0 && (info.loadReason() & reason) == 0) return false;
  const ACHAR* module = info.moduleName();
  if (module == nullptr || *module == 0) return false;
  return loadModule(module, printit, asCmd);
}

bool AcRxDynamicLinker::lockApplication(void* appId) {
  // The id is the record pointer itself, so only records currently listed are accepted.
  auto it = std::find(apps_.begin(), apps_.end(), static_cast<AcRxAppRecord*>(appId));
  if (it == apps_.end()) return false;
  (*it)->locked = true;
  return true;
}

bool AcRxDynamicLinker::unlockApplication(void* appId) {
  auto it = std::find(apps_.begin(), apps_.end(), static_cast<AcRxAppRecord*>(appId));
  if (it == apps_.end()) return false;
  (*it)->locked = false;
  return true;
}

bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* fileName) const {
  AcRxAppRecord* app = findApp(fileName);
  return app && app->locked;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) {
  auto it = std::find(apps_.begin(), apps_.end(), static_cast<AcRxAppRecord*>(appId));
  if (it == apps_.end()) return false;
  (*it)->mdiAware = true;
  return true;
}

bool AcRxDynamicLinker::isAppMDIAware(const ACHAR* fileName) const {
  AcRxAppRecord* app = findApp(fileName);
  return app && app->mdiAware;
}

void AcRxDynamicLinker::addReactor(AcRxDLinkerReactor* r) {
  if (r && std::find(reactors_.begin(), reactors_.end(), r) == reactors_.end()) reactors_.push_back(r);
}

void AcRxDynamicLinker::removeReactor(AcRxDLinkerReactor* r) {
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), r), reactors_.end());
}

// Iterates a copy so handlers may unload applications; each one is checked against the live list
// before delivery.
void AcRxDynamicLinker::sendToAll(AcRx::AppMsgCode msg, bool reverse) {
  std::vector<AcRxAppRecord*> order = apps_;
  if (reverse) std::reverse(order.begin(), order.end());
  for (AcRxAppRecord* app : order)
    if (std::find(apps_.begin(), apps_.end(), app) != apps_.end()) app->entry(msg, app);
}

AcRx::AppRetCode AcRxDynamicLinker::sendTo(void* appId, AcRx::AppMsgCode msg, void* pkt) {
  auto it = std::find(apps_.begin(), apps_.end(), static_cast<AcRxAppRecord*>(appId));
  if (it == apps_.end()) return AcRx::kRetError;
  return (*it)->entry(msg, pkt);
}

// A name already listed returns its existing record without a second kInitAppMsg. Built-in records
// have no handle, and their init return code is ignored.
AcRxAppRecord* AcRxDynamicLinker::addBuiltInApp(const ACHAR* fileName, AcRxEntryPointFunc entry) {
  if (AcRxAppRecord* app = findApp(fileName)) return app;
  auto* app = new AcRxAppRecord();
  app->fileName = fileName;
  app->entry = entry;
  app->builtIn = true;
  // Unlike loaded modules, built-ins start unlocked.
  app->locked = false;
  apps_.push_back(app);
  AcRxAppRecord* outer = initialising_;
  initialising_ = app;
  entry(AcRx::kInitAppMsg, app);
  initialising_ = outer;
  notify([&](AcRxDLinkerReactor* r) { r->rxAppLoaded(app->fileName.c_str()); });
  return app;
}

// Always takes the last record, so applications go in reverse load order, with locks overridden.
void AcRxDynamicLinker::unloadAll() {
  while (!apps_.empty()) unloadRecord(apps_.back(), true);
}

AcRxDynamicLinker* acrxGetDynamicLinker() {
  // Created once on first use and never deleted.
  static AcRxDynamicLinker* linker = new AcRxDynamicLinker();
  return linker;
}

bool acrxLoadModule(const ACHAR* moduleName, bool printit, bool asCmd) {
  return acrxGetDynamicLinker()->loadModule(moduleName, printit, asCmd);
}

bool acrxUnloadModule(const ACHAR* moduleName, bool asCmd) {
  return acrxGetDynamicLinker()->unloadModule(moduleName, asCmd);
}

bool acrxLoadApp(const ACHAR* appName, bool asCmd) {
  return acrxGetDynamicLinker()->loadApp(appName, AcadApp::kOnLoadRequest, false, asCmd);
}
