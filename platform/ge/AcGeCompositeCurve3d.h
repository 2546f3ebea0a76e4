#pragma once
// Curves joined end to end; the parameter runs through each component's interval in turn.
// Stand-in rules:
// The composite keeps its own copies of the curves it is given (the caller keeps and frees its own); the
// curves must be bounded. It is periodic when it is closed, with the period its whole parameter length.
// Planarity is judged from each component's start, middle and end points, which is exact for the line
// segments the callers build.
#include "ge/AcGeCurve3d.h"

using AcGeVoidPointerArray = AcArray<void*>;

class AcGeCompositeCurve3d : public AcGeCurve3d {
 public:
  AcGeCompositeCurve3d() = default;
  // Each entry points at an AcGeCurve3d; null entries and unbounded curves are passed over.
  explicit AcGeCompositeCurve3d(const AcGeVoidPointerArray& curves);
  AcGeCompositeCurve3d(const AcGeCompositeCurve3d& other);
  AcGeCompositeCurve3d& operator=(const AcGeCompositeCurve3d& other);
  ~AcGeCompositeCurve3d() override;

  int numCurves() const { return mCurves.length(); }
  const AcGeCurve3d* curveAt(int i) const { return mCurves[i]; }
  bool isPeriodic(double& period, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPlanar(AcGePlane& plane, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGeCurve3d* copy() const override { return new AcGeCompositeCurve3d(*this); }
  AcGePoint3d evalPoint(double param) const override;
  AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivs) const override;
  double paramOf(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGePoint3d closestPointTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const override;
  void getInterval(double& lower, double& upper, bool& boundedBelow, bool& boundedAbove) const override;
  AcGeCompositeCurve3d& transformBy(const AcGeMatrix3d& m) override;

 private:
  // The component holding the composite parameter, and the parameter within it.
  int locate(double param, double& local) const;
  void clear();

  AcArray<AcGeCurve3d*> mCurves;
  AcGeDoubleArray mStarts;  // composite parameter at which each component begins
  double mLength = 0.0;
};
