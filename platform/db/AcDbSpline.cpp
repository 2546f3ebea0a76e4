#include "db/AcDbSpline.h"

#include <cmath>

#include "db/AcDbExtents.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbRecordFields.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbSpline, AcDbCurve, L"SPLINE");

namespace {
// A degree far above any drawing's keeps a damaged record from asking for absurd knot counts.
constexpr int kMaxDegree = 64;
bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

AcDbSpline::AcDbSpline() = default;
AcDbSpline::~AcDbSpline() = default;

AcDbSpline::AcDbSpline(int degree, Adesk::Boolean rational, Adesk::Boolean closed, Adesk::Boolean periodic,
                       const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                       const AcGeDoubleArray& weights, double controlPtTol, double knotTol) {
  setNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, controlPtTol, knotTol);
}

bool AcDbSpline::isValidData(int degree, const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                             const AcGeDoubleArray& weights) {
  if (degree < 1 || degree > kMaxDegree) return false;
  const int n = controlPoints.length();
  if (n < degree + 1 || knots.length() != n + degree + 1) return false;
  if (!weights.isEmpty() && weights.length() != n) return false;
  for (int i = 0; i < n; ++i)
    if (!finite(controlPoints[i])) return false;
  for (int i = 0; i < knots.length(); ++i) {
    if (!std::isfinite(knots[i])) return false;
    if (i > 0 && knots[i] < knots[i - 1]) return false;
  }
  for (int i = 0; i < weights.length(); ++i)
    if (!(weights[i] > 0.0) || !std::isfinite(weights[i])) return false;
  return true;
}

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, Adesk::Boolean rational, Adesk::Boolean closed,
                                           Adesk::Boolean periodic, const AcGePoint3dArray& controlPoints,
                                           const AcGeDoubleArray& knots, const AcGeDoubleArray& weights,
                                           double controlPtTol, double knotTol) {
  assertWriteEnabled();
  AcGeDoubleArray w = rational ? weights : AcGeDoubleArray();
  if (rational && w.isEmpty()) return Acad::eInvalidInput;
  if (!isValidData(degree, controlPoints, knots, w)) return Acad::eInvalidInput;
  degree_ = degree;
  flags_ = (closed ? kClosed : 0) | (periodic ? kPeriodic : 0) | (rational ? kRational : 0);
  control_ = controlPoints;
  knots_ = knots;
  weights_ = w;
  controlTol_ = controlPtTol;
  knotTol_ = knotTol;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getNurbsData(int& degree, Adesk::Boolean& rational, Adesk::Boolean& closed,
                                           Adesk::Boolean& periodic, AcGePoint3dArray& controlPoints,
                                           AcGeDoubleArray& knots, AcGeDoubleArray& weights, double& controlPtTol,
                                           double& knotTol) const {
  assertReadEnabled();
  degree = degree_;
  rational = (flags_ & kRational) != 0;
  closed = (flags_ & kClosed) != 0;
  periodic = (flags_ & kPeriodic) != 0;
  controlPoints = control_;
  knots = knots_;
  weights = weights_;
  controlPtTol = controlTol_;
  knotTol = knotTol_;
  return Acad::eOk;
}

int AcDbSpline::degree() const {
  assertReadEnabled();
  return degree_;
}
int AcDbSpline::numControlPoints() const {
  assertReadEnabled();
  return control_.length();
}
Adesk::Boolean AcDbSpline::isRational() const {
  assertReadEnabled();
  return (flags_ & kRational) != 0;
}
Adesk::Boolean AcDbSpline::isClosed() const {
  assertReadEnabled();
  return (flags_ & kClosed) != 0;
}
Adesk::Boolean AcDbSpline::isPeriodic() const {
  assertReadEnabled();
  return (flags_ & kPeriodic) != 0;
}

Adesk::Boolean AcDbSpline::worldDraw(AcGiWorldDraw* mode) {
  if (control_.length() >= 2) mode->geometry().polyline(control_.length(), control_.asArrayPtr());
  return Adesk::kTrue;
}

Acad::ErrorStatus AcDbSpline::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  if (control_.isEmpty()) return Acad::eInvalidExtents;
  for (int i = 0; i < control_.length(); ++i) extents.addPoint(control_[i]);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  for (int i = 0; i < control_.length(); ++i) control_[i].transformBy(xform);
  normal_.transformBy(xform);
  if (!normal_.isZeroLength()) normal_.normalize();
  return Acad::eOk;
}

// ---- filing ----

struct AcDbSpline::Layout {
  using R = AcDbSpline;
  using F = AcDbFieldKinds<R>;
  // 74 is the fit point count: a spline given by fit points is not kept. 44, the fit tolerance, is only read.
  static constexpr auto kFields = acdbFields<R>({
      F::vector<&R::normal_>(210).tape(2),
      F::int16<&R::flags_>(70).tape(1),
      F::int16<&R::degree_>(71).tape(0).requiredOr(Acad::eInvalidInput),
      F::countOf<&R::knots_, Adesk::Int16>(72, Acad::eInvalidInput),
      F::countOf<&R::control_, Adesk::Int16>(73, Acad::eInvalidInput),
      F::only<0>(74),
      F::real<&R::knotTol_>(42).tape(3),
      F::real<&R::controlTol_>(43).tape(4),
      F::real<&R::fitTol_>(44).tape(5).readOnly(),
      F::list<&R::knots_, double>(40).tape(6),
      F::list<&R::weights_, double>(41).tape(8),
      F::list<&R::control_, AcGePoint3d>(10).tape(7),
  });
  // A record that does not make a spline is refused. A tape carries weights exactly for a rational spline; a
  // DXF record of a non-rational spline may carry weights of 1 (some programs write them), kept as read.
  static AcDbFieldCheck tapeSpline(const R& r) {
    const bool rational = (r.flags_ & kRational) != 0;
    return {rational != r.weights_.isEmpty() && isValidData(r.degree_, r.control_, r.knots_, r.weights_),
            Acad::eInvalidInput};
  }
  static AcDbFieldCheck dxfSpline(const R& r) {
    const bool rational = (r.flags_ & kRational) != 0;
    return {!(rational && r.weights_.isEmpty()) && isValidData(r.degree_, r.control_, r.knots_, r.weights_),
            Acad::eInvalidInput};
  }
};

Acad::ErrorStatus AcDbSpline::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDwgOut<AcDbCurve, Layout::kFields>(*this, filer);
}

// A record that does not make a spline leaves the spline as it was and answers eInvalidInput.
Acad::ErrorStatus AcDbSpline::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDwgIn<AcDbCurve, Layout::kFields>(*this, filer, &Layout::tapeSpline);
}

Acad::ErrorStatus AcDbSpline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDxfOut<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbSpline");
}

// Every group of the record must be one this class keeps (else eMakeMeProxy: the file reader keeps the
// whole record); counts that disagree with the lists, or values that make no spline, answer eInvalidInput.
Acad::ErrorStatus AcDbSpline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDxfIn<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbSpline", AcDbOtherGroups::kMakeProxy,
                                                     &Layout::dxfSpline);
}
