// Boundary loops: simple closed loops in plan that repeat their first point and together cover the
// boundary's even-odd area, for plain, crossing, repeated, flat, banded and many-pointed boundaries.
#include <cmath>
#include <vector>

#include "CaseNames.h"
#include "TELKHatch.h"
#include "gtest/gtest.h"

namespace {

using Pts = std::vector<AcGePoint3d>;

AcGePoint3dArray arrayOf(const Pts& pts) {
  AcGePoint3dArray a;
  for (const AcGePoint3d& p : pts) a.append(p);
  return a;
}

// Taken about the loop's first point, so that survey coordinates keep their precision.
double signedArea(const AcGePoint3dArray& loop) {
  double a = 0;
  for (int i = 0; i + 1 < loop.length(); ++i) {
    const AcGeVector3d p = loop[i] - loop[0], q = loop[i + 1] - loop[0];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

bool properlyCross(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d) {
  auto side = [](const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0;
  };
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Closed, no point twice, no two edges crossing, z 0.
void expectSimple(const AcGePoint3dArray& loop) {
  ASSERT_GE(loop.length(), 4);
  EXPECT_EQ(loop.first(), loop.last());
  for (int i = 0; i + 1 < loop.length(); ++i) {
    EXPECT_EQ(loop[i].z, 0);
    for (int j = i + 1; j + 1 < loop.length(); ++j) {
      EXPECT_FALSE(loop[i].isEqualTo(loop[j])) << "point " << i << " again at " << j;
      EXPECT_FALSE(properlyCross(loop[i], loop[i + 1], loop[j], loop[j + 1])) << "edges " << i << " and " << j;
    }
  }
}

struct LoopCase {
  const char* name;
  Pts boundary;
  int loops;
  double area;  // the even-odd area the loops cover
};

Pts circle(int n, double r) {
  Pts p;
  for (int i = 0; i < n; ++i)
    p.emplace_back(r * std::cos(6.283185307179586 * i / n), r * std::sin(6.283185307179586 * i / n), 5);
  return p;
}

// A comb: a spine along the bottom and n teeth of width 1, gap 1, height 10.
Pts comb(int n) {
  Pts p{{0, 0, 0}, {2.0 * n - 1, 0, 0}};
  for (int i = n - 1; i >= 0; --i) {
    p.emplace_back(2.0 * i + 1, 10, 0);
    p.emplace_back(2.0 * i, 10, 0);
    if (i > 0) {
      p.emplace_back(2.0 * i, 1, 0);
      p.emplace_back(2.0 * i - 1, 1, 0);
    }
  }
  return p;
}

// Survey coordinates: the plan origin of a drawing in a national grid.
constexpr double kEast = 500000, kNorth = 6000000;

// A 10 m square at survey coordinates with a slot 5 mm wide and 4 m deep cut in from its bottom edge.
Pts slottedSquareAtSurveyCoordinates() {
  Pts p{{0, 0, 0}, {5, 0, 0}, {5, 4, 0}, {5.005, 4, 0}, {5.005, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  for (AcGePoint3d& q : p) q += AcGeVector3d(kEast, kNorth, 0);
  return p;
}

// Two 1 m squares at survey coordinates sharing half an edge, drawn as one run, with the second square's
// points on the shared line a few units in their last place off it, as rounding leaves them (more than a
// billionth of the squares' size there): the shared part still cancels, leaving one outline.
Pts squaresSharingAnEdgeOffByRoundingAtSurveyCoordinates() {
  const double off = std::nextafter(std::nextafter(std::nextafter(0.0 + kNorth, 1e300), 1e300), 1e300) - kNorth;
  Pts p{{0, 0, 0},     {1, 0, 0},    {1, 1, 0},    {0, 1, 0},     {0, 0, 0},
        {0.5, off, 0}, {0.5, -1, 0}, {1.5, -1, 0}, {1.5, off, 0}, {0.5, off, 0}};
  for (AcGePoint3d& q : p) q += AcGeVector3d(kEast, kNorth, 0);
  return p;
}

std::vector<LoopCase> loopCases() {
  const double n200 = 200 * 0.5 * 100 * std::sin(6.283185307179586 / 200);
  return {
      {"square_open", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1, 100},
      {"square_closed", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 1, 100},
      {"square_negative", {{-10, -10, 3}, {-20, -10, 3}, {-20, -20, 3}, {-10, -20, 3}}, 1, 100},
      {"figure_of_eight", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, 2, 2},
      {"repeats_and_collinear_midpoints",
       {{0, 0, 0},
        {0, 0, 0},
        {5, 0, 0},
        {10, 0, 0},
        {10, 0, 0},
        {10, 0, 0},
        {10, 5, 0},
        {10, 10, 0},
        {0, 10, 0},
        {0, 0, 0}},
       1,
       100},
      {"flat", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {3, 0, 0}}, 0, 0},
      {"single_point", {{1, 1, 0}}, 0, 0},
      {"spike_at_the_start", {{0, 0, 0}, {-5, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1, 100},
      {"overlapping_collinear_edges",  // two squares sharing part of an edge, drawn as one run: one outline
       {{0, 0, 0},
        {10, 0, 0},
        {10, 10, 0},
        {0, 10, 0},
        {0, 0, 0},
        {0, 5, 0},
        {-10, 5, 0},
        {-10, 15, 0},
        {0, 15, 0},
        {0, 5, 0}},
       1,
       200},
      {"band_walked_twice",  // a square, then half of it again over the same edges: the halves XOR
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {5, 0, 0}, {5, 10, 0}, {0, 10, 0}},
       1,
       50},
      {"circle_of_200_points_in_bands", circle(200, 10), -1, n200},
      {"u_shape",
       {{0, 0, 0}, {30, 0, 0}, {30, 30, 0}, {20, 30, 0}, {20, 10, 0}, {10, 10, 0}, {10, 30, 0}, {0, 30, 0}},
       1,
       700},
      {"comb_of_30_teeth", comb(30), -1, 30 * 9 + 59},
      {"slot_of_5_mm_at_survey_coordinates", slottedSquareAtSurveyCoordinates(), 1, 100 - 0.005 * 4},
      {"shared_edge_off_by_rounding_at_survey_coordinates", squaresSharingAnEdgeOffByRoundingAtSurveyCoordinates(), 1,
       2},
  };
}

class HatchLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(HatchLoops, AreSimpleClosedAndCoverTheEvenOddArea) {
  const LoopCase& c = GetParam();
  AcGePoint3dArray boundary = arrayOf(c.boundary);
  ArrayPtrClass<AcGePoint3dArray> loops;
  const int n = TELKHatch().getLoops(boundary, loops);
  EXPECT_EQ(n, loops.length());
  if (c.loops >= 0) EXPECT_EQ(n, c.loops);
  else EXPECT_GE(n, 1);
  double area = 0;
  for (int i = 0; i < loops.length(); ++i) {
    SCOPED_TRACE(i);
    expectSimple(loops[i]);
    area += std::fabs(signedArea(loops[i]));
  }
  EXPECT_NEAR(area, c.area, 1e-6 * std::max(1.0, c.area));
}

INSTANTIATE_TEST_SUITE_P(Boundaries, HatchLoops, ::testing::ValuesIn(loopCases()), zqtest::caseNames);

TEST(HatchLoopsExact, FigureOfEightGivesTwoTrianglesFromTheTopRight) {
  AcGePoint3dArray boundary = arrayOf({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
  ArrayPtrClass<AcGePoint3dArray> loops;
  ASSERT_EQ(TELKHatch().getLoops(boundary, loops), 2);
  const Pts first{{2, 2, 0}, {2, 0, 0}, {1, 1, 0}, {2, 2, 0}}, second{{0, 2, 0}, {1, 1, 0}, {0, 0, 0}, {0, 2, 0}};
  ASSERT_EQ(loops[0].length(), 4);
  ASSERT_EQ(loops[1].length(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(loops[0][i].isEqualTo(first[i])) << i;
    EXPECT_TRUE(loops[1][i].isEqualTo(second[i])) << i;
  }
}

TEST(HatchLoopsExact, TheBoundaryIsClosedAndCleanedInPlaceAndLoopsAreAppended) {
  AcGePoint3dArray boundary = arrayOf({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {4, 4, 0}});
  ArrayPtrClass<AcGePoint3dArray> loops;
  AcGePoint3dArray earlier;
  earlier.append(AcGePoint3d(9, 9, 9));
  loops.append(earlier);
  EXPECT_EQ(TELKHatch().getLoops(boundary, loops), 2) << "the count held afterwards";
  ASSERT_EQ(boundary.length(), 4);
  EXPECT_EQ(boundary.first(), boundary.last());
  AcGePoint3dArray empty;
  ArrayPtrClass<AcGePoint3dArray> none;
  EXPECT_EQ(TELKHatch().getLoops(empty, none), 0);
  EXPECT_EQ(empty.length(), 0);
}

}  // namespace
