// Large sets of independent points with the flat rules off go in rounds along a space-filling curve: every
// point that the frame takes goes in once, the order depends only on the input, and it keeps the topology.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "kernel_support.h"

namespace {

std::set<std::pair<double, double>> planOf(const ZQTriangle& k) {
  std::set<std::pair<double, double>> plan;
  for (int i = 4; i < k.pointCount(); ++i) plan.insert({k.point(i).x, k.point(i).y});
  return plan;
}

// Points outside the frame and not-a-number positions spread through the input (the first position of some
// rounds among them) are refused; every other point is a vertex, in its place; every 17th mode takes its
// positions only.
TEST(LargePointSets, EveryPointTheFrameTakesGoesInOnce) {
  for (int flag : {ZQTriangle::kPoints, ZQTriangle::kEvery17th}) {
    ZQTriangle k;
    k.flatRuleOff = 1;
    frame(k, 0, 0, 1000, 1000);
    std::vector<TinPoint> pts = randomPoints(17, 20000, 0, 0, 1000, 1000);
    for (std::size_t i = 0; i < pts.size(); i += 97) pts[i] = i % 2 ? TinPoint{-900, 5, 0} : TinPoint{NAN, 5, 0};
    k.insertString(pts.data(), static_cast<int>(pts.size()), flag, 0);
    const std::size_t step = flag == ZQTriangle::kEvery17th ? 17 : 1;
    std::set<std::pair<double, double>> expected;
    for (std::size_t i = 0; i < pts.size(); i += step)
      if (i % 97 != 0) expected.insert({pts[i].x, pts[i].y});
    EXPECT_EQ(k.pointCount(), 4 + static_cast<int>(expected.size())) << "flag " << flag;
    EXPECT_EQ(planOf(k), expected) << "flag " << flag;
    EXPECT_TRUE(topologyOk(k, TinCheckLevel::kDelaunay)) << "flag " << flag;
  }
}

// The same input gives the same point and triangle tables, whatever else the process did before.
TEST(LargePointSets, TheOrderDependsOnlyOnTheInput) {
  const std::vector<TinPoint> pts = randomPoints(23, 5000, 0, 0, 500, 500);
  auto tables = [&pts] {
    ZQTriangle k;
    k.flatRuleOff = 1;
    frame(k, 0, 0, 500, 500, static_cast<int>(pts.size()));
    k.insertString(pts.data(), static_cast<int>(pts.size()), ZQTriangle::kPoints, 0);
    std::vector<int> out;
    for (int i = 0; i < k.pointCount(); ++i) out.push_back(static_cast<int>(std::lround(k.point(i).x * 1000)));
    for (int t = 0; t < k.triangleCount(); ++t)
      for (int e = 0; e < 3; ++e) out.insert(out.end(), {k.triangle(t).vertex[e], k.triangle(t).neighbour[e]});
    return out;
  };
  const std::vector<int> first = tables();
  std::vector<TinPoint> other = randomPoints(5, 3000, 0, 0, 500, 500);
  ZQTriangle between;
  between.flatRuleOff = 1;
  frame(between, 0, 0, 500, 500);
  between.insertString(other.data(), static_cast<int>(other.size()), ZQTriangle::kPoints, 0);
  EXPECT_EQ(tables(), first);
}

// A second large set goes in after the first, starting its walks from where the first left off.
TEST(LargePointSets, SetsInsertedOneAfterAnotherGiveTheDelaunayTriangulation) {
  ZQTriangle k;
  k.flatRuleOff = 1;
  frame(k, 0, 0, 1000, 1000);
  const std::vector<TinPoint> west = randomPoints(31, 3000, 0, 0, 400, 1000);
  const std::vector<TinPoint> all = randomPoints(32, 3000, 0, 0, 1000, 1000);
  k.insertString(west.data(), static_cast<int>(west.size()), ZQTriangle::kPoints, 0);
  k.insertString(all.data(), static_cast<int>(all.size()), ZQTriangle::kPoints, 0);
  EXPECT_EQ(k.pointCount(), 6004);
  EXPECT_TRUE(topologyOk(k, TinCheckLevel::kDelaunay));
}

}  // namespace
