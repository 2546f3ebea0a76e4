/*
 * Triangulates the levelled points of survey strings, each string inserted into a ZQTriangle as a
 * breakline inside a frame wider than the points. The resulting triangles become faces of a new
 * TELKTriangle of model EXISTING, string SV01, which is banded over its own height range. Every
 * failure answers null, and the surface comes back in no drawing.
 */
#include "SurveySurface.h"

#include <algorithm>
#include <cmath>

#include "TELKString.h"
#include "TELKTriangle.h"
#include "ZQTriangle.h"

namespace {
bool levelled(const AcGePoint3d& p) { return !TELKString::isNullOr2d(p) && std::isfinite(p.z); }
}  // namespace

TELKTriangle* surveySurface(const std::vector<const TELKString*>& strings) {
  std::vector<std::vector<TinPoint>> lines;
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (const TELKString* s : strings) {
    std::vector<TinPoint> line;
    for (const AcGePoint3d& p : s->getPoints()) {
      // Null, 2d or non-finite points are skipped and do not widen the extents either.
      if (!levelled(p)) continue;
      line.push_back({p.x, p.y, p.z});
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!line.empty()) lines.push_back(std::move(line));
  }
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size();
  // Fewer than three kept points in all answer null before the kernel is touched.
  if (total < 3) return nullptr;

  // A frame a little wider than the points, so that every point lies inside it.
  const double margin = 1.0 + 0.1 * std::max(x1 - x0, y1 - y0);
  // Points spanning x 0 to 100 and y 0 to 50 give a margin of 1 + 0.1 × 100 = 11, so the frame
  // runs from (-11, -11) to (111, 61).
  x0 -= margin, y0 -= margin, x1 += margin, y1 += margin;
  ZQTriangle zq;
  zq.reserve(static_cast<int>(total));
  zq.setExtents(&x0, &y0, &x1, &y1);
  int id = 1;
  for (const auto& l : lines) zq.insertString(l.data(), static_cast<int>(l.size()), ZQTriangle::kBreakline, id++);
  if (zq.status() != Acad::eOk) return nullptr;

  auto* surface = new TELKTriangle;
  surface->setModel("EXISTING");
  surface->setStringName("SV01");
  for (int t = 0; t < zq.triangleCount(); ++t) {
    const TinTriangle& tri = zq.triangle(t);
    if (tri.vertex[0] < 4 || tri.vertex[1] < 4 || tri.vertex[2] < 4) continue;  // the frame's corners
    AcGePoint3d v[3];
    for (int k = 0; k < 3; ++k) {
      const TinPoint& p = zq.point(tri.vertex[k]);
      v[k].set(p.x, p.y, p.z);
    }
    surface->addFace(v[0], v[1], v[2], 0);
  }
  double low = 0, high = 0;
  // A flat survey (high equal to low) has no range to band, so it is deleted and null answered;
  // levels 10 to 15 would give bands 1 high.
  if (surface->getMinMaxHeights(low, high) == 0 || !(high > low)) {
    delete surface;
    return nullptr;
  }
  surface->setLevelBanding(1);
  surface->setLevelBandingHeightRange(low, high);
  surface->setLevelBandingBandHeight((high - low) / 5.0);
  surface->setFlowArrows(1);
  surface->setFlowArrowSize(1.5);
  surface->setFlowArrowColour(7);
  return surface;
}
