/*
 * Holds a spline as control data, fit points or both, derives one evaluable NURBS curve from them,
 * and files them through a field table. curve() is the hub: it prefers the control data and
 * interpolates the fit points only when there are no control points. drawnPoints samples that
 * curve, or falls back to the raw fit points or the control polygon, and drawing, extents and
 * closest-point queries all use drawnPoints. The setters check every value before changing any
 * member, so a refused call leaves the spline as it was. Layout holds the current and the first
 * DWG layouts, and dwgInFields reads one word ahead to choose between them.
 */
#include "db/AcDbSpline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "db/AcDbExtents.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbRecordFields.h"
#include "ge/AcGeNurbsEval.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbSpline, AcDbCurve, L"SPLINE");

namespace {
// A degree far above any drawing's keeps a damaged record from asking for absurd knot counts.
constexpr int kMaxDegree = AcGeNurbsEval::kMaxDegree;
// The tape's first item in the current layout; the first layout opened with the degree (1 or more).
constexpr Adesk::Int16 kLayoutWord = -2;
bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Fit data need a degree from 1 to kMaxDegree, at least two points, and finite points and
// tangents; a zero tangent passes, since it stands for a tangent not given.
bool validFit(int degree, const AcGePoint3dArray& fit, const AcGeVector3d& start, const AcGeVector3d& end) {
  if (degree < 1 || degree > kMaxDegree || fit.length() < 2 || !finite(start) || !finite(end)) return false;
  for (int i = 0; i < fit.length(); ++i)
    if (!finite(fit[i])) return false;
  return true;
}
}  // namespace

AcDbSpline::AcDbSpline() = default;
AcDbSpline::~AcDbSpline() = default;

AcDbSpline::AcDbSpline(int degree, Adesk::Boolean rational, Adesk::Boolean closed, Adesk::Boolean periodic,
                       const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                       const AcGeDoubleArray& weights, double controlPtTol, double knotTol) {
  setNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, controlPtTol, knotTol);
}

AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                       const AcGeVector3d& endTangent, int order, double fitTolerance) {
  // order is degree + 1, so the default order 4 gives a cubic of degree 3.
  setFitData(fitPoints, order - 1, fitTolerance, startTangent, endTangent);
}

bool AcDbSpline::isValidData(int degree, const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                             const AcGeDoubleArray& weights) {
  if (degree < 1 || degree > kMaxDegree) return false;
  const int n = controlPoints.length();
  // The knot count must be n + degree + 1: four control points at degree 3 need eight knots.
  if (n < degree + 1 || knots.length() != n + degree + 1) return false;
  if (!weights.isEmpty() && weights.length() != n) return false;
  for (int i = 0; i < n; ++i)
    if (!finite(controlPoints[i])) return false;
  for (int i = 0; i < knots.length(); ++i) {
    if (!std::isfinite(knots[i])) return false;
    // Equal neighbouring knots are allowed; only a decrease fails.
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
  // A non-rational spline drops any weights it is given; a rational spline must have them, one per
  // control point.
  AcGeDoubleArray w = rational ? weights : AcGeDoubleArray();
  if (rational && w.isEmpty()) return Acad::eInvalidInput;
  if (!isValidData(degree, controlPoints, knots, w)) return Acad::eInvalidInput;
  degree_ = degree;
  // flags_ is rebuilt from the three arguments alone, so any other bits read from a file are
  // cleared here.
  flags_ = (closed ? kClosed : 0) | (periodic ? kPeriodic : 0) | (rational ? kRational : 0);
  control_ = controlPoints;
  knots_ = knots;
  weights_ = w;
  controlTol_ = controlPtTol;
  knotTol_ = knotTol;
  // Setting control data discards the fit data and tangents.
  fit_.setLogicalLength(0);
  startTangent_ = endTangent_ = AcGeVector3d(0, 0, 0);
  fitTol_ = 0.0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                         Adesk::Boolean& tangentsExist, AcGeVector3d& startTangent,
                                         AcGeVector3d& endTangent) const {
  assertReadEnabled();
  if (fit_.isEmpty()) return Acad::eNotApplicable;
  fitPoints = fit_;
  degree = degree_;
  fitTolerance = fitTol_;
  tangentsExist = !startTangent_.isZeroLength() || !endTangent_.isZeroLength();
  startTangent = startTangent_;
  endTangent = endTangent_;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                         const AcGeVector3d& startTangent, const AcGeVector3d& endTangent) {
  assertWriteEnabled();
  if (!validFit(degree, fitPoints, startTangent, endTangent) || !std::isfinite(fitTolerance))
    return Acad::eInvalidInput;
  degree_ = degree;
  // Only the rational flag is cleared, along with the weights; closed, periodic and other bits
  // stay, and closed still decides whether the interpolated curve closes.
  flags_ &= ~kRational;
  // Emptying control_ is what lets curve() interpolate the fit points.
  control_.setLogicalLength(0);
  knots_.setLogicalLength(0);
  weights_.setLogicalLength(0);
  fit_ = fitPoints;
  fitTol_ = fitTolerance;
  startTangent_ = startTangent;
  endTangent_ = endTangent;
  return Acad::eOk;
}

Adesk::Boolean AcDbSpline::hasFitData() const {
  assertReadEnabled();
  return !fit_.isEmpty();
}
int AcDbSpline::numFitPoints() const {
  assertReadEnabled();
  return fit_.length();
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

bool AcDbSpline::curve(AcGeNurbsEval::Curve& out) const {
  AcGeNurbsEval::Curve c;
  c.degree = degree_;
  c.control = control_;
  c.knots = knots_;
  c.weights = weights_;
  if (AcGeNurbsEval::usable(c)) {
    out = std::move(c);
    return true;
  }
  // Fit points are interpolated only when there are no control points at all, so control data that
  // fail usable never fall back to the fit curve.
  return control_.isEmpty() &&
         AcGeNurbsEval::interpolate(fit_, degree_, startTangent_, endTangent_, (flags_ & kClosed) != 0, out);
}

AcGePoint3dArray AcDbSpline::drawnPoints() const {
  AcGeNurbsEval::Curve c;
  if (curve(c)) return AcGeNurbsEval::sample(c);
  // With no curve, the fit points are drawn as a polyline, then the control polygon; a single
  // point on its own draws nothing.
  if (fit_.length() >= 2) return fit_;
  if (control_.length() >= 2) return control_;
  return {};
}

Acad::ErrorStatus AcDbSpline::getStartParam(double& param) const {
  assertReadEnabled();
  AcGeNurbsEval::Curve c;
  double upper = 0.0;
  // Only the lower end of the domain is wanted here; upper is filled and then ignored.
  if (!curve(c) || !AcGeNurbsEval::domain(c, param, upper)) return Acad::eNotApplicable;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::getEndParam(double& param) const {
  assertReadEnabled();
  AcGeNurbsEval::Curve c;
  double lower = 0.0;
  if (!curve(c) || !AcGeNurbsEval::domain(c, lower, param)) return Acad::eNotApplicable;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSpline::getStartPoint(AcGePoint3d& point) const {
  double t = 0.0;
  if (Acad::ErrorStatus es = getStartParam(t); es != Acad::eOk) return es;
  return getPointAtParam(t, point);
}
Acad::ErrorStatus AcDbSpline::getEndPoint(AcGePoint3d& point) const {
  double t = 0.0;
  if (Acad::ErrorStatus es = getEndParam(t); es != Acad::eOk) return es;
  return getPointAtParam(t, point);
}
Acad::ErrorStatus AcDbSpline::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  AcGeNurbsEval::Curve c;
  double lower = 0.0, upper = 0.0;
  if (!curve(c) || !AcGeNurbsEval::domain(c, lower, upper)) return Acad::eNotApplicable;
  // The tolerance scales with the domain's length and never drops below 1e-10: on [0, 5] a
  // parameter up to 5 + 5e-10 is accepted. NaN and infinities are refused outright.
  const double tol = 1e-10 * std::max(1.0, upper - lower);
  if (!std::isfinite(param) || param < lower - tol || param > upper + tol) return Acad::eInvalidInput;
  AcGeNurbsEval::pointAt(c, param, point);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                Adesk::Boolean) const {
  assertReadEnabled();
  const AcGePoint3dArray pts = drawnPoints();
  // An empty drawing answers eNotApplicable before the point is looked at; a non-finite given
  // point answers eInvalidInput.
  if (pts.isEmpty() || !finite(givenPoint)) return pts.isEmpty() ? Acad::eNotApplicable : Acad::eInvalidInput;
  double best = givenPoint.distanceTo(pts[0]);
  pointOnCurve = pts[0];
  for (int i = 1; i < pts.length(); ++i) {
    const AcGeVector3d span = pts[i] - pts[i - 1];
    const double len2 = span.dotProduct(span);
    // f projects the point onto the segment and is clamped to its ends. For (0,0,0) to (2,0,0) and
    // the point (1,1,0), f = 2 / 4 = 0.5, so the foot is (1,0,0) at distance 1. A zero-length
    // segment uses its start.
    const double f = len2 > 0.0 ? std::clamp((givenPoint - pts[i - 1]).dotProduct(span) / len2, 0.0, 1.0) : 0.0;
    const AcGePoint3d on = pts[i - 1] + span * f;
    // The strict comparison keeps the earliest segment when two are equally near.
    if (const double d = givenPoint.distanceTo(on); d < best) {
      best = d;
      pointOnCurve = on;
    }
  }
  return Acad::eOk;
}

Adesk::Boolean AcDbSpline::worldDraw(AcGiWorldDraw* mode) {
  const AcGePoint3dArray pts = drawnPoints();
  // Fewer than two points draw nothing, yet the call still reports success.
  if (pts.length() >= 2) mode->geometry().polyline(pts.length(), pts.asArrayPtr());
  return Adesk::kTrue;
}

Acad::ErrorStatus AcDbSpline::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  const AcGePoint3dArray pts = drawnPoints();
  if (pts.isEmpty()) return Acad::eInvalidExtents;
  for (int i = 0; i < pts.length(); ++i) extents.addPoint(pts[i]);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Control points, fit points and both tangents go through the same matrix; knots and weights are
  // untouched.
  for (int i = 0; i < control_.length(); ++i) control_[i].transformBy(xform);
  for (int i = 0; i < fit_.length(); ++i) fit_[i].transformBy(xform);
  startTangent_.transformBy(xform);
  endTangent_.transformBy(xform);
  normal_.transformBy(xform);
  // A normal collapsed to zero length is left as the zero vector, not normalised.
  if (!normal_.isZeroLength()) normal_.normalize();
  return Acad::eOk;
}

// ---- filing ----

namespace {
// The tape's first item: the layout word, written here and read ahead by dwgInFields to pick the layout.
constexpr AcDbField<AcDbSpline> layoutWord() {
  AcDbField<AcDbSpline> f;
  // The word is written here; dwgIn does nothing because dwgInFields has already consumed it to
  // choose the layout.
  f.dwgOut = [](AcDbDwgFieldWriter& io, const AcDbSpline&) { io.item<Adesk::Int16>(kLayoutWord); };
  f.dwgIn = [](AcDbDwgFieldReader&, AcDbSpline&) {};
  return f;
}
}  // namespace

struct AcDbSpline::Layout {
  using R = AcDbSpline;
  using F = AcDbFieldKinds<R>;
  // Entries run in DXF group order, and tape(n) gives each item's DWG position, so one table
  // yields both orders; the counts 72 to 74 have no tape position of their own.
  static constexpr auto kFields = acdbFields<R>({
      layoutWord().tape(0),
      F::vector<&R::normal_>(210).tape(3),
      F::int16<&R::flags_>(70).tape(2),
      F::int16<&R::degree_>(71).tape(1).requiredOr(Acad::eInvalidInput),
      F::countOf<&R::knots_, Adesk::Int16>(72, Acad::eInvalidInput).absentMeansNone(),
      F::countOf<&R::control_, Adesk::Int16>(73, Acad::eInvalidInput).absentMeansNone(),
      F::countOf<&R::fit_, Adesk::Int16>(74, Acad::eInvalidInput).absentMeansNone(),
      F::real<&R::knotTol_>(42).tape(4),
      F::real<&R::controlTol_>(43).tape(5),
      F::real<&R::fitTol_>(44).tape(6).when([](const R& r) { return !r.fit_.isEmpty() || r.fitTol_ != 0.0; }),
      F::vector<&R::startTangent_>(12).tape(11).when([](const R& r) { return !r.startTangent_.isZeroLength(); }),
      F::vector<&R::endTangent_>(13).tape(12).when([](const R& r) { return !r.endTangent_.isZeroLength(); }),
      F::list<&R::knots_, double>(40).tape(7),
      F::list<&R::weights_, double>(41).tape(9),
      F::list<&R::control_, AcGePoint3d>(10).tape(8),
      F::list<&R::fit_, AcGePoint3d>(11).tape(10),
  });
  // The first layout, after its degree: flags, normal, the three tolerances, knots, control points, weights.
  static constexpr auto kFirstLayout = acdbFields<R>({
      F::int16<&R::flags_>(70).tape(0),
      F::vector<&R::normal_>(210).tape(1),
      F::real<&R::knotTol_>(42).tape(2),
      F::real<&R::controlTol_>(43).tape(3),
      F::real<&R::fitTol_>(44).tape(4),
      F::list<&R::knots_, double>(40).tape(5),
      F::list<&R::control_, AcGePoint3d>(10).tape(6),
      F::list<&R::weights_, double>(41).tape(7),
  });
  // Whether the values make a spline: control data (weights as the rational flag says, exactly on a tape; a
  // DXF record of a non-rational spline may carry weights of 1, as some programs write them, kept as read),
  // or, without any, fit points.
  static bool makesSpline(const R& r, bool exactWeights) {
    // Fit points that are present must be valid even when control data also exist, so both forms
    // are checked.
    if (!r.fit_.isEmpty() && !validFit(r.degree_, r.fit_, r.startTangent_, r.endTangent_)) return false;
    if (r.control_.isEmpty() && r.knots_.isEmpty() && r.weights_.isEmpty()) return !r.fit_.isEmpty();
    const bool rational = (r.flags_ & kRational) != 0;
    // On a tape, the rational flag and non-empty weights must agree exactly. From DXF, only a
    // rational spline with no weights fails, so a non-rational record with weights of 1 passes and
    // keeps them.
    const bool weightsFit = exactWeights ? rational != r.weights_.isEmpty() : !(rational && r.weights_.isEmpty());
    return weightsFit && isValidData(r.degree_, r.control_, r.knots_, r.weights_);
  }
  static AcDbFieldCheck tapeSpline(const R& r) { return {makesSpline(r, true), Acad::eInvalidInput}; }
  static AcDbFieldCheck dxfSpline(const R& r) { return {makesSpline(r, false), Acad::eInvalidInput}; }
};

Acad::ErrorStatus AcDbSpline::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDwgOut<AcDbCurve, Layout::kFields>(*this, filer);
}

// The first item picks the layout. A record that does not make a spline leaves the spline as it was and
// answers eInvalidInput; a layout word this class does not know answers eMakeMeProxy.
Acad::ErrorStatus AcDbSpline::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer); es != Acad::eOk) return es;
  Adesk::Int16 head = 0;
  if (Acad::ErrorStatus es = filer->readInt16(&head); es != Acad::eOk) return es;
  // The filer's status is checked as well, so a failed stream stops before the head word is
  // trusted.
  if (Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk) return es;
  if (head == kLayoutWord) return acdbFieldsDwgRead<Layout::kFields>(*this, filer, &Layout::tapeSpline);
  // -2 picks the current layout and 1 or more is the first layout's degree; 0 and any other
  // negative answer eMakeMeProxy.
  if (head < 1) return Acad::eMakeMeProxy;
  return readFirstLayout(filer, head);
}

// The first layout: no fit data. The degree was read as the layout's first item.
Acad::ErrorStatus AcDbSpline::readFirstLayout(AcDbDwgFiler* filer, int degree) {
  // This method changes the degree, fit data and tangents before reading, so it saves them and
  // puts them back if the read fails.
  const int keptDegree = degree_;
  AcGePoint3dArray keptFit = fit_;
  const AcGeVector3d keptStart = startTangent_, keptEnd = endTangent_;
  degree_ = degree;
  // Clearing the fit points and tangents first means a successful read yields a spline given by
  // control data alone.
  fit_.setLogicalLength(0);
  startTangent_ = endTangent_ = AcGeVector3d(0, 0, 0);
  const Acad::ErrorStatus es = acdbFieldsDwgRead<Layout::kFirstLayout>(*this, filer, &Layout::tapeSpline);
  if (es != Acad::eOk) {
    degree_ = keptDegree;
    fit_ = std::move(keptFit);
    startTangent_ = keptStart;
    endTangent_ = keptEnd;
  }
  return es;
}

Acad::ErrorStatus AcDbSpline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDxfOut<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbSpline");
}

// Every group of the record must be one this class keeps (else eMakeMeProxy: the file reader keeps the
// whole record); counts that disagree with the lists, or values that make no spline, answer eInvalidInput.
Acad::ErrorStatus AcDbSpline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  // dxfSpline lets a non-rational record keep its weights as read, unlike the check used on a
  // tape.
  return acdbFieldsDxfIn<AcDbCurve, Layout::kFields>(*this, filer, L"AcDbSpline", AcDbOtherGroups::kMakeProxy,
                                                     &Layout::dxfSpline);
}
