#pragma once
// Base of the planar entities: an origin and two perpendicular unit axes u and v; the normal is u x v.
#include "ge/AcGePoint3d.h"

class AcGePlanarEnt {
 public:
  virtual ~AcGePlanarEnt() = default;

  AcGePoint3d pointOnPlane() const { return mOrigin; }
  AcGeVector3d normal() const { return mNormal; }
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const {
    origin = mOrigin;
    axis1 = mU;
    axis2 = mV;
  }
  double signedDistanceTo(const AcGePoint3d& p) const { return (p - mOrigin).dotProduct(mNormal); }
  double distanceTo(const AcGePoint3d& p) const { return std::fabs(signedDistanceTo(p)); }
  AcGePoint3d closestPointTo(const AcGePoint3d& p) const { return p - mNormal * signedDistanceTo(p); }
  bool isOn(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  bool isParallelTo(const AcGePlanarEnt& other, const AcGeTol& tol = AcGeContext::gTol) const {
    return mNormal.isParallelTo(other.mNormal, tol);
  }
  bool isCoplanarTo(const AcGePlanarEnt& other, const AcGeTol& tol = AcGeContext::gTol) const {
    return isParallelTo(other, tol) && isOn(other.mOrigin, tol);
  }

 protected:
  AcGePlanarEnt() = default;
  // u and v need not be unit or perpendicular: v is made perpendicular to u within their plane. Axes that
  // span no plane leave the XY plane at the origin.
  void setFrame(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v) {
    AcGeVector3d n = u.crossProduct(v);
    if (n.isZeroLength() || u.isZeroLength()) {
      mOrigin = origin;
      mU = AcGeVector3d::kXAxis;
      mV = AcGeVector3d::kYAxis;
      mNormal = AcGeVector3d::kZAxis;
      return;
    }
    mOrigin = origin;
    mNormal = n.normal();
    mU = u.normal();
    mV = mNormal.crossProduct(mU).normal();
  }
  void setFrameFromNormal(const AcGePoint3d& origin, const AcGeVector3d& normal) {
    if (normal.isZeroLength()) {
      setFrame(origin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
      return;
    }
    mOrigin = origin;
    mNormal = normal.normal();
    mU = mNormal.perpVector();
    mV = mNormal.crossProduct(mU).normal();
  }

  AcGePoint3d mOrigin;
  AcGeVector3d mU = AcGeVector3d::kXAxis;
  AcGeVector3d mV = AcGeVector3d::kYAxis;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
};
