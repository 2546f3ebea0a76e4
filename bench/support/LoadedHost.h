// For the automation benchmarks: a timer of a fixed number of calls, and a host started with the object module
// loaded from the program's own folder (the module loads the automation module beside it).
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/HostStandIn.h"
#include "rx/AcRxDynamicLinker.h"
#include "win/Registry.h"
#include "win/WinPath.h"

namespace zqbench {

// Seconds taken by `calls` calls of f.
template <class F>
double secondsFor(int calls, F&& f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Starts the host on a fresh registry and loads the object module; false (with a message) when it did not load.
inline bool startHostWithModule() {
  const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  registryReset();
  HostOptions options;
  options.moduleFolders = {bin};
  hostStart(options);
  if (!acrxLoadModule(winstub::windowsPathFromLinux(bin + "/ZQACCust17.dbx").c_str(), false, false)) {
    std::fprintf(stderr, "the object module did not load from %s\n", bin.c_str());
    return false;
  }
  return true;
}

}  // namespace zqbench
