#pragma once
// A run of straight spans through its points; parameter k at point k. A parameter beyond either end
// continues along the first or last span.
#include "ge/AcGeCurve3d.h"
#include "ge/AcGeLineSeg3d.h"

class AcGePolyline3d : public AcGeCurve3d {
 public:
  AcGePolyline3d() = default;
  explicit AcGePolyline3d(const AcGePoint3dArray& points) : mPoints(points) {}

  int numFitPoints() const { return mPoints.length(); }
  AcGePoint3d fitPointAt(int i) const { return mPoints[i]; }

  AcGeCurve3d* copy() const override { return new AcGePolyline3d(*this); }
  AcGePoint3d evalPoint(double param) const override;
  AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivs) const override;
  double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isOn(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override {
    return !mPoints.isEmpty() && AcGeCurve3d::isOn(p, tol);
  }
  void getInterval(double& lower, double& upper, bool& boundedBelow, bool& boundedAbove) const override {
    lower = 0.0;
    upper = mPoints.length() > 1 ? mPoints.length() - 1 : 0.0;
    boundedBelow = boundedAbove = !mPoints.isEmpty();
  }
  AcGePolyline3d& transformBy(const AcGeMatrix3d& m) override {
    for (AcGePoint3d& p : mPoints) p.transformBy(m);
    return *this;
  }

 private:
  // The span holding param (clamped to the polyline) and the fraction along it.
  int spanAt(double param, double& fraction) const;
  AcGePoint3dArray mPoints;
};
