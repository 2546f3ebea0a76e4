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

bool TinKernel::rebuild(double x0, double y0, double x1, double y1) {
  const int count = zq.lastTriangle + 1;
  std::vector<char> outer(count, 0);
  std::vector<int> outerSlots;
  for (int t = 0; t < count; ++t) {
    const TinTriangle& tr = tri(t);
    if (tr.vertex[0] < 4 || tr.vertex[1] < 4 || tr.vertex[2] < 4) {
      outer[t] = 1;
      outerSlots.push_back(t);
    }
  }
  // The ring: edges of the outer triangles between two points that are not corners. For each, the inner
  // triangle across it (-1 when the outer region lies on both sides) and its string id.
  struct RingEdge {
    int inner;
    int constraint;
  };
  std::map<Edge, RingEdge> ring;  // keyed by the edge as the outer triangle runs it
  std::map<Edge, int> ringIds;    // both directions: the edge's string id
  std::vector<int> ringPoints;
  std::map<std::pair<double, double>, int> pointAt;
  for (int t : outerSlots) {
    const TinTriangle& tr = tri(t);
    for (int e = 0; e < 3; ++e) {
      const int a = tr.vertex[e], b = tr.vertex[next3(e)];
      if (a < 4 || b < 4) continue;
      const int n = tr.neighbour[e];
      if (n < 0) return false;  // points on the old frame: no ring to rebuild around
      if (outer[n] && ringIds.count({b, a})) continue;
      ring[{a, b}] = RingEdge{outer[n] ? -1 : n, tr.constraint[e]};
      ringIds[{a, b}] = ringIds[{b, a}] = tr.constraint[e];
      for (int v : {a, b})
        if (pointAt.emplace(std::make_pair(pt(v).x, pt(v).y), v).second) ringPoints.push_back(v);
    }
  }
  if (ring.empty()) return false;

  // The new outer triangulation: the ring's edges as breaklines inside the new frame.
  ZQTriangle sub;
  sub.flatRuleOff = zq.flatRuleOff;
  sub.reserve(static_cast<int>(ringPoints.size()));
  if (!sub.kernel->makeFrame(x0, y0, x1, y1)) {
    outOfMemory = true;
    return false;
  }
  // The ring's points first, so that none is moved onto a ring edge already in place; then its edges.
  std::vector<TinPoint> ringCoordinates;
  ringCoordinates.reserve(ringPoints.size());
  for (int v : ringPoints) ringCoordinates.push_back(pt(v));
  sub.insertString(ringCoordinates.data(), static_cast<int>(ringCoordinates.size()), ZQTriangle::kPoints, 0);
  for (const auto& [edge, info] : ring) {
    const TinPoint segment[2] = {pt(edge.first), pt(edge.second)};
    sub.insertString(segment, 2, ZQTriangle::kBreakline, 1);
  }
  if (sub.status() != Acad::eOk) {
    outOfMemory = true;
    return false;
  }
  if (sub.pointCount() != 4 + static_cast<int>(ringPoints.size())) return false;  // a ring edge was split
  std::vector<int> toOurs(sub.pointCount(), -1);
  for (int i = 0; i < 4; ++i) toOurs[i] = i;
  for (int i = 4; i < sub.pointCount(); ++i) {
    auto it = pointAt.find({sub.point(i).x, sub.point(i).y});
    if (it == pointAt.end()) return false;
    toOurs[i] = it->second;
  }
  // Drop the sub-kernel's triangles inside the ring: seeded on the inner side of each ring edge, spread
  // across every edge that is not on the ring.
  const int subCount = sub.triangleCount();
  std::vector<char> dropped(subCount, 0);
  std::vector<int> work;
  std::map<Edge, int> subEdge;  // directed edge in our numbering -> sub triangle
  for (int s = 0; s < subCount; ++s)
    for (int e = 0; e < 3; ++e)
      subEdge[{toOurs[sub.triangle(s).vertex[e]], toOurs[sub.triangle(s).vertex[next3(e)]]}] = s;
  for (const auto& [edge, info] : ring) {
    if (!subEdge.count(edge) || !subEdge.count({edge.second, edge.first})) return false;  // not enforced
    if (info.inner < 0) continue;
    const int s = subEdge[{edge.second, edge.first}];
    if (!dropped[s]) dropped[s] = 1, work.push_back(s);
  }
  while (!work.empty()) {
    const int s = work.back();
    work.pop_back();
    for (int e = 0; e < 3; ++e) {
      const int n = sub.triangle(s).neighbour[e];
      const Edge edge{toOurs[sub.triangle(s).vertex[e]], toOurs[sub.triangle(s).vertex[next3(e)]]};
      if (n < 0 || dropped[n] || ringIds.count(edge)) continue;
      dropped[n] = 1;
      work.push_back(n);
    }
  }
  std::vector<int> kept;
  for (int s = 0; s < subCount; ++s)
    if (!dropped[s]) kept.push_back(s);
  if (kept.size() != outerSlots.size()) return false;

  // Splice: the kept triangles take the outer triangles' slots, in order.
  std::vector<int> slotOf(subCount, -1);
  for (std::size_t i = 0; i < kept.size(); ++i) slotOf[kept[i]] = outerSlots[i];
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const TinTriangle& st = sub.triangle(kept[i]);
    TinTriangle& tr = tri(outerSlots[i]);
    tr.spare = 0;
    for (int e = 0; e < 3; ++e) {
      tr.vertex[e] = toOurs[st.vertex[e]];
      const Edge edge{toOurs[st.vertex[e]], toOurs[st.vertex[next3(e)]]};
      auto id = ringIds.find(edge);
      tr.constraint[e] = id == ringIds.end() ? 0 : id->second;
      const int n = st.neighbour[e];
      if (n < 0) {
        tr.neighbour[e] = -1;
      } else if (!dropped[n]) {
        tr.neighbour[e] = slotOf[n];
      } else {
        // Across the ring: the untouched inner triangle, which now names this slot.
        const int inner = ring.at(edge).inner;
        tr.neighbour[e] = inner;
        TinTriangle& it = tri(inner);
        for (int j = 0; j < 3; ++j)
          if (it.vertex[j] == edge.second && it.vertex[next3(j)] == edge.first) it.neighbour[j] = outerSlots[i];
      }
    }
  }
  for (int i = 0; i < 4; ++i) {
    pt(i).x = sub.point(i).x;
    pt(i).y = sub.point(i).y;
  }
  resetGrid();
  if (zq.currentTriangle > zq.lastTriangle) zq.currentTriangle = 1;
  return true;
}
