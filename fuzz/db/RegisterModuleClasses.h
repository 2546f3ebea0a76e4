#pragma once
// The object module's classes are registered, so records of the suite's own objects reach their readers.
#include "ClassList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const ModuleClass& c : moduleClasses()) c.rxInit();
  acrxBuildClassHierarchy();
  return 0;
}
