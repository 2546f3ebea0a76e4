/*
 * Implements a straight segment entity: setters, drawing, extents, transforms, listing, the curve
 * queries and filing. The curve queries use the distance from start_ as the parameter, so
 * parameter and distance are the same number. The distance and derivative queries first call
 * getPointAtParam to check the range and then answer directly. getParamAtPoint relies on
 * getClosestPointTo. Filing is declared once in Layout::kFields and shared by all four filer
 * methods.
 */
#include "db/AcDbLine.h"

#include <cmath>

#include "db/AcDbHostClass.h"
#include "db/AcDbRecordFields.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbLine, AcDbCurve, L"LINE");

namespace {
// An exact comparison is enough because setNormal and transformBy store unit vectors, so the
// default +Z matches exactly. It decides whether group 210 is filed.
bool isZAxis(const AcGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 1.0; }
}  // namespace

AcDbLine::AcDbLine() = default;
AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : start_(start), end_(end) {}
AcDbLine::~AcDbLine() = default;

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) {
  assertWriteEnabled();
  start_ = point;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) {
  assertWriteEnabled();
  end_ = point;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::setThickness(double thickness) {
  assertWriteEnabled();
  thickness_ = thickness;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& normal) {
  // A zero vector has no direction to normalise, so it is refused and the stored normal is kept.
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  assertWriteEnabled();
  normal_ = normal.normal();
  return Acad::eOk;
}

Adesk::Boolean AcDbLine::worldDraw(AcGiWorldDraw* mode) {
  // A null draw context still reports success.
  if (mode == nullptr) return true;
  const AcGePoint3d pts[2] = {start_, end_};
  // Draws only the two endpoints as a polyline; thickness and normal do not change the drawing
  // here.
  mode->geometry().polyline(2, pts);
  return true;
}

Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Resetting first keeps whatever extents the caller passed in from widening the result.
  extents = AcDbExtents();
  extents.addPoint(start_);
  extents.addPoint(end_);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  start_.transformBy(xform);
  end_.transformBy(xform);
  AcGeVector3d n = normal_;
  n.transformBy(xform);
  // A degenerate matrix can collapse the normal to zero; in that case the old normal is kept, and
  // the points are still transformed.
  if (!n.isZeroLength()) normal_ = n.normal();
  return Acad::eOk;
}

void AcDbLine::list() const {
  AcDbEntity::list();
  acutPrintf(L"%18sfrom point, X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", start_.x, start_.y, start_.z);
  acutPrintf(L"%18s  to point, X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", end_.x, end_.y, end_.z);
  acutPrintf(L"%18sLength = %-9.16q0\n", L"", start_.distanceTo(end_));
}

// Curve protocol: parameter = distance from the start point.
Acad::ErrorStatus AcDbLine::getStartParam(double& param) const {
  param = 0.0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getEndParam(double& param) const {
  // The parameter is the length. Example: (0,0,0) to (3,4,0) gives 5.
  param = start_.distanceTo(end_);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& point) const {
  point = start_;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& point) const {
  point = end_;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& point) const {
  const double len = start_.distanceTo(end_);
  // Accepts the range [0, length] with a 1e-10 margin at each end, and rejects NaN and infinities.
  if (!std::isfinite(param) || param < -1e-10 || param > len + 1e-10) return Acad::eInvalidInput;
  // Example: on (0,0,0)-(3,4,0), param 2.5 gives 2.5/5 of the way, which is (1.5,2,0). A
  // zero-length line answers its start point for param 0.
  point = len > 0.0 ? start_ + (end_ - start_) * (param / len) : start_;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  AcGePoint3d on;
  // The closest point is clamped to the segment, so a point off the line or past an end fails the
  // isEqualTo check.
  if (getClosestPointTo(point, on) != Acad::eOk || !on.isEqualTo(point)) return Acad::eInvalidInput;
  param = start_.distanceTo(on);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getDistAtParam(double param, double& dist) const {
  AcGePoint3d p;
  if (Acad::ErrorStatus es = getPointAtParam(param, p); es != Acad::eOk) return es;
  // Parameter is distance, so after the range check the value passes through unchanged.
  dist = param;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getParamAtDist(double dist, double& param) const {
  AcGePoint3d p;
  if (Acad::ErrorStatus es = getPointAtParam(dist, p); es != Acad::eOk) return es;
  param = dist;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
  return getParamAtPoint(point, dist);
}
Acad::ErrorStatus AcDbLine::getPointAtDist(double dist, AcGePoint3d& point) const {
  return getPointAtParam(dist, point);
}
Acad::ErrorStatus AcDbLine::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  AcGePoint3d p;
  if (Acad::ErrorStatus es = getPointAtParam(param, p); es != Acad::eOk) return es;
  const AcGeVector3d d = end_ - start_;
  // Returns a unit vector, not end minus start, because the parameter runs at unit speed along the
  // line. A zero-length line gives the zero vector.
  firstDeriv = d.isZeroLength() ? AcGeVector3d(0, 0, 0) : d.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                              Adesk::Boolean extend) const {
  const AcGeVector3d d = end_ - start_;
  const double len2 = d.dotProduct(d);
  // Avoids dividing by zero on a degenerate line.
  if (len2 == 0.0) {
    pointOnCurve = start_;
    return Acad::eOk;
  }
  // Projects onto the segment as a fraction of its length. Example: start (0,0,0), end (4,0,0),
  // given (1,3,0) gives t=4/16=0.25 and the point (1,0,0). Given (6,1,0) gives t=1.5, which is
  // clamped to 1 unless extend is set.
  double t = (givenPoint - start_).dotProduct(d) / len2;
  if (!extend) t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  pointOnCurve = start_ + d * t;
  return Acad::eOk;
}

struct AcDbLine::Layout {
  using R = AcDbLine;
  using F = AcDbFieldKinds<R>;
  // The tape indexes set the DWG order (start, end, thickness, normal). The listed order gives the
  // DXF groups 39, 10, 11, 210. The when predicates leave out a zero thickness and a +Z normal.
  static constexpr auto kFields = acdbFields<R>({
      F::real<&R::thickness_>(39).tape(2).when([](const R& r) { return r.thickness_ != 0.0; }),
      F::point<&R::start_>(10).tape(0),
      F::point<&R::end_>(11).tape(1),
      F::vector<&R::normal_>(210).tape(3).when([](const R& r) { return !isZAxis(r.normal_); }),
  });
};

Acad::ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  // AcDbCurve's fields are filed first, then the kFields entries.
  return acdbFieldsDwgOut<AcDbCurve, Layout::kFields>(*this, filer);
}
Acad::ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDwgIn<AcDbCurve, Layout::kFields>(*this, filer);
}
Acad::ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDxfOut<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbLine");
}
Acad::ErrorStatus AcDbLine::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  // kMakeProxy tells the reader to keep a record as a proxy when it carries a group this class
  // does not keep.
  return acdbFieldsDxfIn<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbLine", AcDbOtherGroups::kMakeProxy);
}
