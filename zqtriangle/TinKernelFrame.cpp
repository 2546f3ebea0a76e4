// TinKernel: growth of the tables, reservation, points, the frame and its widening.
#include <cmath>
#include <cstdint>

#include "TinKernel.h"

namespace {
constexpr double kFrameMargin = 500.0;
constexpr double kNullLevel = -999.0;
}  // namespace

void TinKernel::refreshRecords() {
  // Nothing to do unless a table grew, shrank or moved its pointer array (the common case: every record
  // taken from room already there).
  if (zq.pointRecords == points.pointers && zq.triangleRecords == triangles.pointers &&
      refreshedPoints == points.allocated && refreshedTriangles == triangles.allocated)
    return;
  refreshedPoints = points.allocated;
  refreshedTriangles = triangles.allocated;
  zq.pointRecords = points.pointers;
  zq.triangleRecords = triangles.pointers;
  flatPoints = points.contiguousBase();
  flatTriangles = triangles.contiguousBase();
}

std::size_t TinKernel::memoryBytes() const {
  auto table = [](const auto& t, std::size_t record) {
    return static_cast<std::size_t>(t.allocated) * (record + sizeof(void*)) +
           static_cast<std::size_t>(t.blocks.allocated) * sizeof(BlockEntry);
  };
  return table(points, sizeof(TinPoint)) + table(triangles, sizeof(TinTriangle)) +
         static_cast<std::size_t>(flipStack.allocated + channel.allocated) * sizeof(int) +
         startCells.capacity() * sizeof(int);
}

void TinKernel::reserve(int n) {
  if (n <= 0) return;
  const bool wasEmpty = points.length() == 0;
  auto clampIndex = [](std::int64_t i) { return static_cast<int>(i > INT32_MAX - 1 ? INT32_MAX - 1 : i); };
  int pointIndex = clampIndex(wasEmpty ? static_cast<std::int64_t>(n) + 3 : static_cast<std::int64_t>(points.last) + n);
  int triangleIndex = wasEmpty
                          ? clampIndex(-1 - static_cast<std::int64_t>(std::trunc(n * -2.3)))
                          : clampIndex(static_cast<std::int64_t>(triangles.last) + 2 * static_cast<std::int64_t>(n));
  // Exact growth for the reservation; a table that already has the room keeps its size.
  auto exact = [this](auto& table, int index) {
    if (index < table.allocated) return;
    int step = table.growBy;
    table.growBy = 1;
    if (!table.resize(index)) outOfMemory = true;
    table.growBy = step;
  };
  exact(points, pointIndex);
  exact(triangles, triangleIndex);
  refreshRecords();
}

int TinKernel::addPoint(const TinPoint& p) {
  TinPoint* slot = points.at(points.last + 1);
  refreshRecords();
  if (!slot) {
    outOfMemory = true;
    return -1;
  }
  *slot = p;
  return points.last;
}

int TinKernel::newTriangle() {
  TinTriangle* t = triangles.at(triangles.last + 1);
  refreshRecords();
  if (!t) {
    outOfMemory = true;
    return -1;
  }
  *t = TinTriangle{};
  zq.lastTriangle = triangles.last;
  return zq.lastTriangle;
}

bool TinKernel::room(int morePoints, int moreTriangles) {
  bool ok = points.last + morePoints < points.allocated || points.resize(points.last + morePoints);
  ok = ok && (triangles.last + moreTriangles < triangles.allocated || triangles.resize(triangles.last + moreTriangles));
  refreshRecords();
  if (!ok) outOfMemory = true;
  return ok;
}

bool TinKernel::insideFrame(const TinPoint& p) const {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  if (points.length() < 4 || zq.lastTriangle < 1) return false;
  return p.x >= pt(0).x && p.x <= pt(2).x && p.y >= pt(0).y && p.y <= pt(2).y;
}

bool TinKernel::makeFrame(double x0, double y0, double x1, double y1) {
  if (!room(4, 2)) return false;
  // Corners 0 (x0, y0), 1 (x0, y1), 2 (x1, y1), 3 (x1, y0); triangles (0, 1, 3) and (3, 1, 2), clockwise.
  addPoint(TinPoint{x0, y0, kNullLevel});
  addPoint(TinPoint{x0, y1, kNullLevel});
  addPoint(TinPoint{x1, y1, kNullLevel});
  addPoint(TinPoint{x1, y0, kNullLevel});
  int t0 = newTriangle();
  int t1 = newTriangle();
  tri(t0) = TinTriangle{{0, 1, 3}, {-1, t1, -1}, {0, 0, 0}, 0};
  tri(t1) = TinTriangle{{3, 1, 2}, {t0, -1, -1}, {0, 0, 0}, 0};
  zq.lastTriangle = triangles.last;
  resetGrid();
  return true;
}

void TinKernel::setExtents(const double* xmin, const double* ymin, const double* xmax, const double* ymax) {
  if (!xmin || !ymin || !xmax || !ymax) return;
  double ax = *xmin, ay = *ymin, bx = *xmax, by = *ymax;
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
  if (bx < ax) std::swap(ax, bx);  // a reversed box would give an inside-out frame
  if (by < ay) std::swap(ay, by);
  const double x0 = ax - kFrameMargin, y0 = ay - kFrameMargin, x1 = bx + kFrameMargin, y1 = by + kFrameMargin;

  if (triangles.length() == 0) {
    if (points.length() != 0) return;  // the corners must be points 0 to 3
    makeFrame(x0, y0, x1, y1);
    return;
  }
  if (points.length() < 4) return;

  if (points.length() < 6) {
    // The corners and at most one more point: every triangle is a fan that stays valid as the corners move out.
    double nx0 = std::fmin(pt(0).x, x0), ny0 = std::fmin(pt(0).y, y0);
    double nx1 = std::fmax(pt(2).x, x1), ny1 = std::fmax(pt(2).y, y1);
    pt(0).x = pt(1).x = nx0;
    pt(2).x = pt(3).x = nx1;
    pt(0).y = pt(3).y = ny0;
    pt(1).y = pt(2).y = ny1;
    resetGrid();
    return;
  }

  // A side moves only when the new value lies at least 0.001 beyond it.
  double nx0 = x0 <= pt(0).x - 0.001 ? x0 : pt(0).x;
  double ny0 = y0 <= pt(0).y - 0.001 ? y0 : pt(0).y;
  double nx1 = x1 >= pt(2).x + 0.001 ? x1 : pt(2).x;
  double ny1 = y1 >= pt(2).y + 0.001 ? y1 : pt(2).y;
  if (nx0 == pt(0).x && ny0 == pt(0).y && nx1 == pt(2).x && ny1 == pt(2).y) return;
  rebuild(nx0, ny0, nx1, ny1);
}
