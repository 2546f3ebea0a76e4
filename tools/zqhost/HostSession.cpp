#include "HostSession.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "host/HostStandIn.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxDynamicLinker.h"
#include "win/CodePage.h"
#include "win/Registry.h"
#include "win/WinPath.h"

HostSession::HostSession(const ZqhostContext& ctx) : ctx_(ctx) { registryFile_ = ctx.homeFolder + "/registry.txt"; }

bool HostSession::start() {
  std::error_code ec;
  std::filesystem::create_directories(ctx_.homeFolder, ec);
  if (ec) {
    error_ = "cannot create home folder " + ctx_.homeFolder + ": " + ec.message();
    return false;
  }
  registryReset();
  if (std::filesystem::exists(registryFile_)) {
    std::string why;
    if (!registryLoadFile(registryFile_, &why)) {
      error_ = "cannot read registry file " + registryFile_ + ": " + why;
      return false;
    }
  }
  loaded_ = registrySnapshot();
  HostOptions options;
  if (ctx_.dbxOnly) {
    options.productCode = AcadApp::kProd_AcDb;
    options.editor = false;
  }
  options.moduleFolders = {ctx_.binFolder};
  hostStart(options);
  started_ = true;
  for (const std::wstring& key : acrxGetClassDictionary()->keys()) hostClasses_.insert(key);

  std::wstring module = winstub::windowsPathFromLinux(ctx_.binFolder + "/ZQACCust17.dbx");
  if (!acrxLoadModule(module.c_str(), false, false)) {
    error_ = "cannot load the object module " + ctx_.binFolder + "/ZQACCust17.dbx";
    return false;
  }
  return true;
}

// Only what this run changed is saved, into the file as it is now (another host may have saved since this one
// read it). The registry file stays as it was when it cannot be saved (say so; the command's outcome stands).
// Nothing may escape a destructor: out of memory here keeps the file too.
HostSession::~HostSession() {
  if (!started_) return;
  std::string why;
  try {
    hostQuit();
    if (!registrySaveChangesFile(registryFile_, loaded_, &why)) std::fprintf(stderr, "zqhost: %s\n", why.c_str());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "zqhost: %s: not enough memory to save the registry\n", registryFile_.c_str());
  } catch (...) {
    std::fprintf(stderr, "zqhost: %s: the registry was not saved\n", registryFile_.c_str());
  }
}
