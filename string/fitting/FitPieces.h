#pragma once
// The three fits do_geom tries from a start point. Each answers whether it succeeds and, if so, the index of
// the element's last point and the element itself (first and last point filled in).
#include "GeometryFitting.h"

namespace fitting {

struct FitInput {
  const FitPoint* points;
  int count;
  double straightTol;
  double arcTol;
  double arcAngle;  // radians
  double parabolaTol;
};

bool fitStraight(const FitInput& in, int i, int& end, FitElement& element);
bool fitArc(const FitInput& in, int i, int& end, FitElement& element);
bool fitParabola(const FitInput& in, int i, int& end, FitElement& element);

// Whether a residual set whose largest value is not known exactly exceeds tol, given bounds on it.
enum class Exceeds { kNo, kYes, kUnknown };
inline Exceeds compareBounded(double lower, double upper, double tol) {
  double slack = 1e-12 * (1.0 + upper);
  if (upper + slack <= tol) return Exceeds::kNo;
  if (lower - slack > tol) return Exceeds::kYes;
  return Exceeds::kUnknown;
}

}  // namespace fitting
