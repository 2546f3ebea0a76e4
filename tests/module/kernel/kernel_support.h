#pragma once
// Helpers of the kernel tests: a kernel that records its hooks, random inputs, and edge queries.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "TinTopology.h"
#include "ZQTriangle.h"

// A kernel whose hooks count their calls and keep the last arguments.
class RecordingKernel : public ZQTriangle {
 public:
  struct LevelConflict {
    double x, y, z, vertexZ;
    int id, edgeConstraint;
  };
  struct Crossing {
    double x, y, levelOnNew;
    int id, crossedId;
  };
  int locateFailed = 0;
  int notEnforced = 0;
  std::vector<LevelConflict> conflicts;
  std::vector<Crossing> crossings;

  void onLocateFailed(double*, double*) override { ++locateFailed; }
  void onLevelConflict(double* x, double* y, double* z, int id, double*, double*, double* vz, int c) override {
    conflicts.push_back({*x, *y, *z, *vz, id, c});
  }
  void onStringCrossing(double* x, double* y, double*, double* levelOnNew, int id, int crossed) override {
    crossings.push_back({*x, *y, *levelOnNew, id, crossed});
  }
  void onEdgeNotEnforced(double*, double*, double*, double*) override { ++notEnforced; }
};

// Frames the kernel on the box and reserves room for n points.
void frame(ZQTriangle& k, double x0, double y0, double x1, double y1, int n = 0);

// Uniform random points in the box, levels in [0, 10).
std::vector<TinPoint> randomPoints(std::uint32_t seed, int n, double x0, double y0, double x1, double y1);

// Inserts each point alone and checks the topology after every insertion (up to checkLimit of them).
void insertCheckingEach(ZQTriangle& k, const std::vector<TinPoint>& pts, TinCheckLevel level, int checkLimit = 400);

// Structure check as a gtest assertion.
::testing::AssertionResult topologyOk(const ZQTriangle& k, TinCheckLevel level = TinCheckLevel::kStructure);

// The vertex at exactly (x, y), -1 when none.
int vertexAt(const ZQTriangle& k, double x, double y);

// Every edge as an ordered pair (smaller index first), with its constraint.
std::set<std::pair<int, int>> edgeSet(const ZQTriangle& k);
// The edge a-b when present: its constraint (>= 0 means present, -1 absent; 0 free).
int edgeConstraint(const ZQTriangle& k, int a, int b);

// Triangles with no frame corner whose centroid lies inside the polygon.
int trianglesInside(const ZQTriangle& k, const std::vector<TinPoint>& polygon);

// The segment p -> q is covered by a chain of edges carrying id (it may be split at vertices on its way, each
// within offLine of it).
bool segmentEnforced(const ZQTriangle& k, const TinPoint& p, const TinPoint& q, int id, double offLine = 0.002);
