/*
 * An unbounded straight line: p(t) = point + t * dir for every t. It reports both ends as open, so
 * clampParam never clamps it and the composite curve constructor passes it over. The two-point
 * constructor stores p2 - p1 as the span, so t = 1 gives p2.
 */
#pragma once
// An unbounded line.
#include "ge/AcGeLinearEnt3d.h"

class AcGeLine3d : public AcGeLinearEnt3d {
 public:
  AcGeLine3d() = default;
  AcGeLine3d(const AcGePoint3d& p, const AcGeVector3d& dir) : AcGeLinearEnt3d(p, dir) {}
  AcGeLine3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : AcGeLinearEnt3d(p1, p2 - p1) {}

  static const AcGeLine3d kXAxis;
  static const AcGeLine3d kYAxis;
  static const AcGeLine3d kZAxis;

  // dir is stored as given without normalising, so paramOf measures t in units of its length.
  AcGeLine3d& set(const AcGePoint3d& p, const AcGeVector3d& dir) {
    mPoint = p;
    mSpan = dir;
    return *this;
  }
  AcGeLine3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2) { return set(p1, p2 - p1); }
  AcGeCurve3d* copy() const override { return new AcGeLine3d(*this); }
  void getInterval(double& lower, double& upper, bool& boundedBelow, bool& boundedAbove) const override {
    lower = upper = 0.0;
    boundedBelow = boundedAbove = false;
  }
};

// The three coordinate axes, each through the origin with a unit direction.
inline const AcGeLine3d AcGeLine3d::kXAxis(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
inline const AcGeLine3d AcGeLine3d::kYAxis(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis);
inline const AcGeLine3d AcGeLine3d::kZAxis(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
