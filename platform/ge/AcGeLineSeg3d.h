/*
 * A segment stores its start point and the vector to its end. Its closed interval [0, 1] makes the
 * shared closestPointTo clamp to the ends.
 */
#pragma once
// A bounded straight from its start point (t = 0) to its end point (t = 1).
#include "ge/AcGeLinearEnt3d.h"

class AcGeLineSeg3d : public AcGeLinearEnt3d {
 public:
  AcGeLineSeg3d() = default;
  AcGeLineSeg3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : AcGeLinearEnt3d(p1, p2 - p1) {}

  AcGeLineSeg3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2) {
    mPoint = p1;
    mSpan = p2 - p1;
    return *this;
  }
  AcGePoint3d startPoint() const { return mPoint; }
  AcGePoint3d endPoint() const { return mPoint + mSpan; }
  // Half the span past the start, which is also evalPoint(0.5).
  AcGePoint3d midPoint() const { return mPoint + mSpan * 0.5; }
  double length() const { return mSpan.length(); }
  AcGeCurve3d* copy() const override { return new AcGeLineSeg3d(*this); }
  // Segment (0,0,0) to (2,0,0) and point (5,1,0): paramOf gives 2.5, which is clamped to 1, so the
  // closest point is (2,0,0).
  void getInterval(double& lower, double& upper, bool& boundedBelow, bool& boundedAbove) const override {
    lower = 0.0;
    upper = 1.0;
    boundedBelow = boundedAbove = true;
  }
};
