// TELKQVAlign's polyline, snaps, intersections and explode, all through the host polyline of the
// whole profile, built afresh for each call.
#include "TELKQVAlign.h"
#include "TELKQVShared.h"

void TELKQVAlign::fillPLine(AcDbPolyline& pl) const {
  AcGePoint3dArray pts;
  planVertices(pts);
  telkqv::appendVertices(pl, pts);
}

Acad::ErrorStatus TELKQVAlign::getPLine(AcDbPolyline& pl) {
  fillPLine(pl);
  return Acad::eOk;
}

// While the profile editor works on the profile and the drawing is being updated, the profile offers no
// snap and no intersection. Marker 999 snaps on the whole polyline, another marker on the piece it names;
// a marker that names no piece gives no point.
Acad::ErrorStatus TELKQVAlign::getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                              const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                              const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray& geomIds) const {
  assertReadEnabled();
  if (editorBusy()) return Acad::eOk;
  if (gsSelectionMark == 999) {
    AcDbPolyline pl;
    fillPLine(pl);
    return pl.getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  }
  AcGePoint3d start, end;
  if (!snapSegment(gsSelectionMark, start, end)) return Acad::eOk;
  return telkqv::segmentSnaps(start, end, osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                              geomIds);
}

Acad::ErrorStatus TELKQVAlign::intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                             AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                             Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  if (editorBusy()) return Acad::eOk;
  AcDbPolyline pl;
  fillPLine(pl);
  return pl.intersectWith(ent, intType, projPlane, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus TELKQVAlign::intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                             Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  if (editorBusy()) return Acad::eOk;
  AcDbPolyline pl;
  fillPLine(pl);
  return pl.intersectWith(ent, intType, points, thisGsMarker, otherGsMarker);
}

// One polyline with the profile's properties; the profile itself stays.
Acad::ErrorStatus TELKQVAlign::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  auto* pl = new AcDbPolyline;
  fillPLine(*pl);
  pl->setPropertiesFrom(this, true);
  entitySet.append(pl);
  return Acad::eOk;
}
