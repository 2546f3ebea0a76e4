#pragma once
// Tolerances of the geometry library.
// Stand-in rules:
// The global tolerance AcGeContext::gTol starts at equalPoint 1e-10 and equalVector 1e-12; every call whose
// tolerance argument is defaulted uses the global one as it is at the time of the call.
#include "adesk/adesk.h"

class AcGeTol {
 public:
  AcGeTol() = default;
  constexpr AcGeTol(double point, double vector) : mEqualPoint(point), mEqualVector(vector) {}

  double equalPoint() const { return mEqualPoint; }
  double equalVector() const { return mEqualVector; }
  void setEqualPoint(double v) { mEqualPoint = v; }
  void setEqualVector(double v) { mEqualVector = v; }

 private:
  double mEqualPoint = 1e-10;
  double mEqualVector = 1e-12;
};

struct AcGeContext {
  // One instance per process, held by the stand-in library.
  ZQ_EXPORT static AcGeTol gTol;
};
