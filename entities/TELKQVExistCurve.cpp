// TELKQVExist's polylines, snaps, intersections and explode.
#include "TELKQVExist.h"
#include "TELKQVShared.h"

// Turns the profile into host polylines so the host can snap to it, intersect it and explode it.
// The plan vertices make one polyline, and runs splits the profile by a marker into pieces that
// each become their own polyline with this entity's properties. Intersections hand each piece to
// the other entity with the extend roles swapped, then delete it, while explode leaves the pieces
// in the caller's set. Snaps use only the one segment that the selection marker names.
Acad::ErrorStatus TELKQVExist::getPLine(AcDbPolyline& pl) const {
  AcGePoint3dArray pts;
  planVertices(pts);
  telkqv::appendVertices(pl, pts);
  return Acad::eOk;
}

// Each run becomes a new heap polyline appended to out, so whoever holds out must delete them; the
// value returned is the one runs gives for the marker, passed on unchanged.
int TELKQVExist::getPLine(AcDbVoidPtrArray& out, int marker) const {
  std::vector<AcGePoint3dArray> pieces;
  const int first = runs(marker, pieces);
  for (const AcGePoint3dArray& run : pieces) {
    auto* pl = new AcDbPolyline;
    telkqv::appendVertices(*pl, run);
    pl->setPropertiesFrom(this, true);
    out.append(pl);
  }
  return first;
}

// The snap points of the segment the marker names; none for a marker that names no segment.
Acad::ErrorStatus TELKQVExist::getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                              const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                              const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray& geomIds) const {
  assertReadEnabled();
  AcGePoint3d start, end;
  if (!snapSegment(gsSelectionMark, start, end)) return Acad::eOk;
  return telkqv::segmentSnaps(start, end, osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                              geomIds);
}

// The other entity is asked for its intersections with each polyline of this profile's runs; the roles of
// the two entities are exchanged, so extending this one becomes extending the argument and back.
template <class Ask>
Acad::ErrorStatus TELKQVExist::intersectRuns(const AcDbEntity* ent, AcDb::Intersect intType,
                                             Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker,
                                             Ask ask) const {
  assertReadEnabled();
  // A null entity, or this entity itself, adds no points and still succeeds.
  if (ent == nullptr || ent == this) return Acad::eOk;
  AcDbVoidPtrArray polylines;
  const int first = getPLine(polylines, static_cast<int>(thisGsMarker));
  // The other entity becomes the caller and the polyline its argument, so kExtendThis and
  // kExtendArg trade places; every other mode passes through as it is.
  AcDb::Intersect swapped = intType;
  if (intType == AcDb::kExtendThis) swapped = AcDb::kExtendArg;
  else if (intType == AcDb::kExtendArg) swapped = AcDb::kExtendThis;
  for (int i = 0; i < polylines.length(); ++i) {
    auto* pl = static_cast<AcDbPolyline*>(polylines[i]);
    // Because the roles are exchanged, the other entity's marker goes first and this entity's
    // marker goes second, lowered by half the value runs returned.
    ask(pl, swapped, otherGsMarker, thisGsMarker - first / 2);
    // Each polyline is deleted right after its query, so none outlives the call.
    delete pl;
  }
  return Acad::eOk;
}

Acad::ErrorStatus TELKQVExist::intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                             AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                             Adesk::GsMarker otherGsMarker) const {
  return intersectRuns(ent, intType, thisGsMarker, otherGsMarker,
                       [&](const AcDbPolyline* pl, AcDb::Intersect type, Adesk::GsMarker a, Adesk::GsMarker b) {
                         ent->intersectWith(pl, type, projPlane, points, a, b);
                       });
}

Acad::ErrorStatus TELKQVExist::intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                             Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  return intersectRuns(ent, intType, thisGsMarker, otherGsMarker,
                       [&](const AcDbPolyline* pl, AcDb::Intersect type, Adesk::GsMarker a, Adesk::GsMarker b) {
                         ent->intersectWith(pl, type, points, a, b);
                       });
}

Acad::ErrorStatus TELKQVExist::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // With marker -1 the new polylines stay in entitySet, and the caller owns them; the value runs
  // returns is dropped.
  getPLine(entitySet, -1);
  return Acad::eOk;
}
