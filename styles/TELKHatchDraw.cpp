// Drawing a hatched segment's fill: symbols on a grid or scattered at random, or a solid fill made of the
// triangles of a constrained triangulation of the boundary.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TELKHatch.h"
#include "TELKString.h"
#include "ZQTriangle.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbExtents.h"
#include "db/AcDbHatch.h"
#include "ge/AcGeMatrix3d.h"
#include "gi/AcGi.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "gi/AcGiSubEntityTraits.h"
#include "gi/DrawScope.h"

namespace {
constexpr double kTwoPi = 6.28318530717958;
}

// Even-odd test in plan: counts the edges crossed by a ray from p toward +x. An edge counts only
// when p.y lies in its half-open y range, so a vertex on the ray's row is counted once and the
// division never meets a flat edge. A point on the boundary may fall either way, and fewer than
// three points counts as outside.
int pointInPolygon(const AcGePoint3d& p, const AcGePoint3d* polygon, int count) {
  if (polygon == nullptr || count < 3) return 0;
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const AcGePoint3d& a = polygon[i];
    const AcGePoint3d& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? 1 : 0;
}

// Reads a style's line scale from the string, where sy carries the color and sx the scale and
// rotation. A non-negative sy is the color as it is, and a negative one maps to -sy - 1, so -3
// gives 2; anything outside 0 to 256 gives 0. Without a string, or with an index out of range, the
// scale stays 1, 1, which gives color 1 and scale 1.
TelkHatchSettings telkHatchSettings(const TELKString* string, int styleIndex) {
  TelkHatchSettings out;
  AcGeScale2d ls(1.0, 1.0);
  if (string != nullptr && styleIndex >= 0 && styleIndex < string->numStyles()) ls = string->getLineScale(styleIndex);
  const double y = ls.sy;
  const double c = y >= 0 ? y : -y - 1;
  out.color = c >= 0 && c < 257 ? static_cast<int>(c) : 0;
  const double x = ls.sx;
  // An sx between 0.00001 and 100 is the scale itself; any other value is treated as two 32-bit
  // words, the low one over 10000 giving the scale and the high one over 10000 the rotation.
  if (x > 0.00001 && x < 100) {
    out.scale = x;
  } else {
    Adesk::Int32 words[2];
    std::memcpy(words, &x, sizeof words);  // the low-order word first
    out.scale = words[0] / 10000.0;
    out.rotation = words[1] / 10000.0;
  }
  return out;
}

namespace {

// pointInPolygon for many points of one polygon: the edges are kept by horizontal slabs (each edge in every
// slab its height range meets), so a point tests only the edges of its slab, with the same rule and the same
// answer. A small polygon, or one whose edges would fill the slabs too often, is tested whole.
class EvenOddIndex {
 public:
  EvenOddIndex(const AcGePoint3d* polygon, int count) : polygon_(polygon), count_(count) {
    if (polygon == nullptr || count < 3) return;
    ymin_ = ymax_ = polygon[0].y;
    for (int i = 1; i < count; ++i) ymin_ = std::min(ymin_, polygon[i].y), ymax_ = std::max(ymax_, polygon[i].y);
    // Under 64 points, a flat polygon, or a height that overflows leaves slabs_ at 0, and the
    // whole polygon is tested.
    if (count < 64 || !(ymax_ > ymin_) || !std::isfinite(ymax_ - ymin_)) return;
    // Slabs as high as an edge on average: each edge then meets about two slabs.
    double rise = 0;
    for (int i = 0, j = count - 1; i < count; j = i++) rise += std::fabs(polygon[i].y - polygon[j].y);
    // For example, 100 edges rising 500 in all over a height of 50 give 50 * 100 / 500 = 10 slabs
    // of height 5; the count is then held between 1 and the number of edges.
    const double slabs = rise > 0 && std::isfinite(rise) ? (ymax_ - ymin_) * count / rise : 1;
    slabs_ = static_cast<int>(std::clamp(slabs, 1.0, static_cast<double>(count)));
    height_ = (ymax_ - ymin_) / slabs_;
    std::vector<int> first(static_cast<std::size_t>(slabs_) + 1, 0);
    long long total = 0;
    for (int i = 0, j = count - 1; i < count; j = i++) {
      const auto [a, b] = slabRange(i, j);
      total += b - a + 1;
    }
    if (total > 16LL * count) {  // slabs would hold too many edges: test the polygon whole
      slabs_ = 0;
      return;
    }
    for (int i = 0, j = count - 1; i < count; j = i++) {
      const auto [a, b] = slabRange(i, j);
      // first[k + 1] counts slab k's edges, and the running sum below turns first[k] into where
      // slab k's edges begin; start_ keeps those starts while first is moved on as the edges are
      // placed.
      for (int k = a; k <= b; ++k) ++first[static_cast<std::size_t>(k) + 1];
    }
    for (int k = 0; k < slabs_; ++k) first[static_cast<std::size_t>(k) + 1] += first[static_cast<std::size_t>(k)];
    start_ = first;
    edges_.resize(static_cast<std::size_t>(total));
    for (int i = 0, j = count - 1; i < count; j = i++) {
      const auto [a, b] = slabRange(i, j);
      for (int k = a; k <= b; ++k) edges_[static_cast<std::size_t>(first[static_cast<std::size_t>(k)]++)] = i;
    }
  }

  bool inside(const AcGePoint3d& p) const {
    if (slabs_ == 0) return pointInPolygon(p, polygon_, count_) != 0;
    if (!(p.y >= ymin_ && p.y <= ymax_)) return false;  // no edge crosses the point's row
    const int k = slabOf(p.y);
    bool in = false;
    for (int e = start_[static_cast<std::size_t>(k)]; e < start_[static_cast<std::size_t>(k) + 1]; ++e) {
      // Edge i runs from point i to point i - 1, or to the last point for i == 0, the same pairing
      // pointInPolygon uses, so both give the same answer.
      const int i = edges_[static_cast<std::size_t>(e)], j = i == 0 ? count_ - 1 : i - 1;
      const AcGePoint3d& a = polygon_[i];
      const AcGePoint3d& b = polygon_[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  }

 private:
  int slabOf(double y) const {
    // A y at ymax_ would land one past the last slab and a NaN in no slab, so both are clamped
    // into range.
    const double k = std::floor((y - ymin_) / height_);
    if (!(k >= 0)) return 0;
    return k >= slabs_ ? slabs_ - 1 : static_cast<int>(k);
  }
  std::pair<int, int> slabRange(int i, int j) const {
    // An edge is listed in every slab from the one holding its lower end up to the one holding its
    // upper end.
    return {slabOf(std::min(polygon_[i].y, polygon_[j].y)), slabOf(std::max(polygon_[i].y, polygon_[j].y))};
  }
  const AcGePoint3d* polygon_;
  int count_;
  double ymin_ = 0, ymax_ = 0, height_ = 0;
  int slabs_ = 0;
  std::vector<int> start_, edges_;
};

void setColor(AcGiSubEntityTraits& traits, int color, const TELKString* string) {
  // Color 0 stands for the string's own color index when a string is given.
  traits.setColor(static_cast<Adesk::UInt16>(color != 0 || string == nullptr ? color : string->colorIndex()));
}

struct Box {
  double xmin, xmax, ymin, ymax;
};
// Needs at least one point and ignores z.
Box boxOf(const AcGePoint3d* points, int count) {
  Box b{points[0].x, points[0].x, points[0].y, points[0].y};
  for (int i = 1; i < count; ++i) {
    b.xmin = std::min(b.xmin, points[i].x), b.xmax = std::max(b.xmax, points[i].x);
    b.ymin = std::min(b.ymin, points[i].y), b.ymax = std::max(b.ymax, points[i].y);
  }
  return b;
}

// Grid points inside the boundary: rows in the plan direction rowAngle, rowSpacing apart, each passing at a
// multiple of the spacing from the origin; along a row, points pointSpacing apart at multiples of it from
// the origin. Rows and points span the boundary's own extent across and along the rows.
std::vector<AcGePoint3d> gridPoints(const AcGePoint3d* points, int count, double rowAngle, double rowSpacing,
                                    double pointSpacing) {
  std::vector<AcGePoint3d> out;
  const double ux = std::cos(rowAngle), uy = std::sin(rowAngle);  // along a row
  const double nx = uy, ny = -ux;                                 // from row to row, clockwise
  double amin = INFINITY, amax = -INFINITY, dmin = INFINITY, dmax = -INFINITY;
  for (int i = 0; i < count; ++i) {
    // Each point is projected onto the row direction (a) and its normal (d) to get the boundary's
    // extent in the rotated frame.
    const double a = points[i].x * ux + points[i].y * uy, d = points[i].x * nx + points[i].y * ny;
    amin = std::min(amin, a), amax = std::max(amax, a), dmin = std::min(dmin, d), dmax = std::max(dmax, d);
  }
  // Only multiples of the spacing inside the extent are used: with spacing 2, d from -3 to 5 gives
  // r from ceil(-1.5) = -1 to floor(2.5) = 2, which is four rows at -2, 0, 2 and 4.
  const double r0 = std::ceil(dmin / rowSpacing), r1 = std::floor(dmax / rowSpacing);
  const double p0 = std::ceil(amin / pointSpacing), p1 = std::floor(amax / pointSpacing);
  if (!(r1 >= r0) || !(p1 >= p0)) return out;
  // The count is checked in doubles before any point is made.
  if ((r1 - r0 + 1) * (p1 - p0 + 1) > static_cast<double>(kMaxHatchSymbols)) {
    gistub::DrawScope::limitReached("a symbol hatching needs more than its cap of " + std::to_string(kMaxHatchSymbols) +
                                    " symbols: it is not drawn");
    return out;
  }
  const EvenOddIndex polygon(points, count);
  for (double r = r0; r <= r1; ++r) {
    for (double k = p0; k <= p1; ++k) {
      const double d = r * rowSpacing, a = k * pointSpacing;
      // Point a along its row and d across the rows, turned back into plan coordinates.
      const AcGePoint3d p(a * ux + d * nx, a * uy + d * ny, 0);
      if (polygon.inside(p)) out.push_back(p);
    }
  }
  return out;
}

}  // namespace

Acad::ErrorStatus TELKHatch::drawSymbolHatching(AcGiCommonDraw* draw, const AcGePoint3d* points, int count,
                                                const TELKString* string, int styleIndex) const {
  assertReadEnabled();
  if (draw == nullptr || string == nullptr || points == nullptr || count < 1) return Acad::eInvalidInput;
  // The no-symbol style draws nothing.
  if (telkIsNoSymbol(style.symbolId)) return Acad::eOk;
  const TelkHatchSettings set = telkHatchSettings(string, styleIndex);
  if (!(set.scale > 0)) return Acad::eOk;
  const Box box = boxOf(points, count);

  std::vector<AcGePoint3d> kept;
  // A first spacing of zero scatters symbols at random, with one try per square cell of side
  // spacing2 * 10 * scale over the boundary's box.
  if (style.spacing1 == 0) {
    const double cell = style.spacing2 * 10 * set.scale;
    if (!(cell > 0)) return Acad::eOk;
    // For example, a box 100 by 50 with cell 5 gives 5000 / 25 = 200 tries.
    const double tries = (box.xmax - box.xmin) * (box.ymax - box.ymin) / (cell * cell);
    const long long n = std::isfinite(tries) ? std::min<long long>(static_cast<long long>(tries), kMaxHatchSymbols) : 0;
    if (std::isfinite(tries) && tries > static_cast<double>(kMaxHatchSymbols))
      gistub::DrawScope::limitReached("a scattered symbol hatching needs more than its cap of " +
                                      std::to_string(kMaxHatchSymbols) + " tries: only that many are made");
    const EvenOddIndex polygon(points, count);
    for (long long i = 0; i < n; ++i) {
      // std::rand's shared sequence, reduced to 0 to 9999, places each try on a 10000-step grid
      // over the box that never reaches its far edge.
      const double r1 = std::rand() % 10000, r2 = std::rand() % 10000;
      const AcGePoint3d p(box.xmin + r1 / 10000 * (box.xmax - box.xmin), box.ymin + r2 / 10000 * (box.ymax - box.ymin),
                          0);
      if (polygon.inside(p)) kept.push_back(p);
    }
  } else {
    const double w = set.scale * style.spacing1, j = set.scale * style.spacing2;
    if (!(w > 0) || !(j > 0)) return Acad::eOk;
    // Otherwise rows are spacing1 * scale apart at angle1 plus the string's rotation, with points
    // spacing2 * scale apart along them.
    kept = gridPoints(points, count, style.angle1 + set.rotation, w, j);
  }

  AcDbBlockTableRecord* block = nullptr;
  // A symbol block that cannot be opened leaves the hatching undrawn but still reports success.
  if (acdbOpenObject(block, style.symbolId, AcDb::kForRead) != Acad::eOk) return Acad::eOk;
  AcDbExtents ext;
  ext.addBlockExt(block);
  // The block's extents are widened to take in the origin, its insertion point, so x from 2 to 5
  // gives a width of 5 - 0 = 5; an empty or unbounded extent counts as 1.
  double bw = std::max(ext.maxPoint().x, 0.0) - std::min(ext.minPoint().x, 0.0);
  double bh = std::max(ext.maxPoint().y, 0.0) - std::min(ext.minPoint().y, 0.0);
  if (!(bw > 0) || !std::isfinite(bw)) bw = 1;
  if (!(bh > 0) || !std::isfinite(bh)) bh = 1;

  AcGiSubEntityTraits& traits = draw->subEntityTraits();
  setColor(traits, set.color, string);
  // The layer is read once and set again, with the color, before each symbol, so every symbol uses
  // the traits in force at the start.
  const AcDbObjectId layer = traits.layerId();
  for (const AcGePoint3d& p : kept) {
    // Fixed angles give every symbol angle2 plus the string's rotation; when both angles are zero,
    // each symbol gets its own random turn.
    const double rotation =
        style.angle1 != 0 || style.angle2 != 0 ? style.angle2 + set.rotation : (std::rand() % 10000) / 10000.0 * kTwoPi;
    AcGeMatrix3d m = AcGeMatrix3d::rotation(rotation, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    AcGeMatrix3d sc;
    sc.setToScaling(1.0);
    sc(0, 0) = set.scale * style.width / bw;
    sc(1, 1) = set.scale * style.height / bh;
    // Scaling applies first in the block's frame, then the rotation, then the move to the point;
    // the widened box comes out width by height, each times the string's scale.
    m = m * sc;
    m.setTranslation(p.asVector());
    draw->geometry().pushModelTransform(m);
    traits.setLayer(layer);
    setColor(traits, set.color, string);
    draw->geometry().draw(block);
    draw->geometry().popModelTransform();
  }
  block->close();
  return Acad::eOk;
}

Acad::ErrorStatus TELKHatch::drawPlainHatching(AcGiCommonDraw* draw, const AcGePoint3d* points, int count,
                                               const TELKString* string, int styleIndex) const {
  assertReadEnabled();
  // Fewer than three points has no area and is not treated as an error.
  if (draw == nullptr || points == nullptr || count < 3) return Acad::eOk;
  AcGiSubEntityTraits& traits = draw->subEntityTraits();
  // With no string, the current color is kept.
  if (string != nullptr) setColor(traits, telkHatchSettings(string, styleIndex).color, string);

  // The breakline is closed, so the closing edge bounds the fill like the others.
  std::vector<TinPoint> copy;
  copy.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) copy.push_back({points[i].x, points[i].y, points[i].z});
  // The first point is added again only when the ring is not already closed in plan, so a closing
  // point is never doubled.
  if (points[count - 1].x != points[0].x || points[count - 1].y != points[0].y) copy.push_back(copy.front());
  ZQTriangle tin;
  tin.reserve(static_cast<int>(copy.size()));
  const Box box = boxOf(points, count);
  tin.setExtents(&box.xmin, &box.ymin, &box.xmax, &box.ymax);
  const int fill = 'F' | ('I' << 8) | ('L' << 16) | ('L' << 24);
  tin.insertString(copy.data(), static_cast<int>(copy.size()), ZQTriangle::kBreakline, fill);

  const EvenOddIndex polygon(points, count);
  const AcGiFillType savedFill = traits.fillType();
  traits.setFillType(kAcGiFillAlways);
  // The triangulation also covers ground outside a concave boundary, so only triangles whose
  // centroid lies inside the boundary are filled.
  for (int t = 0; t < tin.triangleCount(); ++t) {
    const TinTriangle& tri = tin.triangle(t);
    AcGePoint3d v[4];
    bool real = true;
    for (int k = 0; k < 3; ++k) {
      // A triangle is skipped when any vertex index is out of range or any vertex's z is not above
      // -998, NaN included.
      if (tri.vertex[k] < 0 || tri.vertex[k] >= tin.pointCount()) real = false;
      if (!real) break;
      const TinPoint& q = tin.point(tri.vertex[k]);
      v[k].set(q.x, q.y, q.z);
      if (!(q.z > -998)) real = false;
    }
    if (!real) continue;
    const AcGePoint3d centroid((v[0].x + v[1].x + v[2].x) / 3, (v[0].y + v[1].y + v[2].y) / 3, 0);
    if (!polygon.inside(centroid)) continue;
    // The first vertex is repeated to close the four-point outline.
    v[3] = v[0];
    draw->geometry().polygon(4, v);
  }
  // The saved fill type is put back so later geometry draws as before.
  traits.setFillType(savedFill);
  return Acad::eOk;
}

Acad::ErrorStatus TELKHatch::drawCrossHatching(AcGiCommonDraw* draw, const AcGePoint3d* points, int count,
                                               const TELKString* string, int styleIndex) const {
  assertReadEnabled();
  if (draw == nullptr || string == nullptr || points == nullptr || count < 1) return Acad::eInvalidInput;
  const TelkHatchSettings set = telkHatchSettings(string, styleIndex);
  if (!(set.scale > 0)) return Acad::eOk;

  // A temporary hatch entity, not added to any drawing, works out the line segments over the
  // boundary in plan, and only those lines are drawn.
  AcDbHatch hatch;
  hatch.setNormal(AcGeVector3d(0, 0, 1));
  hatch.setElevation(0);
  hatch.setAssociative(true);
  AcGePoint2dArray loop;
  AcGeDoubleArray bulges;
  for (int i = 0; i < count; ++i) loop.append(AcGePoint2d(points[i].x, points[i].y));
  hatch.appendLoop(0x40, loop, bulges);

  AcGiSubEntityTraits& traits = draw->subEntityTraits();
  setColor(traits, set.color, string);
  // A second line family, at spacing2 and angle2, is added only when spacing2 is at least 1e-8.
  const int families = style.spacing2 >= 1e-8 ? 2 : 1;
  Acad::ErrorStatus answer = Acad::eOk;
  for (int f = 0; f < families; ++f) {
    const double spacing = f == 0 ? style.spacing1 : style.spacing2;
    const double angle = f == 0 ? style.angle1 : style.angle2;
    // Each family reuses the same hatch with its own spacing and angle, with the string's scale
    // and rotation applied.
    hatch.setPatternSpace(set.scale * spacing);
    hatch.setPatternAngle(set.rotation + angle);
    hatch.setPattern(AcDbHatch::kUserDefined, L"");
    const Acad::ErrorStatus es = hatch.evaluateHatch(false);
    // A family that fails to evaluate is skipped, and the other family still draws.
    if (es != Acad::eOk) {
      if (answer == Acad::eOk) answer = es;  // the first failing family
      continue;
    }
    for (int i = 0; i < hatch.numHatchLines(); ++i) {
      AcGePoint2d a, b;
      if (hatch.getHatchLineDataAt(i, a, b) != Acad::eOk) continue;
      const AcGePoint3d line[2] = {AcGePoint3d(a.x, a.y, 0), AcGePoint3d(b.x, b.y, 0)};
      draw->geometry().polyline(2, line, nullptr, -1);
    }
  }
  return answer;
}

Acad::ErrorStatus TELKHatch::drawHatching(AcGiCommonDraw* draw, const AcGePoint3d* points, int count,
                                          const TELKString* string, int styleIndex) const {
  // Any symbol id selects symbols. With no symbol id, a first spacing under 0.0011 selects the
  // solid fill and a larger one the line hatching, so 0.001 fills and 0.5 draws lines.
  if (!style.symbolId.isNull()) return drawSymbolHatching(draw, points, count, string, styleIndex);
  if (style.spacing1 < 0.0011) return drawPlainHatching(draw, points, count, string, styleIndex);
  return drawCrossHatching(draw, points, count, string, styleIndex);
}
