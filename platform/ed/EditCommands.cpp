/*
 * Runs the host's one-entity edits inside runCommand, so each gets command notifications and one
 * undo group of the entity's drawing. EXPLODE explodes under a read open, appends the pieces to
 * the owner block, and then reopens the entity for write to erase it. BHATCH only explodes and
 * hands the pieces out. MOVE, ROTATE, SCALE and MIRROR each build a matrix and share
 * transformCommand.
 */
#include "ed/EditCommands.h"

#include "db/AcDbBlockTable.h"
#include "db/AcDbCurve.h"
#include "db/AcDbDatabase.h"
#include "ed/HostCommands.h"
#include "ge/AcGePlane.h"

namespace edstub {

namespace {
// runCommand opens an undo group only when this answers a non-null database.
AcDbDatabase* databaseOf(AcDbObjectId id) { return id.database(); }
}  // namespace

Acad::ErrorStatus explodeCommand(AcDbObjectId id, AcDbObjectIdArray* pieces) {
  return runCommand(L"EXPLODE", databaseOf(id), [&]() -> Acad::ErrorStatus {
    AcDbEntity* ent = nullptr;
    // A failed open returns before anything changes, and runCommand then ends the command as
    // failed.
    if (Acad::ErrorStatus es = acdbOpenAcDbEntity(ent, id, AcDb::kForRead); es != Acad::eOk) return es;
    AcDbVoidPtrArray set;
    Acad::ErrorStatus es = ent->explode(set);
    const AcDbObjectId owner = ent->ownerId();
    // The entity is closed here because it is opened again for write to erase it once the pieces
    // are in place.
    ent->close();
    if (es != Acad::eOk) {
      // On failure, the pieces explode put in the set are heap objects not yet in any database, so
      // they are deleted here.
      for (int i = 0; i < set.length(); ++i) delete static_cast<AcDbEntity*>(set[i]);
      return es;
    }
    // An entity that explodes into nothing stays: erasing it would lose it with nothing in its place.
    if (set.length() == 0) return Acad::eNotApplicable;
    AcDbBlockTableRecord* btr = nullptr;
    // If the owner block can't be opened, the pieces are deleted and the entity is left unchanged.
    if ((es = acdbOpenObject(btr, owner, AcDb::kForWrite)) != Acad::eOk) {
      for (int i = 0; i < set.length(); ++i) delete static_cast<AcDbEntity*>(set[i]);
      return es;
    }
    for (int i = 0; i < set.length(); ++i) {
      auto* piece = static_cast<AcDbEntity*>(set[i]);
      AcDbObjectId pieceId;
      // A piece the block refuses is deleted and skipped, so the pieces array lists only appended
      // pieces, and the entity is still erased.
      if (btr->appendAcDbEntity(pieceId, piece) != Acad::eOk) {
        delete piece;
        continue;
      }
      piece->close();
      if (pieces) pieces->append(pieceId);
    }
    btr->close();
    // If the reopen fails, the pieces appended above stay in the block alongside the original
    // entity.
    if ((es = acdbOpenAcDbEntity(ent, id, AcDb::kForWrite)) != Acad::eOk) return es;
    es = ent->erase();
    ent->close();
    return es;
  });
}

// closed is written only when the boundary is a curve and the pointer is non-null. pieces is
// appended to, not cleared. Whatever explode put in the set is handed over even when explode
// answers an error.
Acad::ErrorStatus bhatchExplode(AcDbObjectId boundary, std::vector<AcDbEntity*>& pieces, bool* closed) {
  return runCommand(L"BHATCH", databaseOf(boundary), [&]() -> Acad::ErrorStatus {
    AcDbEntity* ent = nullptr;
    if (Acad::ErrorStatus es = acdbOpenAcDbEntity(ent, boundary, AcDb::kForRead); es != Acad::eOk) return es;
    if (auto* curve = dynamic_cast<AcDbCurve*>(ent); curve && closed) *closed = curve->isClosed();
    AcDbVoidPtrArray set;
    const Acad::ErrorStatus es = ent->explode(set);
    ent->close();
    for (int i = 0; i < set.length(); ++i) pieces.push_back(static_cast<AcDbEntity*>(set[i]));
    return es;
  });
}

// The name reaches the editor exactly as given and labels the undo group.
Acad::ErrorStatus transformCommand(const ACHAR* name, AcDbObjectId id, const AcGeMatrix3d& xform) {
  return runCommand(name, databaseOf(id), [&]() -> Acad::ErrorStatus {
    AcDbEntity* ent = nullptr;
    if (Acad::ErrorStatus es = acdbOpenAcDbEntity(ent, id, AcDb::kForWrite); es != Acad::eOk) return es;
    const Acad::ErrorStatus es = ent->transformBy(xform);
    ent->close();
    return es;
  });
}

Acad::ErrorStatus moveCommand(AcDbObjectId id, const AcGeVector3d& offset) {
  return transformCommand(L"MOVE", id, AcGeMatrix3d::translation(offset));
}
Acad::ErrorStatus rotateCommand(AcDbObjectId id, const AcGePoint3d& base, double angle) {
  // The rotation is about the Z axis through base.
  return transformCommand(L"ROTATE", id, AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis, base));
}
Acad::ErrorStatus scaleCommand(AcDbObjectId id, const AcGePoint3d& base, double factor) {
  return transformCommand(L"SCALE", id, AcGeMatrix3d::scaling(factor, base));
}
Acad::ErrorStatus mirrorCommand(AcDbObjectId id, const AcGePoint3d& a, const AcGePoint3d& b) {
  // The plane is spanned by b-a and the Z axis, so it contains the line ab. For a=(0,0,0) and
  // b=(1,0,0) it is y=0, and (2,3,0) maps to (2,-3,0).
  const AcGePlane plane(a, b - a, AcGeVector3d::kZAxis);
  return transformCommand(L"MIRROR", id, AcGeMatrix3d::mirroring(plane));
}

}  // namespace edstub
