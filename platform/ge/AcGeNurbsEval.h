#pragma once
// A NURBS curve evaluated (internal to the stand-in's spline): points by de Boor's algorithm, in homogeneous
// coordinates when weighted, the curve sampled into a polyline for drawing, and the cubic that interpolates
// fit points.
//
// A curve of degree p with n control points has n + p + 1 non-decreasing knots and is defined on
// [knot p, knot n]: clamped or not, only the knots decide. Weights are none (all 1) or one a control point.
// usable() says whether the data make such a curve with a span of non-zero length; every other function
// answers nothing (or false) for data that do not.
#include "adesk/adesk.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGeVector3d.h"

namespace AcGeNurbsEval {

struct Curve {
  int degree = 0;
  AcGePoint3dArray control;
  AcGeDoubleArray knots;
  AcGeDoubleArray weights;  // empty: non-rational
};

// A degree far above any drawing's: a damaged record asks for no absurd work.
inline constexpr int kMaxDegree = 64;
// The most segments a sampled curve has.
inline constexpr int kMaxSegments = 4096;

ZQ_EXPORT bool usable(const Curve& c);
// The parameter range; false when the curve is not usable.
ZQ_EXPORT bool domain(const Curve& c, double& lower, double& upper);
// The point at t (clamped to the domain); false when the curve is not usable.
ZQ_EXPORT bool pointAt(const Curve& c, double t, AcGePoint3d& point);
// The segments a drawn span has by default.
inline constexpr int kPerSpan = 16;

// The curve as a polyline from its start to its end: the knots of the domain, and for degree 2 and more
// perSpan evenly spaced segments within each span, at most kMaxSegments segments in all. Empty when not
// usable.
ZQ_EXPORT AcGePoint3dArray sample(const Curve& c, int perSpan = kPerSpan);
// The parameters of the points sample() answers, in the same order.
ZQ_EXPORT AcGeDoubleArray sampleParams(const Curve& c, int perSpan = kPerSpan);

// The clamped curve through the fit points (consecutive repeats dropped), parameterised by chord length from
// 0: for degree 1 the polyline through them, for any other the cubic, C2 at the inner fit points, with the given end
// tangents (their directions; a zero vector: estimated from the parabola through the first or last three points). A
// closed curve ends where it starts, with one tangent at both ends. Two points give the straight cubic between them.
// False (out untouched) with fewer than two distinct points or a point that is not finite.
ZQ_EXPORT bool interpolate(const AcGePoint3dArray& fit, int degree, const AcGeVector3d& startTangent,
                           const AcGeVector3d& endTangent, bool closed, Curve& out);

}  // namespace AcGeNurbsEval
