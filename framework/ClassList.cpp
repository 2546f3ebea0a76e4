#include "framework/ClassList.h"

#include <cstring>

// Each class adds its row when it is built. Registration order: TELKMacro, ZQAcSystemVars, ZQAcDpfData,
// TELKData, TELKHatch, TELKUndo, TELKString, TELKTriangle, TELKQVAlign, TELKQVExist, TELKXSecData,
// TELKXSectionStyle, TELKXSection.
const std::vector<ModuleClass>& moduleClasses() {
  static const std::vector<ModuleClass> classes = {};
  return classes;
}

const std::vector<const char*>& moduleClassDeleteOrder() {
  static const std::vector<const char*> order = {
      "TELKXSection", "TELKXSectionStyle", "TELKXSecData", "TELKMacro", "ZQAcSystemVars",
      "ZQAcDpfData", "TELKData", "TELKHatch", "TELKUndo", "TELKQVAlign", "TELKQVExist",
      "TELKTriangle", "TELKString"};
  return order;
}

const ModuleClass* findModuleClass(const char* name) {
  for (const ModuleClass& c : moduleClasses())
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}
