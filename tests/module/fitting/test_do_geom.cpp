/*
 * Checks do_geom, which splits a string of points into fitted elements (straights with k = 0 and
 * equal end angles, arcs with a centre and a signed k, parabolas with k but no centre) and returns
 * how many it wrote. Every call goes through run, which gives the routine room for one element per
 * point plus a guard that must stay untouched. Flag bit 1 switches suite mode: only in suite mode
 * are parabolas tried, unfitted stretches become single-point elements and a start point at -999
 * is passed over. Parameterised suites cover straight lines, arcs and parabolas at small and
 * survey-sized coordinates. Degenerate, non-finite and seeded random inputs are held to the shape
 * rules in checkShape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "CaseNames.h"
#include "GeometryFitting.h"

namespace {
constexpr double kPi = std::numbers::pi;

// Holds only the elements the routine reported, trimmed to its returned count.
struct Fit {
  std::vector<FitElement> elements;
};

struct Tolerances {
  // Defaults used when a test passes no tolerances; the parabola tolerance is 0 unless a test sets
  // it.
  double straight = 1e-4, arc = 1e-6, angle = 15.0, parabola = 0.0;
};

// Runs the routine with room for exactly count elements plus a guard element that must stay untouched.
Fit run(int flags, const std::vector<FitPoint>& pts, Tolerances t = {}) {
  // One slot per input point plus a guard slot whose k of 12345 must survive the call, which
  // proves that no more than pts.size() elements were written.
  std::vector<FitElement> out(pts.size() + 1);
  FitElement guard{};
  guard.k = 12345.0;
  out.back() = guard;
  int n = do_geom(flags, t.straight, t.arc, t.angle, t.parabola, pts.data(), static_cast<int>(pts.size()), out.data());
  EXPECT_GE(n, 0);
  EXPECT_LE(n, static_cast<int>(pts.size()));
  EXPECT_EQ(out.back().k, 12345.0) << "wrote past the caller's room";
  // Drops the guard and any unused slots, so elements.size() is the routine's own count.
  out.resize(n);
  return {out};
}

// Exact comparisons: element ends must be input coordinates copied through, not recomputed values.
bool startsAt(const FitElement& e, const FitPoint& p) { return e.x1 == p.x && e.y1 == p.y; }
bool endsAt(const FitElement& e, const FitPoint& p) { return e.x2 == p.x && e.y2 == p.y; }
// A single-point element starts and ends on the same input point and has k, both angles and the
// centre all zero.
bool isSingle(const FitElement& e, const FitPoint& p) {
  return startsAt(e, p) && endsAt(e, p) && e.k == 0 && e.a1 == 0 && e.a2 == 0 && e.cx == 0 && e.cy == 0;
}

// Points spaced by (dx, dy); for example, from (0, 0) with dx 1, dy 0.5 and n 10, the last point
// is (9, 4.5).
std::vector<FitPoint> line(FitPoint from, double dx, double dy, int n) {
  std::vector<FitPoint> pts;
  for (int k = 0; k < n; ++k) pts.push_back({from.x + k * dx, from.y + k * dy});
  return pts;
}

// Angles are in degrees; from 90 with step -5 and 19 points, the points run clockwise from the top
// of the circle (90) to its right side (0).
std::vector<FitPoint> circle(FitPoint centre, double r, double fromDeg, double stepDeg, int n) {
  std::vector<FitPoint> pts;
  for (int k = 0; k < n; ++k) {
    double a = (fromDeg + k * stepDeg) * kPi / 180.0;
    pts.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return pts;
}

struct LineCase {
  const char* name;
  FitPoint from;
  double dx, dy;
};

class CollinearRun : public testing::TestWithParam<LineCase> {};

TEST_P(CollinearRun, TenPointsGiveOneStraight) {
  const LineCase& c = GetParam();
  auto pts = line(c.from, c.dx, c.dy, 10);
  // Flags 0, 1 and 3 must all give the same single straight.
  for (int flags : {0, 1, 3}) {
    Fit f = run(flags, pts);
    ASSERT_EQ(f.elements.size(), 1u) << "flags " << flags;
    const FitElement& e = f.elements[0];
    EXPECT_TRUE(startsAt(e, pts[0]));
    EXPECT_TRUE(endsAt(e, pts[9]));
    EXPECT_EQ(e.k, 0.0);
    // For a straight, a1 is the direction of travel, atan2(dy, dx); for "west" that is pi.
    EXPECT_NEAR(e.a1, std::atan2(c.dy, c.dx), 1e-9);
    EXPECT_EQ(e.a1, e.a2);
    EXPECT_EQ(e.cx, 0.0);
    EXPECT_EQ(e.cy, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CollinearRun,
                         testing::Values(LineCase{"diagonal", {0, 0}, 1, 0.5}, LineCase{"west", {5, 5}, -2, 0},
                                         LineCase{"north", {3, 0}, 0, 1.5}, LineCase{"south", {3, 0}, 0, -1},
                                         LineCase{"steep", {0, 0}, 1e-9, 1},
                                         LineCase{"survey", {1234567.891, 7654321.123}, 0.7, -0.3},
                                         LineCase{"surveyNorth", {1e6, 1e6}, 0, 0.01}),
                         zqtest::caseNames);

struct ArcCase {
  const char* name;
  FitPoint centre;
  double step;   // degrees between points; negative runs clockwise
  double angle;  // arc angle
  // Whether an arc is expected; k is its expected signed value, 10 (the radius) for clockwise runs
  // and -10 for counterclockwise ones.
  bool arcFound;
  double k;
};

class CircleRun : public testing::TestWithParam<ArcCase> {};

TEST_P(CircleRun, PointsEveryFiveDegrees) {
  const ArcCase& c = GetParam();
  // Nineteen points 5 degrees apart cover a 90-degree arc of radius 10, starting at the top of the
  // circle.
  auto pts = circle(c.centre, 10.0, 90.0, c.step, 19);
  Tolerances t;
  t.angle = c.angle;
  Fit f = run(0, pts, t);
  // With an angle tolerance of 3 instead of 15, no element may be an arc, whichever way the points
  // run.
  if (!c.arcFound) {
    for (const auto& e : f.elements) EXPECT_EQ(e.k, 0.0);
    return;
  }
  ASSERT_EQ(f.elements.size(), 1u);
  const FitElement& e = f.elements[0];
  EXPECT_TRUE(startsAt(e, pts.front()));
  EXPECT_TRUE(endsAt(e, pts.back()));
  EXPECT_NEAR(e.k, c.k, 1e-6);
  EXPECT_NEAR(e.cx, c.centre.x, 1e-6);
  EXPECT_NEAR(e.cy, c.centre.y, 1e-6);
  // The directions of travel at the ends are tangents of the circle.
  for (auto [a, p] : {std::pair{e.a1, pts.front()}, std::pair{e.a2, pts.back()}}) {
    double radialX = p.x - c.centre.x, radialY = p.y - c.centre.y;
    // The heading must be perpendicular to the radius; for example, at the top point (0, 10) of a
    // clockwise run, a1 = 0 gives cos 0 * 0 + sin 0 * 10 = 0.
    EXPECT_NEAR(std::cos(a) * radialX + std::sin(a) * radialY, 0.0, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CircleRun,
                         testing::Values(ArcCase{"clockwise", {0, 0}, -5, 15, true, 10},
                                         ArcCase{"counterclockwise", {0, 0}, 5, 15, true, -10},
                                         ArcCase{"clockwiseSurvey", {1e6 + 0.5, 2e6 - 0.25}, -5, 15, true, 10},
                                         ArcCase{"counterclockwiseSurvey", {-3e6, 5e5}, 5, 15, true, -10},
                                         ArcCase{"angleTooSmall", {0, 0}, 5, 3, false, 0},
                                         ArcCase{"angleTooSmallClockwise", {0, 0}, -5, 3, false, 0}),
                         zqtest::caseNames);

TEST(DoGeom, ThreePointsOffLineGiveTwoStraights) {
  // A parabola through three points is exact and says nothing about them: two straights in both modes.
  std::vector<FitPoint> pts{{0, 0}, {1, 1}, {2, 0}};
  for (int flags : {0, 1, 3}) {
    // Points (0, 0), (1, 1), (2, 0) give a rise at pi/4 and a fall at -pi/4, whatever the flags.
    Fit f = run(flags, pts);
    ASSERT_EQ(f.elements.size(), 2u) << "flags " << flags;
    EXPECT_TRUE(startsAt(f.elements[0], pts[0]));
    EXPECT_TRUE(endsAt(f.elements[0], pts[1]));
    EXPECT_TRUE(startsAt(f.elements[1], pts[1]));
    EXPECT_TRUE(endsAt(f.elements[1], pts[2]));
    EXPECT_DOUBLE_EQ(f.elements[0].a1, kPi / 4);
    EXPECT_DOUBLE_EQ(f.elements[1].a1, -kPi / 4);
    for (const auto& e : f.elements) EXPECT_EQ(e.k, 0.0);
  }
  // Four points that need a parabola are not one either (five are the least).
  Tolerances loose;
  loose.parabola = 1.0;
  // Four points on y = x squared, with a parabola tolerance of 1, still give no element with
  // nonzero k.
  Fit four = run(1, {{0, 0}, {1, 1}, {2, 4}, {3, 9}}, loose);
  for (const auto& e : four.elements) EXPECT_EQ(e.k, 0.0);
}

// A straight 0..4, a zigzag 5..8 that nothing fits, a straight 9..13.
std::vector<FitPoint> straightZigzagStraight() {
  std::vector<FitPoint> pts = line({0, 0}, 1, 0, 5);
  // Odd k goes to y = 3 and even k to -3, so points 5..8 are 3, -3, 3, -3: fourteen points in all,
  // indices 0..13.
  for (int k = 5; k <= 8; ++k) pts.push_back({double(k), (k % 2) ? 3.0 : -3.0});
  for (int k = 9; k <= 13; ++k) pts.push_back({double(k), 0.0});
  return pts;
}

TEST(DoGeom, UnfittedStretchInSuiteModeBecomesSinglePoints) {
  auto pts = straightZigzagStraight();
  Fit f = run(1, pts);
  // Eight elements: the straight over 0..4, six single points for points 4..9 (elements 1..6),
  // then the straight over 9..13. Points 4 and 9 each appear twice.
  ASSERT_EQ(f.elements.size(), 8u);
  EXPECT_TRUE(startsAt(f.elements[0], pts[0]));
  EXPECT_TRUE(endsAt(f.elements[0], pts[4]));
  for (int j = 4; j <= 9; ++j) EXPECT_TRUE(isSingle(f.elements[j - 3], pts[j])) << "point " << j;
  // The stretch's last single point is the first point of the next element.
  EXPECT_TRUE(startsAt(f.elements[7], pts[9]));
  EXPECT_TRUE(endsAt(f.elements[7], pts[13]));
}

TEST(DoGeom, UnfittedStretchWithoutSuiteModeBecomesChords) {
  auto pts = straightZigzagStraight();
  Fit f = run(0, pts);
  // Seven elements: the straight over 0..4, five chords 4-5 through 8-9 (elements 1..5), then the
  // straight over 9..13.
  ASSERT_EQ(f.elements.size(), 7u);
  EXPECT_TRUE(endsAt(f.elements[0], pts[4]));
  for (int j = 4; j <= 8; ++j) {
    const FitElement& e = f.elements[j - 3];
    EXPECT_TRUE(startsAt(e, pts[j]));
    EXPECT_TRUE(endsAt(e, pts[j + 1]));
    // x always steps by 1, so each chord's heading is atan2(dy, 1); for the 4-5 chord, dy is 3.
    EXPECT_DOUBLE_EQ(e.a1, std::atan2(pts[j + 1].y - pts[j].y, 1.0));
  }
  EXPECT_TRUE(startsAt(f.elements[6], pts[9]));
  EXPECT_TRUE(endsAt(f.elements[6], pts[13]));
}

TEST(DoGeom, NullLevelStartPointIsPassedOverInSuiteMode) {
  // The first point is at -999; suite mode passes it over and fits one straight over points 1..4,
  // while plain mode keeps it and gives two elements, the second starting at point 1.
  std::vector<FitPoint> pts{{0, -999}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  Fit suite = run(1, pts);
  ASSERT_EQ(suite.elements.size(), 1u);
  EXPECT_TRUE(startsAt(suite.elements[0], pts[1]));
  EXPECT_TRUE(endsAt(suite.elements[0], pts[4]));
  Fit plain = run(0, pts);
  ASSERT_EQ(plain.elements.size(), 2u);
  EXPECT_TRUE(startsAt(plain.elements[0], pts[0]));
  EXPECT_TRUE(startsAt(plain.elements[1], pts[1]));
}

struct ParabolaCase {
  const char* name;
  FitPoint origin;
  double noise;
  double tol;
  bool fits;
};

class ParabolaRun : public testing::TestWithParam<ParabolaCase> {};

TEST_P(ParabolaRun, OnlyInSuiteModeAndWithinTolerance) {
  const ParabolaCase& c = GetParam();
  std::vector<FitPoint> pts;
  for (int k = 1; k <= 10; ++k)
    pts.push_back({c.origin.x + k, c.origin.y + 0.1 * k * k + ((k % 2) ? c.noise : -c.noise)});
  Tolerances t;
  t.arc = 1e-9;
  t.parabola = c.tol;
  Fit f = run(1, pts, t);
  if (!c.fits) {
    for (const auto& e : f.elements) EXPECT_EQ(e.k, 0.0);
  } else {
    ASSERT_EQ(f.elements.size(), 1u);
    const FitElement& e = f.elements[0];
    EXPECT_TRUE(startsAt(e, pts.front()));
    EXPECT_TRUE(endsAt(e, pts.back()));
    EXPECT_NEAR(e.k, 5.0, 1e-3);   // 1 / (2A), A = 0.1
    EXPECT_NEAR(e.a1, 0.2, 1e-4);  // 2A x + B at x = 1 of the curve's own frame
    EXPECT_NEAR(e.a2, 2.0, 1e-4);  // and at x = 10
    EXPECT_EQ(e.cx, 0.0);
    EXPECT_EQ(e.cy, 0.0);
  }
  // Without suite mode no parabola is tried.
  for (const auto& e : run(0, pts, t).elements) EXPECT_EQ(e.k, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParabolaRun,
                         testing::Values(ParabolaCase{"exactWithinTolerance", {-1, 0}, 0.0, 1e-9, true},
                                         ParabolaCase{"noisyWithinTolerance", {-1, 0}, 1e-7, 1e-6, true},
                                         ParabolaCase{"surveySized", {1e6 - 1, 2e6}, 1e-7, 1e-6, true},
                                         ParabolaCase{"zeroToleranceNoisy", {-1, 0}, 1e-7, 0.0, false},
                                         ParabolaCase{"noiseAboveTolerance", {-1, 0}, 1e-3, 1e-6, false}),
                         zqtest::caseNames);

TEST(DoGeom, DegenerateInput) {
  std::vector<FitElement> out(4);
  FitPoint one{1, 2};
  // A null point array, a null output, a single point, a zero count and a negative count each give
  // 0.
  EXPECT_EQ(do_geom(1, 1e-3, 1e-6, 15, 0, nullptr, 5, out.data()), 0);
  EXPECT_EQ(do_geom(1, 1e-3, 1e-6, 15, 0, &one, 1, nullptr), 0);
  EXPECT_EQ(do_geom(1, 1e-3, 1e-6, 15, 0, &one, 1, out.data()), 0);
  EXPECT_EQ(do_geom(1, 1e-3, 1e-6, 15, 0, &one, 0, out.data()), 0);
  EXPECT_EQ(do_geom(1, 1e-3, 1e-6, 15, 0, &one, -7, out.data()), 0);

  // Two points always make a straight.
  Fit two = run(3, {{0, 0}, {0, 5}});
  ASSERT_EQ(two.elements.size(), 1u);
  EXPECT_DOUBLE_EQ(two.elements[0].a1, kPi / 2);

  // Coincident points fit one straight without a NaN.
  for (int flags : {0, 1}) {
    // Six identical points: one straight whose a1 must be exactly 0, not NaN.
    Fit same = run(flags, std::vector<FitPoint>(6, FitPoint{7, 7}));
    ASSERT_EQ(same.elements.size(), 1u);
    EXPECT_EQ(same.elements[0].a1, 0.0);
  }

  // Non-finite tolerances act as 0 and still terminate.
  auto pts = straightZigzagStraight();
  // Here the room is exactly one element per point, with no guard slot.
  std::vector<FitElement> room(pts.size());
  int n = do_geom(1, NAN, INFINITY, NAN, NAN, pts.data(), int(pts.size()), room.data());
  EXPECT_GT(n, 0);
  EXPECT_LE(n, int(pts.size()));

  // Points that are not numbers still end the run within the caller's room.
  std::vector<FitPoint> bad{{0, 0}, {NAN, 1}, {2, INFINITY}, {3, 3}, {NAN, NAN}, {5, 5}, {6, 6}};
  // Only run's own checks apply here: a count within range and the guard intact.
  for (int flags : {0, 1}) run(flags, bad);
}

// Every element is made of input points, in order, and every value is finite; without suite mode the
// elements chain from the first point to the last.
void checkShape(int flags, const std::vector<FitPoint>& pts, const Fit& f) {
  // Returns the first index at or after from whose point equals (x, y) exactly, or -1.
  auto indexOf = [&](double x, double y, int from) {
    for (int k = from; k < int(pts.size()); ++k)
      if (pts[k].x == x && pts[k].y == y) return k;
    return -1;
  };
  // The start index of the previous element; starts may repeat (shared points) but never go
  // backwards.
  int at = 0;
  for (size_t n = 0; n < f.elements.size(); ++n) {
    const FitElement& e = f.elements[n];
    for (double v : {e.x1, e.y1, e.x2, e.y2, e.k, e.a1, e.a2, e.cx, e.cy}) ASSERT_TRUE(std::isfinite(v));
    int s = indexOf(e.x1, e.y1, at);
    ASSERT_GE(s, 0);
    // An element's end must be the same input point as its start or a later one.
    ASSERT_GE(indexOf(e.x2, e.y2, s), s);
    // Without suite mode, each element starts exactly where the previous one ended.
    if (!(flags & 1) && n > 0) {
      ASSERT_EQ(e.x1, f.elements[n - 1].x2);
      ASSERT_EQ(e.y1, f.elements[n - 1].y2);
    }
    at = s;
  }
  if (!(flags & 1)) {
    ASSERT_FALSE(f.elements.empty());
    EXPECT_TRUE(startsAt(f.elements.front(), pts.front()));
    EXPECT_TRUE(endsAt(f.elements.back(), pts.back()));
  }
}

TEST(DoGeom, RandomStringsKeepTheirShape) {
  // A fixed seed makes each of the 200 strings the same on every run.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> turn(-0.6, 0.6), step(0.0, 3.0), jitter(-0.02, 0.02);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<FitPoint> pts;
    // Odd trials start x at 1e6, and trials not divisible by 3 start y at 3e6, so survey-sized
    // coordinates are mixed with small ones.
    double x = (trial % 2) ? 1e6 : 0.0, y = (trial % 3) ? 3e6 : 0.0, dir = 0.0;
    // Gives 3 to 62 loop steps; the repeat case adds extra points, so a string can hold up to
    // twice that many.
    int n = 3 + trial % 60;
    for (int k = 0; k < n; ++k) {
      pts.push_back({x, y});
      switch (rng() % 5) {
        case 0: break;  // keep straight
        case 1: dir += 0.05; break;
        case 2: dir += turn(rng); break;
        // One time in four, this case turns the point just added into a -999 point.
        case 3: pts.back().y = (rng() % 4 == 0) ? -999.0 : pts.back().y; break;
        default: pts.push_back(pts.back()); break;  // a repeated point
      }
      double s = step(rng);
      // dir is measured from the y axis: sin for x and cos for y, so dir 0 heads north.
      x += s * std::sin(dir) + jitter(rng);
      y += s * std::cos(dir) + jitter(rng);
    }
    for (int flags : {0, 1}) {
      Tolerances t;
      t.straight = 0.01;
      t.arc = 0.05;
      // A parabola tolerance is set only on every fourth trial.
      t.parabola = (trial % 4 == 0) ? 0.05 : 0.0;
      Fit f = run(flags, pts, t);
      checkShape(flags, pts, f);
    }
  }
}
}  // namespace
