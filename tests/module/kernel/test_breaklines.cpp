// Breaklines: enforced segments, crossings, passing through vertices, polygons.
#include <gtest/gtest.h>

#include <cmath>

#include "CaseNames.h"
#include "kernel_support.h"

namespace {

constexpr int kFill = 'F' | ('I' << 8) | ('L' << 16) | ('L' << 24);

// A simple polygon: a star-shaped outline with random radii, closed by repeating the first point.
std::vector<TinPoint> starPolygon(std::uint32_t seed, int n, double cx, double cy, double r) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ur(0.3 * r, r), uz(0, 5);
  std::vector<TinPoint> poly;
  for (int i = 0; i < n; ++i) {
    double a = -2 * M_PI * i / n;  // clockwise
    double rr = ur(rng);
    poly.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a), uz(rng)});
  }
  return poly;
}

// A comb: a strongly non-convex simple polygon.
std::vector<TinPoint> comb(int teeth) {
  std::vector<TinPoint> poly = {{0, 0, 0}};
  for (int i = 0; i < teeth; ++i) {
    poly.push_back({i * 10.0 + 2, 40, 1});
    poly.push_back({i * 10.0 + 6, 40, 1});
    poly.push_back({i * 10.0 + 7, 5, 0});
    poly.push_back({i * 10.0 + 9, 5, 0});
  }
  poly.push_back({teeth * 10.0, 0, 0});
  return poly;
}

struct PolygonCase {
  const char* name;
  std::vector<TinPoint> polygon;
  int flatOff;
};
class PolygonBreakline : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonBreakline, ClosedOutlineGivesNMinusTwoTrianglesInside) {
  const PolygonCase& c = GetParam();
  std::vector<TinPoint> closed = c.polygon;
  closed.push_back(closed.front());
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const TinPoint& p : c.polygon) {
    x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
  }
  RecordingKernel k;
  k.flatRuleOff = c.flatOff;
  frame(k, x0, y0, x1, y1, static_cast<int>(closed.size()));
  k.insertString(closed.data(), static_cast<int>(closed.size()), ZQTriangle::kBreakline, kFill);
  ASSERT_TRUE(topologyOk(k, c.flatOff ? TinCheckLevel::kDelaunay : TinCheckLevel::kFlipRules));
  const int n = static_cast<int>(c.polygon.size());
  EXPECT_EQ(k.pointCount(), n + 4);  // no new vertex
  EXPECT_EQ(trianglesInside(k, c.polygon), n - 2);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(segmentEnforced(k, closed[i], closed[i + 1], kFill)) << "segment " << i;
  EXPECT_EQ(k.notEnforced, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PolygonBreakline,
                         ::testing::Values(PolygonCase{"square", {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, 1},
                                           PolygonCase{"star12", starPolygon(1, 12, 50, 50, 40), 1},
                                           PolygonCase{"star200", starPolygon(2, 200, 0, 0, 1000), 1},
                                           PolygonCase{"star200flat", starPolygon(3, 200, 0, 0, 1000), 0},
                                           PolygonCase{"comb", comb(12), 1}, PolygonCase{"combflat", comb(12), 0},
                                           PolygonCase{"far", starPolygon(4, 60, 1e6, 2e6, 30), 1}),
                         zqtest::caseNames);

TEST(Breaklines, RandomPolylinesOverRandomPointsAreEnforced) {
  for (int flatOff : {0, 1}) {
    RecordingKernel k;
    k.flatRuleOff = flatOff;
    frame(k, 0, 0, 1000, 1000, 600);
    auto pts = randomPoints(21, 400, 0, 0, 1000, 1000);
    k.insertString(pts.data(), 400, ZQTriangle::kPoints, 0);
    // Ten polylines of random segments, checked after each one.
    for (int s = 0; s < 10; ++s) {
      auto line = randomPoints(100 + s, 12, 0, 0, 1000, 1000);
      k.insertString(line.data(), 12, ZQTriangle::kBreakline, s + 1);
      ASSERT_TRUE(topologyOk(k, flatOff ? TinCheckLevel::kDelaunay : TinCheckLevel::kFlipRules)) << s;
    }
    EXPECT_EQ(k.notEnforced, 0);
    // Later polylines cross earlier ones; every segment of the last one is whole.
    auto last = randomPoints(109, 12, 0, 0, 1000, 1000);
    for (int i = 0; i + 1 < 12; ++i) EXPECT_TRUE(segmentEnforced(k, last[i], last[i + 1], 10)) << i;
    EXPECT_GT(k.crossings.size(), 20u);
  }
}

TEST(Breaklines, CrossingGetsAVertexWithTheLevelAlongTheNewSegment) {
  struct Case {
    double za, zb;    // levels of the new segment's ends
    double expected;  // level of the crossing vertex
  };
  for (const Case c : {Case{0, 10, 2.5}, Case{4, 4, 4}, Case{-999, 10, -999}, Case{0.0004, 0.0004, 0}}) {
    RecordingKernel k2;
    frame(k2, 0, 0, 100, 100);
    const std::vector<TinPoint> first = {{50, 0, 7}, {50, 100, 7}};
    k2.insertString(first.data(), 2, ZQTriangle::kBreakline, 1);
    const std::vector<TinPoint> seg = {{40, 20, c.za}, {80, 20, c.zb}};  // crosses x = 50 a quarter along
    k2.insertString(seg.data(), 2, ZQTriangle::kBreakline, 2);
    ASSERT_TRUE(topologyOk(k2));
    const int x = vertexAt(k2, 50, 20);
    ASSERT_GE(x, 0);
    EXPECT_NEAR(k2.point(x).z, c.expected, 1e-9);
    ASSERT_EQ(k2.crossings.size(), 1u);
    EXPECT_EQ(k2.crossings[0].id, 2);
    EXPECT_EQ(k2.crossings[0].crossedId, 1);
    EXPECT_TRUE(segmentEnforced(k2, {50, 0, 0}, {50, 100, 0}, 1));
    EXPECT_TRUE(segmentEnforced(k2, seg[0], seg[1], 2));
  }
}

TEST(Breaklines, SegmentThroughAnExistingVertexIsSplitThere) {
  for (double off : {0.0, 0.0008}) {
    RecordingKernel k;
    k.flatRuleOff = 1;
    frame(k, 0, 0, 100, 100);
    const std::vector<TinPoint> pts = {{50, 50 + off, 3}, {30, 40, 0}, {70, 60, 0}, {40, 60, 0}, {60, 40, 0}};
    k.insertString(pts.data(), 5, ZQTriangle::kPoints, 0);
    const std::vector<TinPoint> line = {{10, 50, 1}, {90, 50, 1}};
    k.insertString(line.data(), 2, ZQTriangle::kBreakline, 4);
    ASSERT_TRUE(topologyOk(k, TinCheckLevel::kDelaunay));
    const int a = vertexAt(k, 10, 50), m = vertexAt(k, 50, 50 + off), b = vertexAt(k, 90, 50);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(edgeConstraint(k, a, m) == 4 || edgeConstraint(k, m, a) == 4, true) << off;
    EXPECT_EQ(edgeConstraint(k, m, b) == 4 || edgeConstraint(k, b, m) == 4, true) << off;
    EXPECT_EQ(k.pointCount(), 4 + 7);
  }
}

// The segment's end is a vertex of two triangles next to the last triangle the segment crosses; the channel
// must end in the one the segment enters, whichever of the two comes first around that triangle.
TEST(Breaklines, ChannelEndsInTheTriangleTheSegmentEnters) {
  for (double bx : {0.3, -0.3}) {
    RecordingKernel k;
    k.flatRuleOff = 1;
    frame(k, -5, -5, 5, 5);
    const std::vector<TinPoint> pts = {{-1, 0, 0}, {1, 0, 0}, {bx, 1, 0}, {0, 3, 0}, {0, -3, 0}};
    k.insertString(pts.data(), 5, ZQTriangle::kPoints, 0);
    const std::vector<TinPoint> line = {{0, -3, 0}, {0, 3, 0}};
    k.insertString(line.data(), 2, ZQTriangle::kBreakline, 8);
    EXPECT_TRUE(topologyOk(k, TinCheckLevel::kDelaunay)) << bx;
    EXPECT_EQ(k.notEnforced, 0) << bx;
    EXPECT_TRUE(segmentEnforced(k, line[0], line[1], 8)) << bx;
  }
}

TEST(Breaklines, TypicalFillUse) {
  // Construct, reserve, frame the boundary's extents, insert it as one breakline, read the triangles back.
  const std::vector<TinPoint> boundary = {{0, 0, 0},   {0, 30, 0}, {10, 30, 0}, {10, 10, 0},
                                          {30, 10, 0}, {30, 0, 0}, {0, 0, 0}};
  ZQTriangle k;
  k.reserve(static_cast<int>(boundary.size()));
  frame(k, 0, 0, 30, 30);
  k.insertString(boundary.data(), static_cast<int>(boundary.size()), ZQTriangle::kBreakline, kFill);
  ASSERT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules));
  // The triangles without a frame corner that lie inside the boundary cover it: four of them, area 500.
  std::vector<TinPoint> outline(boundary.begin(), boundary.end() - 1);
  EXPECT_EQ(trianglesInside(k, outline), 4);
  for (std::size_t i = 0; i + 1 < boundary.size(); ++i)
    EXPECT_TRUE(segmentEnforced(k, boundary[i], boundary[i + 1], kFill)) << i;
}

}  // namespace

namespace {

// A breakline that starts on the frame's edge, between two points already on that edge, is enforced like any
// other. (Points on the frame's edge went in as flat triangles along it, which no flip can remove; the
// breakline's first vertex then lay in flat triangles only, and no channel led out of them.)
TEST(Breaklines, BreaklineStartingOnAFrameEdgeIsEnforced) {
  struct Case {
    const char* name;
    bool framePoints;  // (-500, -300) and (-500, 150) on the frame's left edge first
    bool reversed;     // the segment drawn towards the frame edge
  };
  for (const Case c : {Case{"from the edge", true, false}, Case{"towards the edge", true, true},
                       Case{"alone on the edge", false, false}}) {
    RecordingKernel k;
    frame(k, 0, 0, 100, 100);  // left edge x = -500
    if (c.framePoints) {
      const std::vector<TinPoint> pts = {{-500, -300, 1}, {-500, 150, 1}};
      k.insertString(pts.data(), 2, ZQTriangle::kPoints, 0);
    }
    std::vector<TinPoint> line = {{-500, 25, 1}, {38, 10, 2}};
    if (c.reversed) std::swap(line[0], line[1]);
    k.insertString(line.data(), 2, ZQTriangle::kBreakline, 12);
    ASSERT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules)) << c.name;
    const int a = vertexAt(k, -500, 25), b = vertexAt(k, 38, 10);
    ASSERT_GE(a, 0) << c.name;
    ASSERT_GE(b, 0) << c.name;
    EXPECT_EQ(std::max(edgeConstraint(k, a, b), edgeConstraint(k, b, a)), 12) << c.name;
    EXPECT_EQ(k.notEnforced, 0) << c.name;
  }
}

}  // namespace
