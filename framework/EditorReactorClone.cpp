#include "CTELKARXDatabaseInfo.h"
#include "EditorReactor.h"
#include "db/AcDbObjectId.h"

namespace {
StyleCopyHook gStyleCopyHook = nullptr;
}  // namespace

StyleCopyHook setStyleCopyHook(StyleCopyHook hook) {
  StyleCopyHook previous = gStyleCopyHook;
  gStyleCopyHook = hook;
  return previous;
}

// The style definitions the cloned strings use (clonedStyleIds, each once) are copied into dest by the hook
// when it is another drawing than the source. dest's record is written back in every case, so the clone's
// new strings read a fresh one.
void copyClonedStyles(AcDbDatabase* dest, AcDbIdMapping* idMap) {
  if (dest != nullptr && cloneSourceDatabase != nullptr && dest != cloneSourceDatabase && gStyleCopyHook != nullptr) {
    AcDbObjectIdArray once;
    for (int i = 0; i < clonedStyleIds.length(); ++i)
      if (!once.contains(clonedStyleIds[i])) once.append(clonedStyleIds[i]);
    for (int i = 0; i < once.length(); ++i) gStyleCopyHook(once[i], dest, idMap);
  }
  if (dest != nullptr) custDatabase.beginSave(dest);
  clonedStyleIds.setLogicalLength(0);
}
