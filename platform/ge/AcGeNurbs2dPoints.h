#pragma once
// Points of a planar NURBS curve by de Boor's algorithm, in homogeneous coordinates (each control point
// times its weight), so rational curves come out exact.
//
// The curve of degree p has n control points and n + p + 1 non-decreasing knots; it is defined on
// [knots[p], knots[n]]. Weights, when given, are one per control point and positive.
#include <vector>

#include "adesk/adesk.h"
#include "ge/AcGePoint2d.h"

struct AcGeNurbs2d {
  int degree = 0;
  const double* knots = nullptr;
  int numKnots = 0;
  const AcGePoint2d* controlPoints = nullptr;
  int numControlPoints = 0;
  const double* weights = nullptr;  // null: every weight is 1
};

// Whether the curve is one the evaluator can take: degree at least 1 and below kMaxDegree, the knot and
// weight counts as above, every value finite, knots non-decreasing, weights positive, a domain of positive
// length.
bool acgeNurbs2dIsValid(const AcGeNurbs2d& curve);
constexpr int kAcGeNurbs2dMaxDegree = 32;

// The point at parameter t (clamped to the domain); the curve must be valid.
AcGePoint2d acgeNurbs2dPointAt(const AcGeNurbs2d& curve, double t);

// The curve as points: perSpan points along each non-empty knot span, the domain's end included. An
// invalid curve, or perSpan below 1, gives none.
std::vector<AcGePoint2d> acgeNurbs2dSample(const AcGeNurbs2d& curve, int perSpan);
