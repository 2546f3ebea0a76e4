// TinKernel: where a walk starts (the start grid), and the triangle that holds a known point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "TinKernel.h"
#include "TinPredicates.h"

using tin::dist2;
using tin::nearOrAt;
using tin::side;

namespace {
inline int next3(int i) { return i == 2 ? 0 : i + 1; }
constexpr double kLocateSnap = 0.0005;

inline int cellOf(double v, double origin, double span, int side) {
  double f = (v - origin) / span * side;
  if (!(f >= 0)) return 0;
  if (f >= side) return side - 1;
  return static_cast<int>(f);
}

// The edge tests of a location, for edge a -> b of a triangle with a neighbour (or not) across it: the point
// lies beyond the edge, or on its line but beyond its ends, or on it next to a frame corner.
inline bool locateMoves(const TinPoint& p, const TinPoint& a, const TinPoint& b, bool hasNeighbour) {
  const double s = side(p, a, b);
  if (s < -1e-8) return true;
  if (s > 1e-8) return false;
  const double ab2 = dist2(a, b) + 1e-8;
  if (dist2(p, a) > ab2 || dist2(p, b) > ab2) return true;
  return hasNeighbour && (a.z < -998 || b.z < -998);
}
}  // namespace

// Start-triangle grid: a cell names a triangle next to the last point inserted in it. Any triangle is a valid
// start (the walk finds the same triangle from anywhere), so a stale cell only costs steps.
void TinKernel::resetGrid() {
  startCells.assign(1, -1);
  gridSide = 1;
  if (points.length() >= 4) {
    gridX0 = pt(0).x;
    gridY0 = pt(0).y;
    gridW = std::fmax(pt(2).x - gridX0, 1e-300);
    gridH = std::fmax(pt(2).y - gridY0, 1e-300);
  }
}

int TinKernel::walkStart(const TinPoint& p) const {
  if (gridSide > 0) {
    int c = cellOf(p.y, gridY0, gridH, gridSide) * gridSide + cellOf(p.x, gridX0, gridW, gridSide);
    int t = startCells[c];
    if (t >= 0 && t <= zq.lastTriangle) return t;
  }
  return zq.currentTriangle;
}

void TinKernel::noteInserted(const TinPoint& p, int t) {
  if (gridSide <= 0) return;
  // About two points a cell: refine by doubling the side, each new cell starting from its parent's triangle.
  if (points.length() > 2 * gridSide * gridSide && gridSide < 2048) {
    int side = gridSide * 2;
    std::vector<int> cells(static_cast<std::size_t>(side) * side);
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c)
        cells[static_cast<std::size_t>(r) * side + c] = startCells[(r / 2) * gridSide + c / 2];
    startCells.swap(cells);
    gridSide = side;
  }
  startCells[cellOf(p.y, gridY0, gridH, gridSide) * gridSide + cellOf(p.x, gridX0, gridW, gridSide)] = t;
}

int TinKernel::locatePoint(const TinPoint& p, int start) {
  int idx = start < 0 || start > zq.lastTriangle ? 0 : start;
  int came = -1;
  lastVisited = idx;
  for (int moves = 0;; ++moves) {
    if (moves >= zq.lastTriangle + 1 || idx < 0) {
      // Too long a walk, or a step off the frame: search every triangle.
      int found = locatePointExhaustive(p);
      if (found >= 0) {
        zq.locateFailures = 0;
        return found;
      }
      if (zq.locateFailures < 5) {
        double x = p.x, y = p.y;
        zq.onLocateFailed(&x, &y);
      }
      ++zq.locateFailures;
      return -1;
    }
    lastVisited = idx;
    const TinTriangle& t = tri(idx);
    for (int k = 0; k < 3; ++k) {
      if (nearOrAt(p, pt(t.vertex[k]), kLocateSnap)) {
        zq.locateFailures = 0;
        return idx;
      }
    }
    int moveTo = -2;
    for (int e = 0; e < 3; ++e) {
      if (came >= 0 && t.neighbour[e] == came) continue;
      if (locateMoves(p, pt(t.vertex[e]), pt(t.vertex[next3(e)]), t.neighbour[e] >= 0)) {
        moveTo = t.neighbour[e];
        break;
      }
    }
    if (moveTo == -2) {
      zq.locateFailures = 0;
      return idx;
    }
    came = idx;
    idx = moveTo;
  }
}

int TinKernel::locatePointExhaustive(const TinPoint& p) const {
  for (int i = 0; i <= zq.lastTriangle; ++i) {
    const TinTriangle& t = tri(i);
    bool inside = false;
    for (int k = 0; k < 3 && !inside; ++k) inside = nearOrAt(p, pt(t.vertex[k]), kLocateSnap);
    if (!inside) {
      inside = true;
      for (int e = 0; e < 3 && inside; ++e)
        if (locateMoves(p, pt(t.vertex[e]), pt(t.vertex[next3(e)]), t.neighbour[e] >= 0)) inside = false;
    }
    if (inside) return i;
  }
  return -1;
}

int TinKernel::findTriangle(const TinPoint& p, int start) const {
  if (zq.lastTriangle < 0) return -1;
  int idx = start < 0 || start > zq.lastTriangle ? (zq.lastTriangle >= 1 ? 1 : 0) : start;
  int came = -1;
  for (long steps = 0; steps <= 4L * (zq.lastTriangle + 1) + 16; ++steps) {
    const TinTriangle& t = tri(idx);
    int moveTo = -2;
    for (int e = 0; e < 3; ++e) {
      if (came >= 0 && t.neighbour[e] == came) continue;
      if (side(p, pt(t.vertex[e]), pt(t.vertex[next3(e)])) < -1e-11) {
        moveTo = t.neighbour[e];
        break;
      }
    }
    if (moveTo == -2) return idx;
    if (moveTo < 0) return -1;
    came = idx;
    idx = moveTo;
  }
  return locatePointExhaustive(p);  // a walk that does not settle
}

// A triangle at lastPoint's vertex, searched from start.
int TinKernel::locateLast(int start) {
  int r = locatePoint(zq.lastPoint, start);
  if (r < 0 || lastVertex < 0) return r;
  auto holds = [&](int t) {
    const TinTriangle& tr = tri(t);
    return tr.vertex[0] == lastVertex || tr.vertex[1] == lastVertex || tr.vertex[2] == lastVertex;
  };
  if (holds(r)) return r;
  // Another vertex within the location tolerance answered first: look around it, then everywhere.
  std::vector<int> seen = {r};
  for (std::size_t k = 0; k < seen.size() && seen.size() < 256; ++k) {
    for (int nb : tri(seen[k]).neighbour) {
      if (nb < 0 || std::find(seen.begin(), seen.end(), nb) != seen.end()) continue;
      if (holds(nb)) return nb;
      seen.push_back(nb);
    }
  }
  for (int t = 0; t <= zq.lastTriangle; ++t)
    if (holds(t)) return t;
  return -1;
}
