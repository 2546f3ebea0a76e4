#include "HostSession.h"

#include <filesystem>

#include "host/HostStandIn.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxDynamicLinker.h"
#include "win/Registry.h"
#include "win/CodePage.h"
#include "win/WinPath.h"

HostSession::HostSession(const ZqhostContext& ctx) : ctx_(ctx) {
  registryFile_ = ctx.homeFolder + "/registry.txt";
}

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

HostSession::~HostSession() {
  if (!started_) return;
  hostQuit();
  std::string why;
  registrySaveFile(registryFile_, &why);
}
