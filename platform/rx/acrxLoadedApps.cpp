/*
 * Copies each loaded application's file name, terminator included, into its own ACHAR array,
 * appended in the linker's order.
 */
#include "rx/acrxLoadedApps.h"

#include <cwchar>

#include "rx/AcRxDynamicLinker.h"

AcDbVoidPtrArray* acrxLoadedApps() {
  const auto& apps = acrxGetDynamicLinker()->apps();
  if (apps.empty()) return nullptr;
  auto* list = new AcDbVoidPtrArray();
  for (const AcRxAppRecord* app : apps) {
    auto* name = new ACHAR[app->fileName.size() + 1];
    std::wmemcpy(name, app->fileName.c_str(), app->fileName.size() + 1);
    list->append(name);
  }
  return list;
}
