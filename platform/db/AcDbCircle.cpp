/*
 * Implements the circle curve: a centre, a unit normal, a radius and a thickness. Setters validate
 * their input before `assertWriteEnabled`, so a rejected value changes nothing. The geometric
 * queries (grips, snaps, points at a parameter, closest point) build an `AcDbCurvePiece` circle
 * from the centre and radius. Filing uses the shared circle rows from `AcDbArcFields`: values that
 * make no circle are refused on the DWG path and become a proxy on the DXF path.
 */
#include "db/AcDbCircle.h"

#include <cmath>
#include <numbers>
#include <tuple>

#include "db/AcDbArcFields.h"
#include "db/AcDbCurvePieces.h"
#include "db/AcDbExtents.h"
#include "db/AcDbHostClass.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbCircle, AcDbCurve, L"CIRCLE");

using namespace AcDbArcFields;

AcDbCircle::AcDbCircle() = default;
// A zero normal becomes the z axis; any other normal is stored at unit length.
AcDbCircle::AcDbCircle(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius)
    : centre_(centre), normal_(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal()), radius_(radius) {}
AcDbCircle::~AcDbCircle() = default;

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) {
  assertWriteEnabled();
  centre_ = c;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::setRadius(double r) {
  // NaN, infinite and negative radii are refused, but zero is accepted.
  if (!isFinite(r) || r < 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  radius_ = r;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
  // A zero or non-finite normal is refused; any other is normalised.
  if (!isFinite(n) || n.isZeroLength()) return Acad::eInvalidInput;
  assertWriteEnabled();
  normal_ = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::setThickness(double t) {
  if (!isFinite(t)) return Acad::eInvalidInput;
  assertWriteEnabled();
  thickness_ = t;
  return Acad::eOk;
}

Adesk::Boolean AcDbCircle::worldDraw(AcGiWorldDraw* mode) {
  mode->geometry().circle(centre_, radius_, normal_);
  return Adesk::kTrue;
}

Acad::ErrorStatus AcDbCircle::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // The two corners span a square of side 2 × radius around the centre in x and y.
  extents.addPoint(centre_ - AcGeVector3d(radius_, radius_, 0));
  extents.addPoint(centre_ + AcGeVector3d(radius_, radius_, 0));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  // The radius is the length of the transformed vector (radius, 0, 0); transforming a vector
  // ignores translation. Example: radius 2 under a uniform scale of 3 becomes 6.
  AcGeVector3d r = xform * AcGeVector3d(radius_, 0, 0);
  centre_ = xform * centre_;
  radius_ = r.length();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  assertReadEnabled();
  AcDbCurvePiece pc = AcDbCurvePiece::circle(centre_, radius_);
  gripPoints.append(centre_);
  // Grip 0 is the centre; grips 1 to 4 are the quadrant points at parameters 0, π/2, π and 3π/2.
  for (int k = 0; k < 4; ++k) gripPoints.append(pc.arcPoint(k * std::numbers::pi / 2));
  return Acad::eOk;
}

// The centre grip moves the circle; a quadrant grip sets the radius to its new distance from the centre.
Acad::ErrorStatus AcDbCircle::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // Every index is checked before the object is opened for write, so one bad index changes
  // nothing.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] > 4) return Acad::eInvalidIndex;
  if (indices.isEmpty()) return Acad::eOk;
  assertWriteEnabled();
  // When the centre grip is among the indices, the whole circle moves and any quadrant grips are
  // ignored.
  if (indices.contains(0)) {
    centre_ += offset;
    return Acad::eOk;
  }
  AcDbCurvePiece pc = AcDbCurvePiece::circle(centre_, radius_);
  // Only the first index is used; grip k sits at parameter (k − 1) × π/2.
  AcGePoint3d q = pc.arcPoint((indices[0] - 1) * std::numbers::pi / 2) + offset;
  // The new radius is measured in x and y only. If the moved grip lands 3 units from the centre,
  // the radius becomes 3.
  radius_ = AcGeVector3d(q.x - centre_.x, q.y - centre_.y, 0).length();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                             const AcGePoint3d& last, const AcGeMatrix3d&, AcGePoint3dArray& snaps,
                                             AcDbIntArray&) const {
  assertReadEnabled();
  acdbCurvePieceSnaps({AcDbCurvePiece::circle(centre_, radius_)}, mode, pick, last, snaps);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, AcGePoint3dArray& points,
                                            Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return acdbCurveIntersect(this, ent, type, nullptr, points, thisMarker, otherMarker);
}

Acad::ErrorStatus AcDbCircle::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, const AcGePlane& plane,
                                            AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                            Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return acdbCurveIntersect(this, ent, type, &plane, points, thisMarker, otherMarker);
}

void AcDbCircle::list() const {
  AcDbEntity::list();
  listCircle(centre_, radius_);
}

Acad::ErrorStatus AcDbCircle::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getEndParam(double& param) const {
  assertReadEnabled();
  // Parameters run over one full turn, 0 to 2π.
  param = 2.0 * std::numbers::pi;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getStartPoint(AcGePoint3d& point) const { return getPointAtParam(0.0, point); }
// A closed circle ends where it starts, so the end point is taken at parameter 0 as well.
Acad::ErrorStatus AcDbCircle::getEndPoint(AcGePoint3d& point) const { return getPointAtParam(0.0, point); }
Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  point = AcDbCurvePiece::circle(centre_, radius_).arcPoint(param);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& onCurve, Adesk::Boolean) const {
  assertReadEnabled();
  AcGePoint3dArray out;
  // A nearest-point snap with `given` as both the pick and the last point supplies the answer; no
  // snap gives eInvalidInput.
  acdbCurvePieceSnaps({AcDbCurvePiece::circle(centre_, radius_)}, AcDb::kOsModeNear, given, given, out);
  if (out.isEmpty()) return Acad::eInvalidInput;
  onCurve = out[0];
  return Acad::eOk;
}

struct AcDbCircle::Layout {
  // The filed layout comes from the shared circle rows.
  static constexpr auto kFields = acdbFields<AcDbCircle>(Circle<AcDbCircle>::kRows);
  // Values that make no circle: refused on the tape, a proxy in DXF.
  static AcDbFieldCheck tapeCircle(const AcDbCircle& r) {
    return {Circle<AcDbCircle>::soundCircle(r), Acad::eInvalidInput};
  }
  static AcDbFieldCheck dxfCircle(const AcDbCircle& r) {
    return {Circle<AcDbCircle>::soundCircle(r), Acad::eMakeMeProxy};
  }
};

Acad::ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDwgOut<AcDbCurve, Layout::kFields>(*this, filer);
}

Acad::ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDwgIn<AcDbCurve, Layout::kFields>(*this, filer, &Layout::tapeCircle);
}

Acad::ErrorStatus AcDbCircle::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDxfOut<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbCircle");
}

// Every group is kept or the record stays a proxy (a further subclass too); values that make no circle are
// refused.
Acad::ErrorStatus AcDbCircle::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = acdbFieldsDxfIn<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbCircle",
                                                                     AcDbOtherGroups::kMakeProxy, &Layout::dxfCircle);
  // A further subclass marker (group 100) after the circle's groups leaves the record a proxy; the
  // end of file is checked first so the peek has a group to look at.
  if (es == Acad::eOk && !filer->atEOF() && filer->peekCode() == 100) return Acad::eMakeMeProxy;
  return es;
}
