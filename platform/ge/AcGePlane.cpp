/*
 * Intersects a plane with another plane or with a linear entity, and moves a plane by a matrix.
 * The line case evaluates the line at parameter 0 with one derivative, then checks the crossing
 * parameter against the range getInterval reports.
 */
#include "ge/AcGePlane.h"

#include "ge/AcGeLinearEnt3d.h"
#include "ge/AcGeMatrix3d.h"

bool AcGePlane::intersectWith(const AcGePlane& other, AcGePoint3d& pointOnLine, AcGeVector3d& direction,
                              const AcGeTol& tol) const {
  if (isParallelTo(other, tol)) return false;
  AcGeVector3d n1 = normal(), n2 = other.normal();
  AcGeVector3d dir = n1.crossProduct(n2);
  double d1 = n1.dotProduct(mOrigin.asVector());
  double d2 = n2.dotProduct(other.pointOnPlane().asVector());
  // The point of the line nearest the origin: a combination of the two normals.
  AcGeVector3d p = (n2.crossProduct(dir) * d1 + dir.crossProduct(n1) * d2) / dir.lengthSqrd();
  pointOnLine = AcGePoint3d::kOrigin + p;
  direction = dir.normal();
  return true;
}

AcGePlane& AcGePlane::transformBy(const AcGeMatrix3d& m) {
  // The origin and both axis tips are transformed as points, so translation and scaling reach the
  // axes. setFrame then makes them unit and perpendicular again.
  AcGePoint3d o = mOrigin, pu = mOrigin + mU, pv = mOrigin + mV;
  o.transformBy(m);
  pu.transformBy(m);
  pv.transformBy(m);
  setFrame(o, pu - o, pv - o);
  return *this;
}

bool AcGePlane::intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point, const AcGeTol& tol) const {
  AcGeVector3dArray derivs;
  AcGePoint3d start = line.evalPoint(0.0, 1, derivs);
  const AcGeVector3d span = derivs[0];
  double along = span.dotProduct(mNormal);
  double len = span.length();
  // The normal component is compared relative to the direction's length. A zero direction, or one
  // too close to parallel, gives no point.
  if (!(len > 0.0) || std::fabs(along) <= tol.equalVector() * len) return false;
  double t = (mOrigin - start).dotProduct(mNormal) / along;
  double lo, hi;
  bool boundedBelow, boundedAbove;
  line.getInterval(lo, hi, boundedBelow, boundedAbove);
  // Dividing the distance tolerance by the derivative's length turns it into a margin in parameter
  // units.
  double slack = tol.equalPoint() / len;
  if ((boundedBelow && t < lo - slack) || (boundedAbove && t > hi + slack)) return false;
  point = line.evalPoint(t);
  return true;
}
