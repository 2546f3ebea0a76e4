/*
 * Tests smoothString and smoothStringMapped, which turn a run of 3D vertices into a denser list of
 * points. A positive curveFit selects arc mode and a negative one cubic mode, with its magnitude
 * as the tolerance. The mapped form also returns, for each input vertex, the index of that
 * vertex's point in the output, and checkMapping states the rules every such result must keep. The
 * cases cover straight and circular runs, the tolerance floor and the cap of 51 pieces per span.
 * They also cover repeated vertices, null levels of -999, natural cubic ends, tangents due north,
 * degenerate and non-finite input, reuse of the output arrays, and random runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "CaseNames.h"
#include "CurveSmoothing.h"

namespace {
constexpr double kPi = std::numbers::pi;

using Points = std::vector<AcGePoint3d>;

// The output points and, for each input vertex, the index in out where its span starts.
struct Smoothed {
  AcGePoint3dArray out;
  AcArray<int> starts;
};

Smoothed smoothMapped(const Points& pts, double curveFit) {
  Smoothed s;
  smoothStringMapped(pts.data(), int(pts.size()), s.out, s.starts, curveFit);
  return s;
}

AcGePoint3dArray smoothPlain(const Points& pts, double curveFit) {
  AcGePoint3dArray out;
  smoothString(pts.data(), int(pts.size()), out, curveFit);
  return out;
}

// Compares only x and y; levels are checked separately where they matter.
bool samePlan(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-9) {
  return std::hypot(a.x - b.x, a.y - b.y) <= tol;
}

// Vertices on a circle, consecutive ones a chord `chord` apart; step sign gives the turn.
Points onCircle(AcGePoint3d centre, double r, double chord, int n, bool clockwise, double z = 0.0) {
  // A chord c on radius r subtends 2·asin(c / 2r); chord 10 on radius 100 gives about 0.1 rad per
  // step.
  double step = 2.0 * std::asin(chord / (2.0 * r)) * (clockwise ? -1.0 : 1.0);
  Points pts;
  for (int k = 0; k < n; ++k) pts.emplace_back(centre.x + r * std::cos(k * step), centre.y + r * std::sin(k * step), z);
  return pts;
}

// What every mapped result must satisfy: one entry per input vertex, ascending, each entry's point at its
// vertex, the last entry the last point, and nothing but finite numbers.
void checkMapping(const Points& pts, const Smoothed& s) {
  // One entry per vertex, each inside the output and none smaller than the one before.
  ASSERT_EQ(s.starts.length(), int(pts.size()));
  for (int j = 0; j < s.starts.length(); ++j) {
    ASSERT_GE(s.starts[j], 0);
    ASSERT_LT(s.starts[j], s.out.length());
    if (j > 0) {
      ASSERT_GE(s.starts[j], s.starts[j - 1]);
    }
    EXPECT_TRUE(samePlan(s.out[s.starts[j]], pts[j], 1e-6)) << "vertex " << j;
  }
  // The last entry must be the last output index.
  EXPECT_EQ(s.starts.last(), s.out.length() - 1);
  for (const auto& p : s.out) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

struct LineCase {
  const char* name;
  AcGePoint3d from;
  double dx, dy;
};

class CollinearVertices : public testing::TestWithParam<LineCase> {};

TEST_P(CollinearVertices, GiveTheVerticesAndNothingBetween) {
  const LineCase& c = GetParam();
  Points pts;
  // Levels 10, 11 and 12 rise along the line, so each vertex's z must also come through unchanged.
  for (int k = 0; k < 3; ++k) pts.emplace_back(c.from.x + k * c.dx, c.from.y + k * c.dy, 10.0 + k);
  for (double curveFit : {0.01, -0.01}) {
    Smoothed s = smoothMapped(pts, curveFit);
    ASSERT_EQ(s.out.length(), 3) << "curve fit " << curveFit;
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(s.out[k].isEqualTo(pts[k])) << k;
    // Entries 0, 1 and 2: each vertex is exactly one output point.
    EXPECT_EQ(s.starts, [] {
      AcArray<int> e;
      for (int v : {0, 1, 2}) e.append(v);
      return e;
    }());
    // The plain and mapped forms must give the same points.
    EXPECT_EQ(smoothPlain(pts, curveFit), s.out);
  }
}

// Survey-sized coordinates check that large offsets do not disturb the straight-line result.
INSTANTIATE_TEST_SUITE_P(Cases, CollinearVertices,
                         testing::Values(LineCase{"east", {0, 0, 0}, 10, 0}, LineCase{"north", {5, 5, 0}, 0, 7},
                                         LineCase{"south", {5, 5, 0}, 0, -7}, LineCase{"diagonal", {0, 0, 0}, -3, 4},
                                         LineCase{"surveyNorth", {612345.25, 5432101.75, 0}, 0, 25},
                                         LineCase{"surveyDiagonal", {2e6, 3e6, 0}, 12.5, -7.25}),
                         zqtest::caseNames);

struct CircleCase {
  const char* name;
  AcGePoint3d centre;
  bool clockwise;
};

class CircleVertices : public testing::TestWithParam<CircleCase> {};

TEST_P(CircleVertices, ArcModeCutsChordsToTheSagittaTolerance) {
  const CircleCase& c = GetParam();
  const int n = 8;
  // Eight vertices 10 apart on radius 100.
  Points pts = onCircle(c.centre, 100.0, 10.0, n, c.clockwise);
  Smoothed s = smoothMapped(pts, 0.01);
  checkMapping(pts, s);
  // A span of 10 on radius 100 with tolerance 0.01 gets 3 subdivisions: 4 pieces.
  ASSERT_EQ(s.out.length(), 4 * (n - 1) + 1);
  // Each span between vertices has exactly 4 output pieces.
  for (int j = 0; j + 1 < n; ++j) EXPECT_EQ(s.starts[j + 1] - s.starts[j], 4) << "span " << j;
  // 2·sqrt(2·r·tol) is the chord whose sagitta is about tol, about 2.83 here, which is above the
  // 2.5 of each quarter span.
  const double limit = 2.0 * std::sqrt(2.0 * 100.0 * 0.01);
  for (int k = 0; k < s.out.length(); ++k) {
    // Output points lie on the circle itself, not on the chords.
    EXPECT_NEAR(std::hypot(s.out[k].x - c.centre.x, s.out[k].y - c.centre.y), 100.0, 1e-6) << k;
    if (k > 0) {
      EXPECT_LE(std::hypot(s.out[k].x - s.out[k - 1].x, s.out[k].y - s.out[k - 1].y), limit);
    }
  }
  EXPECT_EQ(smoothPlain(pts, 0.01), s.out);
}

TEST_P(CircleVertices, CubicModeStaysNearTheCircle) {
  const CircleCase& c = GetParam();
  Points pts = onCircle(c.centre, 100.0, 10.0, 8, c.clockwise);
  Smoothed s = smoothMapped(pts, -0.01);
  checkMapping(pts, s);
  EXPECT_GT(s.out.length(), 8);
  // In cubic mode the points stay within 0.05 of the radius.
  for (const auto& p : s.out) EXPECT_NEAR(std::hypot(p.x - c.centre.x, p.y - c.centre.y), 100.0, 0.05);
  // The points between vertices bulge outwards from the chords, as the circle does.
  for (int j = 1; j + 2 < 8; ++j) {
    // The output point halfway through the indices of span j. Spans 1 to 5 are checked, and the
    // first and last spans, which have natural ends, are left out.
    const AcGePoint3d& mid = s.out[(s.starts[j] + s.starts[j + 1]) / 2];
    EXPECT_GT(std::hypot(mid.x - c.centre.x, mid.y - c.centre.y),
              std::hypot((pts[j].x + pts[j + 1].x) / 2 - c.centre.x, (pts[j].y + pts[j + 1].y) / 2 - c.centre.y));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CircleVertices,
                         testing::Values(CircleCase{"counterclockwise", {0, 0, 0}, false},
                                         CircleCase{"clockwise", {0, 0, 0}, true},
                                         CircleCase{"surveyCounterclockwise", {1e6, 2e6, 0}, false},
                                         CircleCase{"surveyClockwise", {-4e6, 7e5, 0}, true}),
                         zqtest::caseNames);

TEST(Smoothing, ToleranceBelowTheFloorActsAsTheFloor) {
  Points pts = onCircle({0, 0, 0}, 50.0, 20.0, 6, false);
  for (double sign : {1.0, -1.0}) {
    // A tolerance of magnitude 0.001 is the floor: smaller ones give the same output, while 0.1
    // gives fewer points.
    AcGePoint3dArray floor = smoothPlain(pts, sign * 0.001);
    EXPECT_EQ(smoothPlain(pts, sign * 0.0001), floor);
    EXPECT_EQ(smoothPlain(pts, sign * 1e-12), floor);
    EXPECT_GT(floor.length(), smoothPlain(pts, sign * 0.1).length());
  }
}

TEST(Smoothing, LongTightSpanIsCutIntoFiftyOnePiecesAtMost) {
  // A hairpin: the cubic from (0, 0) to (1000, 0) leaves and arrives against the chord, so its span radius
  // is small and the span hits the cap.
  Points pts{{0, -40, 0}, {0, 0, 0}, {1000, 0, 0}, {1000, -40, 0}};
  Smoothed s = smoothMapped(pts, -0.01);
  checkMapping(pts, s);
  // The middle span hits the cap of 51 pieces.
  EXPECT_EQ(s.starts[2] - s.starts[1], 51);
  for (int j = 0; j + 1 < 4; ++j) EXPECT_LE(s.starts[j + 1] - s.starts[j], 51);
  // No run gives more than 51 points a span.
  Points zigzag;
  // 40 vertices 1000 apart alternating between y 0 and 300, giving 39 spans and so at most 51·39 +
  // 1 points.
  for (int k = 0; k < 40; ++k) zigzag.emplace_back(k * 1000.0, (k % 2) ? 300.0 : 0.0, 0.0);
  for (double curveFit : {0.001, -0.001}) {
    Smoothed z = smoothMapped(zigzag, curveFit);
    checkMapping(zigzag, z);
    EXPECT_LE(z.out.length(), 51 * 39 + 1);
  }
}

TEST(Smoothing, RepeatedVertexIsSkippedButKeepsItsEntry) {
  Points base = onCircle({0, 0, 0}, 100.0, 10.0, 5, true);
  for (double curveFit : {0.01, -0.01}) {
    Smoothed plain = smoothMapped(base, curveFit);
    for (int dup : {0, 2, 4}) {
      Points pts = base;
      // Doubles vertex dup, so the equal pair sits at positions dup and dup + 1.
      pts.insert(pts.begin() + dup, pts[dup]);
      Smoothed s = smoothMapped(pts, curveFit);
      checkMapping(pts, s);
      EXPECT_EQ(s.out, plain.out) << "repeat of " << dup;
      // The repeated vertex shares its original's entry: its zero-length span is an empty piece.
      EXPECT_EQ(s.starts[dup], s.starts[dup + 1]);
      // Entries up to dup map straight across, and those after the inserted copy shift by one
      // position.
      for (int j = 0; j < int(base.size()); ++j) EXPECT_EQ(s.starts[j < dup + 1 ? j : j + 1], plain.starts[j]);
    }
  }
}

TEST(Smoothing, NullLevelsGiveWayToTheOtherEnd) {
  Points pts = onCircle({0, 0, 0}, 100.0, 10.0, 5, false);
  // -999 marks a null level.
  const double z[] = {-999, -999, 10, 20, -999};
  for (int k = 0; k < 5; ++k) pts[k].z = z[k];
  for (double curveFit : {0.01, -0.01}) {
    Smoothed s = smoothMapped(pts, curveFit);
    checkMapping(pts, s);
    auto spanPoints = [&](int j) {
      std::vector<double> levels;
      for (int k = s.starts[j]; k < s.starts[j + 1]; ++k) levels.push_back(s.out[k].z);
      return levels;
    };
    for (double v : spanPoints(0)) EXPECT_EQ(v, -999.0);  // both ends null
    for (double v : spanPoints(1)) EXPECT_EQ(v, 10.0);    // start null: the end's level throughout
    std::vector<double> rising = spanPoints(2);
    // Between levels 10 and 20 the span rises strictly.
    for (size_t k = 1; k < rising.size(); ++k) EXPECT_GT(rising[k], rising[k - 1]);
    EXPECT_EQ(rising.front(), 10.0);
    // The final output point is vertex 4 itself, with its null level, so the loop stops before it.
    for (int k = s.starts[3]; k < s.out.length() - 1; ++k) EXPECT_EQ(s.out[k].z, 20.0);  // end null
  }
}

// Discrete curvature at the middle of three points.
double curvature(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
  double ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y),
         ca = std::hypot(a.x - c.x, a.y - c.y);
  // cross is twice the triangle's area, so 2·cross / (ab·bc·ca) equals 1 / circumradius.
  double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return std::fabs(2.0 * cross / (ab * bc * ca));
}

TEST(Smoothing, CubicEndsAreNatural) {
  // Chord 15 on radius 30.
  Points pts = onCircle({0, 0, 0}, 30.0, 15.0, 5, false);
  Smoothed s = smoothMapped(pts, -0.001);
  checkMapping(pts, s);
  // First span: no curvature at its outer end, more towards the second vertex. Last span: the mirror.
  int a = s.starts[0], b = s.starts[1];
  ASSERT_GE(b - a, 4);
  // Curvature near the outer end must be lower than near the second vertex.
  EXPECT_LT(curvature(s.out[a], s.out[a + 1], s.out[a + 2]), curvature(s.out[b - 2], s.out[b - 1], s.out[b]));
  int c = s.starts[3], d = s.starts[4];
  ASSERT_GE(d - c, 4);
  EXPECT_LT(curvature(s.out[d - 2], s.out[d - 1], s.out[d]), curvature(s.out[c], s.out[c + 1], s.out[c + 2]));
}

TEST(Smoothing, TangentExactlyNorthSteersTheCurve) {
  // Vertex 1 sits on a run heading exactly north (bearing 0): the cubic leaving it must leave northwards,
  // not as a natural end.
  Points pts{{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {8, 30, 0}, {20, 36, 0}};
  Smoothed s = smoothMapped(pts, -0.001);
  checkMapping(pts, s);
  ASSERT_GT(s.starts[2] - s.starts[1], 2);
  const AcGePoint3d& v = s.out[s.starts[1]];
  const AcGePoint3d& next = s.out[s.starts[1] + 1];
  // atan2(dx, dy) is the bearing from north, and it must be within 0.02 rad.
  EXPECT_LT(std::fabs(std::atan2(next.x - v.x, next.y - v.y)), 0.02);
  // In arc mode the bearings either side of north (0 and just under a full turn) count as one direction.
  Points wrap{{0, 0, 0}, {-0.001, 10, 0}, {0, 20, 0}, {0.001, 30, 0}, {0, 40, 0}};
  Smoothed a = smoothMapped(wrap, 0.01);
  checkMapping(wrap, a);
  for (const auto& p : a.out) EXPECT_LT(std::fabs(p.x), 0.01);
}

TEST(Smoothing, DegenerateRuns) {
  struct Case {
    const char* name;
    Points pts;
    int outLength;
  } cases[] = {
      {"oneVertex", {{1, 2, 3}}, 1},
      {"allRepeated", Points(5, AcGePoint3d(1e6, 1e6, 7)), 1},
      {"twoDistinct", {{0, 0, 0}, {0, 0, 0}, {5, 5, 0}, {5, 5, 0}}, 2},
      {"backAndForth", {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, -1},
      {"verticalStep", {{0, 0, 0}, {0, 0, 5}, {10, 0, 5}}, 3},
      {"closeInPlan", {{0, 0, 0}, {0.0004, 0, 0}, {0.0008, 0.0001, 0}, {20, 0, 0}}, -1},
      {"northThenTurn", {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {5, 30, 0}}, -1},
  };
  // An outLength of -1 means only the mapping rules and the last point are checked. Repeated
  // points count once, so twoDistinct gives 2 and allRepeated gives 1.
  for (const auto& c : cases) {
    for (double curveFit : {0.01, -0.01}) {
      Smoothed s = smoothMapped(c.pts, curveFit);
      checkMapping(c.pts, s);
      if (c.outLength >= 0) {
        EXPECT_EQ(s.out.length(), c.outLength) << c.name << " " << curveFit;
      }
      EXPECT_TRUE(s.out.last().isEqualTo(c.pts.back())) << c.name;
      AcGePoint3dArray plain = smoothPlain(c.pts, curveFit);
      ASSERT_FALSE(plain.isEmpty());
      EXPECT_TRUE(plain.last().isEqualTo(c.pts.back())) << c.name;
    }
  }
  // The vertical step keeps both of its levels.
  Smoothed step = smoothMapped({{0, 0, 0}, {0, 0, 5}, {10, 0, 5}}, 0.01);
  // Two points at the same plan position keep their levels 0 and 5.
  EXPECT_EQ(step.out[0].z, 0.0);
  EXPECT_EQ(step.out[1].z, 5.0);
}

TEST(Smoothing, NoInputOrNoCurveFit) {
  AcGePoint3dArray out;
  out.append({1, 1, 1});
  AcArray<int> starts;
  // The outputs start non-empty to show that they are cleared.
  starts.append(9);
  // A null input empties both outputs even though the count is 3.
  smoothStringMapped(nullptr, 3, out, starts, 0.01);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_TRUE(starts.isEmpty());
  Points pts = onCircle({0, 0, 0}, 10.0, 3.0, 4, false);
  smoothStringMapped(pts.data(), 0, out, starts, 0.01);
  EXPECT_TRUE(out.isEmpty());
  // A curveFit of 0 or NaN leaves the vertices as they are: 4 points.
  for (double curveFit : {0.0, std::nan("")}) {
    Smoothed s = smoothMapped(pts, curveFit);
    ASSERT_EQ(s.out.length(), 4);
    checkMapping(pts, s);
  }
}

TEST(Smoothing, PointsThatAreNotNumbersStillEnd) {
  // With NaN and infinite coordinates the test requires only that the call returns with one entry
  // per vertex and a bounded output.
  Points bad{{0, 0, 0}, {NAN, 1, 0}, {2, INFINITY, 0}, {3, 3, NAN}, {4, 0, 0}, {5, 5, 0}};
  for (double curveFit : {0.01, -0.01}) {
    Smoothed s = smoothMapped(bad, curveFit);
    EXPECT_EQ(s.starts.length(), int(bad.size()));
    // 52 per vertex covers 51 pieces per span plus the vertex.
    EXPECT_LE(s.out.length(), 52 * int(bad.size()));
  }
}

TEST(Smoothing, ReusedOutputKeepsNothingFromTheLastRun) {
  Points big = onCircle({0, 0, 0}, 100.0, 10.0, 30, false);
  Points small = onCircle({5, 5, 0}, 20.0, 5.0, 4, true);
  Smoothed fresh = smoothMapped(small, 0.01);
  Smoothed reused = smoothMapped(big, 0.01);
  // The big run's output arrays are reused for the small run.
  smoothStringMapped(small.data(), int(small.size()), reused.out, reused.starts, 0.01);
  EXPECT_EQ(reused.out, fresh.out);
  EXPECT_EQ(reused.starts, fresh.starts);
  // Reserved for the vertex count, growing by count / 100 + 6.
  AcGePoint3dArray out;
  smoothString(big.data(), int(big.size()), out, 0.01);
  // 30 / 100 + 6 gives a grow length of 6.
  EXPECT_EQ(out.growLength(), 30 / 100 + 6);
  EXPECT_GE(out.physicalLength(), out.length());
}

TEST(Smoothing, RandomRunsStayBoundedAndMapped) {
  unsigned seed = 2024;
  // A fixed-seed linear congruential generator so that every run repeats, with the top 24 bits
  // scaled into [0, 1).
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int trial = 0; trial < 150; ++trial) {
    Points pts;
    // Odd trials start at a large x and trials not divisible by 3 at a large y. Every fifth trial
    // turns up to ±3 rad per step.
    double x = (trial % 2) ? 1e6 : 0.0, y = (trial % 3) ? 5e6 : 0.0, dir = next() * 2 * kPi;
    int n = 3 + trial % 40;
    for (int k = 0; k < n; ++k) {
      // About 15% of levels are null, 10% of vertices are repeated and 5% of steps are near zero.
      double z = (next() < 0.15) ? -999.0 : next() * 50;
      pts.emplace_back(x, y, z);
      if (next() < 0.1) pts.push_back(pts.back());
      dir += (next() - 0.5) * ((trial % 5 == 0) ? 6.0 : 1.0);
      double step = (next() < 0.05) ? 0.0005 : next() * 40;
      x += step * std::sin(dir);
      y += step * std::cos(dir);
    }
    // Both modes, each at a fine and a coarse tolerance.
    for (double curveFit : {0.005, -0.005, 0.5, -0.5}) {
      Smoothed s = smoothMapped(pts, curveFit);
      checkMapping(pts, s);
      EXPECT_LE(s.out.length(), 52 * int(pts.size()));
    }
  }
}
}  // namespace
