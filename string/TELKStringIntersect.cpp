// TELKString's intersections, answered through temporary host entities: the true-geometry polyline or the
// span's element where the string snaps to geometry, else lines for its spans and rays for its extended
// ends. Points found take the string's level; the 2-D snap preference puts them at the null level.
#include <cmath>
#include <memory>
#include <vector>

#include "Preferences.h"
#include "TELKString.h"
#include "TELKStringSpans.h"
#include "db/AcDbExtents.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbRay.h"

using namespace TELKStringSpans;

namespace {

// One host intersection, in the plain or the projected form.
Acad::ErrorStatus ask(const AcDbEntity& probe, const AcDbEntity* other, AcDb::Intersect type, const AcGePlane* plane,
                      AcGePoint3dArray& points, Adesk::GsMarker otherMarker) {
  return plane ? probe.intersectWith(other, type, *plane, points, 0, otherMarker)
               : probe.intersectWith(other, type, points, 0, otherMarker);
}

// A polyline through a segment's own vertices (no bulges), for segments the true geometry does not cover.
AcDbPolyline* straightPolyline(const AcGePoint3dArray& vertices) {
  auto* pl = new AcDbPolyline();
  for (int i = 0; i < vertices.length(); ++i)
    pl->addVertexAt(pl->numVerts(), AcGePoint2d(vertices[i].x, vertices[i].y));
  return pl;
}

}  // namespace

Acad::ErrorStatus TELKString::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, AcGePoint3dArray& points,
                                            Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  return intersectString(ent, type, nullptr, points, thisMarker, otherMarker);
}

Acad::ErrorStatus TELKString::intersectWith(const AcDbEntity* ent, AcDb::Intersect type, const AcGePlane& plane,
                                            AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                            Adesk::GsMarker otherMarker) const {
  return intersectString(ent, type, &plane, points, thisMarker, otherMarker);
}

Acad::ErrorStatus TELKString::intersectString(const AcDbEntity* ent, AcDb::Intersect type, const AcGePlane* plane,
                                              AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                              Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  if (ent == nullptr) return Acad::eNullEntityPointer;
  const long long spanIndex = static_cast<long long>(thisMarker) - 1;
  if (spanIndex > 0x7fffffff) return Acad::eOk;
  int j = 0;
  const int seg = segmentOfSpan(*this, spanIndex < 0 ? -1 : static_cast<int>(spanIndex), j);
  if (seg < 0) return Acad::eOk;
  const AcGePoint3dArray& vertices = styles.data[seg].points;
  const bool extend = type == AcDb::kExtendThis || type == AcDb::kExtendBoth;
  const bool wholeSegment = extend || thisMarker < 1;
  const int first = points.length();
  Acad::ErrorStatus es = Acad::eOk;
  const double nullLevel = getGeompreferences()->nullLevel;

  if (snapToGeometry()) {
    // Segment 0 by its true geometry; a later segment, which the true geometry does not cover, by its spans.
    AcDbEntity* raw = nullptr;
    if (wholeSegment) {
      if (seg == 0) getElement(vertices, raw, 1);
      else raw = straightPolyline(vertices);
    } else {
      getElement(static_cast<int>(spanIndex), raw);
    }
    std::unique_ptr<AcDbEntity> probe(raw);
    if (probe) es = ask(*probe, ent, type, plane, points, otherMarker);
    for (int i = first; i < points.length();) {
      points[i].z = levelAt(vertices, points[i], true);
      if (points[i].z < -998.0) points.removeAt(i);
      else ++i;
    }
  } else {
    // Each probe extends the other entity exactly when the caller asked the other to be extended; the
    // string's own ends are extended by the rays.
    const AcDb::Intersect probeType =
        type == AcDb::kExtendArg || type == AcDb::kExtendBoth ? AcDb::kExtendArg : AcDb::kOnBothOperands;
    const bool dropNull = nullLevel <= -998.0;
    auto vertex = [&](int i, bool& replaced) {
      AcGePoint3d p = withNullLevel(vertices[i]);
      replaced = replaced || vertices[i].z < kNoLevelBelow;
      return p;
    };
    auto probeWith = [&](const AcDbEntity& probe, bool replaced) {
      if (replaced && dropNull) return;
      Acad::ErrorStatus one = ask(probe, ent, probeType, plane, points, otherMarker);
      if (one != Acad::eOk && es == Acad::eOk) es = one;
    };
    const int n = vertices.length();
    if (extend && n > 1) {
      int a = 1;
      while (a < n && vertices[a].isEqualTo(vertices[0])) ++a;
      int b = n - 2;
      while (b >= 0 && vertices[b].isEqualTo(vertices[n - 1])) --b;
      if (a < n && b >= 0) {
        bool r1 = false, r2 = false;
        AcGePoint3d s0 = vertex(0, r1), s1 = vertex(a, r1);
        probeWith(AcDbRay(s0, s0 - s1), r1);
        AcGePoint3d e0 = vertex(n - 1, r2), e1 = vertex(b, r2);
        probeWith(AcDbRay(e0, e0 - e1), r2);
      }
    }
    // In plan without extension of the other entity, a span whose box misses the other's box in x and y
    // meets nothing: it is passed over without a probe. Another string (a surface too) is never boxed: its
    // extents hold segment 0's vertices, texts and symbols only, while its answer to a probe may come from a
    // later segment's span (its marker) or from the curves of its true geometry.
    AcDbExtents box;
    const bool boxed = plane == nullptr && probeType == AcDb::kOnBothOperands && !ent->isKindOf(TELKString::desc()) &&
                       ent->getGeomExtents(box) == Acad::eOk && box.minPoint().x <= box.maxPoint().x &&
                       box.minPoint().y <= box.maxPoint().y;
    const double pad =
        boxed ? 1e-9 * (1.0 + box.maxPoint().asVector().length() + box.minPoint().asVector().length()) : 0;
    auto missesBox = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
      return boxed && (std::fmax(a.x, b.x) < box.minPoint().x - pad || std::fmin(a.x, b.x) > box.maxPoint().x + pad ||
                       std::fmax(a.y, b.y) < box.minPoint().y - pad || std::fmin(a.y, b.y) > box.maxPoint().y + pad);
    };
    // One probe line serves every span.
    AcDbLine span;
    for (int i = thisMarker >= 1 ? j : 0; i + 1 < n; ++i) {
      if (thisMarker >= 1 && i != j) break;
      bool replaced = false;
      AcGePoint3d a = vertex(i, replaced), b = vertex(i + 1, replaced);
      if (a.isEqualTo(b) || missesBox(a, b)) continue;
      span.setStartPoint(a);
      span.setEndPoint(b);
      probeWith(span, replaced);
    }
  }
  if (getGeompreferences()->snap2d)
    for (int i = first; i < points.length(); ++i) points[i].z = nullLevel;
  return es;
}
