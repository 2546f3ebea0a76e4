#pragma once
// The stand-in host's grip and stretch edits and its object-snap query, as the editor drives them.
// A GRIP edit asks the entity for its grips under a read open, then moves the chosen ones under a write open;
// a STRETCH edit does the same with stretch points. Each runs as the named command (so a command running
// around it, such as an "ADE..." one, is seen by the entity) inside one undo group of the entity's drawing.
#include "db/AcDbEntity.h"

namespace edstub {

// The entity's grips (or stretch points) as the host asks for them.
ZQ_EXPORT AcGePoint3dArray gripPointsOf(AcDbObjectId id);
ZQ_EXPORT AcGePoint3dArray stretchPointsOf(AcDbObjectId id);

// GRIP: moves the grips at indices by offset; answers the entity's status.
ZQ_EXPORT Acad::ErrorStatus gripEdit(AcDbObjectId id, const AcDbIntArray& indices, const AcGeVector3d& offset);
// GRIP onto a point: the grip nearest from is dragged to to.
ZQ_EXPORT Acad::ErrorStatus gripDrag(AcDbObjectId id, const AcGePoint3d& from, const AcGePoint3d& to);
// STRETCH: moves the stretch points at indices by offset.
ZQ_EXPORT Acad::ErrorStatus stretchEdit(AcDbObjectId id, const AcDbIntArray& indices, const AcGeVector3d& offset);

// The snap driver: the points of one object-snap query (identity view), appended to out; the entity's status.
ZQ_EXPORT Acad::ErrorStatus snapQuery(const AcDbEntity& ent, AcDb::OsnapMode mode, Adesk::GsMarker marker,
                                      const AcGePoint3d& pick, AcGePoint3dArray& out,
                                      const AcGePoint3d& last = AcGePoint3d::kOrigin);

}  // namespace edstub
