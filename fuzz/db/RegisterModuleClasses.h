#pragma once
// The object module's classes are registered, with the host's raster image and the module's raster, so
// records of the suite's own objects reach their readers.
#include "AppEventCatcher.h"
#include "ClassList.h"
#include "db/AcDbRasterImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  AcDbRasterImage::rxInit();
  acrxBuildClassHierarchy();
  for (const ModuleClass& c : moduleClasses()) c.rxInit();
  registerRasterClasses();
  acrxBuildClassHierarchy();
  return 0;
}
