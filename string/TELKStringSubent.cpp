// TELKString's spans as host entities: the element of a span (a line, or for segment 0 with true geometry
// the line, arc or circle of the geometry element that covers it, found through the lazily built element
// index), the span nearest a point, subentity paths at selection markers and back, and subentPtr.
#include <cmath>

#include "Preferences.h"
#include "TELKString.h"
#include "TELKStringSpans.h"
#include "db/AcDbArc.h"
#include "db/AcDbCircle.h"
#include "db/AcDbLine.h"
#include "db/AcDbSubentId.h"

namespace {
// The geometry-stream code of a run record: the code, a count, then count cells of x, y and z, so
// the record takes 2 + 3 × count cells.
constexpr int kRun = 5;
constexpr int kArc = 7;
// An arc record's cell count: the code, one cell not read here, the centre's x, y and z, the
// radius, then the start and end angles.
constexpr int kArcCells = 8;
// The plan distance within which a run point counts as lying on a string vertex.
constexpr double kRunTolerance = 0.001;

// Moves position forward to the first vertex (from position on) whose x and y lie within tol of p; stays
// where it was when none does.
void seek(const AcGePoint3dArray& vertices, int& position, double x, double y, double tol) {
  // The scan only goes forward, so successive matches keep an increasing vertex position.
  for (int v = position; v < vertices.length(); ++v)
    if (std::fabs(vertices[v].x - x) <= tol && std::fabs(vertices[v].y - y) <= tol) {
      position = v;
      return;
    }
}
}  // namespace

namespace TELKStringSpans {

AcGePoint3d withNullLevel(AcGePoint3d p) {
  if (p.z < kNoLevelBelow) p.z = getGeompreferences()->nullLevel;
  return p;
}

double levelAt(const AcGePoint3dArray& vertices, const AcGePoint3d& p, bool extend) {
  const int n = vertices.length();
  if (n == 0) return p.z;
  // A single vertex has no span to project onto, so its own level is returned.
  if (n == 1) return withNullLevel(vertices[0]).z;
  double best = -1.0, level = p.z;
  for (int i = 0; i + 1 < n; ++i) {
    const AcGePoint3d& a = vertices[i];
    const AcGePoint3d& b = vertices[i + 1];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // t is p's projection along the span; a zero-length span uses its first end.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    // With extend, the first span runs on backward and the last span runs on forward. With 3
    // vertices, span 0 gets lo = -inf and span 1 gets hi = +inf. With 2 vertices, the one span
    // runs both ways.
    double lo = extend && i == 0 ? -HUGE_VAL : 0.0, hi = extend && i + 2 == n ? HUGE_VAL : 1.0;
    t = std::fmax(lo, std::fmin(hi, t));
    double qx = a.x + dx * t - p.x, qy = a.y + dy * t - p.y, d = qx * qx + qy * qy;
    // On equal distances the earlier span keeps the level.
    if (best >= 0 && d >= best) continue;
    best = d;
    // A span with an end without level has none: it takes the null level.
    if (a.z < kNoLevelBelow || b.z < kNoLevelBelow) level = getGeompreferences()->nullLevel;
    else level = a.z + (b.z - a.z) * t;
  }
  return level;
}

int segmentOfSpan(const TELKString& s, int span, int& inSegment) {
  if (span < 0) {
    // A negative index is passed through unchanged as the index inside segment 0.
    inSegment = span;
    return s.styles.length() > 0 ? 0 : -1;
  }
  for (int seg = 0; seg < s.styles.length(); ++seg) {
    int spans = s.styles.data[seg].points.length() - 1;
    // A segment with no points counts as zero spans, not -1.
    if (spans < 0) spans = 0;
    if (span < spans) {
      inSegment = span;
      return seg;
    }
    // Segments of 4 and 3 points have 3 and 2 spans. For span 4: it is not below 3, so it becomes
    // 1; 1 is below 2, giving segment 1 with inSegment 1.
    span -= spans;
  }
  return -1;
}

}  // namespace TELKStringSpans

using namespace TELKStringSpans;

void TELKString::buildElementIndex() const {
  // The index is a cache filled from a const method; it is cleared first so a rebuild never
  // appends to stale entries.
  TELKString& self = const_cast<TELKString&>(*this);
  self.elementIndex.clear();
  if (styles.length() == 0) return;
  const AcGePoint3dArray& vertices = styles.data[0].points;
  ArrayClass<TelkGeometry> stream;
  getGeometry(stream);
  const int cells = stream.length();
  auto integer = [&](int k) { return stream.data[k].code.integer; };
  auto value = [&](int k) { return stream.data[k].value; };
  int position = 0;
  // Each entry holds the vertex position reached, the record's first cell and the piece inside
  // that record.
  auto add = [&](int cell, int piece) {
    GeometryCacheEntry e{{position, cell, piece}};
    self.elementIndex.append(e);
  };
  // A record whose size does not fit what is left ends the walk.
  for (int k = 0; k + 2 <= cells;) {
    const int code = integer(k);
    if (code == kRun) {
      const int count = integer(k + 1);
      // A count that leaves fewer than 3 cells per point stops the walk.
      if (count < 0 || count > (cells - k - 2) / 3) break;
      // Piece i - 1 joins run points i - 1 and i. It is recorded at the vertex that matches point
      // i.
      for (int i = 1; i < count; ++i) {
        const int at = k + 2 + 3 * i;
        seek(vertices, position, value(at), value(at + 1), kRunTolerance);
        add(k, i - 1);
      }
      k += 2 + 3 * count;
    } else if (code == kArc) {
      if (k + kArcCells > cells) break;
      const double cx = value(k + 2), cy = value(k + 3), r = std::fabs(value(k + 5));
      const double a1 = value(k + 6), a2 = value(k + 7);
      const double tol = r * getGeompreferences()->arcCentrePercent;
      const int before = position;
      seek(vertices, position, cx + r * std::cos(a1), cy + r * std::sin(a1), tol);
      // The position is unchanged when the start matches nothing or matches the current vertex. It
      // then steps one vertex on and matches the end point instead.
      if (position == before) {
        ++position;
        seek(vertices, position, cx + r * std::cos(a2), cy + r * std::sin(a2), tol);
      }
      add(k, 0);
      k += kArcCells;
    } else {
      break;
    }
  }
}

int TELKString::getElement(int spanIndex, AcDbEntity*& element) const {
  element = nullptr;
  int j = 0;
  const int seg = spanIndex < 0 ? -1 : segmentOfSpan(*this, spanIndex, j);
  if (seg < 0) return -1;
  const AcGePoint3dArray& vertices = styles.data[seg].points;
  // Segments after 0, and strings not snapping to geometry, give a straight line between the
  // span's two vertices, with null levels substituted.
  if (seg != 0 || !snapToGeometry()) {
    element = new AcDbLine(withNullLevel(vertices[j]), withNullLevel(vertices[j + 1]));
    return j;
  }
  // The index is rebuilt lazily here when empty.
  if (elementIndex.length() == 0) buildElementIndex();
  if (elementIndex.length() == 0) return -1;  // no geometry element covers anything
  // The first entry whose vertex position lies past j covers span j, otherwise the last entry
  // does. With entries at 2, 5 and 9 and j = 5, entry 2 (position 9) is picked.
  int pick = elementIndex.length() - 1;
  for (int e = 0; e < elementIndex.length(); ++e)
    if (elementIndex.data[e].values[0] > j) {
      pick = e;
      break;
    }
  ArrayClass<TelkGeometry> stream;
  getGeometry(stream);
  const int cell = elementIndex.data[pick].values[1], piece = elementIndex.data[pick].values[2];
  // A cell outside the current stream returns -1 with no element.
  if (cell < 0 || cell + 2 > stream.length()) return -1;
  auto value = [&](int k) { return stream.data[k].value; };
  const int code = stream.data[cell].code.integer;
  if (code == kRun) {
    const int count = stream.data[cell + 1].code.integer;
    if (piece < 0 || piece + 1 >= count || cell + 2 + 3 * count > stream.length()) return -1;
    AcGePoint3d ends[2];
    for (int e = 0; e < 2; ++e) {
      const int at = cell + 2 + 3 * (piece + e);
      ends[e].set(value(at), value(at + 1), value(at + 2));
      // A run point takes its level from the string's own vertices at that plan point, not from
      // the stream's z.
      ends[e].z = levelAt(vertices, ends[e], false);
    }
    element = new AcDbLine(ends[0], ends[1]);
    return j;
  }
  if (code == kArc && cell + kArcCells <= stream.length()) {
    const AcGePoint3d centre(value(cell + 2), value(cell + 3), value(cell + 4));
    const double r = std::fabs(value(cell + 5)), a1 = value(cell + 6), a2 = value(cell + 7);
    // Equal start and end angles give a full circle.
    if (a1 == a2) element = new AcDbCircle(centre, AcGeVector3d::kZAxis, r);
    else element = new AcDbArc(centre, r, a1, a2);
    return j;
  }
  return -1;
}

Acad::ErrorStatus TELKString::getStartIndex(const AcGePoint3d& point, int& span, const AcGeMatrix3d& viewXform) const {
  if (styles.length() == 0) return Acad::eInvalidInput;
  const AcGePoint3dArray& vertices = styles.data[0].points;
  // Distances are measured in the view's x and y, so the nearest span is the one nearest on
  // screen.
  AcGePoint3d p = viewXform * point;
  double best = -1.0;
  span = 0;
  for (int i = 0; i + 1 < vertices.length(); ++i) {
    AcGePoint3d a = viewXform * vertices[i], b = viewXform * vertices[i + 1];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // Zero-length spans after the first are skipped; span 0 always gives an initial candidate.
    if (len2 == 0 && i > 0) continue;
    double t = len2 > 0 ? std::fmax(0.0, std::fmin(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0.0;
    double qx = a.x + dx * t - p.x, qy = a.y + dy * t - p.y, d = qx * qx + qy * qy;
    // Only a strictly closer span replaces the best, so ties keep the earlier span.
    if (best < 0 || d < best) best = d, span = i;
  }
  return Acad::eOk;
}

int TELKString::getElement(AcGePoint3d point, AcDbEntity*& element, const AcGeMatrix3d& viewXform) const {
  element = nullptr;
  int span = 0;
  if (getStartIndex(point, span, viewXform) != Acad::eOk) return -1;
  return getElement(span, element);
}

Acad::ErrorStatus TELKString::getSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::GsMarker marker,
                                                       const AcGePoint3d&, const AcGeMatrix3d&, int& numPaths,
                                                       AcDbFullSubentPath*& paths, int, AcDbObjectId*) const {
  assertReadEnabled();
  numPaths = 0;
  paths = nullptr;
  // A marker of 0 or less names no span.
  if (marker <= 0) return Acad::eInvalidInput;
  if (type == AcDb::kEdgeSubentType) {
    paths = new AcDbFullSubentPath[1];
    paths[0] = AcDbFullSubentPath(objectId(), AcDb::kEdgeSubentType, marker - 1);
    numPaths = 1;
  } else if (type == AcDb::kVertexSubentType) {
    // A vertex pick yields both ends of span marker - 1, that is vertices marker - 1 and marker.
    paths = new AcDbFullSubentPath[2];
    paths[0] = AcDbFullSubentPath(objectId(), AcDb::kVertexSubentType, marker - 1);
    paths[1] = AcDbFullSubentPath(objectId(), AcDb::kVertexSubentType, marker);
    numPaths = 2;
  }
  // Any other subentity type returns eOk with no paths.
  return Acad::eOk;
}

// The marker a path came from: span i was drawn with marker i + 1.
Acad::ErrorStatus TELKString::getGsMarkersAtSubentPath(const AcDbFullSubentPath& path,
                                                       AcArray<Adesk::GsMarker>& markers) const {
  assertReadEnabled();
  markers.append(path.subentId().index() + 1);
  return Acad::eOk;
}

AcDbEntity* TELKString::subentPtr(const AcDbFullSubentPath& path) const {
  assertReadEnabled();
  AcDbEntity* element = nullptr;
  Adesk::GsMarker index = path.subentId().index();
  // The index must fit in an int before it is passed to getElement.
  if (index < 0 || index > 0x7fffffff) return nullptr;
  if (getElement(static_cast<int>(index), element) < 0) {
    delete element;
    return nullptr;
  }
  // The entity was created with new by getElement, so the caller receives it as a new object.
  return element;
}
