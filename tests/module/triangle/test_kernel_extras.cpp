// The kernel's further operations: welding, the ray test, slopes, slots and indexes, and a triangulation
// built from faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "TELKTriangle.h"
#include "TinTables.h"
#include "TinTopology.h"
#include "ZQTriangle.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/RecordingDraw.h"

TEST(KernelExtras, WeldJoinsVerticesWithin1e4AcrossCellEdges) {
  struct WeldCase {
    const char* name;
    std::vector<float> xyz;
    std::vector<Adesk::Int32> faces, expectedFaces;
    int expectedCount;
  };
  const WeldCase cases[] = {
      {"close_pair", {0, 0, 0, 0.00005f, 0, 0, 1, 0, 0}, {3, 0, 1, 2}, {3, 0, 0, 1}, 2},
      // 0.000099 and 0.000101 lie in neighbouring cells of the 1e-4 grid.
      {"straddling_a_cell_edge", {0.000099f, 5, 5, 0.000101f, 5, 5, 2, 2, 2}, {3, 2, 1, 0}, {3, 1, 0, 0}, 2},
      // Vertices are compared with representatives only: the third is 1.8e-4 from the first.
      {"no_chains", {0, 0, 0, 0.00009f, 0, 0, 0.00018f, 0, 0}, {3, 2, 1, 0}, {3, 1, 0, 0}, 2},
      {"apart", {0, 0, 0, 0.0002f, 0, 0, -5, 0, 0}, {3, 0, 1, 2}, {3, 0, 1, 2}, 3},
  };
  for (const WeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.xyz.size() / 3);
    std::vector<float> out(c.xyz.size(), -1);
    std::vector<Adesk::Int32> faces = c.faces;
    int count = -1;
    ASSERT_EQ(ZQTriangle::weldShellVertices(n, c.xyz.data(), static_cast<int>(faces.size()), faces.data(), out.data(),
                                            &count),
              Acad::eOk);
    EXPECT_EQ(count, c.expectedCount);
    EXPECT_EQ(faces, c.expectedFaces);
    EXPECT_EQ(out[0], c.xyz[0]) << "the first vertex represents itself";
  }
  // A face list naming a vertex beyond the count, or running past its size, changes nothing.
  const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  float out[9];
  int count = -1;
  for (std::vector<Adesk::Int32> bad : {std::vector<Adesk::Int32>{3, 0, 1, 3}, std::vector<Adesk::Int32>{4, 0, 1, 2}}) {
    const std::vector<Adesk::Int32> before = bad;
    EXPECT_EQ(ZQTriangle::weldShellVertices(3, xyz, static_cast<int>(bad.size()), bad.data(), out, &count),
              Acad::eInvalidInput);
    EXPECT_EQ(bad, before);
  }
}

TEST(KernelExtras, WeldedShellDrawsTheRepresentatives) {
  gistub::RecordingDraw draw;
  TELKTriangle t;
  const float xyz[] = {0, 0, 0, 0.00005f, 0, 0, 1, 0, 0, 0, 1, 0};
  Adesk::Int32 faces[] = {3, 0, 2, 3, 3, 1, 3, 2};
  ASSERT_EQ(t.insertWeldedShell(draw.world()->geometry(), 4, xyz, 8, faces, nullptr, nullptr), Acad::eOk);
  ASSERT_EQ(draw.log.size(), 1u);
  EXPECT_EQ(draw.log[0].points.size(), 3u);
  EXPECT_EQ(draw.log[0].faces, (std::vector<Adesk::Int32>{3, 0, 1, 2, 3, 0, 2, 1}));
}

TEST(KernelExtras, RayTestSlopesSlotsAndIndexes) {
  const TinPoint square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  EXPECT_TRUE(ZQTriangle::pointInPolygonByRay(0.5, 0.5, square, 4));
  EXPECT_FALSE(ZQTriangle::pointInPolygonByRay(1.5, 0.5, square, 4));
  EXPECT_FALSE(ZQTriangle::pointInPolygonByRay(-0.5, 0.5, square, 4));
  // The ray through a vertex of a diamond counts it once; a polygon far left of -999999 still works.
  const TinPoint diamond[] = {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  EXPECT_TRUE(ZQTriangle::pointInPolygonByRay(0.5, 0, diamond, 4));
  EXPECT_FALSE(ZQTriangle::pointInPolygonByRay(1.5, 0, diamond, 4));
  const TinPoint far[] = {{-3e6, 0, 0}, {-3e6, 1, 0}, {-2e6, 1, 0}, {-2e6, 0, 0}};
  EXPECT_TRUE(ZQTriangle::pointInPolygonByRay(-2.5e6, 0.5, far, 4));

  TinTriangle tri;
  tri.neighbour[0] = 7, tri.neighbour[1] = -1, tri.neighbour[2] = 9;
  EXPECT_EQ(ZQTriangle::neighbourSlot(tri, 9), 2);
  EXPECT_EQ(ZQTriangle::neighbourSlot(tri, 8), -1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ZQTriangle::nextSlot(i), i % 3);
  const int sorted[] = {2, 4, 4, 8};
  EXPECT_EQ(ZQTriangle::sortedInsertPosition(sorted, 4, 4), 1);
  EXPECT_EQ(ZQTriangle::sortedInsertPosition(sorted, 4, 5), 3);
  EXPECT_EQ(ZQTriangle::sortedInsertPosition(sorted, 4, 9), 4);
  EXPECT_EQ(ZQTriangle::sortedInsertPosition(sorted, 4, 1), 0);
}

TEST(KernelExtras, BuildFromFacesPassesTheTopologyCheckAndMeasuresSlopes) {
  // Two faces over a unit square, rising 1 in 1 towards +x, and the same square level.
  for (double rise : {1.0, 0.0}) {
    const TinPoint faces[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, rise}, {0, 0, 0}, {1, 1, rise}, {1, 0, rise}};
    ZQTriangle zq;
    zq.buildFromFaces(faces, 6);
    ASSERT_EQ(zq.status(), Acad::eOk);
    EXPECT_TRUE(checkTinTopology(zq).ok);
    int inner = 0;
    for (int t = 0; t < zq.triangleCount(); ++t) {
      const TinTriangle& tri = zq.triangle(t);
      if (tri.vertex[0] < 4 || tri.vertex[1] < 4 || tri.vertex[2] < 4) continue;  // frame corners
      ++inner;
      double slope = -1;
      zq.triangleSlope(t, &slope);
      EXPECT_NEAR(slope, rise, 1e-12);
    }
    EXPECT_EQ(inner, 2);
    double out = 0;
    zq.triangleSlope(zq.triangleCount(), &out);
    EXPECT_EQ(out, -999);
    zq.triangleSlope(-1, &out);
    EXPECT_EQ(out, -999);
  }
}

// A 9 x 9 grid of unit squares, each split into two faces that share their vertices: every face comes back
// as a triangle of the same three vertices, and every vertex comes back exactly as given. (Faces' edges
// given as free edges were flipped away by the level rules and the circle test, and a vertex met on an edge
// was moved to that edge's rounded foot.)
TEST(KernelExtras, BuildFromFacesGivesBackEveryFaceAndVertexExactly) {
  struct GridCase {
    const char* name;
    bool otherDiagonal;     // squares split from (i, j + 1) to (i + 1, j) instead of (i, j) to (i + 1, j + 1)
    bool counterClockwise;  // faces given counter-clockwise in plan
    bool levelZero;         // every level 0, else random levels
  };
  const GridCase cases[] = {
      {"random_levels", true, false, false},
      {"random_levels_counter_clockwise", true, true, false},
      {"level_zero", false, false, true},
      {"level_zero_other_diagonal_counter_clockwise", true, true, true},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(38);
    std::uniform_real_distribution<double> level(0, 10);
    double levels[10][10];
    for (auto& row : levels)
      for (double& z : row) z = c.levelZero ? 0.0 : level(random);
    auto at = [&](int i, int j) { return TinPoint{double(i), double(j), levels[i][j]}; };
    std::vector<TinPoint> faces;
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) {
        std::array<TinPoint, 3> halves[2];
        if (c.otherDiagonal) {
          halves[0] = {at(i, j), at(i, j + 1), at(i + 1, j)};
          halves[1] = {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
        } else {
          halves[0] = {at(i, j), at(i, j + 1), at(i + 1, j + 1)};
          halves[1] = {at(i, j), at(i + 1, j + 1), at(i + 1, j)};
        }
        for (auto& h : halves) {
          if (c.counterClockwise) std::swap(h[1], h[2]);
          faces.insert(faces.end(), h.begin(), h.end());
        }
      }
    ZQTriangle zq;
    zq.buildFromFaces(faces.data(), static_cast<int>(faces.size()));
    ASSERT_EQ(zq.status(), Acad::eOk);
    EXPECT_TRUE(checkTinTopology(zq).ok);
    ASSERT_EQ(zq.pointCount(), 4 + 100);
    for (int v = 4; v < zq.pointCount(); ++v) {
      const TinPoint& p = zq.point(v);
      const int i = static_cast<int>(p.x), j = static_cast<int>(p.y);
      ASSERT_TRUE(i >= 0 && i <= 9 && j >= 0 && j <= 9 && p.x == i && p.y == j) << p.x << " " << p.y;
      EXPECT_EQ(p.z, levels[i][j]);
    }
    auto vertexSet = [](int a, int b, int c) {
      std::array<int, 3> k{a, b, c};
      std::sort(k.begin(), k.end());
      return k;
    };
    auto keyOf = [&](const TinPoint& p) { return static_cast<int>(p.x) * 10 + static_cast<int>(p.y); };
    std::set<std::array<int, 3>> triangles;
    for (int t = 0; t < zq.triangleCount(); ++t) {
      const TinTriangle& tri = zq.triangle(t);
      if (tri.vertex[0] < 4 || tri.vertex[1] < 4 || tri.vertex[2] < 4) continue;  // frame corners
      triangles.insert(
          vertexSet(keyOf(zq.point(tri.vertex[0])), keyOf(zq.point(tri.vertex[1])), keyOf(zq.point(tri.vertex[2]))));
    }
    EXPECT_EQ(triangles.size(), 162u);
    for (std::size_t f = 0; f < faces.size(); f += 3)
      EXPECT_TRUE(triangles.count(vertexSet(keyOf(faces[f]), keyOf(faces[f + 1]), keyOf(faces[f + 2]))))
          << "face " << f / 3;
  }
}
