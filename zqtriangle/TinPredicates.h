#pragma once
// Geometric tests of the triangulation kernel, in plan.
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
// counter-clockwise, negative outside, 0 on it. Exact (a floating filter, then expansion arithmetic).
int inCircle(const TinPoint& a, const TinPoint& b, const TinPoint& c, const TinPoint& d);

// The quadrilateral turn at s travelling prev -> s -> next is a proper clockwise turn: its bearing change,
// taken in [0, 2pi), lies in [0.0005, pi - 1e-10] (smaller turns count as no turn).
bool convexTurn(const TinPoint& prev, const TinPoint& s, const TinPoint& next);

}  // namespace tin
