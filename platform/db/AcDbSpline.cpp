#include "db/AcDbSpline.h"

#include <cmath>

#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbExtents.h"
#include "db/AcDbHostClass.h"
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
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<Adesk::Int16>(r.degree_);
    io.template item<Adesk::Int16>(r.flags_);
    io.template item<AcGePoint3d>(
        r.normal_, [](const AcGeVector3d& v) { return AcGePoint3d(v.x, v.y, v.z); },
        [](const AcGePoint3d& p) { return p.asVector(); });
    io.template item<double>(r.knotTol_);
    io.template item<double>(r.controlTol_);
    io.template item<double>(r.fitTol_);
    io.template list<Adesk::Int32>(r.knots_, [](auto& in, auto& k) { in.template item<double>(k); });
    io.template list<Adesk::Int32>(r.control_, [](auto& in, auto& p) { in.template item<AcGePoint3d>(p); });
    io.template list<Adesk::Int32>(r.weights_, [](auto& in, auto& w) { in.template item<double>(w); });
  }
};

Acad::ErrorStatus AcDbSpline::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteAfter<AcDbCurve, Layout>(*this, filer);
}

// A record that does not make a spline leaves the spline as it was and answers eInvalidInput.
Acad::ErrorStatus AcDbSpline::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer); es != Acad::eOk) return es;
  AcDbSpline read;
  if (Acad::ErrorStatus es = acdbDwgReadFields<Layout>(filer, read); es != Acad::eOk) return es;
  const bool rational = (read.flags_ & kRational) != 0;
  if (rational == read.weights_.isEmpty() || !isValidData(read.degree_, read.control_, read.knots_, read.weights_))
    return Acad::eInvalidInput;
  degree_ = read.degree_;
  flags_ = read.flags_;
  normal_ = read.normal_;
  knotTol_ = read.knotTol_;
  controlTol_ = read.controlTol_;
  fitTol_ = read.fitTol_;
  knots_ = read.knots_;
  control_ = read.control_;
  weights_ = read.weights_;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDbSpline");
  filer->writeVector3d(210, normal_);
  filer->writeInt16(70, static_cast<Adesk::Int16>(flags_));
  filer->writeInt16(71, static_cast<Adesk::Int16>(degree_));
  filer->writeInt16(72, static_cast<Adesk::Int16>(knots_.length()));
  filer->writeInt16(73, static_cast<Adesk::Int16>(control_.length()));
  filer->writeInt16(74, 0);
  filer->writeDouble(42, knotTol_);
  filer->writeDouble(43, controlTol_);
  for (int i = 0; i < knots_.length(); ++i) filer->writeDouble(40, knots_[i]);
  for (int i = 0; i < weights_.length(); ++i) filer->writeDouble(41, weights_[i]);
  for (int i = 0; i < control_.length(); ++i) filer->writePoint3d(10, control_[i]);
  return filer->filerStatus();
}

// Every group of the record must be one this class keeps (else eMakeMeProxy: the file reader keeps the
// whole record); counts that disagree with the lists, or values that make no spline, answer eInvalidInput.
Acad::ErrorStatus AcDbSpline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbSpline")) return Acad::eBadDxfSequence;
  AcDbSpline r;
  r.degree_ = 0;
  int knotCount = -1, controlCount = -1;
  bool unknown = false, fitPoints = false;
  acdbDxfReadGroups(filer, [&](const AcDbDxfValue& v) {
    switch (v.code) {
      case 210: r.normal_.set(v.v[0], v.v[1], v.v[2]); break;
      case 70: r.flags_ = static_cast<int>(v.i); break;
      case 71: r.degree_ = static_cast<int>(v.i); break;
      case 72: knotCount = static_cast<int>(v.i); break;
      case 73: controlCount = static_cast<int>(v.i); break;
      case 74: fitPoints = fitPoints || v.i != 0; break;
      case 42: r.knotTol_ = v.v[0]; break;
      case 43: r.controlTol_ = v.v[0]; break;
      case 44: r.fitTol_ = v.v[0]; break;
      case 40: r.knots_.append(v.v[0]); break;
      case 41: r.weights_.append(v.v[0]); break;
      case 10: r.control_.append(AcGePoint3d(v.v[0], v.v[1], v.v[2])); break;
      default: unknown = true; break;
    }
  });
  if (filer->filerStatus() != Acad::eOk && filer->filerStatus() != Acad::eEndOfFile) return filer->filerStatus();
  if (unknown || fitPoints) return Acad::eMakeMeProxy;
  const bool rational = (r.flags_ & kRational) != 0;
  if (knotCount != r.knots_.length() || controlCount != r.control_.length()) return Acad::eInvalidInput;
  // A non-rational spline may carry weights of 1 (some programs write them): kept as read.
  if ((rational && r.weights_.isEmpty()) || !isValidData(r.degree_, r.control_, r.knots_, r.weights_))
    return Acad::eInvalidInput;
  degree_ = r.degree_;
  flags_ = r.flags_;
  normal_ = r.normal_;
  knotTol_ = r.knotTol_;
  controlTol_ = r.controlTol_;
  fitTol_ = r.fitTol_;
  knots_ = r.knots_;
  control_ = r.control_;
  weights_ = r.weights_;
  return Acad::eOk;
}
