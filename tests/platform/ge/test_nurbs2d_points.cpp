// Points of NURBS curves: rational curves are exact, ends of clamped curves are their end control points, and
// curves the evaluator cannot take give no points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ge/AcGeNurbs2dPoints.h"

namespace {

TEST(Nurbs2dPoints, ARationalQuadraticIsAnExactQuarterCircle) {
  // A clamped quadratic: three repeated knots at each end make the curve start and end at its end
  // control points.
  const double knots[] = {0, 0, 0, 1, 1, 1};
  const AcGePoint2d pts[] = {{1, 0}, {1, 1}, {0, 1}};
  // A middle weight of sqrt(0.5), the cosine of 45 degrees, is what makes the quadratic an exact
  // quarter circle.
  const double weights[] = {1, std::sqrt(0.5), 1};
  const AcGeNurbs2d c{2, knots, 6, pts, 3, weights};
  ASSERT_TRUE(acgeNurbs2dIsValid(c));
  const std::vector<AcGePoint2d> sampled = acgeNurbs2dSample(c, 16);
  // 16 intervals give 17 points, the end included.
  ASSERT_EQ(sampled.size(), 17u);
  for (const AcGePoint2d& p : sampled) EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12);
  EXPECT_EQ(sampled.front(), AcGePoint2d(1, 0));
  EXPECT_NEAR(sampled.back().x, 0, 1e-15);
  EXPECT_NEAR(sampled.back().y, 1, 1e-15);
}

TEST(Nurbs2dPoints, ACubicOfTwoSpansPassesItsEndsAndIsContinuousAtTheKnot) {
  // Nine knots are five points plus degree 3 plus one; the interior knot 2 splits the domain 0 to
  // 4 into two spans.
  const double knots[] = {0, 0, 0, 0, 2, 4, 4, 4, 4};
  const AcGePoint2d pts[] = {{0, 0}, {1, 3}, {3, 3}, {5, -1}, {6, 0}};
  const AcGeNurbs2d c{3, knots, 9, pts, 5, nullptr};
  EXPECT_EQ(acgeNurbs2dPointAt(c, 0), AcGePoint2d(0, 0));
  EXPECT_EQ(acgeNurbs2dPointAt(c, 4), AcGePoint2d(6, 0));
  EXPECT_EQ(acgeNurbs2dPointAt(c, 9), AcGePoint2d(6, 0)) << "clamped to the domain";
  const AcGePoint2d below = acgeNurbs2dPointAt(c, 2 - 1e-9), at = acgeNurbs2dPointAt(c, 2);
  EXPECT_NEAR(below.x, at.x, 1e-7);
  EXPECT_NEAR(below.y, at.y, 1e-7);
  EXPECT_EQ(acgeNurbs2dSample(c, 4).size(), 9u) << "two spans of four and the end";
}

TEST(Nurbs2dPoints, CurvesItCannotTakeGiveNoPoints) {
  const double knots[] = {0, 0, 0, 1, 1, 1};
  const double falling[] = {0, 0, 1, 0.5, 1, 1};
  const double flat[] = {1, 1, 1, 1, 1, 1};
  const AcGePoint2d pts[] = {{1, 0}, {1, 1}, {0, 1}};
  const double zeroWeight[] = {1, 0, 1};
  struct Case {
    const char* name;
    AcGeNurbs2d curve;
  };
  // Each row breaks one rule: degree 0; 5 knots where 3 points of degree 2 need 6; 2 points for
  // degree 3; a knot falling from 1 to 0.5; all knots equal, so no domain; a zero weight; and no
  // knot array.
  const Case cases[] = {
      {"degree_zero", {0, knots, 6, pts, 3, nullptr}},    {"knot_count_off", {2, knots, 5, pts, 3, nullptr}},
      {"too_few_points", {3, knots, 6, pts, 2, nullptr}}, {"falling_knots", {2, falling, 6, pts, 3, nullptr}},
      {"empty_domain", {2, flat, 6, pts, 3, nullptr}},    {"zero_weight", {2, knots, 6, pts, 3, zeroWeight}},
      {"no_knots", {2, nullptr, 6, pts, 3, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(acgeNurbs2dIsValid(c.curve));
    EXPECT_TRUE(acgeNurbs2dSample(c.curve, 8).empty());
  }
}

}  // namespace
