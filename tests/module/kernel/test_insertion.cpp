// Inserting independent points: location, snapping, the flip rules and the insertion modes.
#include <gtest/gtest.h>

#include <cmath>

#include "CaseNames.h"
#include "kernel_support.h"

namespace {

struct SnapCase {
  double dx, dy, dz;
  bool inserted;
  bool conflict;
};
class PointOnVertex : public ::testing::TestWithParam<SnapCase> {};

TEST_P(PointOnVertex, SnapsWithinAThousandthAndKeepsTheVertexLevel) {
  RecordingKernel k;
  frame(k, 0, 0, 100, 100);
  const TinPoint first{50, 50, 5};
  k.insertString(&first, 1, ZQTriangle::kPoints, 0);
  const SnapCase c = GetParam();
  const TinPoint second{50 + c.dx, 50 + c.dy, 5 + c.dz};
  k.insertString(&second, 1, ZQTriangle::kPoints, 9);
  EXPECT_EQ(k.pointCount(), c.inserted ? 6 : 5);
  EXPECT_EQ(k.point(4).z, 5);
  ASSERT_EQ(k.conflicts.size(), c.conflict ? 1u : 0u);
  if (c.conflict) {
    EXPECT_EQ(k.conflicts[0].z, 5 + c.dz);
    EXPECT_EQ(k.conflicts[0].vertexZ, 5);
    EXPECT_EQ(k.conflicts[0].id, 9);
  }
  EXPECT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules));
}

const char* caseName(const SnapCase& c) {
  return c.inserted ? "inserted" : c.conflict ? "snappedWithHeightConflict" : "snapped";
}

INSTANTIATE_TEST_SUITE_P(Cases, PointOnVertex,
                         ::testing::Values(SnapCase{0, 0, 0, false, false},
                                           SnapCase{0.0009, -0.0009, 0.0005, false, false},
                                           SnapCase{0.0009, 0, 0.002, false, true}, SnapCase{0, 0, -1, false, true},
                                           SnapCase{0.0011, 0, 3, true, false}, SnapCase{0, 0.002, 0, true, false}),
                         zqtest::caseNames);

TEST(PointInsertion, RandomPointsKeepTheTopologyAfterEveryInsertion) {
  for (int flatOff : {0, 1}) {
    ZQTriangle k;
    k.flatRuleOff = flatOff;
    frame(k, 0, 0, 1000, 1000, 300);
    auto pts = randomPoints(11, 300, 0, 0, 1000, 1000);
    insertCheckingEach(k, pts, flatOff ? TinCheckLevel::kDelaunay : TinCheckLevel::kFlipRules);
    EXPECT_EQ(k.pointCount(), 304);
    EXPECT_EQ(k.triangleCount(), 2 * 304 - 4 - 2);
  }
}

TEST(PointInsertion, EveryInsertionPathGivesTheDelaunayTriangulation) {
  // Points on edges, near edges and inside triangles, inserted as one string.
  ZQTriangle k;
  k.flatRuleOff = 1;
  frame(k, 0, 0, 10, 10);
  std::vector<TinPoint> pts = {{0, 0, 0},     {10, 0, 0}, {10, 10, 0},    {0, 10, 0},        {5, 5, 1},
                               {2.5, 2.5, 0}, {5, 0, 0},  {5, 0.0001, 0}, {7.5, 2.50002, 2}, {3, 7, 1}};
  k.insertString(pts.data(), static_cast<int>(pts.size()), ZQTriangle::kPoints, 0);
  EXPECT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules));
  EXPECT_EQ(k.pointCount(), 4 + 9);  // (5, 0.0001) snaps onto (5, 0)
}

// A point that lies exactly on an edge goes in with the coordinates it was given: (9, 0) on the edge from
// (8, 1) to the frame corner (509, -500), whose foot of the perpendicular rounds to (9, 1.1e-16).
TEST(PointInsertion, PointExactlyOnAnEdgeKeepsItsCoordinates) {
  const struct {
    const char* name;
    int flag;
  } modes[] = {{"independent_points", ZQTriangle::kPoints}, {"breakline", ZQTriangle::kBreakline}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    ZQTriangle k;
    frame(k, 0, 0, 9, 9);
    const TinPoint pts[] = {{8, 1, 2}, {9, 0, 3}};
    k.insertString(pts, 2, mode.flag, 4);
    ASSERT_EQ(k.pointCount(), 6);
    EXPECT_EQ(k.point(5).x, 9);
    EXPECT_EQ(k.point(5).y, 0);
    EXPECT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules));
  }
}

TEST(PointInsertion, EverySeventeenthModeTakesPositions1_18_35) {
  ZQTriangle k;
  frame(k, 0, 0, 100, 100);
  auto pts = randomPoints(5, 40, 0, 0, 100, 100);
  k.insertString(pts.data(), 40, ZQTriangle::kEvery17th, 0);
  ASSERT_EQ(k.pointCount(), 7);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(k.point(4 + i).x, pts[17 * i].x);
    EXPECT_EQ(k.point(4 + i).y, pts[17 * i].y);
  }
  EXPECT_EQ(k.inputIndex, 35);
}

TEST(PointInsertion, SinglePointIsNeverABreakline) {
  ZQTriangle k;
  frame(k, 0, 0, 100, 100);
  const TinPoint p{10, 10, 0};
  k.insertString(&p, 1, ZQTriangle::kBreakline, 5);
  EXPECT_EQ(k.pointCount(), 5);
  for (int t = 0; t < k.triangleCount(); ++t)
    for (int c : k.triangle(t).constraint) EXPECT_EQ(c, 0);
}

TEST(PointInsertion, PointsOutsideTheFrameAreRefused) {
  ZQTriangle k;
  frame(k, 0, 0, 100, 100);
  const std::vector<TinPoint> pts = {{-700, 0, 0}, {50, 50, 0}, {0, 1e9, 0}, {NAN, 0, 0}, {20, 20, 0}};
  k.insertString(pts.data(), 5, ZQTriangle::kPoints, 0);
  EXPECT_EQ(k.pointCount(), 6);
  EXPECT_TRUE(topologyOk(k));
}

// Eight points at level 50 around (0, 5), so that the four points of a flip test meet away from the frame.
std::vector<TinPoint> ringAround() {
  std::vector<TinPoint> ring;
  for (int i = 0; i < 8; ++i) ring.push_back({30 * std::cos(i * 0.785398), 5 + 30 * std::sin(i * 0.785398), 50});
  return ring;
}

// Two triangles (PT, S0, S1) and (PN, S1, S0), PN inside the circle of the first: PT, PN and S0 at one level,
// S1 higher. The angle rule asks for the flip; the flat rule refuses it, since it would make (PT, PN, S0) flat.
TEST(FlipRules, FlatRuleKeepsAnEdgeWhoseFlipWouldMakeAFlatTriangle) {
  const TinPoint s0{0, 0, 0}, s1{0, 10, 5}, pT{-3, 5, 0}, pN{2, 5, 0.0004};
  for (int flatOff : {0, 1}) {
    ZQTriangle k;
    k.flatRuleOff = flatOff;
    frame(k, -40, -40, 40, 40);
    std::vector<TinPoint> pts = ringAround();
    pts.insert(pts.end(), {s0, s1, pT, pN});
    k.insertString(pts.data(), 12, ZQTriangle::kPoints, 0);
    ASSERT_EQ(k.pointCount(), 16);
    const bool kept = edgeConstraint(k, 12, 13) >= 0 || edgeConstraint(k, 13, 12) >= 0;
    const bool flipped = edgeConstraint(k, 14, 15) >= 0 || edgeConstraint(k, 15, 14) >= 0;
    EXPECT_EQ(kept, flatOff == 0) << flatOff;
    EXPECT_EQ(flipped, flatOff == 1) << flatOff;
    EXPECT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules));
  }
}

// A flat triangle is flipped away even when the angle rule does not ask for it.
TEST(FlipRules, FlatTriangleIsFlippedAwayWhenTheFlatRuleIsOn) {
  // S0, S1 and PT at level 1 (flat), PN at level 3 just outside their circle.
  const TinPoint s0{0, 0, 1}, s1{0, 10, 1}, pT{-3, 5, 1}, pN{8.5, 5, 3};
  for (int flatOff : {0, 1}) {
    ZQTriangle k;
    k.flatRuleOff = flatOff;
    frame(k, -40, -40, 40, 40);
    std::vector<TinPoint> pts = ringAround();
    pts.insert(pts.end(), {s0, s1, pN, pT});  // the flat triangle appears with the last point
    k.insertString(pts.data(), 12, ZQTriangle::kPoints, 0);
    ASSERT_EQ(k.pointCount(), 16);
    const bool kept = edgeConstraint(k, 12, 13) >= 0 || edgeConstraint(k, 13, 12) >= 0;
    const bool flipped = edgeConstraint(k, 14, 15) >= 0 || edgeConstraint(k, 15, 14) >= 0;
    EXPECT_EQ(kept, flatOff == 1) << flatOff;
    EXPECT_EQ(flipped, flatOff == 0) << flatOff;
    EXPECT_TRUE(topologyOk(k, TinCheckLevel::kFlipRules));
  }
}

TEST(Intersection, SegmentsAndLevels) {
  double x, y, z1, z2, d;
  int st = 0;
  ZQTriangle::intersectSegments({0, 0, 0}, {10, 0, 10}, {5, -5, 2}, {5, 5, 4}, &x, &y, &z1, &z2, &d, &st);
  EXPECT_EQ(st, 3);
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_DOUBLE_EQ(y, 0);
  EXPECT_DOUBLE_EQ(z1, 5);
  EXPECT_DOUBLE_EQ(z2, 3);
  EXPECT_DOUBLE_EQ(d, 25);
  st = 0;  // lines meet outside segment 2, before P1
  ZQTriangle::intersectSegments({0, 0, 0}, {10, 0, 0}, {-2, 1, 0}, {-2, 5, 0}, &x, &y, &z1, &z2, &d, &st);
  EXPECT_EQ(st, 2);
  EXPECT_DOUBLE_EQ(d, -4);
  st = 0;  // parallel
  ZQTriangle::intersectSegments({0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1.00001, 0}, &x, &y, &z1, &z2, &d, &st);
  EXPECT_EQ(st, 1);
  st = -1;  // segment 1 only: outside it, the status stays negative
  ZQTriangle::intersectSegments({0, 0, 0}, {1, 0, 0}, {5, -5, 0}, {5, 5, 0}, &x, &y, &z1, &z2, &d, &st);
  EXPECT_EQ(st, -1);
  st = 0;  // levels at 0.0004 count as 0; a null end gives a null level
  ZQTriangle::intersectSegments({0, 0, 0.0004}, {10, 0, 0.0004}, {5, -5, -999}, {5, 5, 4}, &x, &y, &z1, &z2, &d, &st);
  EXPECT_EQ(z1, 0);
  EXPECT_EQ(z2, -999);
}

}  // namespace

namespace {

bool contains(const ZQTriangle& k, int t, const TinPoint& p) {
  const TinTriangle& tr = k.triangle(t);
  for (int e = 0; e < 3; ++e) {
    const TinPoint& a = k.point(tr.vertex[e]);
    const TinPoint& b = k.point(tr.vertex[(e + 1) % 3]);
    if ((p.x - a.x) * (b.y - a.y) + (p.y - a.y) * (a.x - b.x) < -1e-9) return false;
  }
  return true;
}

TEST(Location, WalksAndTheExhaustiveSearchFindTheContainingTriangle) {
  RecordingKernel k;
  frame(k, 0, 0, 100, 100);
  auto pts = randomPoints(8, 200, 0, 0, 100, 100);
  k.insertString(pts.data(), 200, ZQTriangle::kPoints, 0);
  const std::vector<TinPoint> lines = {{10, 10, 0}, {90, 20, 0}, {50, 90, 0}, {10, 10, 0}};
  k.insertString(lines.data(), 4, ZQTriangle::kBreakline, 2);
  for (const TinPoint& q : randomPoints(9, 100, 0, 0, 100, 100)) {
    const int walked = k.locatePoint(q, 0);
    const int found = k.findTriangle(q, -1);
    const int scanned = k.locatePointExhaustive(q);
    ASSERT_GE(walked, 0);
    EXPECT_TRUE(contains(k, walked, q));
    EXPECT_TRUE(contains(k, found, q));
    EXPECT_TRUE(contains(k, scanned, q));
  }
  // A vertex is found within the location tolerance.
  const int t = k.locatePoint({k.point(10).x + 0.0004, k.point(10).y - 0.0004, 0}, 1);
  const TinTriangle& tr = k.triangle(t);
  EXPECT_TRUE(tr.vertex[0] == 10 || tr.vertex[1] == 10 || tr.vertex[2] == 10);
  // Outside the frame: no triangle, and the hook is called while the failure counter is below 5.
  ZQTriangle::locateFailures = 0;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(k.locatePoint({-1000, 50, 0}, 3), -1);
  EXPECT_EQ(k.locateFailed, 5);
  EXPECT_EQ(k.findTriangle({-1000, 50, 0}, 3), -1);
  EXPECT_EQ(k.locatePointExhaustive({50, 5000, 0}), -1);
  k.locatePoint({50, 50, 0}, 3);
  EXPECT_EQ(ZQTriangle::locateFailures, 0);  // a success resets the counter
}

}  // namespace
