// The straight and parabola fits decide most steps from bounds instead of re-scanning every point; these
// tests hold them to the answer of a full scan at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "FitPieces.h"

namespace {

// The straight fit exactly as the normal equations state it, scanning all points at every step.
bool naiveStraight(const std::vector<FitPoint>& p, double tol, int i, int& end) {
  int count = int(p.size());
  if (i >= count - 1) return false;
  for (int e = i + 1;; ++e) {
    double m = e - i + 1, su = 0, sv = 0, suu = 0, suv = 0;
    for (int k = i; k <= e; ++k) {
      double u = p[k].x - p[i].x, v = p[k].y - p[i].y;
      su += u;
      sv += v;
      suu += u * u;
      suv += u * v;
    }
    double d = m * suu - su * su;
    double f = (m * suv - su * sv) / d, g = (sv * suu - suv * su) / d;
    double dev = 0;
    for (int k = i; k <= e; ++k) dev = std::max(dev, std::fabs((p[k].y - p[i].y) - f * (p[k].x - p[i].x) - g));
    if (dev > tol && m >= 3) {
      if (e - 1 < i + 2) return false;
      end = e - 1;
      return true;
    }
    if (e == count - 1) {
      end = e;
      return true;
    }
  }
}

std::vector<FitPoint> noisyRun(std::mt19937& rng, int n, double noise, double bend) {
  std::normal_distribution<double> dn(0.0, noise);
  std::vector<FitPoint> pts;
  for (int k = 0; k < n; ++k) {
    double x = 500000.0 + k * 1.3;
    pts.push_back({x, 200000.0 + 0.4 * k + bend * k * k + dn(rng)});
  }
  return pts;
}

TEST(FitStraight, MatchesAFullScanAtEveryStep) {
  std::mt19937 rng(7);
  struct {
    double noise, bend, tol;
  } cases[] = {{0.001, 0.0, 0.004}, {0.001, 1e-6, 0.004}, {0.01, 1e-5, 0.02}, {0.0, 1e-4, 0.05}, {0.002, 0.0, 0.0021}};
  for (const auto& c : cases) {
    auto pts = noisyRun(rng, 400, c.noise, c.bend);
    fitting::FitInput in{pts.data(), int(pts.size()), c.tol, 0, 0, 0};
    for (int i = 0; i < int(pts.size()) - 1; i += 7) {
      int want = -1, got = -1;
      FitElement e;
      bool w = naiveStraight(pts, c.tol, i, want);
      bool g = fitting::fitStraight(in, i, got, e);
      ASSERT_EQ(g, w) << "start " << i << " noise " << c.noise;
      if (w) {
        ASSERT_EQ(got, want) << "start " << i << " noise " << c.noise;
      }
    }
  }
}

TEST(FitStraight, VerticalRunsFitAlongY) {
  std::vector<FitPoint> pts;
  // Coincident x values leave the vertical residual undefined; the run is measured sideways instead.
  for (int k = 0; k < 20; ++k) pts.push_back({1e6 + ((k == 10) ? 1e-7 : 0.0), 2e6 + k});
  fitting::FitInput in{pts.data(), int(pts.size()), 1e-3, 0, 0, 0};
  int end = -1;
  FitElement e;
  ASSERT_TRUE(fitting::fitStraight(in, 0, end, e));
  EXPECT_EQ(end, 19);
  in.straightTol = 1e-8;  // the sideways step is now too much: the straight ends before it
  ASSERT_TRUE(fitting::fitStraight(in, 0, end, e));
  EXPECT_EQ(end, 9);
}

// The parabola fit against a full scan at every step (and the five-point minimum).
bool naiveParabola(const std::vector<FitPoint>& p, double tol, int i, int& end) {
  int count = int(p.size());
  if (i + 2 >= count) return false;
  int lastGood = -1;
  for (int e = i + 2; e < count; ++e) {
    // Solve the 3x3 normal equations (relative to point i) by Cramer's rule.
    double s[5] = {0}, t[3] = {0};
    for (int k = i; k <= e; ++k) {
      double x = p[k].x - p[i].x, y = p[k].y - p[i].y, xp = 1;
      for (int q = 0; q < 5; ++q) {
        if (q < 3) t[q] += xp * y;
        s[q] += xp;
        xp *= x;
      }
    }
    auto det = [](double a[3][3]) {
      return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
             a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double m[3][3] = {{s[4], s[3], s[2]}, {s[3], s[2], s[1]}, {s[2], s[1], s[0]}};
    double d = det(m), coef[3];
    for (int c = 0; c < 3; ++c) {
      double mc[3][3];
      for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q) mc[r][q] = (q == c) ? t[2 - r] : m[r][q];
      coef[c] = det(mc) / d;
    }
    double dev = 0;
    for (int k = i; k <= e; ++k) {
      double x = p[k].x - p[i].x, y = p[k].y - p[i].y;
      dev = std::max(dev, std::fabs(y - (coef[0] * x * x + coef[1] * x + coef[2])));
    }
    if (dev > tol) break;
    lastGood = e;
  }
  if (lastGood - i < 4) return false;
  end = lastGood;
  return true;
}

TEST(FitParabola, MatchesAFullScanAtEveryStep) {
  std::mt19937 rng(11);
  struct {
    double noise, bend, tol;
  } cases[] = {{1e-4, 1e-3, 5e-4}, {1e-3, 1e-2, 2e-3}, {0.0, 1e-2, 1e-9}, {1e-3, 0.05, 1e-4}};
  for (const auto& c : cases) {
    auto pts = noisyRun(rng, 300, c.noise, c.bend);
    for (auto& p : pts) p.y += 1e-5 * std::pow((p.x - 500000.0) / 50.0, 3);  // so runs end
    fitting::FitInput in{pts.data(), int(pts.size()), 0, 0, 0, c.tol};
    for (int i = 0; i < int(pts.size()) - 3; i += 5) {
      int want = -1, got = -1;
      FitElement e;
      bool w = naiveParabola(pts, c.tol, i, want);
      bool g = fitting::fitParabola(in, i, got, e);
      ASSERT_EQ(g, w) << "start " << i;
      if (w) {
        ASSERT_EQ(got, want) << "start " << i;
      }
    }
  }
}
}  // namespace
