/*
 * Walks every triangle of a kernel and returns the first inconsistency as a message naming the
 * triangle and edge, or ok with a count of near-flat triangles. It checks vertex indices,
 * clockwise orientation, and that each neighbour shares the edge reversed, names the triangle back
 * and carries the same breakline mark. At the flip-rule level no free edge may still want a flip;
 * at the Delaunay level every free edge must be locally Delaunay. An Euler count closes the check.
 */
#include "TinTopology.h"

#include <cmath>
#include <sstream>

#include "TinPredicates.h"
#include "TinTables.h"
#include "ZQTriangle.h"

namespace {
// Edge e runs vertex[e] to vertex[next3(e)]; next3 applied twice gives the apex opposite it.
inline int next3(int i) { return i == 2 ? 0 : i + 1; }
}  // namespace

TinCheckResult checkTinTopology(const ZQTriangle& k, TinCheckLevel level) {
  TinCheckResult r;
  // Returns a copy of r, so each check can return it directly; t or e of -1 marks a problem with
  // no single triangle or edge.
  auto fail = [&](int t, int e, const char* what) {
    std::ostringstream s;
    s << "triangle " << t << " edge " << e << ": " << what;
    r.ok = false;
    r.problem = s.str();
    return r;
  };
  const int nPoints = k.points.length();
  const int nTriangles = k.triangles.length();
  if (nTriangles == 0) return r;
  if (k.lastTriangle != k.triangles.last) return fail(-1, -1, "lastTriangle differs from the table");
  // The cached record arrays must match the tables' pointer arrays, which move when a table grows.
  if (k.pointRecords != k.points.pointers || k.triangleRecords != k.triangles.pointers)
    return fail(-1, -1, "stale record arrays");
  int boundaryEdges = 0;
  for (int t = 0; t < nTriangles; ++t) {
    const TinTriangle& tr = k.triangle(t);
    for (int i = 0; i < 3; ++i)
      if (tr.vertex[i] < 0 || tr.vertex[i] >= nPoints) return fail(t, i, "vertex index out of range");
    if (tr.vertex[0] == tr.vertex[1] || tr.vertex[1] == tr.vertex[2] || tr.vertex[0] == tr.vertex[2])
      return fail(t, -1, "repeated vertex");
    const TinPoint& a = k.point(tr.vertex[0]);
    const TinPoint& b = k.point(tr.vertex[1]);
    const TinPoint& c = k.point(tr.vertex[2]);
    // Positive for clockwise: a=(0,0), b=(0,1), c=(1,0) gives side 1 against scale 1, so it is
    // neither anticlockwise nor flat.
    const double area = tin::side(c, a, b);
    const double scale = std::sqrt(tin::dist2(a, b) * tin::dist2(a, c));
    if (area < -1e-12 * scale) return fail(t, -1, "vertices anticlockwise");
    if (area <= 1e-12 * scale) ++r.flatTriangles;
    for (int e = 0; e < 3; ++e) {
      const int n = tr.neighbour[e];
      const int from = tr.vertex[e], to = tr.vertex[next3(e)];
      if (n == -1) {
        ++boundaryEdges;
        if (tr.constraint[e] != 0 && level == TinCheckLevel::kDelaunay) return fail(t, e, "breakline on the frame");
        continue;
      }
      if (n < 0 || n >= nTriangles || n == t) return fail(t, e, "neighbour index out of range");
      const TinTriangle& nt = k.triangle(n);
      int j = -1;
      for (int m = 0; m < 3; ++m)
        if (nt.vertex[m] == to && nt.vertex[next3(m)] == from) j = m;
      if (j < 0) return fail(t, e, "neighbour does not share the edge");
      if (nt.neighbour[j] != t) return fail(t, e, "neighbour does not name the triangle back");
      if (nt.constraint[j] != tr.constraint[e]) return fail(t, e, "breakline marked on one side only");
      if (tr.constraint[e] != 0) continue;
      if (level == TinCheckLevel::kFlipRules && k.wantsFlip(t, e)) return fail(t, e, "the flip rule still flips it");
      if (level == TinCheckLevel::kDelaunay) {
        const TinPoint& s0 = k.point(from);
        const TinPoint& s1 = k.point(to);
        const TinPoint& apex = k.point(tr.vertex[next3(next3(e))]);
        const TinPoint& opposite = k.point(nt.vertex[next3(next3(j))]);
        // Listing from, apex, to reverses the clockwise order into the anticlockwise one inCircle
        // expects.
        if (tin::inCircle(s0, apex, s1, opposite) > 0) return fail(t, e, "not locally Delaunay");
      }
    }
  }
  // Euler's count for a triangulated disc: T = 2V - h - 2, every point a vertex.
  if (nTriangles != 2 * nPoints - boundaryEdges - 2) return fail(-1, -1, "triangle count does not match the points");
  return r;
}
