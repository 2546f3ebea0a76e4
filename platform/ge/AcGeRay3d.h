/*
 * Declares a ray as a linear entity from a point along a direction. The two-point constructor
 * takes p2 - p1 as that direction, and getInterval reports a lower bound of 0 with no upper bound.
 */
#pragma once
// A half line from its point along its direction.
#include "ge/AcGeLinearEnt3d.h"

class AcGeRay3d : public AcGeLinearEnt3d {
 public:
  AcGeRay3d() = default;
  AcGeRay3d(const AcGePoint3d& p, const AcGeVector3d& dir) : AcGeLinearEnt3d(p, dir) {}
  AcGeRay3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : AcGeLinearEnt3d(p1, p2 - p1) {}

  AcGeRay3d& set(const AcGePoint3d& p, const AcGeVector3d& dir) {
    mPoint = p;
    mSpan = dir;
    return *this;
  }
  AcGeCurve3d* copy() const override { return new AcGeRay3d(*this); }
  void getInterval(double& lower, double& upper, bool& boundedBelow, bool& boundedAbove) const override {
    lower = upper = 0.0;
    boundedBelow = true;
    boundedAbove = false;
  }
};
