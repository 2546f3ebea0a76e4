#pragma once
// Geometric tests of the triangulation kernel, in plan.
#include <cmath>

#include "ZQTriangle.h"

namespace tin {

// Side of p against the directed line a -> b: positive on the right (the inside of a clockwise triangle).
inline double side(const TinPoint& p, const TinPoint& a, const TinPoint& b) {
  return (p.x - a.x) * (b.y - a.y) + (p.y - a.y) * (a.x - b.x);
}

// p and q within t of each other in x and in y (strictly, and inclusive).
inline bool near(const TinPoint& p, const TinPoint& q, double t) {
  double dx = p.x - q.x, dy = p.y - q.y;
  return dx < t && dx > -t && dy < t && dy > -t;
}
inline bool nearOrAt(const TinPoint& p, const TinPoint& q, double t) {
  double dx = p.x - q.x, dy = p.y - q.y;
  return dx <= t && dx >= -t && dy <= t && dy >= -t;
}

inline double dist2(const TinPoint& p, const TinPoint& q) {
  double dx = p.x - q.x, dy = p.y - q.y;
  return dx * dx + dy * dy;
}

// p lies exactly on the line through a and b (exact arithmetic).
bool onLine(const TinPoint& p, const TinPoint& a, const TinPoint& b);

// Sign of the in-circle test: positive when d lies strictly inside the circle through a, b, c taken
// counter-clockwise, negative outside, 0 on it. Exact: a floating filter here, expansion arithmetic when it
// cannot decide (inCircleExact).
int inCircleExact(const TinPoint& a, const TinPoint& b, const TinPoint& c, const TinPoint& d);
inline int inCircle(const TinPoint& a, const TinPoint& b, const TinPoint& c, const TinPoint& d) {
  const double adx = a.x - d.x, ady = a.y - d.y;
  const double bdx = b.x - d.x, bdy = b.y - d.y;
  const double cdx = c.x - d.x, cdy = c.y - d.y;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double alift = adx * adx + ady * ady;
  const double blift = bdx * bdx + bdy * bdy;
  const double clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double bound = 1.2e-15 * permanent;  // above the rounding of the formula, including the differences
  if (det > bound) return 1;
  if (det < -bound) return -1;
  return inCircleExact(a, b, c, d);
}

// The quadrilateral turn at s travelling prev -> s -> next is a proper clockwise turn: its bearing change,
// taken in [0, 2pi), lies in [0.0005, pi - 1e-10] (smaller turns count as no turn). The clear cases are
// decided here without the angle; near the two limits the bearing change itself decides (convexTurnByAngle).
bool convexTurnByAngle(const TinPoint& prev, const TinPoint& s, const TinPoint& next);
inline bool convexTurn(const TinPoint& prev, const TinPoint& s, const TinPoint& next) {
  const double ux = s.x - prev.x, uy = s.y - prev.y;
  const double vx = next.x - s.x, vy = next.y - s.y;
  const double turn = uy * vx - ux * vy;   // sine of the clockwise turn, times |u| |v|
  const double along = ux * vx + uy * vy;  // its cosine, times |u| |v|
  if (!(turn > 0)) return false;           // no turn, straight back, or an anticlockwise turn
  if (along > 0 && turn > 0.001 * along) return true;
  if (along <= 0 && turn > 1e-9 * -along) return true;
  return convexTurnByAngle(prev, s, next);
}

}  // namespace tin
