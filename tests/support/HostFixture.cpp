#include "HostFixture.h"

#include <filesystem>

#include "db/acutPrintf.h"
#include "rx/AcRxDynamicLinker.h"
#include "rx/acrx_abort.h"
#include "win/CodePage.h"
#include "win/Registry.h"
#include "win/WinPath.h"

std::string TestHost::binFolder() {
  std::error_code ec;
  // Reads the Linux /proc link to the running executable; if it cannot be read, the current folder
  // "." is used.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

std::wstring TestHost::modulePath(const std::string& fileName) {
  return winstub::windowsPathFromLinux(binFolder() + "/" + fileName);
}

TestHost::TestHost(HostOptions options) {
  registryReset();
  acutPrintfClear();
  acrxSetAbortHandler(&acrxThrowingAbortHandler);
  // With no folders given, modules are looked up in the test executable's folder.
  if (options.moduleFolders.empty()) options.moduleFolders = {binFolder()};
  hostStart(options);
}

TestHost::~TestHost() {
  hostQuit();
  // The handler is cleared only after quitting, so aborts during quit still throw.
  acrxSetAbortHandler(nullptr);
}

bool TestHost::load(const std::string& fileName) { return acrxLoadModule(modulePath(fileName).c_str(), false, false); }
bool TestHost::loadByName(const std::wstring& fileName) { return acrxLoadModule(fileName.c_str(), false, false); }
bool TestHost::unload(const std::wstring& fileName) { return acrxUnloadModule(fileName.c_str(), false); }
bool TestHost::isLoaded(const std::wstring& fileName) const {
  return acrxGetDynamicLinker()->findApp(fileName.c_str()) != nullptr;
}
