/*
 * Reads an entity's grip or stretch points under a read open. It moves the chosen ones under a
 * write open inside runCommand, using the command name, as one undo group of the entity's drawing.
 * gripDrag picks the grip nearest a point and turns the target point into an offset. snapQuery
 * calls the entity directly, outside any command frame.
 */
#include "ed/GripCommands.h"

#include "ed/HostCommands.h"
#include "ge/AcGeMatrix3d.h"

namespace edstub {

namespace {
// A failed open answers an empty array, which gripDrag turns into eInvalidInput. The grip modes
// and geometry ids are discarded.
AcGePoint3dArray pointsOf(AcDbObjectId id, bool stretch) {
  AcGePoint3dArray out;
  AcDbEntity* ent = nullptr;
  if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk) return out;
  AcDbIntArray modes, geomIds;
  if (stretch) ent->getStretchPoints(out);
  else ent->getGripPoints(out, modes, geomIds);
  ent->close();
  return out;
}

Acad::ErrorStatus move(const ACHAR* command, AcDbObjectId id, const AcDbIntArray& indices, const AcGeVector3d& offset,
                       bool stretch) {
  return runCommand(command, id.database(), [&] {
    AcDbEntity* ent = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(ent, id, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    // A single helper serves both edits. The stretch flag chooses between the stretch-point and
    // grip-point moves, so indices refer to the matching point list.
    es = stretch ? ent->moveStretchPointsAt(indices, offset) : ent->moveGripPointsAt(indices, offset);
    ent->close();
    return es;
  });
}
}  // namespace

AcGePoint3dArray gripPointsOf(AcDbObjectId id) { return pointsOf(id, false); }
AcGePoint3dArray stretchPointsOf(AcDbObjectId id) { return pointsOf(id, true); }

Acad::ErrorStatus gripEdit(AcDbObjectId id, const AcDbIntArray& indices, const AcGeVector3d& offset) {
  return move(L"GRIP_STRETCH", id, indices, offset, false);
}

Acad::ErrorStatus gripDrag(AcDbObjectId id, const AcGePoint3d& from, const AcGePoint3d& to) {
  AcGePoint3dArray grips = gripPointsOf(id);
  if (grips.isEmpty()) return Acad::eInvalidInput;
  // Ties keep the lower index. For grips at (0,0,0) and (10,0,0) with from at (7,0,0), index 1
  // wins, and dragging to (12,0,0) moves it by (2,0,0).
  int best = 0;
  for (int i = 1; i < grips.length(); ++i)
    if (grips[i].distanceTo(from) < grips[best].distanceTo(from)) best = i;
  AcDbIntArray indices;
  indices.append(best);
  return gripEdit(id, indices, to - grips[best]);
}

Acad::ErrorStatus stretchEdit(AcDbObjectId id, const AcDbIntArray& indices, const AcGeVector3d& offset) {
  return move(L"STRETCH", id, indices, offset, true);
}

// The geometry ids are discarded, and out is not cleared before the entity adds its points.
Acad::ErrorStatus snapQuery(const AcDbEntity& ent, AcDb::OsnapMode mode, Adesk::GsMarker marker,
                            const AcGePoint3d& pick, AcGePoint3dArray& out, const AcGePoint3d& last) {
  AcDbIntArray geomIds;
  return ent.getOsnapPoints(mode, marker, pick, last, AcGeMatrix3d::kIdentity, out, geomIds);
}

}  // namespace edstub
