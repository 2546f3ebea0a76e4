#pragma once
// An unbounded plane.
// Stand-in rules:
// Built from a point and a normal, its u axis is the normal's perpVector() (the arbitrary-axis rule) and
// v = normal x u. Built from three points (pntU, origin, pntV), u points at pntU and v lies towards pntV.
// A zero normal, or three points on one line, give the XY plane through the given origin.
#include "ge/AcGePlanarEnt.h"

class AcGeMatrix3d;
class AcGeLinearEnt3d;

class AcGePlane : public AcGePlanarEnt {
 public:
  AcGePlane() = default;
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) { setFrameFromNormal(origin, normal); }
  AcGePlane(const AcGePoint3d& pntU, const AcGePoint3d& origin, const AcGePoint3d& pntV) {
    setFrame(origin, pntU - origin, pntV - origin);
  }
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
    setFrame(origin, uAxis, vAxis);
  }
  // The plane a x + b y + c z + d = 0.
  AcGePlane(double a, double b, double c, double d) { setCoefficients(a, b, c, d); }

  static const AcGePlane kXYPlane;
  static const AcGePlane kYZPlane;
  static const AcGePlane kZXPlane;

  AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal) {
    setFrameFromNormal(origin, normal);
    return *this;
  }
  AcGePlane& set(const AcGePoint3d& pntU, const AcGePoint3d& origin, const AcGePoint3d& pntV) {
    setFrame(origin, pntU - origin, pntV - origin);
    return *this;
  }
  AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
    setFrame(origin, uAxis, vAxis);
    return *this;
  }
  void getCoefficients(double& a, double& b, double& c, double& d) const {
    a = mNormal.x;
    b = mNormal.y;
    c = mNormal.z;
    d = -mNormal.dotProduct(mOrigin.asVector());
  }
  // The line where two planes meet; false when they are parallel.
  bool intersectWith(const AcGePlane& other, AcGePoint3d& pointOnLine, AcGeVector3d& direction,
                     const AcGeTol& tol = AcGeContext::gTol) const;
  // Where a line, ray or segment crosses the plane; false when it runs parallel to the plane (the vectors'
  // tolerance) or, for a ray or segment, ends before reaching it (by more than equalPoint).
  bool intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
  AcGePlane& transformBy(const AcGeMatrix3d& m);

 private:
  void setCoefficients(double a, double b, double c, double d) {
    AcGeVector3d n(a, b, c);
    double len2 = n.lengthSqrd();
    if (len2 == 0.0) return;  // stays the XY plane
    setFrameFromNormal(AcGePoint3d::kOrigin + n * (-d / len2), n);
  }
};

inline const AcGePlane AcGePlane::kXYPlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
inline const AcGePlane AcGePlane::kYZPlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
inline const AcGePlane AcGePlane::kZXPlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
