// Straight fit: grows a least-squares line v = f u + g (u, v relative to the start point, residual measured
// vertically) over points i..e until the largest residual exceeds the straight tolerance.
//
// The largest residual is tracked against a reference line: a point's residual moves by at most
// |df| max|u| + |dg| when the line moves by (df, dg), so most steps are decided from bounds and the points
// are re-scanned only when the bounds straddle the tolerance. The answer is the one a full scan at every step
// gives; the cost stays near linear in the run length.
//
// A run whose u spread is below 1e-6 of its v spread (a vertical run) is fitted the other way round,
// u = f v + g with horizontal residuals; coincident points fit with no residual.
#include <algorithm>
#include <cmath>

#include "FitPieces.h"

namespace fitting {
namespace {

struct Line {
  double f = 0.0, g = 0.0;
  bool swapped = false;
};

// Running centred sums (Welford), equivalent to the normal equations but stable for long runs.
struct LineSums {
  double m = 0.0, meanU = 0.0, meanV = 0.0, cuu = 0.0, cvv = 0.0, cuv = 0.0;

  void add(double u, double v) {
    m += 1.0;
    double du = u - meanU, dv = v - meanV;
    meanU += du / m;
    meanV += dv / m;
    cuu += du * (u - meanU);
    cvv += dv * (v - meanV);
    cuv += du * (v - meanV);
  }
  Line line() const {
    Line l;
    if (cuu > 1e-12 * cvv && cuu > 0.0) {
      l.f = cuv / cuu;
      l.g = meanV - l.f * meanU;
    } else {
      l.swapped = true;
      l.f = cvv > 0.0 ? cuv / cvv : 0.0;
      l.g = meanU - l.f * meanV;
    }
    return l;
  }
};

double residual(const Line& l, double u, double v) {
  return l.swapped ? std::fabs(u - l.f * v - l.g) : std::fabs(v - l.f * u - l.g);
}

}  // namespace

bool fitStraight(const FitInput& in, int i, int& end, FitElement& element) {
  if (i < 0 || i >= in.count - 1) return false;
  const FitPoint* p = in.points;
  const double x0 = p[i].x, y0 = p[i].y;
  LineSums sums;
  sums.add(0.0, 0.0);
  double maxAbsU = 0.0, maxAbsV = 0.0;

  Line ref;
  bool haveRef = false;
  double refDev = 0.0;  // largest residual against ref of the points scanned with it
  double newDev = 0.0;  // largest residual of later points against ref

  auto scan = [&](const Line& l, int last) {
    double dev = 0.0;
    for (int k = i; k <= last; ++k) dev = std::max(dev, residual(l, p[k].x - x0, p[k].y - y0));
    return dev;
  };

  for (int e = i + 1;; ++e) {
    double u = p[e].x - x0, v = p[e].y - y0;
    sums.add(u, v);
    maxAbsU = std::max(maxAbsU, std::fabs(u));
    maxAbsV = std::max(maxAbsV, std::fabs(v));
    if (e - i + 1 >= 3) {
      Line l = sums.line();
      bool exceeds;
      Exceeds bounded = Exceeds::kUnknown;
      if (haveRef && l.swapped == ref.swapped) {
        newDev = std::max(newDev, residual(ref, u, v));
        double drift = std::fabs(l.f - ref.f) * (l.swapped ? maxAbsV : maxAbsU) + std::fabs(l.g - ref.g);
        double base = std::max(refDev, newDev);
        bounded = compareBounded(base - drift, base + drift, in.straightTol);
      }
      if (bounded == Exceeds::kUnknown) {
        ref = l;
        haveRef = true;
        refDev = scan(l, e);
        newDev = 0.0;
        exceeds = refDev > in.straightTol || std::isnan(refDev);
      } else {
        exceeds = bounded == Exceeds::kYes;
      }
      if (exceeds) {
        if (e - 1 < i + 2) return false;
        end = e - 1;
        break;
      }
    }
    if (e == in.count - 1) {
      end = e;
      break;
    }
  }
  element = FitElement{};
  element.x1 = p[i].x;
  element.y1 = p[i].y;
  element.x2 = p[end].x;
  element.y2 = p[end].y;
  element.a1 = element.a2 = std::atan2(element.y2 - element.y1, element.x2 - element.x1);
  return true;
}

}  // namespace fitting
