// Boundary loops of a hatched segment: the boundary is closed and cleaned, long boundaries are cut into
// horizontal bands, and each band is traced into simple loops.
//
// Tracing works on the band's edges in plan: every edge is split where it meets another (crossings, touching
// points and the ends of overlapping collinear runs), and pieces lying over each other an even number of
// times cancel (even-odd), so the edge set is planar and every vertex has an even number of edges. From the
// topmost vertex (the right one of equals) the walk takes the edge of largest direction angle, then at each
// vertex the sharpest right turn; each step uses up an edge, so the walk is bounded. Where the walk comes
// back to a vertex of its own path, the closed part is cut off as a loop, so every loop is simple.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "TELKHatch.h"

namespace {

constexpr int kCutAbove = 50;  // a band is cut while it has more points than this
constexpr int kMaxDepth = 8;
constexpr double kTwoPi = 6.28318530717958647692;

struct P2 {
  double x, y;
};

double angleOf(P2 from, P2 to) {
  double a = std::atan2(to.y - from.y, to.x - from.x);
  return a < 0 ? a + kTwoPi : a;
}

class Tracer {
 public:
  explicit Tracer(const AcGePoint3dArray& piece) {
    tol_ = toleranceOf(piece);
    for (int i = 0; i + 1 < piece.length(); ++i) {
      P2 a{piece[i].x, piece[i].y}, b{piece[i + 1].x, piece[i + 1].y};
      if (std::hypot(b.x - a.x, b.y - a.y) > tol_) segs_.push_back({a, b});
    }
  }

  void trace(ArrayPtrClass<AcGePoint3dArray>& loops) {
    split();
    std::vector<bool> used(edges_.size(), false);
    std::vector<int> inPath(vert_.size(), -1);  // each vertex's place in the walk's path, -1 when not on it
    std::size_t left = edges_.size();
    while (left > 0) {
      int start = topmost(used);
      if (start < 0) break;
      std::vector<int> path{start};
      inPath[start] = 0;
      int at = start;
      double back = -1;  // the direction pointing back along the edge the walk came by; none at the start
      while (true) {
        int e = nextEdge(at, back, used);
        if (e < 0) break;  // cannot happen with even degrees; ends the walk safely
        used[e] = true;
        --left;
        const int to = edges_[e].a == at ? edges_[e].b : edges_[e].a;
        back = angleOf(vert_[to], vert_[at]);
        at = to;
        if (inPath[at] >= 0) {
          const auto seen = path.begin() + inPath[at];
          emit(std::vector<int>(seen, path.end()), loops);
          for (auto v = seen + 1; v != path.end(); ++v) inPath[*v] = -1;
          path.erase(seen + 1, path.end());
          if (path.size() == 1 && at == start) break;
        } else {
          inPath[at] = static_cast<int>(path.size());
          path.push_back(at);
        }
      }
      for (int v : path) inPath[v] = -1;
    }
  }

 private:
  struct Seg {
    P2 a, b;
  };

  // Points closer than this are one vertex, and a point this near an edge lies on it: a billionth of the
  // piece's own size (a crossing computed on each of its two edges differs by rounding along them), and at
  // least 1e-12 of the coordinates' magnitude (thousands of units in their last place, 6 um at a northing
  // of 6000000), so that rounded copies of a point still meet while a slot of a few millimetres in a
  // boundary at survey coordinates is kept.
  static double toleranceOf(const AcGePoint3dArray& piece) {
    if (piece.length() == 0) return 1e-12;
    double xmin = piece[0].x, xmax = xmin, ymin = piece[0].y, ymax = ymin;
    for (int i = 1; i < piece.length(); ++i) {
      xmin = std::min(xmin, piece[i].x), xmax = std::max(xmax, piece[i].x);
      ymin = std::min(ymin, piece[i].y), ymax = std::max(ymax, piece[i].y);
    }
    const double size = std::max(xmax - xmin, ymax - ymin);
    const double magnitude = std::max({std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)});
    return std::max({1e-9 * size, 1e-12 * magnitude, 1e-12});
  }

  struct Edge {
    int a, b;
  };

  // The first vertex within the tolerance of p (each coordinate), else a new one. Vertices are hashed by
  // cells of the tolerance's size, so only p's cell and its neighbours hold candidates.
  int vertexOf(P2 p) {
    const long long cx = cellOf(p.x), cy = cellOf(p.y);
    int found = -1;
    for (long long i = cx - 1; i <= cx + 1; ++i)
      for (long long j = cy - 1; j <= cy + 1; ++j) {
        auto it = cells_.find(cellKey(i, j));
        if (it == cells_.end()) continue;
        for (int v : it->second)
          if ((found < 0 || v < found) && std::fabs(vert_[v].x - p.x) <= tol_ && std::fabs(vert_[v].y - p.y) <= tol_)
            found = v;
      }
    if (found >= 0) return found;
    vert_.push_back(p);
    cells_[cellKey(cx, cy)].push_back(static_cast<int>(vert_.size() - 1));
    return static_cast<int>(vert_.size() - 1);
  }
  long long cellOf(double v) const { return static_cast<long long>(std::floor(v / tol_)); }
  static unsigned long long cellKey(long long i, long long j) {
    return static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL ^ static_cast<unsigned long long>(j);
  }

  // Where on s (0..1) the point p lies, or -1 when it is not on s.
  double paramOn(const Seg& s, P2 p) const {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2;
    const double ex = s.a.x + t * dx - p.x, ey = s.a.y + t * dy - p.y;
    if (std::fabs(ex) > tol_ || std::fabs(ey) > tol_) return -1;  // the distance is at least either
    return std::hypot(ex, ey) <= tol_ ? t : -1;
  }

  // The points of o on s (its ends, a crossing) as parameters along s, added to ts.
  void hitsOn(const Seg& s, const Seg& o, std::vector<double>& ts) const {
    for (P2 p : {o.a, o.b}) {
      const double t = paramOn(s, p);
      if (t > 0 && t < 1) ts.push_back(t);
    }
    const double rx = s.b.x - s.a.x, ry = s.b.y - s.a.y, qx = o.b.x - o.a.x, qy = o.b.y - o.a.y;
    const double den = rx * qy - ry * qx;
    if (std::fabs(den) <= 1e-12 * std::hypot(rx, ry) * std::hypot(qx, qy)) return;
    const double wx = o.a.x - s.a.x, wy = o.a.y - s.a.y;
    const double t = (wx * qy - wy * qx) / den, u = (wx * ry - wy * rx) / den;
    if (t > 0 && t < 1 && u >= 0 && u <= 1) ts.push_back(t);
  }

  void split() {
    // Only segments whose boxes (grown by the tolerance) overlap can meet: a sweep along x over the
    // segments sorted by their left ends finds those pairs.
    const std::size_t n = segs_.size();
    std::vector<std::vector<double>> ts(n, std::vector<double>{0.0, 1.0});
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    auto lo = [this](std::size_t i, bool x) {
      return x ? std::min(segs_[i].a.x, segs_[i].b.x) : std::min(segs_[i].a.y, segs_[i].b.y);
    };
    auto hi = [this](std::size_t i, bool x) {
      return x ? std::max(segs_[i].a.x, segs_[i].b.x) : std::max(segs_[i].a.y, segs_[i].b.y);
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lo(a, true) < lo(b, true); });
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = order[k];
      for (std::size_t m = k + 1; m < n && lo(order[m], true) <= hi(i, true) + 2 * tol_; ++m) {
        const std::size_t j = order[m];
        if (lo(j, false) > hi(i, false) + 2 * tol_ || lo(i, false) > hi(j, false) + 2 * tol_) continue;
        hitsOn(segs_[i], segs_[j], ts[i]);
        hitsOn(segs_[j], segs_[i], ts[j]);
      }
    }
    std::vector<std::pair<int, int>> pieces;
    for (std::size_t i = 0; i < n; ++i) {
      const Seg& s = segs_[i];
      std::sort(ts[i].begin(), ts[i].end());
      int prev = vertexOf(s.a);
      for (std::size_t k = 1; k < ts[i].size(); ++k) {
        const double t = ts[i][k];
        const int v = k + 1 == ts[i].size() ? vertexOf(s.b)
                                            : vertexOf({s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y)});
        if (v != prev) pieces.emplace_back(std::min(prev, v), std::max(prev, v));
        prev = v;
      }
    }
    // Even-odd: pieces lying over each other an even number of times cancel.
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t i = 0; i < pieces.size();) {
      std::size_t j = i;
      while (j < pieces.size() && pieces[j] == pieces[i]) ++j;
      if ((j - i) % 2 == 1) edges_.push_back({pieces[i].first, pieces[i].second});
      i = j;
    }
    at_.assign(vert_.size(), {});
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      at_[edges_[e].a].push_back(static_cast<int>(e));
      at_[edges_[e].b].push_back(static_cast<int>(e));
    }
  }

  // The topmost vertex (the right one of equals) of an edge not used yet that is not horizontal.
  int topmost(const std::vector<bool>& used) const {
    int best = -1;
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      if (used[e]) continue;
      for (int v : {edges_[e].a, edges_[e].b}) {
        if (best < 0 || vert_[v].y > vert_[best].y + tol_ ||
            (std::fabs(vert_[v].y - vert_[best].y) <= tol_ && vert_[v].x > vert_[best].x))
          best = v;
      }
    }
    return best;
  }

  // From vertex at: the start edge (largest direction angle) or the sharpest right turn from back.
  int nextEdge(int at, double back, const std::vector<bool>& used) const {
    int best = -1;
    double bestKey = 0;
    for (int e : at_[at]) {
      if (used[e]) continue;
      const int to = edges_[e].a == at ? edges_[e].b : edges_[e].a;
      const double dir = angleOf(vert_[at], vert_[to]);
      double key;
      if (back < 0) {
        key = -dir;  // largest angle first
      } else {
        key = dir - back;
        while (key <= 1e-12) key += kTwoPi;  // (0, 2 pi]: going straight back comes last
      }
      if (best < 0 || key < bestKey) best = e, bestKey = key;
    }
    return best;
  }

  // A closed run of vertices (the first not repeated) as a loop: collinear points dropped, first repeated.
  void emit(std::vector<int> run, ArrayPtrClass<AcGePoint3dArray>& loops) const {
    bool dropped = true;
    while (dropped && run.size() >= 3) {
      dropped = false;
      for (std::size_t i = 0; i < run.size() && run.size() >= 3; ++i) {
        const P2 p = vert_[run[(i + run.size() - 1) % run.size()]], v = vert_[run[i]],
                 n = vert_[run[(i + 1) % run.size()]];
        const double cross = (v.x - p.x) * (n.y - v.y) - (v.y - p.y) * (n.x - v.x);
        if (std::fabs(cross) <= tol_ * (std::hypot(v.x - p.x, v.y - p.y) + std::hypot(n.x - v.x, n.y - v.y))) {
          run.erase(run.begin() + static_cast<std::ptrdiff_t>(i));
          dropped = true;
          --i;
        }
      }
    }
    if (run.size() < 3) return;
    AcGePoint3dArray loop;
    for (int v : run) loop.append(AcGePoint3d(vert_[v].x, vert_[v].y, 0));
    loop.append(loop[0]);
    loops.append(loop);
  }

  double tol_ = 1e-9;
  std::vector<Seg> segs_;
  std::vector<P2> vert_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> at_;  // the edges at each vertex, in edge order
  std::unordered_map<unsigned long long, std::vector<int>> cells_;
};

void extractLoops(AcGePoint3dArray& piece, ArrayPtrClass<AcGePoint3dArray>& loops, double minY, double maxY,
                  int depth) {
  if (piece.length() > kCutAbove && depth < kMaxDepth) {
    const double mid = (minY + maxY) / 2;
    if (mid == minY || mid == maxY) return;  // a band without height
    AcGePoint3dArray lower, upper;
    lower.setGrowLength(std::max(1, piece.length() / 2));
    upper.setGrowLength(std::max(1, piece.length() / 2));
    for (int i = 0; i < piece.length(); ++i) {
      const AcGePoint3d& p = piece[i];
      if (i > 0) {
        const AcGePoint3d& q = piece[i - 1];
        if ((q.y < mid) != (p.y < mid)) {
          const double t = (mid - q.y) / (p.y - q.y);
          const AcGePoint3d cut(q.x + t * (p.x - q.x), mid, q.z + t * (p.z - q.z));
          lower.append(cut);
          upper.append(cut);
        }
      }
      (p.y < mid ? lower : upper).append(p);
    }
    for (AcGePoint3dArray* band : {&lower, &upper})
      if (band->length() > 0 && band->last() != band->first()) band->append(band->first());
    extractLoops(upper, loops, mid, maxY, depth + 1);
    extractLoops(lower, loops, minY, mid, depth + 1);
    return;
  }
  Tracer(piece).trace(loops);
}

}  // namespace

int TELKHatch::getLoops(AcGePoint3dArray& boundary, ArrayPtrClass<AcGePoint3dArray>& loops) const {
  if (boundary.length() == 0) return loops.length();
  boundary.append(boundary.first());
  for (int i = 0; i + 1 < boundary.length();) {
    if (boundary[i] == boundary[i + 1]) boundary.removeAt(i + 1);
    else ++i;
  }
  if (boundary.length() < 2) boundary.append(boundary.first());  // a single point stays closed
  double minY = boundary[0].y, maxY = boundary[0].y;
  for (int i = 0; i + 1 < boundary.length(); ++i) {
    minY = std::min(minY, boundary[i].y);
    maxY = std::max(maxY, boundary[i].y);
  }
  extractLoops(boundary, loops, minY, maxY, 1);
  return loops.length();
}
