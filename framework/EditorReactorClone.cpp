#include "CTELKARXDatabaseInfo.h"
#include "EditorReactor.h"

// The style objects listed in clonedStyleIds are copied into dest by their own classes' dictionary
// members; until those classes are part of the module there is nothing to copy, and the list is only
// emptied. dest's record is written back in every case, so the clone's new strings read a fresh one.
void copyClonedStyles(AcDbDatabase* dest, AcDbIdMapping*) {
  if (dest != nullptr) custDatabase.beginSave(dest);
  clonedStyleIds.setLogicalLength(0);
}
