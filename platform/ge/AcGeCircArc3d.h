#pragma once
// A circular arc in space: centre, unit normal, unit reference vector in the arc's plane, radius, and the
// start and end angles measured counterclockwise about the normal from the reference vector. The parameter
// is the angle.
// Stand-in rules:
// Built through three points, the arc starts at the first (angle 0), passes the second and ends at the
// third; the normal is (p2 - p1) x (p3 - p1), so the arc runs counterclockwise about it. Three points on one
// line (or coincident) give a zero-radius arc at the first point whose plane contains the points.
#include "ge/AcGeCurve3d.h"

class AcGeCircArc3d : public AcGeCurve3d {
 public:
  AcGeCircArc3d() = default;
  AcGeCircArc3d(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius);
  AcGeCircArc3d(const AcGePoint3d& start, const AcGePoint3d& mid, const AcGePoint3d& end) { set(start, mid, end); }

  AcGeCircArc3d& set(const AcGePoint3d& start, const AcGePoint3d& mid, const AcGePoint3d& end);

  AcGePoint3d center() const { return mCentre; }
  AcGeVector3d normal() const { return mNormal; }
  AcGeVector3d refVec() const { return mRef; }
  double radius() const { return mRadius; }
  double startAng() const { return mStart; }
  double endAng() const { return mEnd; }
  AcGePoint3d startPoint() const { return evalPoint(mStart); }
  AcGePoint3d endPoint() const { return evalPoint(mEnd); }
  void getPlane(AcGePlane& plane) const { plane.set(mCentre, mNormal); }

  AcGeCurve3d* copy() const override { return new AcGeCircArc3d(*this); }
  AcGePoint3d evalPoint(double angle) const override;
  AcGePoint3d evalPoint(double angle, int numDeriv, AcGeVector3dArray& derivs) const override;
  double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
  void getInterval(double& lower, double& upper, bool& boundedBelow, bool& boundedAbove) const override {
    lower = mStart;
    upper = mEnd;
    boundedBelow = boundedAbove = true;
  }
  AcGeCircArc3d& transformBy(const AcGeMatrix3d& m) override;

 private:
  AcGePoint3d mCentre;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  AcGeVector3d mRef = AcGeVector3d::kXAxis;
  double mRadius = 1.0;
  double mStart = 0.0;
  double mEnd = 2.0 * 3.14159265358979323846;
};
