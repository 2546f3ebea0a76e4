// TinKernel: segment intersection and levels along a segment.
#include <cmath>

#include "TinKernel.h"
#include "TinPredicates.h"

using tin::dist2;

// Level at x on the segment a -> b: 0 when both ends are at 0, null when either end is.
double TinKernel::levelAlong(const TinPoint& a, const TinPoint& b, const TinPoint& x) {
  if (std::fabs(a.z) < 0.001 && std::fabs(b.z) < 0.001) return 0;
  if (a.z < -998 || b.z < -998) return -999;
  const double len = std::sqrt(dist2(a, b));
  // A zero-length (or NaN-length) segment takes a's level, so the division below never sees zero.
  if (!(len > 0)) return a.z;
  // The level grows linearly with the distance from a, e.g. a.z=10, b.z=20, x halfway gives 15.
  return a.z + (b.z - a.z) * std::sqrt(dist2(x, a)) / len;
}

void ZQTriangle::intersectSegments(const TinPoint& p1, const TinPoint& p2, const TinPoint& p3, const TinPoint& p4,
                                   double* x, double* y, double* level1, double* level2, double* distance,
                                   int* status) {
  const double d1x = p2.x - p1.x, d1y = p2.y - p1.y;
  const double d2x = p4.x - p3.x, d2y = p4.y - p3.y;
  const bool short1 = std::fabs(d1x) < 0.001 && std::fabs(d1y) < 0.001;
  const bool short2 = std::fabs(d2x) < 0.001 && std::fabs(d2y) < 0.001;
  const double cross = d1x * d2y - d1y * d2x;
  const double scale = std::sqrt((d1x * d1x + d1y * d1y) * (d2x * d2x + d2y * d2y));
  // Near-parallel lines (cross below 0.001 times the smaller of 1 and the length product) or a
  // degenerate segment give status 1 and leave x and y unset.
  if (short1 || short2 || std::fabs(cross) < 0.001 * std::fmin(1.0, scale)) {
    *status = 1;
    *distance = 0;
    return;
  }
  // u runs from 0 at p1 to 1 at p2; p1=(0,0), p2=(2,0), p3=(1,-1), p4=(1,1) give cross 4, u 0.5,
  // crossing (1,0).
  const double u = ((p3.x - p1.x) * d2y - (p3.y - p1.y) * d2x) / cross;
  const TinPoint xp{p1.x + u * d1x, p1.y + u * d1y, 0};
  *x = xp.x;
  *y = xp.y;
  const double len1 = d1x * d1x + d1y * d1y, len2 = d2x * d2x + d2y * d2y;
  const bool in1 = dist2(xp, p1) < len1 + 0.001 && dist2(xp, p2) < len1 + 0.001;
  const bool in2 = dist2(xp, p3) < len2 + 0.001 && dist2(xp, p4) < len2 + 0.001;
  // A negative status on entry asks only for level1, set only when the crossing lies on the first
  // segment; status stays negative.
  if (*status < 0) {
    if (!in1) return;
    *level1 = TinKernel::levelAlong(p1, p2, xp);
    return;
  }
  *level1 = TinKernel::levelAlong(p1, p2, xp);
  *level2 = TinKernel::levelAlong(p3, p4, xp);
  *status = in1 && in2 ? 3 : 2;
  // The squared distance from p1, signed negative when the crossing lies behind p1.
  const double d = dist2(xp, p1);
  *distance = u < 0 ? -d : d;
}
