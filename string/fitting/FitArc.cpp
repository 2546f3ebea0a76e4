// Arc fit: circles through consecutive point triples whose centres and radii stay within arcTol x the first
// radius of their running means, and whose consecutive points turn the same way by at most the arc angle.
// Circles are computed relative to the triple's first point so survey-sized coordinates keep their digits.
#include <cmath>
#include <numbers>

#include "FitPieces.h"

namespace fitting {
namespace {

struct Circle {
  double cx = 0.0, cy = 0.0, r = 0.0;  // r == 0: none
};

// The meeting point of the perpendicular bisectors of (a, b) and (b, c).
Circle circleThrough(const FitPoint& a, const FitPoint& b, const FitPoint& c) {
  double a1 = b.x - a.x, b1 = b.y - a.y;
  double a2 = c.x - b.x, b2 = c.y - b.y;
  double c1 = (a1 * a1 + b1 * b1) / 2.0;                                  // bisector of (a, b), relative to a
  double c2 = (a2 * (a1 + (c.x - a.x)) + b2 * (b1 + (c.y - a.y))) / 2.0;  // bisector of (b, c)
  double det = a1 * b2 - a2 * b1;
  Circle circle;
  if (!(std::fabs(det) >= 1e-5)) return circle;
  double ux = (c1 * b2 - c2 * b1) / det, uy = (a1 * c2 - a2 * c1) / det;
  double r2 = ux * ux + uy * uy;
  if (!(r2 >= 1e-11) || !std::isfinite(r2)) return circle;
  circle.cx = a.x + ux;
  circle.cy = a.y + uy;
  circle.r = std::sqrt(r2);
  return circle;
}

// Bearing of p seen from the centre, clockwise from north.
double bearingFrom(double cx, double cy, const FitPoint& p) {
  double dx = p.x - cx, dy = p.y - cy;
  if (std::fabs(dx) <= 1e-8 && std::fabs(dy) <= 1e-9) return 0.0;
  return std::atan2(dx, dy);
}

enum class Turn { kFails, kClockwise, kCounterclockwise };

Turn turnOf(const FitPoint& p, const FitPoint& q, double cx, double cy, double arcAngle) {
  constexpr double kPi = std::numbers::pi;
  double dc = bearingFrom(cx, cy, p) - bearingFrom(cx, cy, q);
  dc = std::fmod(dc + kPi, 2.0 * kPi);
  if (dc < 0.0) dc += 2.0 * kPi;
  dc -= kPi;  // now in [-pi, pi)
  if (!(std::fabs(dc) <= arcAngle)) return Turn::kFails;
  return dc < 0.0 ? Turn::kClockwise : Turn::kCounterclockwise;
}

// Direction of travel (atan2 form) at p on a circle about (cx, cy), turning clockwise or not.
double travelDirection(const FitPoint& p, double cx, double cy, bool clockwise) {
  double radial = std::atan2(p.y - cy, p.x - cx);
  double d = radial + (clockwise ? -std::numbers::pi / 2.0 : std::numbers::pi / 2.0);
  return std::atan2(std::sin(d), std::cos(d));
}

}  // namespace

bool fitArc(const FitInput& in, int i, int& end, FitElement& element) {
  if (i < 0 || i + 3 >= in.count) return false;
  const FitPoint* p = in.points;
  Circle first = circleThrough(p[i], p[i + 1], p[i + 2]);
  if (first.r == 0.0) return false;
  Turn turn = turnOf(p[i], p[i + 1], first.cx, first.cy, in.arcAngle);
  if (turn == Turn::kFails || turnOf(p[i + 1], p[i + 2], first.cx, first.cy, in.arcAngle) != turn) return false;

  const double tol = in.arcTol * first.r;
  double meanX = first.cx, meanY = first.cy, meanR = first.r, d = 2.0;
  int j = i + 1;
  for (; j + 2 < in.count; ++j) {
    Circle c = circleThrough(p[j], p[j + 1], p[j + 2]);
    if (c.r == 0.0) break;
    if (!(std::fabs(c.r - meanR) <= tol) || !(std::fabs(c.cx - meanX) <= tol) || !(std::fabs(c.cy - meanY) <= tol))
      break;
    if (turnOf(p[j + 1], p[j + 2], meanX, meanY, in.arcAngle) != turn) break;
    meanX += (c.cx - meanX) / d;
    meanY += (c.cy - meanY) / d;
    meanR += (c.r - meanR) / d;
    d += 1.0;
  }
  if (j + 2 < in.count) {  // stopped at j
    if (j < i + 2) return false;
    end = j + 1;
  } else {
    end = in.count - 1;
  }
  bool clockwise = turn == Turn::kClockwise;
  element = FitElement{};
  element.x1 = p[i].x;
  element.y1 = p[i].y;
  element.x2 = p[end].x;
  element.y2 = p[end].y;
  element.k = clockwise ? meanR : -meanR;
  element.cx = meanX;
  element.cy = meanY;
  element.a1 = travelDirection(p[i], meanX, meanY, clockwise);
  element.a2 = travelDirection(p[end], meanX, meanY, clockwise);
  return true;
}

}  // namespace fitting
