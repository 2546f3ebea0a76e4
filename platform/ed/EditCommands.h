#pragma once
// The stand-in host's edit commands on one entity, each inside runCommand's frame (one undo group of
// the entity's drawing, commandWillStart ... commandEnded or commandFailed).
//
// EXPLODE: the entity's explode under a read open; on eOk its pieces are appended to the entity's owner and
// closed and the entity is erased; on failure nothing changes. The pieces' ids are answered in order.
// BHATCH: inside the command, isClosed and explode of the boundary; the pieces are handed to the caller
// (who deletes them), the boundary is left as it was.
// MOVE, ROTATE, SCALE, MIRROR: transformBy under a write open, with the matrix of the command. COPY is in
// HostCommands.h (deep clone in the same drawing).
#include <vector>

#include "db/AcDbEntity.h"
#include "ge/AcGeMatrix3d.h"

class AcDbDatabase;

namespace edstub {

// EXPLODE of one entity: its pieces appended to its block and the entity erased. An entity whose explode gives
// no pieces stays (eNotApplicable).
ZQ_EXPORT Acad::ErrorStatus explodeCommand(AcDbObjectId id, AcDbObjectIdArray* pieces = nullptr);
ZQ_EXPORT Acad::ErrorStatus bhatchExplode(AcDbObjectId boundary, std::vector<AcDbEntity*>& pieces,
                                          bool* closed = nullptr);

ZQ_EXPORT Acad::ErrorStatus transformCommand(const ACHAR* name, AcDbObjectId id, const AcGeMatrix3d& xform);
ZQ_EXPORT Acad::ErrorStatus moveCommand(AcDbObjectId id, const AcGeVector3d& offset);
ZQ_EXPORT Acad::ErrorStatus rotateCommand(AcDbObjectId id, const AcGePoint3d& base, double angle);
ZQ_EXPORT Acad::ErrorStatus scaleCommand(AcDbObjectId id, const AcGePoint3d& base, double factor);
// Mirror about the vertical plane through a and b.
ZQ_EXPORT Acad::ErrorStatus mirrorCommand(AcDbObjectId id, const AcGePoint3d& a, const AcGePoint3d& b);

}  // namespace edstub
