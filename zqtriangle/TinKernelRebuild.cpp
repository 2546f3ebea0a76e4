// TinKernel: widening the frame once the triangulation holds points.
//
// The triangles joined to the old frame corners are replaced by the triangulation, in a separate kernel with
// the new frame, of the ring of points that bounds them; the triangles inside the ring are not touched.
#include <map>
#include <utility>
#include <vector>

#include "TinKernel.h"

namespace {
inline int next3(int i) { return i == 2 ? 0 : i + 1; }
using Edge = std::pair<int, int>;  // directed: from, to
}  // namespace

// The triangles joined to the old frame corners, and the ring of edges between two points that are not
// corners that bounds them.
struct TinKernel::FrameRing {
  struct RingEdge {
    int inner;       // the inner triangle across the edge, -1 when the outer region lies on both sides
    int constraint;  // its string id
  };
  std::vector<char> outer;  // per triangle slot: joined to a corner
  std::vector<int> outerSlots;
  std::map<Edge, RingEdge> ring;  // keyed by the edge as the outer triangle runs it
  std::map<Edge, int> ringIds;    // both directions: the edge's string id
  std::vector<int> ringPoints;
  std::map<std::pair<double, double>, int> pointAt;
  // The sub-kernel's triangulation against ours: its points in our numbering, the triangles inside the ring
  // (dropped) and the ones that replace the outer triangles (kept, in order).
  std::vector<int> toOurs;
  std::vector<char> dropped;
  std::vector<int> kept;
};

bool TinKernel::rebuild(double x0, double y0, double x1, double y1) {
  FrameRing ring;
  if (!findFrameRing(ring)) return false;
  ZQTriangle sub;
  if (!triangulateRing(ring, sub, x0, y0, x1, y1)) return false;
  if (!dropInsideRing(ring, sub)) return false;
  spliceRing(ring, sub);
  for (int i = 0; i < 4; ++i) {
    pt(i).x = sub.point(i).x;
    pt(i).y = sub.point(i).y;
  }
  resetGrid();
  if (zq.currentTriangle > zq.lastTriangle) zq.currentTriangle = 1;
  return true;
}

// The outer triangles and their ring; false when there is none to rebuild around.
bool TinKernel::findFrameRing(FrameRing& fr) {
  const int count = zq.lastTriangle + 1;
  fr.outer.assign(count, 0);
  for (int t = 0; t < count; ++t) {
    const TinTriangle& tr = tri(t);
    if (tr.vertex[0] < 4 || tr.vertex[1] < 4 || tr.vertex[2] < 4) {
      fr.outer[t] = 1;
      fr.outerSlots.push_back(t);
    }
  }
  for (int t : fr.outerSlots) {
    const TinTriangle& tr = tri(t);
    for (int e = 0; e < 3; ++e) {
      const int a = tr.vertex[e], b = tr.vertex[next3(e)];
      if (a < 4 || b < 4) continue;
      const int n = tr.neighbour[e];
      if (n < 0) return false;  // points on the old frame: no ring to rebuild around
      if (fr.outer[n] && fr.ringIds.count({b, a})) continue;
      fr.ring[{a, b}] = FrameRing::RingEdge{fr.outer[n] ? -1 : n, tr.constraint[e]};
      fr.ringIds[{a, b}] = fr.ringIds[{b, a}] = tr.constraint[e];
      for (int v : {a, b})
        if (fr.pointAt.emplace(std::make_pair(pt(v).x, pt(v).y), v).second) fr.ringPoints.push_back(v);
    }
  }
  return !fr.ring.empty();
}

// The new outer triangulation in sub: the ring's edges as breaklines inside the new frame. False when it
// cannot stand in for the outer triangles (a ring edge split, a point moved).
bool TinKernel::triangulateRing(FrameRing& fr, ZQTriangle& sub, double x0, double y0, double x1, double y1) {
  sub.flatRuleOff = zq.flatRuleOff;
  sub.reserve(static_cast<int>(fr.ringPoints.size()));
  if (!sub.kernel->makeFrame(x0, y0, x1, y1)) {
    outOfMemory = true;
    return false;
  }
  // The ring's points first, so that none is moved onto a ring edge already in place; then its edges.
  std::vector<TinPoint> ringCoordinates;
  ringCoordinates.reserve(fr.ringPoints.size());
  for (int v : fr.ringPoints) ringCoordinates.push_back(pt(v));
  sub.insertString(ringCoordinates.data(), static_cast<int>(ringCoordinates.size()), ZQTriangle::kPoints, 0);
  for (const auto& [edge, info] : fr.ring) {
    const TinPoint segment[2] = {pt(edge.first), pt(edge.second)};
    sub.insertString(segment, 2, ZQTriangle::kBreakline, 1);
  }
  if (sub.status() != Acad::eOk) {
    outOfMemory = true;
    return false;
  }
  if (sub.pointCount() != 4 + static_cast<int>(fr.ringPoints.size())) return false;  // a ring edge was split
  fr.toOurs.assign(sub.pointCount(), -1);
  for (int i = 0; i < 4; ++i) fr.toOurs[i] = i;
  for (int i = 4; i < sub.pointCount(); ++i) {
    auto it = fr.pointAt.find({sub.point(i).x, sub.point(i).y});
    if (it == fr.pointAt.end()) return false;
    fr.toOurs[i] = it->second;
  }
  return true;
}

// Drops the sub-kernel's triangles inside the ring: seeded on the inner side of each ring edge, spread across
// every edge that is not on the ring. False when a ring edge is not an edge of sub, or when the triangles left
// are not as many as the outer triangles they replace.
bool TinKernel::dropInsideRing(FrameRing& fr, const ZQTriangle& sub) {
  const int subCount = sub.triangleCount();
  fr.dropped.assign(subCount, 0);
  std::vector<int> work;
  std::map<Edge, int> subEdge;  // directed edge in our numbering -> sub triangle
  for (int s = 0; s < subCount; ++s)
    for (int e = 0; e < 3; ++e)
      subEdge[{fr.toOurs[sub.triangle(s).vertex[e]], fr.toOurs[sub.triangle(s).vertex[next3(e)]]}] = s;
  for (const auto& [edge, info] : fr.ring) {
    if (!subEdge.count(edge) || !subEdge.count({edge.second, edge.first})) return false;  // not enforced
    if (info.inner < 0) continue;
    const int s = subEdge[{edge.second, edge.first}];
    if (!fr.dropped[s]) fr.dropped[s] = 1, work.push_back(s);
  }
  while (!work.empty()) {
    const int s = work.back();
    work.pop_back();
    for (int e = 0; e < 3; ++e) {
      const int n = sub.triangle(s).neighbour[e];
      const Edge edge{fr.toOurs[sub.triangle(s).vertex[e]], fr.toOurs[sub.triangle(s).vertex[next3(e)]]};
      if (n < 0 || fr.dropped[n] || fr.ringIds.count(edge)) continue;
      fr.dropped[n] = 1;
      work.push_back(n);
    }
  }
  for (int s = 0; s < subCount; ++s)
    if (!fr.dropped[s]) fr.kept.push_back(s);
  return fr.kept.size() == fr.outerSlots.size();
}

// The kept triangles take the outer triangles' slots, in order; the inner triangles across the ring name them.
void TinKernel::spliceRing(const FrameRing& fr, const ZQTriangle& sub) {
  std::vector<int> slotOf(fr.dropped.size(), -1);
  for (std::size_t i = 0; i < fr.kept.size(); ++i) slotOf[fr.kept[i]] = fr.outerSlots[i];
  for (std::size_t i = 0; i < fr.kept.size(); ++i) {
    const TinTriangle& st = sub.triangle(fr.kept[i]);
    TinTriangle& tr = tri(fr.outerSlots[i]);
    tr.spare = 0;
    for (int e = 0; e < 3; ++e) {
      tr.vertex[e] = fr.toOurs[st.vertex[e]];
      const Edge edge{fr.toOurs[st.vertex[e]], fr.toOurs[st.vertex[next3(e)]]};
      auto id = fr.ringIds.find(edge);
      tr.constraint[e] = id == fr.ringIds.end() ? 0 : id->second;
      const int n = st.neighbour[e];
      if (n < 0) {
        tr.neighbour[e] = -1;
      } else if (!fr.dropped[n]) {
        tr.neighbour[e] = slotOf[n];
      } else {
        // Across the ring: the untouched inner triangle, which now names this slot.
        const int inner = fr.ring.at(edge).inner;
        tr.neighbour[e] = inner;
        TinTriangle& it = tri(inner);
        for (int j = 0; j < 3; ++j)
          if (it.vertex[j] == edge.second && it.vertex[next3(j)] == edge.first) it.neighbour[j] = fr.outerSlots[i];
      }
    }
  }
}
