/*
 * Implements a ray: a base point and a unit direction, extending without end from the base.
 * Changes to the direction are checked by unitDirection, which refuses a zero or non-finite vector
 * and normalizes the rest. Drawing uses a long finite segment. Snaps and intersections are
 * delegated to the shared curve-piece helpers. The curve parameter is the distance from the base
 * along dir_. Layout describes the filing once: a field list for DWG and a row table for DXF
 * groups 10 and 11.
 */
#include "db/AcDbRay.h"

#include <cmath>
#include <tuple>

#include "db/AcDbCurvePieces.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbRay, AcDbCurve, L"RAY");

namespace {
bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const AcGePoint3d& p) { return finite(p.asVector()); }
AcGePoint3d asPoint(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
AcGeVector3d asVector(const AcGePoint3d& p) { return p.asVector(); }
// A ray has no end, so worldDraw draws a segment 1e6 units long from the base along the unit
// direction.
constexpr double kDrawLength = 1e6;
// Whether v can be a ray's direction (finite, not of zero length), and its unit vector. A direction whose
// length overflows a double is scaled by its largest component first, so it still has one.
bool unitDirection(const AcGeVector3d& v, AcGeVector3d& unit) {
  if (!finite(v) || v.isZeroLength()) return false;
  // For (1e308, 1e308, 0) the length overflows to infinity. Dividing by the largest component,
  // 1e308, gives (1,1,0), which normalizes to about (0.707, 0.707, 0).
  if (std::isfinite(v.length())) {
    unit = v.normal();
    return true;
  }
  const double largest = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
  unit = (v / largest).normal();
  return true;
}
}  // namespace

AcDbRay::AcDbRay() = default;
// An invalid direction leaves dir_ at its default, since a constructor cannot report the failure.
AcDbRay::AcDbRay(const AcGePoint3d& base, const AcGeVector3d& direction) : base_(base) {
  unitDirection(direction, dir_);
}
AcDbRay::~AcDbRay() = default;

void AcDbRay::setBasePoint(const AcGePoint3d& p) {
  assertWriteEnabled();
  base_ = p;
}

Acad::ErrorStatus AcDbRay::setUnitDir(const AcGeVector3d& v) {
  AcGeVector3d unit;
  if (!unitDirection(v, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  dir_ = unit;
  return Acad::eOk;
}

Adesk::Boolean AcDbRay::worldDraw(AcGiWorldDraw* mode) {
  AcGePoint3d pts[2] = {base_, base_ + dir_ * kDrawLength};
  mode->geometry().polyline(2, pts);
  return Adesk::kTrue;
}

Acad::ErrorStatus AcDbRay::transformBy(const AcGeMatrix3d& xform) {
  AcGeVector3d unit;
  // Transforms the direction as a vector, without translation, and renormalizes it. A matrix that
  // sends the direction to zero fails before assertWriteEnabled, so nothing changes.
  if (!unitDirection(xform * dir_, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  base_ = xform * base_;
  dir_ = unit;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRay::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(base_);
  return Acad::eOk;
}

// Only grip 0, the base, exists. Moving it translates the ray and leaves the direction as it was.
Acad::ErrorStatus AcDbRay::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] != 0) return Acad::eInvalidIndex;
  if (indices.isEmpty()) return Acad::eOk;
  assertWriteEnabled();
  base_ += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRay::getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                          const AcGePoint3d& last, const AcGeMatrix3d&, AcGePoint3dArray& snaps,
                                          AcDbIntArray&) const {
  assertReadEnabled();
  // Snaps are computed on a single ray piece from the base along dir_.
  acdbCurvePieceSnaps({AcDbCurvePiece::ray(base_, dir_)}, mode, pick, last, snaps);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRay::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, AcGePoint3dArray& points,
                                         Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  // The two overloads differ only in passing a plane or null to the shared helper.
  return acdbCurveIntersect(this, ent, type, nullptr, points, thisMarker, otherMarker);
}

Acad::ErrorStatus AcDbRay::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, const AcGePlane& plane,
                                         AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                         Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return acdbCurveIntersect(this, ent, type, &plane, points, thisMarker, otherMarker);
}

void AcDbRay::list() const {
  AcDbEntity::list();
  acutPrintf(L"%18sbase point, X=%-9.16q0  Y=%-9.16q0  Z=%-9.16q0\n", L"", base_.x, base_.y, base_.z);
  acutPrintf(L"%18sunit direction, X=%-9.16q0  Y=%-9.16q0  Z=%-9.16q0\n", L"", dir_.x, dir_.y, dir_.z);
}

Acad::ErrorStatus AcDbRay::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getStartPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  point = base_;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  // Because dir_ is a unit vector, the parameter equals distance: param 3 gives base + 3 * dir_.
  point = base_ + dir_ * param;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& onCurve, Adesk::Boolean) const {
  assertReadEnabled();
  // Projects the point onto the line and clamps anything behind the base. With base (0,0,0) and
  // dir (1,0,0), the point (-2,5,0) gives t = -2 and so the base itself, while (3,5,0) gives
  // (3,0,0). The extend flag is not used.
  double t = (given - base_).dotProduct(dir_);
  onCurve = base_ + dir_ * (t < 0 ? 0.0 : t);
  return Acad::eOk;
}

struct AcDbRay::Layout {
  using R = AcDbRay;
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<AcGePoint3d>(r.base_);
    // The direction is filed as a point: asPoint converts it for writing, and asVector converts it
    // back after reading.
    io.template item<AcGePoint3d>(r.dir_, asPoint, asVector);
  }
  static AcDbDxfFieldTable<R> dxf() {
    static const AcDbDxfField<R> rows[] = {
        {10, [](const R& r, AcDbDxfFiler* f, int c) { f->writePoint3d(c, r.base_); },
         [](R& r, const AcDbDxfValue& v) {
           r.base_ = {v.v[0], v.v[1], v.v[2]};
         }},
        {11, [](const R& r, AcDbDxfFiler* f, int c) { f->writeVector3d(c, r.dir_); },
         [](R& r, const AcDbDxfValue& v) {
           // Group values are stored raw; dxfInFields checks and normalizes them once all groups
           // are read.
           r.dir_ = {v.v[0], v.v[1], v.v[2]};
         }},
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbRay::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteAfter<AcDbCurve, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbRay::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The old values are saved so that a bad record can be rolled back.
  auto before = std::tuple(base_, dir_);
  if (Acad::ErrorStatus es = acdbDwgReadAfter<AcDbCurve, Layout>(*this, filer); es != Acad::eOk) return es;
  // unitDirection normalizes dir_ in place, so a read direction of (0,0,5) becomes (0,0,1). On
  // failure both values are restored, the ray stays as it was and eInvalidInput is returned.
  if (finite(base_) && unitDirection(dir_, dir_)) return Acad::eOk;
  std::tie(base_, dir_) = before;
  return Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbRay::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbDxfWriteAfter<AcDbCurve>(*this, filer, L"AcDbRay", Layout::dxf());
}

Acad::ErrorStatus AcDbRay::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = acdbDxfReadAfterStrict<AcDbCurve>(*this, filer, L"AcDbRay", Layout::dxf());
  // eEndOfFile from the strict read counts as success here; the values are checked next.
  if (es != Acad::eOk && es != Acad::eEndOfFile) return es;
  // An invalid base or direction turns the record into a proxy (eMakeMeProxy) rather than failing
  // the read. Unlike the DWG read, the values read are not rolled back.
  return finite(base_) && unitDirection(dir_, dir_) ? Acad::eOk : Acad::eMakeMeProxy;
}
