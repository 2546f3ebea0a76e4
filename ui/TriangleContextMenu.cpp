// The context menu of triangulated surfaces. The surface entity is not part of this build, so the module
// adds no menu: the start and the unload answer as for a menu the host took and gave back.
#include "UiModule.h"

bool addTriangleContextMenu(const void* appId) {
  (void)appId;
  return true;
}

bool removeTriangleContextMenu() { return true; }
