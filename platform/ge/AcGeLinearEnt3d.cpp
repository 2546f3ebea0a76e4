/*
 * Algorithms shared by every straight curve, all worked on mPoint and mSpan. Each subclass's
 * getInterval decides the parameter range, through clampParam and paramInRange, so the same code
 * serves unbounded lines and bounded segments.
 */
#include "ge/AcGeLinearEnt3d.h"

#include "ge/AcGeLine3d.h"

#include <cmath>

AcGePoint3d AcGeLinearEnt3d::evalPoint(double t, int numDeriv, AcGeVector3dArray& derivs) const {
  // Clearing first makes derivs hold exactly numDeriv entries; the first is the span.
  derivs.setLogicalLength(0);
  for (int k = 0; k < numDeriv; ++k) derivs.append(k == 0 ? mSpan : AcGeVector3d::kIdentity);
  return evalPoint(t);
}

double AcGeLinearEnt3d::paramOf(const AcGePoint3d& p, const AcGeTol&) const {
  double len2 = mSpan.lengthSqrd();
  if (!(len2 > 0.0)) return 0.0;  // a degenerate entity is its one point
  // Projection of p onto the carrier line, in units of the span. With the origin as mPoint, span
  // (2,0,0) and p (1,5,0), this is 2 / 4 = 0.5.
  return (p - mPoint).dotProduct(mSpan) / len2;
}

AcGePoint3d AcGeLinearEnt3d::closestPointTo(const AcGePoint3d& p, const AcGeTol& tol) const {
  return evalPoint(clampParam(paramOf(p, tol)));
}

AcGePoint3d AcGeLinearEnt3d::projClosestPointTo(const AcGePoint3d& p, const AcGeVector3d& projDir,
                                                const AcGeTol& tol) const {
  AcGeVector3d n = projDir.normal(tol);
  if (n.isZeroLength(tol)) return closestPointTo(p, tol);
  // Everything seen along n: drop the components along it.
  AcGeVector3d span = mSpan.orthoProject(n);
  double len2 = span.lengthSqrd();
  // The span runs along the view direction, so every point of the entity projects to one spot.
  if (!(len2 > 0.0) || span.isZeroLength(tol)) return mPoint;  // seen end-on: every point looks the same
  double t = (p - mPoint).orthoProject(n).dotProduct(span) / len2;
  return evalPoint(clampParam(t));
}

bool AcGeLinearEnt3d::paramInRange(double t, const AcGeTol& tol) const {
  double lo, hi;
  bool b0, b1;
  getInterval(lo, hi, b0, b1);
  double len = mSpan.length();
  // This turns a distance tolerance into parameter units. A length of 4 and an equalPoint of 0.01
  // allow t from -0.0025 to 1.0025 on a segment.
  double slack = len > 0.0 ? tol.equalPoint() / len : 0.0;
  return !(b0 && t < lo - slack) && !(b1 && t > hi + slack);
}

bool AcGeLinearEnt3d::intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& point, const AcGeTol& tol) const {
  if (!isParallelTo(other, tol)) {
    // Nearest points of the two carrier lines.
    const AcGeVector3d& u = mSpan;
    const AcGeVector3d& v = other.mSpan;
    AcGeVector3d w = mPoint - other.mPoint;
    // These are the nearest points of two lines p(t) and q(s). The denominator is |u|^2 |v|^2 -
    // (u.v)^2, which reaches zero only for parallel spans.
    double a = u.dotProduct(u), b = u.dotProduct(v), c = v.dotProduct(v), d = u.dotProduct(w), e = v.dotProduct(w);
    double den = a * c - b * b;
    if (!(den > 0.0)) return false;
    double t = (b * e - c * d) / den, s = (a * e - b * d) / den;
    AcGePoint3d p = evalPoint(t), q = other.evalPoint(s);
    if (p.distanceTo(q) > tol.equalPoint()) return false;  // skew
    // The carrier lines meet, but rays and segments must also hold the point within their own
    // range.
    if (!paramInRange(t, tol) || !other.paramInRange(s, tol)) return false;
    point = p;
    return true;
  }
  return false;
}

bool AcGeLinearEnt3d::isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol) const {
  if (!isParallelTo(other, tol)) return false;
  // The carrier is an unbounded line, so the other entity's point is tested against the whole line
  // and not just this entity's range.
  AcGeLine3d line(mPoint, mSpan);
  return line.isOn(other.mPoint, tol);
}

AcGeLinearEnt3d& AcGeLinearEnt3d::transformBy(const AcGeMatrix3d& m) {
  // Both ends are mapped and the span is rebuilt from them, so translation moves the point but
  // cancels out of the span.
  AcGePoint3d end = mPoint + mSpan;
  mPoint.transformBy(m);
  end.transformBy(m);
  mSpan = end - mPoint;
  return *this;
}
