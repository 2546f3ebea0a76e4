#pragma once
// Straight curves: p(t) = pointOnLine + t * span, the span vector being the first derivative everywhere
// (not normalised) and the second derivative zero. Lines take every t, rays t >= 0, segments t in [0, 1].
// Stand-in rules:
// Two linear entities meet when they are not parallel (isParallelTo, the vectors' tolerance) and their
// nearest points lie within equalPoint; for rays and segments the point must also lie on both.
#include "ge/AcGeCurve3d.h"

class AcGeLinearEnt3d : public AcGeCurve3d {
 public:
  AcGePoint3d pointOnLine() const { return mPoint; }
  AcGeVector3d direction() const { return mSpan.normal(); }

  AcGePoint3d evalPoint(double t) const override { return mPoint + mSpan * t; }
  AcGePoint3d evalPoint(double t, int numDeriv, AcGeVector3dArray& derivs) const override;
  double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
  // The point of this entity whose view along projDir lies nearest the view of p.
  AcGePoint3d projClosestPointTo(const AcGePoint3d& p, const AcGeVector3d& projDir,
                                 const AcGeTol& tol = AcGeContext::gTol) const;
  bool intersectWith(const AcGeLinearEnt3d& other, AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isParallelTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const {
    return mSpan.isParallelTo(other.mSpan, tol);
  }
  bool isPerpendicularTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const {
    return mSpan.isPerpendicularTo(other.mSpan, tol);
  }
  bool isColinearTo(const AcGeLinearEnt3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeLinearEnt3d& transformBy(const AcGeMatrix3d& m) override;

 protected:
  AcGeLinearEnt3d() = default;
  AcGeLinearEnt3d(const AcGePoint3d& p, const AcGeVector3d& span) : mPoint(p), mSpan(span) {}
  // Clamps t into the entity's own range.
  double clampParam(double t) const {
    double lo, hi;
    bool b0, b1;
    getInterval(lo, hi, b0, b1);
    if (b0 && t < lo) t = lo;
    if (b1 && t > hi) t = hi;
    return t;
  }
  // Whether t lies in range, allowing a distance of tol.equalPoint() beyond either end.
  bool paramInRange(double t, const AcGeTol& tol) const;

  AcGePoint3d mPoint;
  AcGeVector3d mSpan = AcGeVector3d::kXAxis;
};
