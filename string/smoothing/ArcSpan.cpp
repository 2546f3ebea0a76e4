// Arc mode. A point of a span is found by iteration: from the straight point, the span arc for the current
// point gives a blended radius and a centre, the point moves onto that arc at its fraction of the sweep, and
// this repeats until the radius settles. For the first 50 rounds the ends' tangents steer the arc; then
// up to 50 more rounds go without them, after which the latest point stands.
#include "SmoothingSpans.h"

namespace smoothing {
namespace {

struct SpanArc {
  bool exists = false;
  double r = 0.0, cx = 0.0, cy = 0.0;
};

SpanArc spanArc(const Vertex& a, const Vertex& b, double px, double py, bool useTangents) {
  SpanArc arc;
  const double rA = a.radius, rB = b.radius;
  const bool straightA = isStraight(rA), straightB = isStraight(rB);
  // Tangents steer only while both ends have one.
  useTangents = useTangents && hasBearing(a.tangent) && hasBearing(b.tangent);
  if (useTangents) {
    if (straightA && straightB) return arc;
    if (straightA != straightB && foldedAngle(a.tangent, b.tangent) < 1e-6) return arc;
  }
  double vA = std::hypot(px - a.x, py - a.y), vB = std::hypot(px - b.x, py - b.y);
  if (vA < 0.001) vA = 0.0;
  if (vB < 0.001) vB = 0.0;
  const double c = planDistance(a, b);
  if (c <= vA || c <= vB) (vA < vB ? vA : vB) = 0.0;
  if (vA + vB < 0.001) return arc;

  double kA = 1.0 / rA, kB = 1.0 / rB;
  if (straightA) kA = std::copysign(std::fabs(kA), kB);
  if (straightB) kB = std::copysign(std::fabs(kB), kA);
  double k = (vB * kA + vA * kB) / (vA + vB);
  if (!(std::fabs(k) >= 1e-6) || std::fabs(1.0 / k) > kStraightLimit) return arc;
  double r = 1.0 / k;

  if (useTangents) {
    double turn = foldedAngle(a.tangent, b.tangent);
    double e = turn <= 1e-6 ? kStraight : std::fabs(a.dist - b.dist) / turn;
    if (std::fabs(e - std::fabs(rA)) < 0.001) r = rA;
    if (std::fabs(e - std::fabs(rB)) < 0.001) r = rB;
    if (c / 2.0 >= std::fabs(r)) {
      if (std::fabs(rA) < c / 2.0 && std::fabs(rB) < c / 2.0) return arc;
      r = std::fabs(rA) < c / 2.0 ? rB : rA;
    }
    const Vertex* from = std::fabs(r - rA) <= 0.001 ? &a : std::fabs(r - rB) <= 0.001 ? &b : nullptr;
    if (from) {
      arc.exists = true;
      arc.r = r;
      arc.cx = from->x + r * std::cos(from->tangent);
      arc.cy = from->y - r * std::sin(from->tangent);
      return arc;
    }
  }
  // A blended radius shorter than half the chord has no centre on the bisector.
  if (c / 2.0 >= std::fabs(r)) return arc;
  double chordBearing = bearing(a, b);
  if (!hasBearing(chordBearing)) return arc;
  double h = std::copysign(std::sqrt(r * r - c * c / 4.0), r);
  arc.exists = true;
  arc.r = r;
  arc.cx = (a.x + b.x) / 2.0 + h * std::cos(chordBearing);
  arc.cy = (a.y + b.y) / 2.0 - h * std::sin(chordBearing);
  return arc;
}

}  // namespace

void arcPoint(const Vertex& a, const Vertex& b, double f, double& x, double& y) {
  constexpr int kRoundsWithTangents = 50;
  constexpr int kRoundsWithout = 50;
  x = a.x + f * (b.x - a.x);
  y = a.y + f * (b.y - a.y);
  double radius = 0.0;
  for (int round = 0; round < kRoundsWithTangents + kRoundsWithout; ++round) {
    double previous = radius;
    SpanArc arc = spanArc(a, b, x, y, round < kRoundsWithTangents);
    if (!arc.exists) return;
    double h = std::fabs(arc.r);
    double s = h < 0.001 ? 1.0 : arc.r / h;
    double a0 = bearing(arc.cx, arc.cy, a.x, a.y), a1 = bearing(arc.cx, arc.cy, b.x, b.y);
    if (!hasBearing(a0) || !hasBearing(a1)) return;
    double sweep = normalizeBearing((a1 - a0) * s);
    double ang = a0 + s * sweep * f;
    x = arc.cx + h * std::sin(ang);
    y = arc.cy + h * std::cos(ang);
    radius = arc.r;
    double settle = std::fabs(arc.r) >= 1000.0 ? std::fabs(arc.r) * 1e-6 : 0.001;
    if (std::fabs(radius - previous) <= settle) return;
  }
}

}  // namespace smoothing
