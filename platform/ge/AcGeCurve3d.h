#pragma once
// Base of the 3-D curves: a point for each parameter of an interval, with its derivatives.
#include "ge/AcGeArrays.h"
#include "ge/AcGeMatrix3d.h"
#include "ge/AcGePlane.h"

class AcGeCurve3d {
 public:
  virtual ~AcGeCurve3d() = default;
  virtual AcGeCurve3d* copy() const = 0;

  virtual AcGePoint3d evalPoint(double param) const = 0;
  // The point and its first numDeriv derivatives (derivs gets exactly numDeriv entries).
  virtual AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivs) const = 0;
  // The parameter of the curve's point nearest p.
  virtual double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const = 0;
  virtual AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const = 0;
  virtual bool isOn(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const {
    return closestPointTo(p, tol).distanceTo(p) <= tol.equalPoint();
  }
  // Bounded curves answer their parameter interval; unbounded ends are reported as false.
  virtual void getInterval(double& lower, double& upper, bool& boundedBelow, bool& boundedAbove) const = 0;
  bool hasStartPoint(AcGePoint3d& p) const {
    double lo, hi;
    bool b0, b1;
    getInterval(lo, hi, b0, b1);
    if (b0) p = evalPoint(lo);
    return b0;
  }
  bool hasEndPoint(AcGePoint3d& p) const {
    double lo, hi;
    bool b0, b1;
    getInterval(lo, hi, b0, b1);
    if (b1) p = evalPoint(hi);
    return b1;
  }
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const {
    AcGePoint3d s, e;
    return hasStartPoint(s) && hasEndPoint(e) && s.isEqualTo(e, tol);
  }
  virtual AcGeCurve3d& transformBy(const AcGeMatrix3d& m) = 0;

 protected:
  AcGeCurve3d() = default;
  AcGeCurve3d(const AcGeCurve3d&) = default;
  AcGeCurve3d& operator=(const AcGeCurve3d&) = default;
};
