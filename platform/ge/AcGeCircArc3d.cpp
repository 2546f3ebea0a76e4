/*
 * Computes the arc's geometry in its own frame, where the point at angle t is centre + r(cos t ·
 * ref + sin t · (normal × ref)). The three-point set derives the centre, normal and reference from
 * the points, and paramOf measures angles in that same frame. transformBy maps three points of the
 * arc and rebuilds it through set.
 */
#include "ge/AcGeCircArc3d.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double angleInTurn(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  // Adding 2π to a tiny negative remainder can round up to a full turn, which is folded to 0 so
  // results stay in [0, 2π).
  return a >= kTwoPi ? 0.0 : a;
}
}  // namespace

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius)
    : mCentre(centre), mRadius(radius) {
  mNormal = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
  mRef = mNormal.perpVector();
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& start, const AcGePoint3d& mid, const AcGePoint3d& end) {
  AcGeVector3d a = mid - start, b = end - start;
  AcGeVector3d n = a.crossProduct(b);
  if (n.isZeroLength() || n.length() <= AcGeContext::gTol.equalVector() * a.length() * b.length()) {
    AcGeVector3d along = !a.isZeroLength() ? a : b;
    mCentre = start;
    mRadius = 0.0;
    mNormal = along.isZeroLength() ? AcGeVector3d::kZAxis : along.perpVector();
    mRef = along.isZeroLength() ? mNormal.perpVector() : along.normal();
    mStart = mEnd = 0.0;
    return *this;
  }
  // Centre = start + (|a|^2 (b x n) + |b|^2 (n x a)) / (2 |n|^2).
  AcGeVector3d toCentre =
      (b.crossProduct(n) * a.lengthSqrd() + n.crossProduct(a) * b.lengthSqrd()) / (2.0 * n.lengthSqrd());
  mCentre = start + toCentre;
  mNormal = n.normal();
  mRadius = toCentre.length();
  // The reference points at the start point, so the start angle is 0.
  mRef = (start - mCentre).normal();
  mStart = 0.0;
  mEnd = paramOf(end);
  // An end angle of exactly 0 is read as a whole turn rather than as an empty arc.
  if (mEnd == 0.0) mEnd = kTwoPi;
  return *this;
}

AcGePoint3d AcGeCircArc3d::evalPoint(double angle) const {
  AcGeVector3d v = mNormal.crossProduct(mRef);
  return mCentre + mRef * (mRadius * std::cos(angle)) + v * (mRadius * std::sin(angle));
}

AcGePoint3d AcGeCircArc3d::evalPoint(double angle, int numDeriv, AcGeVector3dArray& derivs) const {
  derivs.setLogicalLength(0);
  AcGeVector3d v = mNormal.crossProduct(mRef);
  for (int k = 1; k <= numDeriv; ++k) {
    // The k-th derivative of cos and sin is a quarter turn k times ahead.
    double a = angle + k * std::numbers::pi / 2.0;
    derivs.append(mRef * (mRadius * std::cos(a)) + v * (mRadius * std::sin(a)));
  }
  return evalPoint(angle);
}

double AcGeCircArc3d::paramOf(const AcGePoint3d& p, const AcGeTol&) const {
  AcGeVector3d d = (p - mCentre).orthoProject(mNormal);
  // A point on the axis through the centre has no direction, so the start angle is answered.
  if (d.isZeroLength()) return mStart;
  AcGeVector3d v = mNormal.crossProduct(mRef);
  return angleInTurn(std::atan2(d.dotProduct(v), d.dotProduct(mRef)));
}

AcGePoint3d AcGeCircArc3d::closestPointTo(const AcGePoint3d& p, const AcGeTol& tol) const {
  double a = paramOf(p, tol);
  // Angles outside [start, end] snap to whichever end point is nearer to p.
  if (a >= mStart && a <= mEnd) return evalPoint(a);
  AcGePoint3d s = startPoint(), e = endPoint();
  return p.distanceTo(s) <= p.distanceTo(e) ? s : e;
}

AcGeCircArc3d& AcGeCircArc3d::transformBy(const AcGeMatrix3d& m) {
  AcGePoint3d s = startPoint(), mid = evalPoint((mStart + mEnd) / 2.0), e = endPoint();
  bool full = mEnd - mStart >= kTwoPi;
  s.transformBy(m);
  mid.transformBy(m);
  e.transformBy(m);
  // For a full circle the end point equals the start point, so the start, the quarter-turn point
  // and the half-turn point fix the circle instead, and the end is reset to a full turn.
  if (full) {
    AcGePoint3d q = evalPoint(mStart + std::numbers::pi / 2.0).transformBy(m);
    set(s, q, mid);
    mEnd = kTwoPi;
  } else {
    set(s, mid, e);
  }
  return *this;
}
