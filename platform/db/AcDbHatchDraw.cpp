// Drawing the host hatch: a pattern's lines, or "SOLID" as a filled shell of its loops; and exploding it
// into its lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "db/AcDbHatch.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "ge/AcGeMatrix3d.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "gi/AcGiShellData.h"
#include "gi/AcGiSubEntityTraits.h"
#include "gi/DrawScope.h"

namespace {

using Ring = std::vector<AcGePoint2d>;

// The hatch's plane to world: the plane through the elevation along the normal (+Z when the normal is no
// direction).
AcGeMatrix3d planeToWorld(const AcGeVector3d& normal, double elevation) {
  const bool usable =
      std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z) && !normal.isZeroLength();
  const bool zAxis = !usable || (normal.x == 0 && normal.y == 0 && normal.z > 0);
  AcGeMatrix3d m = zAxis ? AcGeMatrix3d::kIdentity : AcGeMatrix3d::planeToWorld(normal);
  return m * AcGeMatrix3d::translation(AcGeVector3d(0, 0, elevation));
}

// A loop's outline in its plane, arcs divided into chords, the first point not repeated at the end.
Ring outline(const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges) {
  AcDbPolyline chords;
  for (int i = 0; i < vertices.length(); ++i)
    chords.addVertexAt(static_cast<unsigned>(i), vertices[i], i < bulges.length() ? bulges[i] : 0.0);
  chords.setClosed(true);
  const AcGePoint3dArray pts = chords.tessellate();
  Ring ring;
  for (int k = 0; k + 1 < pts.length(); ++k) ring.emplace_back(pts[k].x, pts[k].y);
  return ring;
}

// Even-odd: whether p lies inside the ring.
bool inside(const Ring& ring, const AcGePoint2d& p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const AcGePoint2d& a = ring[i];
    const AcGePoint2d& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) in = !in;
  }
  return in;
}

double distanceToRing(const Ring& ring, const AcGePoint2d& p) {
  double best = INFINITY;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const AcGePoint2d& a = ring[i];
    const AcGePoint2d& b = ring[(i + 1) % ring.size()];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return best;
}

// A point of ring i's edge that lies on no other ring (loops that touch share vertices, so an edge's
// midpoint away from the others is asked about instead); the first vertex when every edge touches another.
AcGePoint2d probeOf(const std::vector<Ring>& rings, std::size_t i) {
  const Ring& ring = rings[i];
  for (std::size_t e = 0; e < ring.size(); ++e) {
    const AcGePoint2d& a = ring[e];
    const AcGePoint2d& b = ring[(e + 1) % ring.size()];
    const AcGePoint2d mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    const double tolerance = 1e-9 * std::max({1.0, std::fabs(mid.x), std::fabs(mid.y)});
    bool clear = true;
    for (std::size_t j = 0; j < rings.size() && clear; ++j) clear = j == i || distanceToRing(rings[j], mid) > tolerance;
    if (clear) return mid;
  }
  return ring.front();
}

}  // namespace

Adesk::Boolean AcDbHatch::worldDraw(AcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  if (isSolid()) {
    drawSolidFill(mode);
    return true;
  }
  const AcGeMatrix3d toWorld = planeToWorld(normal_, elevation_);
  if (type_ != kUserDefined && definition_.empty()) {
    // A pattern given without its lines: its loops' outlines show where it lies.
    for (const Loop& l : loops_) {
      const Ring ring = outline(l.vertices, l.bulges);
      if (ring.size() < 2) continue;
      std::vector<AcGePoint3d> pts;
      for (const AcGePoint2d& p : ring) pts.push_back(toWorld * AcGePoint3d(p.x, p.y, 0));
      pts.push_back(pts.front());
      if (mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data())) break;
    }
    return true;
  }
  HatchLines lines;
  if (Acad::ErrorStatus es = clippedLines(lines); es != Acad::eOk) {
    if (es == Acad::eGeneralModelingFailure)
      gistub::DrawScope::limitReached("the hatch pattern needs more than its cap of " + std::to_string(kMaxHatchLines) +
                                      " lines: it is not drawn");
    return true;
  }
  for (const auto& [a, b] : lines) {
    const AcGePoint3d line[2] = {toWorld * AcGePoint3d(a.x, a.y, 0), toWorld * AcGePoint3d(b.x, b.y, 0)};
    if (mode->geometry().polyline(2, line)) break;
  }
  return true;
}

// Each of the pattern's lines as a host line with this hatch's properties; "SOLID" does not explode.
Acad::ErrorStatus AcDbHatch::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  if (isSolid()) return Acad::eNotApplicable;
  HatchLines lines;
  if (Acad::ErrorStatus es = clippedLines(lines); es != Acad::eOk) return es;
  const AcGeMatrix3d toWorld = planeToWorld(normal_, elevation_);
  for (const auto& [a, b] : lines) {
    auto* line = new AcDbLine(toWorld * AcGePoint3d(a.x, a.y, 0), toWorld * AcGePoint3d(b.x, b.y, 0));
    line->setPropertiesFrom(this);
    entitySet.append(line);
  }
  return Acad::eOk;
}

// One shell: each loop at an even depth (inside an even number of the others) a face, each loop at an odd
// depth a hole of the loop one level out around it.
void AcDbHatch::drawSolidFill(AcGiWorldDraw* mode) const {
  std::vector<Ring> rings;
  for (const Loop& l : loops_) {
    Ring r = outline(l.vertices, l.bulges);
    if (r.size() >= 3) rings.push_back(std::move(r));
  }
  if (rings.empty()) return;
  const std::size_t n = rings.size();
  std::vector<AcGePoint2d> probes(n);
  std::vector<int> depth(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    probes[i] = probeOf(rings, i);
    for (std::size_t j = 0; j < n; ++j) depth[i] += j != i && inside(rings[j], probes[i]);
  }
  const AcGeMatrix3d toWorld = planeToWorld(normal_, elevation_);
  std::vector<AcGePoint3d> points;
  std::vector<Adesk::Int32> faceList;
  auto addRing = [&](std::size_t i, bool hole) {
    const auto count = static_cast<Adesk::Int32>(rings[i].size());
    faceList.push_back(hole ? -count : count);
    for (const AcGePoint2d& p : rings[i]) {
      faceList.push_back(static_cast<Adesk::Int32>(points.size()));
      points.push_back(toWorld * AcGePoint3d(p.x, p.y, 0));
    }
  };
  std::vector<std::size_t> parent(n, n);  // a hole's face; n for a face, or a hole no face holds
  for (std::size_t h = 0; h < n; ++h)
    for (std::size_t f = 0; f < n && depth[h] % 2 != 0 && parent[h] == n; ++f)
      if (depth[f] == depth[h] - 1 && inside(rings[f], probes[h])) parent[h] = f;
  for (std::size_t f = 0; f < n; ++f) {
    if (depth[f] % 2 != 0) continue;
    addRing(f, false);
    for (std::size_t h = 0; h < n; ++h)
      if (parent[h] == f) addRing(h, true);
  }
  if (points.empty()) return;
  const std::vector<Adesk::UInt8> hidden(points.size(), kAcGiInvisible);  // one edge per vertex
  AcGiEdgeData edges;
  edges.setVisibility(hidden.data());
  mode->subEntityTraits().setFillType(kAcGiFillAlways);
  mode->geometry().shell(static_cast<Adesk::UInt32>(points.size()), points.data(),
                         static_cast<Adesk::UInt32>(faceList.size()), faceList.data(), &edges);
}
