/*
 * Test helpers for the kernel: framing a ZQTriangle, seeded random points, a topology check as a
 * gtest assertion, and lookups that scan every point or triangle. segmentEnforced searches
 * constrained edges that head towards the segment's far end, so a segment split at nearby vertices
 * still passes.
 */
#include "kernel_support.h"

#include <cmath>

void frame(ZQTriangle& k, double x0, double y0, double x1, double y1, int n) {
  if (n > 0) k.reserve(n);
  k.setExtents(&x0, &y0, &x1, &y1);
}

std::vector<TinPoint> randomPoints(std::uint32_t seed, int n, double x0, double y0, double x1, double y1) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1), uz(0, 10);
  std::vector<TinPoint> pts(n);
  // A braced list evaluates its elements left to right, so each point takes x, y, z from the
  // engine in that order.
  for (auto& p : pts) p = TinPoint{ux(rng), uy(rng), uz(rng)};
  return pts;
}

::testing::AssertionResult topologyOk(const ZQTriangle& k, TinCheckLevel level) {
  TinCheckResult r = checkTinTopology(k, level);
  if (r.ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << r.problem;
}

void insertCheckingEach(ZQTriangle& k, const std::vector<TinPoint>& pts, TinCheckLevel level, int checkLimit) {
  for (std::size_t i = 0; i < pts.size(); ++i) {
    k.insertString(&pts[i], 1, ZQTriangle::kPoints, 0);
    // With the default limit of 400 and 1000 points, insertions 0 to 399 and 999 are checked; a
    // failed ASSERT_TRUE returns from this helper only.
    if (static_cast<int>(i) < checkLimit || i + 1 == pts.size()) {
      ASSERT_TRUE(topologyOk(k, level)) << "after point " << i;
    }
  }
}

int vertexAt(const ZQTriangle& k, double x, double y) {
  for (int i = 0; i < k.pointCount(); ++i)
    if (k.point(i).x == x && k.point(i).y == y) return i;
  return -1;
}

std::set<std::pair<int, int>> edgeSet(const ZQTriangle& k) {
  std::set<std::pair<int, int>> edges;
  for (int t = 0; t < k.triangleCount(); ++t) {
    const TinTriangle& tr = k.triangle(t);
    for (int e = 0; e < 3; ++e) {
      // Each undirected edge is kept once, smaller index first, although two triangles may share
      // it.
      int a = tr.vertex[e], b = tr.vertex[(e + 1) % 3];
      edges.insert({std::min(a, b), std::max(a, b)});
    }
  }
  return edges;
}

int edgeConstraint(const ZQTriangle& k, int a, int b) {
  for (int t = 0; t < k.triangleCount(); ++t) {
    const TinTriangle& tr = k.triangle(t);
    // Matches only the direction a to b as a triangle stores it, so callers try both orders.
    for (int e = 0; e < 3; ++e)
      if (tr.vertex[e] == a && tr.vertex[(e + 1) % 3] == b) return tr.constraint[e];
  }
  return -1;
}

namespace {
bool insidePolygon(double x, double y, const std::vector<TinPoint>& poly) {
  bool in = false;
  // Even-odd rule: j starts at the last point, which closes the polygon, and edges not straddling
  // y, horizontal ones included, are skipped before the division.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const TinPoint& a = poly[i];
    const TinPoint& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}
}  // namespace

int trianglesInside(const ZQTriangle& k, const std::vector<TinPoint>& polygon) {
  int count = 0;
  for (int t = 0; t < k.triangleCount(); ++t) {
    const TinTriangle& tr = k.triangle(t);
    // Triangles touching indices below 4, the frame corners, are not counted.
    if (tr.vertex[0] < 4 || tr.vertex[1] < 4 || tr.vertex[2] < 4) continue;
    double cx = 0, cy = 0;
    for (int v : tr.vertex) {
      cx += k.point(v).x / 3;
      cy += k.point(v).y / 3;
    }
    if (insidePolygon(cx, cy, polygon)) ++count;
  }
  return count;
}

bool segmentEnforced(const ZQTriangle& k, const TinPoint& p, const TinPoint& q, int id, double offLine) {
  // From the vertex nearest p, search the edges carrying id whose ends lie on the segment, always moving
  // towards q, for the vertex nearest q.
  auto nearest = [&](const TinPoint& a) {
    int best = -1;
    double bd = 1e300;
    for (int i = 0; i < k.pointCount(); ++i) {
      double d = std::hypot(k.point(i).x - a.x, k.point(i).y - a.y);
      if (d < bd) bd = d, best = i;
    }
    return bd < 0.01 ? best : -1;
  };
  const int start = nearest(p), goal = nearest(q);
  if (start < 0 || goal < 0) return false;
  const double len = std::hypot(q.x - p.x, q.y - p.y);
  auto onSegment = [&](const TinPoint& w) {
    // Distance of w from the infinite line through p and q; a zero-length segment divides by 1
    // instead.
    return std::fabs((w.x - p.x) * (q.y - p.y) - (w.y - p.y) * (q.x - p.x)) / (len > 0 ? len : 1) < offLine;
  };
  std::vector<std::vector<int>> next(k.pointCount());
  for (int t = 0; t < k.triangleCount(); ++t) {
    const TinTriangle& tr = k.triangle(t);
    for (int e = 0; e < 3; ++e) {
      const int a = tr.vertex[e], b = tr.vertex[(e + 1) % 3];
      if (tr.constraint[e] != id || !onSegment(k.point(b))) continue;
      // Keeping only steps that bring b strictly closer to q rules out cycles and picks the
      // direction of a shared edge that heads to q.
      if (std::hypot(q.x - k.point(b).x, q.y - k.point(b).y) < std::hypot(q.x - k.point(a).x, q.y - k.point(a).y))
        next[a].push_back(b);
    }
  }
  std::vector<char> seen(k.pointCount(), 0);
  std::vector<int> work = {start};
  seen[start] = 1;
  while (!work.empty()) {
    const int v = work.back();
    work.pop_back();
    if (v == goal) return true;
    for (int w : next[v])
      if (!seen[w]) seen[w] = 1, work.push_back(w);
  }
  return false;
}
