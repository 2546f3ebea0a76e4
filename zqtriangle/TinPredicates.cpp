#include "TinPredicates.h"

#include <cmath>
#include <vector>

namespace tin {
namespace {

// Expansion arithmetic: a value is a sum of non-overlapping doubles in increasing magnitude, so its sign is the
// sign of its last non-zero term. Used only when the floating filter cannot decide.
using Expansion = std::vector<double>;

inline void twoSum(double a, double b, double& x, double& y) {
  x = a + b;
  double bv = x - a, av = x - bv;
  y = (a - av) + (b - bv);
}

// Adds b to e, dropping zero terms so exactly representable values stay short.
void grow(Expansion& e, double b) {
  double q = b;
  std::size_t kept = 0;
  for (double term : e) {
    double sum, err;
    twoSum(q, term, sum, err);
    if (err != 0) e[kept++] = err;
    q = sum;
  }
  e.resize(kept);
  if (q != 0 || e.empty()) e.push_back(q);
}

Expansion add(const Expansion& a, const Expansion& b) {
  Expansion r = a;
  for (double t : b) grow(r, t);
  return r;
}

Expansion scale(const Expansion& a, double b) {
  Expansion r;
  for (double t : a) {
    double p = t * b;
    double err = std::fma(t, b, -p);
    grow(r, err);
    grow(r, p);
  }
  return r;
}

Expansion mul(const Expansion& a, const Expansion& b) {
  Expansion r;
  for (double t : b) r = add(r, scale(a, t));
  return r;
}

Expansion diff(double a, double b) {
  double x, y;
  twoSum(a, -b, x, y);
  return Expansion{y, x};
}

Expansion negate(Expansion e) {
  for (double& t : e) t = -t;
  return e;
}

int sign(const Expansion& e) {
  for (auto it = e.rbegin(); it != e.rend(); ++it)
    if (*it != 0) return *it > 0 ? 1 : -1;
  return 0;
}

}  // namespace

bool onLine(const TinPoint& p, const TinPoint& a, const TinPoint& b) {
  // A side clearly away from 0 decides; near 0 the exact value does.
  const double s = side(p, a, b);
  const double bound =
      1e-13 * (std::fabs(p.x - a.x) + std::fabs(p.y - a.y)) * (std::fabs(b.x - a.x) + std::fabs(b.y - a.y));
  if (std::fabs(s) > bound) return false;
  // (p.x - a.x)(b.y - a.y) - (p.y - a.y)(b.x - a.x), exactly.
  return sign(add(mul(diff(p.x, a.x), diff(b.y, a.y)), negate(mul(diff(p.y, a.y), diff(b.x, a.x))))) == 0;
}

int inCircleExact(const TinPoint& a, const TinPoint& b, const TinPoint& c, const TinPoint& d) {
  Expansion adx = diff(a.x, d.x), ady = diff(a.y, d.y);
  Expansion bdx = diff(b.x, d.x), bdy = diff(b.y, d.y);
  Expansion cdx = diff(c.x, d.x), cdy = diff(c.y, d.y);
  Expansion alift = add(mul(adx, adx), mul(ady, ady));
  Expansion blift = add(mul(bdx, bdx), mul(bdy, bdy));
  Expansion clift = add(mul(cdx, cdx), mul(cdy, cdy));
  Expansion bc = add(mul(bdx, cdy), negate(mul(cdx, bdy)));
  Expansion ca = add(mul(cdx, ady), negate(mul(adx, cdy)));
  Expansion ab = add(mul(adx, bdy), negate(mul(bdx, ady)));
  return sign(add(add(mul(alift, bc), mul(blift, ca)), mul(clift, ab)));
}

bool convexTurnByAngle(const TinPoint& prev, const TinPoint& s, const TinPoint& next) {
  const double ux = s.x - prev.x, uy = s.y - prev.y;
  const double vx = next.x - s.x, vy = next.y - s.y;
  const double twoPi = 6.28318530717958;
  double a = std::atan2(vx, vy) - std::atan2(ux, uy);
  if (a < 0) a += twoPi;
  if (a < 0.0005) a += twoPi;
  return a <= 3.14159265348979;
}

}  // namespace tin
