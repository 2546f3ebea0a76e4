#pragma once
// Invariant checker of the triangulation kernel, called by the tests after every mutating step.
#include <string>

class ZQTriangle;

struct TinCheckResult {
  bool ok = true;
  std::string problem;    // the first fault found, naming the triangle and edge
  int flatTriangles = 0;  // triangles of zero area (allowed: degenerate input can leave them)
};

enum class TinCheckLevel {
  kStructure,  // indices, clockwise vertices, neighbour symmetry, breaklines on both sides, Euler's count
  kFlipRules,  // and no edge that the kernel's own flip rule would still flip
  kDelaunay,   // and every free interior edge locally Delaunay (strict in-circle test)
};

TinCheckResult checkTinTopology(const ZQTriangle& kernel, TinCheckLevel level = TinCheckLevel::kStructure);
