/*
 * Evaluates planar NURBS curves. acgeNurbs2dIsValid checks the raw arrays, acgeNurbs2dPointAt runs
 * de Boor's algorithm on weighted control points, and acgeNurbs2dSample uses both to turn a curve
 * into points. The struct's pointers are read as they are, so the sampler validates first, and the
 * point function relies on its caller having done so.
 */
#include "ge/AcGeNurbs2dPoints.h"

#include <algorithm>
#include <cmath>

bool acgeNurbs2dIsValid(const AcGeNurbs2d& c) {
  const int p = c.degree, n = c.numControlPoints;
  if (p < 1 || p >= kAcGeNurbs2dMaxDegree || n <= p || c.knots == nullptr || c.controlPoints == nullptr) return false;
  if (c.numKnots != n + p + 1) return false;
  for (int i = 0; i < c.numKnots; ++i)
    if (!std::isfinite(c.knots[i]) || (i > 0 && c.knots[i] < c.knots[i - 1])) return false;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(c.controlPoints[i].x) || !std::isfinite(c.controlPoints[i].y)) return false;
    if (c.weights != nullptr && !(c.weights[i] > 0 && std::isfinite(c.weights[i]))) return false;
  }
  // The knots at n and p bound the domain; if they are equal there is no span to evaluate, so the
  // curve is refused.
  return c.knots[n] > c.knots[p];
}

AcGePoint2d acgeNurbs2dPointAt(const AcGeNurbs2d& c, double t) {
  const int p = c.degree, n = c.numControlPoints;
  const double* u = c.knots;
  t = std::clamp(t, u[p], u[n]);
  // The span k with u[k] <= t < u[k + 1], the last non-empty one at the domain's end.
  int k = static_cast<int>(std::upper_bound(u + p, u + n, t) - u) - 1;
  k = std::clamp(k, p, n - 1);
  double x[kAcGeNurbs2dMaxDegree + 1], y[kAcGeNurbs2dMaxDegree + 1], w[kAcGeNurbs2dMaxDegree + 1];
  for (int j = 0; j <= p; ++j) {
    const int i = k - p + j;
    w[j] = c.weights != nullptr ? c.weights[i] : 1.0;
    x[j] = c.controlPoints[i].x * w[j];
    y[j] = c.controlPoints[i].y * w[j];
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = k - p + j;
      const double span = u[i + p - r + 1] - u[i];
      // A repeated knot gives a zero-length interval; a = 0 then keeps the earlier point instead
      // of dividing by zero.
      const double a = span > 0 ? (t - u[i]) / span : 0.0;
      x[j] = (1 - a) * x[j - 1] + a * x[j];
      y[j] = (1 - a) * y[j - 1] + a * y[j];
      w[j] = (1 - a) * w[j - 1] + a * w[j];
    }
  // Dividing by the blended weight brings the homogeneous result back to the plane; with no
  // weights w[p] is 1.
  return {x[p] / w[p], y[p] / w[p]};
}

std::vector<AcGePoint2d> acgeNurbs2dSample(const AcGeNurbs2d& c, int perSpan) {
  std::vector<AcGePoint2d> out;
  if (perSpan < 1 || !acgeNurbs2dIsValid(c)) return out;
  const int p = c.degree, n = c.numControlPoints;
  for (int k = p; k < n; ++k) {
    const double a = c.knots[k], b = c.knots[k + 1];
    if (!(b > a)) continue;
    // Each span adds its start and perSpan - 1 inner points, and the domain's end is added once
    // after the loop. Example: perSpan 4 on [0, 1] gives 0, 0.25, 0.5, 0.75, then 1.
    for (int s = 0; s < perSpan; ++s) out.push_back(acgeNurbs2dPointAt(c, a + (b - a) * s / perSpan));
  }
  out.push_back(acgeNurbs2dPointAt(c, c.knots[n]));
  return out;
}
