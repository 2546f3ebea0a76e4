#pragma once
// The object module's database classes, with their registration and deletion.
#include <vector>

#include "rx/AcRxClass.h"

struct ModuleClass {
  const char* name;  // the C++ class name, as the orders below name it
  void (*rxInit)();
  AcRxClass* (*desc)();          // follows useOldClassNames for two-name classes
  void (*resetClassPointers)();  // null for classes with one name
};

// The classes that exist, in the order of registration at start-up.
const std::vector<ModuleClass>& moduleClasses();
// The deletion order of the unload; names without a row are skipped.
const std::vector<const char*>& moduleClassDeleteOrder();
const ModuleClass* findModuleClass(const char* name);
// The names (current and legacy) of the classes whose DXF records carry only their host base class's data.
std::vector<const wchar_t*> moduleClassesWithoutDxfData();
