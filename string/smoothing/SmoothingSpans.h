#pragma once
// The two ways a span between two ring entries is followed: an arc whose curvature blends the ends' radii,
// or a cubic fitted to the ends' tangents.
#include "SmoothingMath.h"

namespace smoothing {

// Arc mode: the plan point at fraction f of the span from a to b (0 < f < 1).
void arcPoint(const Vertex& a, const Vertex& b, double f, double& x, double& y);

// Cubic mode. In a frame whose first axis runs along the chord (bearing q, length F) and whose second axis is
// its left normal: u(s) = d s^3 + e s^2 + b1 s, w(s) = fw s^3 + aw s^2 + c s for s in [0, F].
struct Cubic {
  double chord = 0.0, q = 0.0;
  double d = 0.0, e = 0.0, b1 = 1.0;
  double fw = 0.0, aw = 0.0, c = 0.0;
};
Cubic cubicFor(const Vertex& a, const Vertex& b);
// Signed radius of smallest magnitude over five samples (9000000 for a straight).
double cubicSpanRadius(const Vertex& a, const Vertex& b, const Cubic& cubic);
void cubicPoint(const Vertex& a, const Cubic& cubic, double f, double& x, double& y);

}  // namespace smoothing
