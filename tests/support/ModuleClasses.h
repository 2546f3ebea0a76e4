#pragma once
// The object module's classes as its start-up registers them, for tests and programs that reach module/
// (the composition root), which include this header only.
#include "ClassList.h"
#include "EditorHooks.h"
#include "rx/AcRxClass.h"

namespace zqtest {

// Every class of the module initialised, the class tree built and the classes that carry TELKBase
// registered; removeTELKBaseClasses() takes the last back.
inline void registerModuleClasses() {
  for (const ModuleClass& c : moduleClasses()) c.rxInit();
  acrxBuildClassHierarchy();
  registerTELKBaseClasses();
}

}  // namespace zqtest
