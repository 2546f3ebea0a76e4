/*
 * Appends an entity to model space; on either refusal the entity is deleted, so ownership always
 * leaves the caller.
 */
#include "DrawingBuilders.h"

AcDbObjectId appendToModelSpace(AcDbDatabase& db, AcDbEntity* ent) {
  AcDbObjectId id;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
    delete ent;
    return id;
  }
  const bool added = ms->appendAcDbEntity(id, ent) == Acad::eOk;
  ms->close();
  if (!added) {
    delete ent;
    return AcDbObjectId::kNull;
  }
  ent->close();
  return id;
}
