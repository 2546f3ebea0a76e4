// Parabola fit: grows a least-squares parabola y = A x^2 + B x + C over points i..e until the largest
// residual exceeds the parabola tolerance; it needs at least five points, also when the points run out (three
// or four points always fit a parabola and say nothing about the run).
// Coordinates are taken relative to the start point, which leaves A, the slopes and every residual as they
// are in drawing coordinates but keeps the normal equations well conditioned far from the origin. The
// largest residual is tracked with the same reference-and-drift bounds as the straight fit.
#include <algorithm>
#include <cmath>

#include "FitPieces.h"

namespace fitting {
namespace {

struct Parabola {
  double a = 0.0, b = 0.0, c = 0.0;
};

struct ParabolaSums {
  double s[5] = {0, 0, 0, 0, 0};  // sums of x^0 .. x^4
  double t[3] = {0, 0, 0};        // sums of y, x y, x^2 y

  void add(double x, double y) {
    double xp = 1.0;
    for (int k = 0; k < 5; ++k) {
      if (k < 3) t[k] += xp * y;
      s[k] += xp;
      xp *= x;
    }
  }
  // Solves the normal equations by elimination with partial pivoting; false when they are singular (fewer
  // than three distinct x values).
  bool solve(Parabola& out) const {
    double m[3][4] = {{s[4], s[3], s[2], t[2]}, {s[3], s[2], s[1], t[1]}, {s[2], s[1], s[0], t[0]}};
    double scale = std::max({std::fabs(s[4]), std::fabs(s[2]), std::fabs(s[0])});
    for (int col = 0; col < 3; ++col) {
      int piv = col;
      for (int r = col + 1; r < 3; ++r)
        if (std::fabs(m[r][col]) > std::fabs(m[piv][col])) piv = r;
      if (!(std::fabs(m[piv][col]) > 1e-13 * scale)) return false;
      for (int k = 0; k < 4; ++k) std::swap(m[col][k], m[piv][k]);
      for (int r = col + 1; r < 3; ++r) {
        double f = m[r][col] / m[col][col];
        for (int k = col; k < 4; ++k) m[r][k] -= f * m[col][k];
      }
    }
    double sol[3];
    for (int r = 2; r >= 0; --r) {
      double v = m[r][3];
      for (int k = r + 1; k < 3; ++k) v -= m[r][k] * sol[k];
      sol[r] = v / m[r][r];
    }
    out = {sol[0], sol[1], sol[2]};
    return std::isfinite(out.a) && std::isfinite(out.b) && std::isfinite(out.c);
  }
};

double residual(const Parabola& q, double x, double y) { return std::fabs(y - (q.a * x * x + q.b * x + q.c)); }

}  // namespace

bool fitParabola(const FitInput& in, int i, int& end, FitElement& element) {
  if (i < 0 || i + 2 >= in.count) return false;
  const FitPoint* p = in.points;
  const double x0 = p[i].x, y0 = p[i].y;
  ParabolaSums sums;
  sums.add(0.0, 0.0);
  double maxAbsX = 0.0;

  Parabola ref, lastGood;
  bool haveRef = false, haveGood = false;
  double refDev = 0.0, newDev = 0.0;
  auto scan = [&](const Parabola& q, int last) {
    double dev = 0.0;
    for (int k = i; k <= last; ++k) dev = std::max(dev, residual(q, p[k].x - x0, p[k].y - y0));
    return dev;
  };

  end = -1;
  for (int e = i + 1; e < in.count; ++e) {
    double x = p[e].x - x0, y = p[e].y - y0;
    sums.add(x, y);
    maxAbsX = std::max(maxAbsX, std::fabs(x));
    if (e - i + 1 < 3) continue;  // two points fix no parabola
    Parabola q;
    bool exceeds;
    if (!sums.solve(q) || q.a == 0.0) {
      exceeds = true;  // repeated x values or a straight: no parabola through these points
    } else {
      Exceeds bounded = Exceeds::kUnknown;
      if (haveRef) {
        newDev = std::max(newDev, residual(ref, x, y));
        double drift =
            std::fabs(q.a - ref.a) * maxAbsX * maxAbsX + std::fabs(q.b - ref.b) * maxAbsX + std::fabs(q.c - ref.c);
        double base = std::max(refDev, newDev);
        bounded = compareBounded(base - drift, base + drift, in.parabolaTol);
      }
      if (bounded == Exceeds::kUnknown) {
        ref = q;
        haveRef = true;
        refDev = scan(q, e);
        newDev = 0.0;
        exceeds = !(refDev <= in.parabolaTol);
      } else {
        exceeds = bounded == Exceeds::kYes;
      }
    }
    if (exceeds) {
      if (e - i <= 4 || !haveGood) return false;
      end = e - 1;
      break;
    }
    lastGood = q;
    haveGood = true;
    end = e;
  }
  if (end < 0 || !haveGood || end - i < 4) return false;
  element = FitElement{};
  element.x1 = p[i].x;
  element.y1 = p[i].y;
  element.x2 = p[end].x;
  element.y2 = p[end].y;
  element.k = 1.0 / (2.0 * lastGood.a);
  element.a1 = lastGood.b;  // 2A x + B at the first point, x relative to it
  element.a2 = 2.0 * lastGood.a * (p[end].x - x0) + lastGood.b;
  return true;
}

}  // namespace fitting
