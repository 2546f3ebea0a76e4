/*
 * Implements the arc entity: a centre, a radius, start and end angles, a unit normal and a
 * thickness. Drawing, extents, grips, snaps, nearest points and point queries each rebuild an
 * AcDbCurvePiece from those fields and ask it for positions. The sweep helper turns the two angles
 * into a counter-clockwise span. Setters check their input before opening for write, so a refused
 * value changes nothing. Filing runs through the Layout table, which reuses the circle rows shared
 * with the circle entity and adds the two angles.
 */
#include "db/AcDbArc.h"

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "db/AcDbArcFields.h"
#include "db/AcDbCurvePieces.h"
#include "db/AcDbExtents.h"
#include "db/AcDbHostClass.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbArc, AcDbCurve, L"ARC");

using namespace AcDbArcFields;

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Gives the counter-clockwise span from a0 to a1, always in (0, 2π]. For a0 = 350° and a1 = 10°,
// fmod gives -340°, and adding 2π makes it 20°. Equal angles, or angles a whole number of turns
// apart, give a full turn rather than zero.
double sweep(double a0, double a1) {
  double s = std::fmod(a1 - a0, kTwoPi);
  if (s < 0) s += kTwoPi;
  return s == 0 ? kTwoPi : s;
}
}  // namespace

AcDbArc::AcDbArc() = default;
AcDbArc::AcDbArc(const AcGePoint3d& centre, double radius, double startAngle, double endAngle)
    : centre_(centre), radius_(radius), start_(startAngle), end_(endAngle) {}
AcDbArc::AcDbArc(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : centre_(centre), normal_(normal), radius_(radius), start_(startAngle), end_(endAngle) {}
AcDbArc::~AcDbArc() = default;

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) {
  assertWriteEnabled();
  centre_ = c;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setRadius(double r) {
  // NaN, infinities and negative values are refused before assertWriteEnabled. Zero is accepted.
  if (!isFinite(r) || r < 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  radius_ = r;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
  if (!isFinite(a)) return Acad::eInvalidInput;
  assertWriteEnabled();
  start_ = a;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
  if (!isFinite(a)) return Acad::eInvalidInput;
  assertWriteEnabled();
  end_ = a;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
  // A zero or non-finite normal is refused. Otherwise only its direction is kept, so (0,0,5) is
  // stored as (0,0,1).
  if (!isFinite(n) || n.isZeroLength()) return Acad::eInvalidInput;
  assertWriteEnabled();
  normal_ = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setThickness(double t) {
  if (!isFinite(t)) return Acad::eInvalidInput;
  assertWriteEnabled();
  thickness_ = t;
  return Acad::eOk;
}

Adesk::Boolean AcDbArc::worldDraw(AcGiWorldDraw* mode) {
  AcDbCurvePiece pc = AcDbCurvePiece::arc(centre_, radius_, start_, end_);
  double s = sweep(start_, end_);
  // Uses one segment per π/32 of sweep, at least two, plus one for the closing point. A quarter
  // arc gives 16 segments and 17 points, a full turn gives 65 points, and a tiny arc still gives 3
  // points.
  int n = std::max(2, static_cast<int>(std::ceil(s / (std::numbers::pi / 32)))) + 1;
  std::vector<AcGePoint3d> pts;
  pts.reserve(static_cast<std::size_t>(n));
  // i/(n-1) runs from 0 to 1, so the first point lies at start_ and the last exactly at start_ +
  // sweep.
  for (int i = 0; i < n; ++i) pts.push_back(pc.arcPoint(start_ + s * i / (n - 1)));
  mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
  return Adesk::kTrue;
}

Acad::ErrorStatus AcDbArc::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  AcDbCurvePiece pc = AcDbCurvePiece::arc(centre_, radius_, start_, end_);
  extents.addPoint(pc.start);
  extents.addPoint(pc.end);
  // Besides the ends, each axis extreme (0, π/2, π, 3π/2) that lies on the arc widens the box. An
  // arc from 0 to π/2 adds nothing beyond its ends, while one from 0 to π also adds the top point.
  for (int k = 0; k < 4; ++k)
    if (pc.onArc(k * std::numbers::pi / 2)) extents.addPoint(pc.arcPoint(k * std::numbers::pi / 2));
  return Acad::eOk;
}

// The ends and the centre are transformed; the radius and angles follow the transformed ends (a mirror
// swaps the ends so that the arc still runs counter-clockwise).
Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  AcDbCurvePiece pc = AcDbCurvePiece::arc(centre_, radius_, start_, end_);
  AcGePoint3d c = xform * centre_, a = xform * pc.start, b = xform * pc.end;
  AcGeVector3d x = xform * AcGeVector3d::kXAxis, y = xform * AcGeVector3d::kYAxis;
  // The sign of the XY determinant of the transformed axes detects a mirror. Mirroring about Y
  // maps an arc from 0 to π/2 to ends (-r,0) and (0,r); after the swap it runs from π/2 to π,
  // still counter-clockwise.
  bool mirrored = x.x * y.y - x.y * y.x < 0;
  if (mirrored) std::swap(a, b);
  // The new radius is the length of the transformed X-direction radius vector, so a uniform scale
  // of 2 turns radius 3 into 6.
  AcGeVector3d r = xform * AcGeVector3d(radius_, 0, 0);
  centre_ = c;
  radius_ = r.length();
  // atan2 puts both new angles in (-π, π], whatever turns the old angles carried.
  start_ = std::atan2(a.y - c.y, a.x - c.x);
  end_ = std::atan2(b.y - c.y, b.x - c.x);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  assertReadEnabled();
  AcDbCurvePiece pc = AcDbCurvePiece::arc(centre_, radius_, start_, end_);
  gripPoints.append(centre_);
  gripPoints.append(pc.start);
  // Grip order is centre, start, middle of the sweep, end, so indices 0 to 3 are the range
  // moveGripPointsAt accepts.
  gripPoints.append(pc.arcPoint(start_ + sweep(start_, end_) / 2));
  gripPoints.append(pc.end);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // Every index is checked before anything changes, so one bad index refuses the whole move.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] > 3) return Acad::eInvalidIndex;
  if (indices.isEmpty()) return Acad::eOk;
  assertWriteEnabled();
  // Any valid index, even an end or the midpoint, translates the whole arc. Duplicate indices
  // still move it only once.
  centre_ += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker, const AcGePoint3d& pick,
                                          const AcGePoint3d& last, const AcGeMatrix3d&, AcGePoint3dArray& snaps,
                                          AcDbIntArray&) const {
  assertReadEnabled();
  acdbCurvePieceSnaps({AcDbCurvePiece::arc(centre_, radius_, start_, end_)}, mode, pick, last, snaps);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, AcGePoint3dArray& points,
                                         Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  // Passing no plane asks for intersections in space; the overload below passes its plane.
  return acdbCurveIntersect(this, ent, type, nullptr, points, thisMarker, otherMarker);
}

Acad::ErrorStatus AcDbArc::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, const AcGePlane& plane,
                                         AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                         Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return acdbCurveIntersect(this, ent, type, &plane, points, thisMarker, otherMarker);
}

void AcDbArc::list() const {
  AcDbEntity::list();
  listCircle(centre_, radius_);
  // The angles are listed in degrees as stored, not normalised, so -90° is listed as -90.
  acutPrintf(L"%13sstart angle %-9.16q0\n", L"", start_ * 180.0 / std::numbers::pi);
  acutPrintf(L"%15send angle %-9.16q0\n", L"", end_ * 180.0 / std::numbers::pi);
}

Acad::ErrorStatus AcDbArc::getStartParam(double& param) const {
  assertReadEnabled();
  param = start_;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getEndParam(double& param) const {
  assertReadEnabled();
  // The end parameter is start_ plus the sweep, so it always exceeds the start. For a start of
  // 350° and an end of 10°, it is 370° in radians.
  param = start_ + sweep(start_, end_);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getStartPoint(AcGePoint3d& point) const { return getPointAtParam(start_, point); }
Acad::ErrorStatus AcDbArc::getEndPoint(AcGePoint3d& point) const { return getPointAtParam(end_, point); }
Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  point = AcDbCurvePiece::arc(centre_, radius_, start_, end_).arcPoint(param);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& onCurve,
                                             Adesk::Boolean extend) const {
  assertReadEnabled();
  AcDbCurvePiece pc = AcDbCurvePiece::arc(centre_, radius_, start_, end_);
  // With extend set, the arc's end is left open for the nearest-point search.
  pc.openEnd = extend;
  AcGePoint3dArray out;
  acdbCurvePieceSnaps({pc}, AcDb::kOsModeNear, given, given, out);
  // The same point is passed as both pick and last; an empty snap result is reported as
  // eInvalidInput.
  if (out.isEmpty()) return Acad::eInvalidInput;
  onCurve = out[0];
  return Acad::eOk;
}

namespace {
constexpr wchar_t kArcSubclass[] = L"AcDbArc";
}  // namespace

// The circle part, then the subclass "AcDbArc": 50 and 51 the angles (degrees in DXF, radians on the tape).
struct AcDbArc::Layout {
  using F = AcDbFieldKinds<AcDbArc>;
  // The circle rows take tape slots 0 to 3 (centre, radius, thickness, normal), and the angles
  // follow in slots 4 and 5. A record without the AcDbArc subclass marker stays a proxy.
  static constexpr auto kFields =
      acdbFields<AcDbArc>(Circle<AcDbArc>::kRows, {
                                                      F::subclass<kArcSubclass>().requiredOr(Acad::eMakeMeProxy),
                                                      F::angle<&AcDbArc::start_>(50).tape(4),
                                                      F::angle<&AcDbArc::end_>(51).tape(5),
                                                  });
  static bool soundArc(const AcDbArc& r) {
    // Angles only need to be finite; any size or sign is kept as read.
    return Circle<AcDbArc>::soundCircle(r) && isFinite(r.start_) && isFinite(r.end_);
  }
  // Values that make no arc: refused on the tape, a proxy in DXF.
  static AcDbFieldCheck tapeArc(const AcDbArc& r) { return {soundArc(r), Acad::eInvalidInput}; }
  static AcDbFieldCheck dxfArc(const AcDbArc& r) { return {soundArc(r), Acad::eMakeMeProxy}; }
};

Acad::ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDwgOut<AcDbCurve, Layout::kFields>(*this, filer);
}

Acad::ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A tape whose values make no arc fails with eInvalidInput, through tapeArc.
  return acdbFieldsDwgIn<AcDbCurve, Layout::kFields>(*this, filer, &Layout::tapeArc);
}

Acad::ErrorStatus AcDbArc::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  // The circle rows are written under the AcDbCircle subclass name; the AcDbArc marker is a row of
  // the table itself.
  return acdbFieldsDxfOut<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbCircle");
}

// Every group is kept or the record stays a proxy; values that make no arc are refused.
Acad::ErrorStatus AcDbArc::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  // Groups the table does not know make the record a proxy, and so do unsound values, through
  // dxfArc.
  return acdbFieldsDxfIn<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbCircle", AcDbOtherGroups::kMakeProxy,
                                                     &Layout::dxfArc);
}
