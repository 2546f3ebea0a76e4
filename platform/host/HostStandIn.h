#pragma once
// Starting and stopping the stand-in host: the full CAD program or a database-only host, with or without
// an editor, with the raster-image ("ISM") and match-properties services present at start, absent, or
// loaded later by the test.
#include <string>
#include <vector>

#include "adesk/adesk.h"
#include "rx/AcadAppInfo.h"

enum class HostService { kAtStart, kAbsent, kLater };

struct HostOptions {
  AcadApp::ProdIdCode productCode = AcadApp::kProd_ACAD;
  bool editor = true;
  HostService rasterImage = HostService::kAtStart;      // service "ISM" with class AcDbRasterImage
  HostService matchProperties = HostService::kAtStart;  // service "MatchProperties" with AcDbMatchProperties
  std::vector<std::string> moduleFolders;               // where bare module file names are searched (Linux paths)
  bool applicationObject = true;                        // the application automation object in the running-object table
};

ZQ_EXPORT void hostStart(const HostOptions& options);
// The host's quit: kQuitMsg to every loaded application in reverse load order, then every application is
// unloaded (the host is ending, so locks no longer hold) and the editor leaves the system registry.
ZQ_EXPORT void hostQuit();
ZQ_EXPORT bool hostIsRunning();
ZQ_EXPORT const HostOptions& hostOptions();

// The host's built-in applications, by service name ("ISM" or "MatchProperties").
ZQ_EXPORT bool hostLoadService(const ACHAR* serviceName);
ZQ_EXPORT bool hostUnloadService(const ACHAR* serviceName);
// The file names under which the linker lists them.
#define HOST_RASTER_APP L"acismui.arx"
#define HOST_MATCHPROP_APP L"acmatchprop.arx"
