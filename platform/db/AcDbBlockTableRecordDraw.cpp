// A block record draws as its live entities, each handed to the context's draw() so the graphics system
// sets its traits and asks it for its world and viewport graphics.
#include "db/AcDbBlockTable.h"
#include "db/AcDbEntity.h"
#include "gi/AcGiCommonDraw.h"

Adesk::Boolean AcDbBlockTableRecord::worldDraw(AcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  for (const AcDbObjectId& id : entities_) {
    if (mode->regenAbort()) break;
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    mode->geometry().draw(ent);
    ent->close();
  }
  return true;
}

void AcDbBlockTableRecord::viewportDraw(AcGiViewportDraw*) {}
