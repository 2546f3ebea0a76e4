/*
 * Holds the module's class table and the lists derived from it. moduleClasses builds its rows once
 * and serves both start-up registration and findModuleClass. The unload walks
 * moduleClassDeleteOrder and resolves each name through findModuleClass, so the strings there must
 * match the stringized class names.
 */
#include "ClassList.h"

#include <cstring>

#include "TELKData.h"
#include "TELKHatch.h"
#include "TELKMacro.h"
#include "TELKQVAlign.h"
#include "TELKQVExist.h"
#include "TELKString.h"
#include "TELKTriangle.h"
#include "TELKUndo.h"
#include "TELKXSecData.h"
#include "TELKXSection.h"
#include "TELKXSectionStyle.h"
#include "ZQAcDpfData.h"
#include "ZQAcSystemVars.h"

// Stringizing the class makes the row's name the same C++ class name that the deletion order
// spells.
#define ZQ_ONE_NAME(CLASS) \
  ModuleClass { #CLASS, &CLASS::rxInit, &CLASS::desc, nullptr }
#define ZQ_TWO_NAMES(CLASS) \
  ModuleClass { #CLASS, &CLASS::rxInit, &CLASS::desc, &CLASS::resetClassPointers }

// One row per class, in registration order.
const std::vector<ModuleClass>& moduleClasses() {
  static const std::vector<ModuleClass> classes = {
      ZQ_TWO_NAMES(TELKMacro),    ZQ_ONE_NAME(ZQAcSystemVars), ZQ_ONE_NAME(ZQAcDpfData),
      ZQ_TWO_NAMES(TELKData),     ZQ_TWO_NAMES(TELKHatch),     ZQ_TWO_NAMES(TELKUndo),
      ZQ_TWO_NAMES(TELKString),   ZQ_TWO_NAMES(TELKTriangle),  ZQ_TWO_NAMES(TELKQVAlign),
      ZQ_TWO_NAMES(TELKQVExist),  ZQ_TWO_NAMES(TELKXSecData),  ZQ_TWO_NAMES(TELKXSectionStyle),
      ZQ_TWO_NAMES(TELKXSection),
  };
  return classes;
}

const std::vector<const char*>& moduleClassDeleteOrder() {
  // The same thirteen names as the table, in a different order.
  static const std::vector<const char*> order = {
      "TELKXSection", "TELKXSectionStyle", "TELKXSecData", "TELKMacro",   "ZQAcSystemVars", "ZQAcDpfData", "TELKData",
      "TELKHatch",    "TELKUndo",          "TELKQVAlign",  "TELKQVExist", "TELKTriangle",   "TELKString"};
  return order;
}

std::vector<const wchar_t*> moduleClassesWithoutDxfData() {
  std::vector<const wchar_t*> names;
  // Five classes, each giving its current name and then its legacy name: ten pointers in all.
  for (const TwoNameInfo* info : {&TELKQVAlign::classNames(), &TELKQVExist::classNames(), &TELKXSection::classNames(),
                                  &TELKXSecData::classNames(), &TELKXSectionStyle::classNames()}) {
    names.push_back(info->currentName);
    names.push_back(info->legacyName);
  }
  return names;
}

// A name with no row, such as TELKRaster, answers null.
const ModuleClass* findModuleClass(const char* name) {
  for (const ModuleClass& c : moduleClasses())
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}
