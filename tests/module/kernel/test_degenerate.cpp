// Degenerate input never corrupts the topology and never loops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CaseNames.h"
#include "kernel_support.h"

namespace {

// One named input: insert runs on a kernel already framed with these extents, and may check counts
// of its own.
struct DegenerateCase {
  const char* name;
  double x0, y0, x1, y1;  // extents given to the frame
  std::function<void(RecordingKernel&)> insert;
};

// Builds an n by n grid, x varying in the outer loop and y in the inner, all at level z;
// gridPoints(0, 0, 1, 11, 0) gives the 121 points from (0, 0) to (10, 10).
std::vector<TinPoint> gridPoints(double x0, double y0, double step, int n, double z) {
  std::vector<TinPoint> pts;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) pts.push_back({x0 + i * step, y0 + j * step, z});
  return pts;
}

// Independent points always go in with id 0; breaklines take the id the case gives.
void insertPoints(RecordingKernel& k, const std::vector<TinPoint>& pts) {
  k.insertString(pts.data(), static_cast<int>(pts.size()), ZQTriangle::kPoints, 0);
}
void insertLine(RecordingKernel& k, const std::vector<TinPoint>& pts, int id) {
  k.insertString(pts.data(), static_cast<int>(pts.size()), ZQTriangle::kBreakline, id);
}

class Degenerate : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(Degenerate, KeepsAValidTriangulation) {
  // Each case runs twice on a fresh kernel, once with the flat rule on and once with it off, and
  // must leave a valid structure and an eOk status both times.
  for (int flatOff : {0, 1}) {
    RecordingKernel k;
    k.flatRuleOff = flatOff;
    const DegenerateCase& c = GetParam();
    frame(k, c.x0, c.y0, c.x1, c.y1);
    c.insert(k);
    TinCheckResult r = checkTinTopology(k, TinCheckLevel::kStructure);
    EXPECT_TRUE(r.ok) << r.problem << " flatRuleOff " << flatOff;
    EXPECT_EQ(k.status(), Acad::eOk);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Degenerate,
    ::testing::Values(DegenerateCase{"duplicates", 0, 0, 10, 10,
                                     [](RecordingKernel& k) {
                                       auto pts = randomPoints(1, 50, 0, 0, 10, 10);
                                       auto twice = pts;
                                       twice.insert(twice.end(), pts.begin(), pts.end());
                                       insertPoints(k, twice);
                                       // 54 is the 4 frame vertices plus 50: every second copy
                                       // lands on the vertex of its first.
                                       EXPECT_EQ(k.pointCount(), 54);
                                       insertLine(k, pts, 3);  // a breakline over vertices that all exist
                                       // The breakline must not make the count fall below 54.
                                       EXPECT_EQ(k.pointCount() >= 54, true);
                                     }},
                      DegenerateCase{"collinear", 0, 0, 100, 0,
                                     [](RecordingKernel& k) {
                                       std::vector<TinPoint> pts;
                                       // Since 101 is prime, i * 37 % 101 visits each x from 0 to
                                       // 100 once in a scrambled order: i = 1 gives 37, i = 2
                                       // gives 74, i = 3 gives 10.
                                       for (int i = 0; i <= 100; ++i) pts.push_back({(i * 37 % 101) * 1.0, 0, 1});
                                       insertPoints(k, pts);
                                       // 105 is the 4 frame vertices plus 101 points, although the
                                       // extents have no height.
                                       EXPECT_EQ(k.pointCount(), 105);
                                       insertLine(k, {{0, 0, 1}, {100, 0, 1}}, 2);  // along all of them
                                       EXPECT_TRUE(segmentEnforced(k, {0, 0, 0}, {100, 0, 0}, 2));
                                     }},
                      DegenerateCase{"collinear breakline", 0, 0, 100, 100,
                                     [](RecordingKernel& k) {
                                       std::vector<TinPoint> pts;
                                       // 51 points from (0, 0) to (100, 100) in steps of 2 along y
                                       // = x, so every vertex of the breakline is collinear with
                                       // all the others.
                                       for (int i = 0; i <= 50; ++i) pts.push_back({2.0 * i, 2.0 * i, 1});
                                       insertLine(k, pts, 2);
                                     }},
                      DegenerateCase{"cocircular grid", 0, 0, 10, 10,
                                     [](RecordingKernel& k) {
                                       // Every unit square of this integer grid has its four
                                       // corners on one circle, so each square can be split either
                                       // way.
                                       insertPoints(k, gridPoints(0, 0, 1, 11, 0));
                                       EXPECT_EQ(k.pointCount(), 4 + 121);
                                       // The first segment runs along y = x through grid vertices
                                       // (1, 1) to (9, 9); the last runs along x + y = 10 through
                                       // (1, 9) to (9, 1) and crosses the first at the grid vertex
                                       // (5, 5).
                                       insertLine(k, {{0.5, 0.5, 0}, {9.5, 9.5, 0}, {0.5, 9.5, 0}, {9.5, 0.5, 0}}, 5);
                                     }},
                      DegenerateCase{"on the frame", 0, 0, 10, 10,
                                     [](RecordingKernel& k) {
                                       insertPoints(k, {{-500, 0, 1},
                                                        {5, -500, 1},
                                                        {510, 510, 1},
                                                        {-500, -500, 1},
                                                        {0, 510, 1},
                                                        {5, 5, 1},
                                                        {-500, 3, 1},
                                                        {510, 7, 2}});
                                       // The breakline at y = 100 runs the full width, from x =
                                       // -500 to x = 510.
                                       insertLine(k, {{-500, 100, 0}, {510, 100, 0}}, 3);
                                     }},
                      DegenerateCase{"far coordinates, small spans", 1e6, 2e6, 1e6 + 3, 2e6 + 3,
                                     [](RecordingKernel& k) {
                                       // The extents are only 3 units wide near (1e6, 2e6), so
                                       // coordinates differ only in their lowest digits.
                                       auto pts = randomPoints(9, 300, 1e6, 2e6, 1e6 + 3, 2e6 + 3);
                                       insertPoints(k, pts);
                                       // 13 points at steps of 0.25 cover exactly 0 to 3, the
                                       // whole extent, at level 1 among the random points.
                                       insertPoints(k, gridPoints(1e6, 2e6, 0.25, 13, 1));
                                       // 30 random points joined as one breakline cross one
                                       // another and the earlier points.
                                       insertLine(k, randomPoints(10, 30, 1e6, 2e6, 1e6 + 3, 2e6 + 3), 7);
                                     }},
                      DegenerateCase{"crossing breaklines", 0, 0, 100, 100,
                                     [](RecordingKernel& k) {
                                       for (int i = 0; i < 10; ++i)
                                         insertLine(k, {{i * 10.0 + 5, 0, 0}, {i * 10.0 + 5, 100, 0}}, 1 + i);
                                       for (int i = 0; i < 10; ++i)
                                         insertLine(k, {{0, i * 10.0 + 5, 1}, {100, i * 10.0 + 5, 1}}, 20 + i);
                                       // 10 vertical times 10 horizontal lines give the 100
                                       // crossings.
                                       EXPECT_EQ(k.crossings.size(), 100u);
                                       // y = x passes exactly through the ten crossings (5, 5) to
                                       // (95, 95).
                                       insertLine(k, {{0, 0, 0}, {100, 100, 0}}, 40);  // through the crossings
                                     }},
                      DegenerateCase{"breakline along breakline", 0, 0, 100, 100,
                                     [](RecordingKernel& k) {
                                       insertLine(k, {{10, 10, 0}, {90, 10, 0}}, 1);
                                       insertLine(k, {{0, 10, 0}, {100, 10.0002, 0}}, 2);
                                       insertLine(k, {{50, 0, 0}, {50, 10, 0}, {50, 10, 0}, {50, 20, 0}}, 3);
                                     }},
                      DegenerateCase{"tiny segments", 0, 0, 1, 1,
                                     [](RecordingKernel& k) {
                                       std::vector<TinPoint> pts;
                                       for (int i = 0; i < 200; ++i)
                                         pts.push_back({0.5 + 0.0004 * std::sin(i), 0.5 + 0.0004 * i, 0});
                                       insertLine(k, pts, 4);
                                     }},
                      DegenerateCase{"everything outside", 0, 0, 1, 1,
                                     [](RecordingKernel& k) {
                                       // For extents of (0, 0) to (1, 1) these ends lie off the
                                       // frame, and the NaN and infinite positions are refused
                                       // too, so no vertex is added.
                                       insertLine(k, {{-1000, 0, 0}, {2000, 0, 0}, {NAN, 1, 0}, {0.5, INFINITY, 0}}, 4);
                                       EXPECT_EQ(k.pointCount(), 4);
                                       // Only (0.5, 0.5) and (0.7, 0.5) are taken, giving 6, even
                                       // though the segments joining them pass through points off
                                       // the frame.
                                       insertLine(k, {{-1000, 0, 0}, {0.5, 0.5, 0}, {2000, 0, 0}, {0.7, 0.5, 0}}, 4);
                                       EXPECT_EQ(k.pointCount(), 6);
                                     }}),
    zqtest::caseNames);

TEST(DegenerateInput, EveryInsertionOfDuplicatesAndGridsChecked) {
  RecordingKernel k;
  frame(k, 0, 0, 4, 4);
  auto grid = gridPoints(0, 0, 0.5, 9, 0);
  auto noisy = grid;
  // Each point of the copy is moved 0.0003 in x and raised to level 1.
  for (auto& p : noisy) p.x += 0.0003, p.z = 1;  // within the snap distance of each grid point
  grid.insert(grid.end(), noisy.begin(), noisy.end());
  insertCheckingEach(k, grid, TinCheckLevel::kFlipRules);
  // 85 is 4 frame vertices plus the 81 grid points: every moved copy snaps onto its grid point.
  EXPECT_EQ(k.pointCount(), 4 + 81);
  // Each of the 81 snaps joins two different levels, 0 and 1, so each records one conflict.
  EXPECT_EQ(k.conflicts.size(), 81u);
}

TEST(DegenerateInput, NoInsertionBeforeTheFrame) {
  ZQTriangle k;
  const TinPoint p{1, 1, 1};
  // Without a frame neither call may add a vertex or a triangle, the second one not even with a
  // null array and a count of 5.
  k.insertString(&p, 1, ZQTriangle::kPoints, 0);
  k.insertString(nullptr, 5, ZQTriangle::kBreakline, 0);
  EXPECT_EQ(k.pointCount(), 0);
  EXPECT_EQ(k.triangleCount(), 0);
}

}  // namespace

namespace {

// Random strings on an integer grid (collinear and cocircular everywhere, breaklines through vertices and along
// edges) and dense strings far from the origin: the structure holds after every string and every breakline
// is enforced.
TEST(DegenerateInput, RandomDegenerateStrings) {
  for (int run = 0; run < 120; ++run) {
    // Seeding with the run number makes every run reproducible on its own.
    std::mt19937 rng(run);
    const bool dense = run % 2 == 1;
    // Odd runs are dense near 1e6 with a span of 5; even runs use integer coordinates with a span
    // of 3 + run % 17, from 3 to 19.
    const double base = dense ? 1e6 : 0, span = dense ? 5 : 3 + run % 17;
    std::uniform_real_distribution<double> ur(0, span);
    // The integer distribution includes span itself, so points also fall on the far edges of the
    // extents.
    std::uniform_int_distribution<int> ui(0, static_cast<int>(span));
    RecordingKernel k;
    // The flat rule changes every two runs, so runs 0 to 3 give sparse on, dense on, sparse off,
    // dense off.
    k.flatRuleOff = (run / 2) % 2;
    frame(k, base, base, base + span, base + span);
    for (int op = 0; op < (dense ? 16 : 10); ++op) {
      std::vector<TinPoint> pts(1 + rng() % (dense ? 30 : 12));
      for (auto& p : pts)
        p = dense ? TinPoint{base + ur(rng), base + ur(rng), double(rng() % 3)}
                  : TinPoint{double(ui(rng)), double(ui(rng)), double(rng() % 3)};
      const bool line = rng() % 2;
      k.insertString(pts.data(), static_cast<int>(pts.size()), line ? ZQTriangle::kBreakline : ZQTriangle::kPoints,
                     line ? op + 1 : 0);
      ASSERT_TRUE(topologyOk(k)) << "run " << run << " string " << op;
      for (const TinPoint& p : pts) {
        bool kept = false;
        // Scans the vertices from the newest down to index 4, skipping the frame, for one within a
        // plan distance of 0.002 (squared, 4e-6).
        for (int v = k.pointCount() - 1; v >= 4 && !kept; --v) {
          const double dx = k.point(v).x - p.x, dy = k.point(v).y - p.y;
          kept = dx * dx + dy * dy < 4e-6;
        }
        ASSERT_TRUE(kept) << "a point was lost: run " << run << " string " << op;
      }
    }
    EXPECT_EQ(k.notEnforced, 0) << "run " << run;
    // The flip rules are checked only on runs with the flat rule off.
    if (k.flatRuleOff) {
      EXPECT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules)) << "run " << run;
    }
  }
}

}  // namespace
