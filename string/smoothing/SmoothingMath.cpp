/*
 * Each function calculates from its arguments alone on plan x and y, and a missing bearing is the
 * negative kNoBearing that callers test with hasBearing. circleThrough feeds arcTangent, which
 * falls back to a chord bearing and a straight radius when there is no circle. cubicTangent bends
 * the incoming bearing towards the outgoing one, and levelAt alone uses z.
 */
#include "SmoothingMath.h"

namespace smoothing {

double normalizeBearing(double a) {
  if (!std::isfinite(a)) return kNoBearing;
  a = std::fmod(a, kFullTurn);
  if (a < 0.0) a += kFullTurn;
  // fmod of a tiny negative angle plus a full turn can round up to exactly the full turn, so this
  // keeps the result below it.
  if (a >= kFullTurn) a = 0.0;
  return a;
}

double bearing(double x0, double y0, double x1, double y1) {
  double dx = x1 - x0, dy = y1 - y0;
  if (!(std::fabs(dx) + std::fabs(dy) > 0.001)) return kNoBearing;
  // atan2(dx, dy) measures clockwise from +y: dx = 1, dy = 0 gives pi/2.
  return normalizeBearing(std::atan2(dx, dy));
}

double foldedAngle(double a, double b) {
  double d = std::fmod(std::fabs(a - b), kFullTurn);
  return d > kHalfTurn ? kFullTurn - d : d;
}

Circle circleThrough(const Vertex& p0, const Vertex& p1, const Vertex& p2) {
  Circle c;
  // Relative to p0, so survey-sized coordinates keep their digits.
  double x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
  double l = y2 * x1 - y1 * x2;
  if (std::fabs(l) <= 0.001) {
    double d01 = std::hypot(x1, y1), d12 = std::hypot(x2 - x1, y2 - y1), d02 = std::hypot(x2, y2);
    if (d01 < 0.001 || d12 < 0.001 || d02 < 0.001) return c;
    double b01 = bearing(0.0, 0.0, x1, y1), b12 = bearing(x1, y1, x2, y2);
    if (!hasBearing(b01) || !hasBearing(b12)) return c;
    double g = foldedAngle(b01, b12), v = (d01 + d12) * 5e-7;
    // Nearly collinear points still get a circle unless the turn at p1 is within 5e-7 per unit of
    // length of straight ahead or straight back.
    if (g < v || std::fabs(g - kHalfTurn) < v || l == 0.0) return c;
  }
  double q1 = y1 * y1 + x1 * x1, q2 = y2 * y2 + x2 * x2;
  double cx = (y2 * q1 - y1 * q2) / (2.0 * l), cy = -(x2 * q1 - x1 * q2) / (2.0 * l);
  double radius = std::hypot(cx, cy);
  if (!(radius < kStraight)) return c;
  c.exists = true;
  c.cx = p0.x + cx;
  c.cy = p0.y + cy;
  c.radius = radius;
  // Example: p0 (0,0), p1 (1,1), p2 (2,0) give l = -2, centre (1,0), radius 1 and dir +1, a
  // clockwise turn.
  c.dir = l > 0.0 ? -1 : 1;
  return c;
}

void arcTangent(const Vertex& p0, const Vertex& p1, const Vertex& p2, int which, double& tangent, double& radius) {
  const Vertex& at = which == 0 ? p0 : which == 1 ? p1 : p2;
  Circle c = circleThrough(p0, p1, p2);
  if (c.exists) {
    double radial = bearing(c.cx, c.cy, at.x, at.y);
    if (hasBearing(radial)) {
      tangent = normalizeBearing(radial + c.dir * kHalfTurn / 2.0);
      radius = c.dir * c.radius;
      return;
    }
  }
  tangent = bearing(p0, p2);
  if (!hasBearing(tangent)) tangent = bearing(p0, p1);
  radius = kStraight;
}

double cubicTangent(const Vertex& p, const Vertex& m, const Vertex& n) {
  double a = planDistance(p, m), b = planDistance(m, n);
  double c = bearing(p, m), dn = bearing(m, n), e = bearing(p, n);
  if (!hasBearing(c)) return dn;
  if (!hasBearing(dn) || !(a + b > 0.0)) return c;
  double f = hasBearing(e) ? normalizeBearing(e - c) : 0.0;
  double g = normalizeBearing(dn - c);
  if (g > kHalfTurn) g = kFullTurn - g;
  double s = f > 3.141592653589792 ? -1.0 : 1.0;
  // For a = 3, b = 1 and a clockwise turn g = 0.4, the tangent is c + 0.3; the shorter the
  // outgoing span, the closer the tangent lies to its bearing.
  return normalizeBearing(c + s * g * a / (a + b));
}

double levelAt(const Vertex& a, const Vertex& b, double f) {
  bool nullA = std::fabs(a.z + 999.0) <= 0.001, nullB = std::fabs(b.z + 999.0) <= 0.001;
  if (nullA && nullB) return -999.0;
  if (nullA) return b.z;
  if (nullB) return a.z;
  return a.z + f * (b.z - a.z);
}

}  // namespace smoothing
