// The match-properties extension and the raster entity plug in here; until their classes are part of the
// module, attaching a service registers nothing of theirs.
#include "framework/AppEventCatcher.h"

bool registerMatchProperties(AcRxObject*) { return false; }
void unregisterMatchProperties(AcRxObject*) {}
bool registerRasterClasses() { return false; }
AcRxClass* rasterClassDesc() { return nullptr; }
