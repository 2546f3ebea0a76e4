#pragma once
// The host the whole-file fuzz targets run in, as the host driver starts it: a database-only host with an
// editor (so the object module's editor reactor sees the clone and file events), the raster-image and
// match-properties services present, and the object module loaded from the target's own folder.
#include <cstdio>
#include <filesystem>

#include "db/AcDbHostApplicationServices.h"
#include "host/HostStandIn.h"
#include "rx/AcRxDynamicLinker.h"
#include "win/WinPath.h"

namespace fuzzhost {

// Starts the host and loads the module; stops the target when the module does not load.
inline void start() {
  std::error_code ec;
  const std::string folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
  HostOptions options;
  options.productCode = AcadApp::kProd_AcDb;
  options.moduleFolders = {folder};
  options.applicationObject = false;
  hostStart(options);
  const std::wstring module = winstub::windowsPathFromLinux(folder + "/ZQACCust17.dbx");
  if (ec || !acrxLoadModule(module.c_str(), false, false)) {
    std::fprintf(stderr, "fuzz: the object module %s/ZQACCust17.dbx does not load\n", folder.c_str());
    __builtin_trap();
  }
}

// Makes db the working drawing while it lives, as the driver's commands do with the drawing they read.
class Working {
 public:
  explicit Working(AcDbDatabase* db) : previous_(acdbHostApplicationServices()->workingDatabase()) {
    acdbHostApplicationServices()->setWorkingDatabase(db);
  }
  ~Working() { acdbHostApplicationServices()->setWorkingDatabase(previous_); }
  Working(const Working&) = delete;
  Working& operator=(const Working&) = delete;

 private:
  AcDbDatabase* previous_;
};

}  // namespace fuzzhost
