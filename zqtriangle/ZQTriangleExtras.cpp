// The kernel's further operations: a triangulation built from faces, the slope of a triangle, the ray test,
// slot and index helpers, and the vertex welder of shells.
#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

#include "TinKernel.h"
#include "TinTables.h"
#include "ZQTriangle.h"

void ZQTriangle::buildFromFaces(const TinPoint* pts, int count) {
  if (pts == nullptr || count < 3) return;
  double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (int i = 1; i < count; ++i) {
    x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x);
    y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
  }
  setExtents(&x0, &y0, &x1, &y1);
  // Room for every point once; growth beyond it is the tables' usual one.
  reserve(count);
  stringId = 0;
  std::vector<TinPoint> sample;
  for (int i = 0; i < count; i += 54) sample.push_back(pts[i]);
  insertString(sample.data(), static_cast<int>(sample.size()), kPoints, 0);
  // The outlines carry a string id that is not 0, so their edges are constrained: no later flip (the level
  // rules, the circle test of cocircular squares) can replace a given face's edge by the crossing diagonal.
  constexpr int kFaceEdgeId = 1;
  const int faces = count / 3;
  for (int f = 0; f < faces && status() == Acad::eOk; ++f) {
    const TinPoint outline[4] = {pts[3 * f], pts[3 * f + 1], pts[3 * f + 2], pts[3 * f]};
    insertString(outline, 4, kBreakline, kFaceEdgeId);
  }
}

void ZQTriangle::triangleSlope(int t, double* out) const {
  if (out == nullptr) return;
  if (t < 0 || t >= triangleCount()) {
    *out = -999.0;
    return;
  }
  const TinTriangle& tri = triangle(t);
  const TinPoint& a = point(tri.vertex[0]);
  const TinPoint& b = point(tri.vertex[1]);
  const TinPoint& c = point(tri.vertex[2]);
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(len > 0.0)) {
    *out = -999.0;
    return;
  }
  nx /= len, ny /= len, nz /= len;
  const double vertical = std::max(std::fabs(nz), 0.001);
  *out = std::sqrt(nx * nx + ny * ny) / vertical;
}

bool ZQTriangle::pointInPolygonByRay(double x, double y, const TinPoint* polygon, int count) {
  if (polygon == nullptr || count < 3) return false;
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const TinPoint& p = polygon[i];
    const TinPoint& q = polygon[j];
    if ((p.y > y) == (q.y > y)) continue;
    const double cross = q.x + (y - q.y) * (p.x - q.x) / (p.y - q.y);
    if (cross < x) inside = !inside;
  }
  return inside;
}

int ZQTriangle::neighbourSlot(const TinTriangle& tri, int index) {
  for (int k = 0; k < 3; ++k)
    if (tri.neighbour[k] == index) return k;
  return -1;
}

int ZQTriangle::sortedInsertPosition(const int* sorted, int count, int value) {
  if (sorted == nullptr || count <= 0) return 0;
  return static_cast<int>(std::lower_bound(sorted, sorted + count, value) - sorted);
}

namespace {
struct CellKey {
  long long x, y, z;
  bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct CellHash {
  std::size_t operator()(const CellKey& k) const {
    return static_cast<std::size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
  }
};
constexpr double kWeld = 1e-4;
long long cellOf(double v) {
  const double c = std::floor(v / kWeld);
  return c > 9e17 ? 900000000000000000LL : c < -9e17 ? -900000000000000000LL : static_cast<long long>(c);
}
}  // namespace

// Cells of the weld distance: a vertex's match lies in its own cell or a neighbouring one, so every vertex is
// compared with the few representatives near it, whatever the order of the input.
Acad::ErrorStatus ZQTriangle::weldShellVertices(int count, const float* xyz, int faceListSize, Adesk::Int32* faceList,
                                                float* xyzOut, int* countOut) {
  if (count < 0 || faceListSize < 0 || (count > 0 && (xyz == nullptr || xyzOut == nullptr)) || countOut == nullptr ||
      (faceListSize > 0 && faceList == nullptr))
    return Acad::eInvalidInput;
  // The face list is checked whole before anything changes.
  for (int k = 0; k < faceListSize;) {
    const Adesk::Int32 n = faceList[k];
    if (n < 0 || n > faceListSize - k - 1) return Acad::eInvalidInput;
    for (int j = 1; j <= n; ++j)
      if (faceList[k + j] < 0 || faceList[k + j] >= count) return Acad::eInvalidInput;
    k += n + 1;
  }
  try {
    std::vector<int> number(static_cast<std::size_t>(count));
    std::vector<int> reps;  // input index of each representative, in order of appearance
    std::unordered_map<CellKey, std::vector<int>, CellHash> cells;
    cells.reserve(static_cast<std::size_t>(std::max(100, count / 50)));
    for (int i = 0; i < count; ++i) {
      const double x = xyz[3 * i], y = xyz[3 * i + 1], z = xyz[3 * i + 2];
      const CellKey home{cellOf(x), cellOf(y), cellOf(z)};
      int best = -1;
      for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy)
          for (long long dz = -1; dz <= 1; ++dz) {
            auto it = cells.find(CellKey{home.x + dx, home.y + dy, home.z + dz});
            if (it == cells.end()) continue;
            for (int r : it->second) {
              if (best >= 0 && r >= best) break;  // lists hold representatives in increasing order
              const int v = reps[r];
              if (std::fabs(xyz[3 * v] - x) < kWeld && std::fabs(xyz[3 * v + 1] - y) < kWeld &&
                  std::fabs(xyz[3 * v + 2] - z) < kWeld) {
                best = r;
                break;
              }
            }
          }
      if (best < 0) {
        best = static_cast<int>(reps.size());
        reps.push_back(i);
        cells[home].push_back(best);
      }
      number[i] = best;
    }
    for (std::size_t r = 0; r < reps.size(); ++r)
      for (int a = 0; a < 3; ++a) xyzOut[3 * r + a] = xyz[3 * reps[r] + a];
    *countOut = static_cast<int>(reps.size());
    for (int k = 0; k < faceListSize;) {
      const Adesk::Int32 n = faceList[k];
      for (int j = 1; j <= n; ++j) faceList[k + j] = number[faceList[k + j]];
      k += n + 1;
    }
  } catch (const std::bad_alloc&) {
    return Acad::eOutOfMemory;
  }
  return Acad::eOk;
}
