// Random inputs against the invariants: after every insertion the structure holds and no edge is left that
// the flip rule would still flip.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "kernel_support.h"

namespace {

// The flips around a new point test only the edges opposite it, which holds only while the edges at it are
// the ones its insertion made. After a breakline's piece was routed through an existing vertex, that vertex
// was taken for the new point, and flips stopped short. In a frame of 0.01 the input below meets that on the
// crossing of breakline 18 with breakline 10; scaled by 1000 it takes the ordinary path.
TEST(FlipRules, FlipsFinishAfterACrossingBreaklineInASmallFrame) {
  for (double scale : {1e-3, 1.0}) {
    RecordingKernel k;
    k.flatRuleOff = 1;
    frame(k, 0, 0, 10 * scale, 10 * scale);
    auto at = [&](double x, double y, double z) { return TinPoint{x * scale, y * scale, z}; };
    const std::vector<TinPoint> first = {at(8.0789558, 2.0681772, 2.7)};
    const std::vector<TinPoint> line10 = {at(4.8549802, 3.5173547, 6.9), at(2.6046439, 4.091057, 2.4),
                                          at(8.0789558, 2.0681772, 2.7)};
    const std::vector<TinPoint> more = {at(6.4126254, 3.7601165, 6.7), at(5.0190594, 0.385198, 3.8),
                                        at(2.026625, 1.7745644, 0.7)};
    const std::vector<TinPoint> line18 = {at(4.1128639, 5.5192419, 5.8), at(1.3808897, 2.9778712, 6.9),
                                          at(6.4126254, 3.7601165, 6.7)};
    k.insertString(first.data(), 1, ZQTriangle::kPoints, 0);
    k.insertString(line10.data(), 3, ZQTriangle::kBreakline, 10);
    k.insertString(more.data(), 3, ZQTriangle::kPoints, 0);
    ASSERT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules)) << scale;
    k.insertString(line18.data(), 3, ZQTriangle::kBreakline, 18);
    EXPECT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules)) << scale;
  }
}

struct RandomCase {
  const char* name;
  double base, span;  // the box given to the frame: (base, base) to (base + span, base + span)
  int seeds, insertions;
};
class RandomInsertions : public ::testing::TestWithParam<RandomCase> {};

// Points, strings of points and breaklines at random, crossing one another, some on the frame's edges; the
// flip rules hold after every insertion.
TEST_P(RandomInsertions, KeepTheFlipRulesAfterEveryInsertion) {
  const RandomCase c = GetParam();
  for (int seed = 0; seed < c.seeds; ++seed) {
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    RecordingKernel k;
    k.flatRuleOff = seed % 2;
    frame(k, c.base, c.base, c.base + c.span, c.base + c.span);
    const double f0 = k.point(0).x, f1 = k.point(2).x;  // the frame, square here
    std::uniform_real_distribution<double> inBox(c.base, c.base + c.span), level(0, 10);
    auto randomPoint = [&] {
      TinPoint p{inBox(rng), inBox(rng), level(rng)};
      switch (rng() % 12) {  // now and then on the frame's edge
        case 0: p.x = f0; break;
        case 1: p.y = f1; break;
        default: break;
      }
      return p;
    };
    for (int op = 0; op < c.insertions; ++op) {
      const bool line = rng() % 2;
      std::vector<TinPoint> pts(line ? 2 + rng() % 4 : 1 + rng() % 6);
      for (TinPoint& p : pts) p = randomPoint();
      k.insertString(pts.data(), static_cast<int>(pts.size()), line ? ZQTriangle::kBreakline : ZQTriangle::kPoints,
                     line ? op + 1 : 0);
      const TinCheckResult r = checkTinTopology(k, TinCheckLevel::kFlipRules);
      if (!r.ok) {
        ADD_FAILURE() << r.problem << ": seed " << seed << " insertion " << op << " flatRuleOff " << k.flatRuleOff;
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, RandomInsertions,
                         ::testing::Values(RandomCase{"span_0_01", 0, 0.01, 200, 40},
                                           RandomCase{"span_0_01_near_1e6", 1e6, 0.01, 200, 40},
                                           RandomCase{"span_10", 0, 10, 60, 12},
                                           RandomCase{"span_1000_near_1e6", 1e6, 1000, 60, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
