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

// A large set goes in around breaklines already there: its flips never cross them, and points on their
// vertices and edges (taken as vertices and as edge splits, outside the flips around a new point) mix with
// the rest.
TEST(LargePointSets, PointsAmongBreaklinesKeepThemAndTheFlipRules) {
  ZQTriangle k;
  k.flatRuleOff = 1;
  frame(k, 0, 0, 1000, 1000, 21000);  // reserved at once: the triangles are one region, as for large inputs
  std::vector<std::vector<TinPoint>> lines;
  for (int row = 0; row < 12; ++row) {
    std::vector<TinPoint> line;
    for (int i = 0; i <= 40; ++i) line.push_back({20.0 + i * 24, 40.0 + row * 80 + (i % 2 ? 15 : 0), 1.0 * row});
    lines.push_back(line);
    k.insertString(line.data(), static_cast<int>(line.size()), ZQTriangle::kBreakline, row + 1);
  }
  std::vector<TinPoint> pts = randomPoints(41, 20000, 0, 0, 1000, 1000);
  for (std::size_t i = 0; i < 400; ++i) {
    const std::vector<TinPoint>& line = lines[i % lines.size()];
    const TinPoint& a = line[i % 40];
    const TinPoint& b = line[i % 40 + 1];
    pts[i * 50] = i % 2 ? a : TinPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, a.z};  // a vertex, or an edge's middle
  }
  k.insertString(pts.data(), static_cast<int>(pts.size()), ZQTriangle::kPoints, 0);
  ASSERT_EQ(k.status(), Acad::eOk);
  EXPECT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules));
  for (std::size_t row = 0; row < lines.size(); ++row)
    for (std::size_t i = 0; i + 1 < lines[row].size(); ++i)
      EXPECT_TRUE(segmentEnforced(k, lines[row][i], lines[row][i + 1], static_cast<int>(row) + 1))
          << "row " << row << " segment " << i;
}

}  // namespace
