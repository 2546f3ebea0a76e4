// Boundary loops of a hatched segment: the boundary is closed and cleaned, long boundaries are cut into
// horizontal bands, and each band is traced into simple loops.
//
// Tracing works on the band's edges in plan: every edge is split where it meets another (crossings, touching
// points and the ends of overlapping collinear runs; a sweep, NearSegmentPairs.h, hands over the pairs that
// come near each other), and pieces lying over each other an even number of times cancel (even-odd), so the
// edge set is planar and every vertex has an even number of edges. From the topmost vertex (the right one of
// equals) the walk takes the edge of largest direction angle, then at each vertex the sharpest right turn;
// each step uses up an edge, so the walk is bounded. Where the walk comes back to a vertex of its own path,
// the closed part is cut off as a loop, so every loop is simple.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "BucketSort.h"
#include "NearSegmentPairs.h"
#include "TELKHatch.h"

namespace {

constexpr int kCutAbove = 50;  // a band is cut while it has more points than this
constexpr int kMaxDepth = 8;
constexpr double kTwoPi = 6.28318530717958647692;

struct P2 {
  double x, y;
};

// The items ordered by a key below keys in one counting pass, their order kept within a key; start[k] is
// where key k's items begin (start has keys + 1 places).
template <class T, class KeyOf>
std::vector<T> groupedBy(const std::vector<T>& items, std::size_t keys, KeyOf keyOf, std::vector<std::size_t>& start) {
  start.assign(keys + 1, 0);
  for (const T& item : items) ++start[keyOf(item) + 1];
  for (std::size_t k = 0; k < keys; ++k) start[k + 1] += start[k];
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  std::vector<T> grouped(items.size());
  for (const T& item : items) grouped[next[keyOf(item)]++] = item;
  return grouped;
}

// Sorts [from, to): most runs are a few items, which an insertion sort orders without a sort's set-up.
template <class It>
void sortRun(It from, It to) {
  if (to - from > 16) {
    std::sort(from, to);
    return;
  }
  for (It i = from; i != to; ++i)
    for (It j = i; j != from && *j < *(j - 1); --j) std::iter_swap(j, j - 1);
}

double angleOf(P2 from, P2 to) {
  double a = std::atan2(to.y - from.y, to.x - from.x);
  return a < 0 ? a + kTwoPi : a;
}

class Tracer {
 public:
  explicit Tracer(const AcGePoint3dArray& piece) {
    tol_ = toleranceOf(piece);
    perCell_ = 1 / (16 * tol_);
    segs_.reserve(static_cast<std::size_t>(std::max(0, piece.length() - 1)));
    for (int i = 0; i + 1 < piece.length(); ++i) {
      P2 a{piece[i].x, piece[i].y}, b{piece[i + 1].x, piece[i + 1].y};
      // The length is at least either difference, so a difference above the tolerance decides it.
      const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
      if (dx > tol_ || dy > tol_ || std::hypot(dx, dy) > tol_) segs_.push_back({a, b});
    }
  }

  void trace(ArrayPtrClass<AcGePoint3dArray>& loops) {
    split();
    std::vector<char> used(edges_.size(), 0);  // bytes, not bits: read at every step of the walk
    live_.assign(vert_.size(), 0);
    for (const Edge& e : edges_) ++live_[e.a], ++live_[e.b];
    // Sorted on copies of the coordinates (no two vertices share both, so the order is unique).
    struct Height {
      double y, x;
      int v;
    };
    std::vector<Height> heights(vert_.size());
    for (std::size_t v = 0; v < vert_.size(); ++v) heights[v] = {vert_[v].y, vert_[v].x, static_cast<int>(v)};
    {
      // From the top down, right to left at one height: sorted by height, then each run of one height
      // (vertices on a cut line share it) by x. No two vertices share both, so the order is the same as
      // sorting right to left first and then stably by height.
      std::vector<Height> scratch;
      std::vector<std::uint32_t> counts;
      zqhatch::bucketSortBy(
          heights, [](const Height& h) { return -h.y; }, scratch, counts);
      std::vector<Height> run;
      for (std::size_t k = 0; k < heights.size();) {
        std::size_t end = k + 1;
        while (end < heights.size() && heights[end].y == heights[k].y) ++end;
        if (end - k > 1) {
          run.assign(heights.begin() + static_cast<std::ptrdiff_t>(k),
                     heights.begin() + static_cast<std::ptrdiff_t>(end));
          zqhatch::bucketSortBy(
              run, [](const Height& h) { return -h.x; }, scratch, counts);
          std::copy(run.begin(), run.end(), heights.begin() + static_cast<std::ptrdiff_t>(k));
        }
        k = end;
      }
    }
    byHeight_.resize(vert_.size());
    heightOf_.resize(vert_.size());
    for (std::size_t k = 0; k < heights.size(); ++k) byHeight_[k] = heights[k].v, heightOf_[k] = heights[k].y;
    std::vector<double> xs(vert_.size());
    for (std::size_t k = 0; k < byHeight_.size(); ++k)
      xs[k] = live_[byHeight_[k]] > 0 ? vert_[byHeight_[k]].x : -HUGE_VAL;
    rightmost_.build(xs);
    std::vector<int> inPath(vert_.size(), -1);  // each vertex's place in the walk's path, -1 when not on it
    std::size_t left = edges_.size();
    std::vector<int> path;  // the walk's vertices from its start
    while (left > 0) {
      int start = topmost(used);
      if (start < 0) break;
      path.assign(1, start);
      inPath[start] = 0;
      int at = start;
      int from = -1;  // the vertex the walk came from; none at the start
      while (true) {
        int e = nextEdge(at, from, used);
        if (e < 0) break;  // cannot happen with even degrees; ends the walk safely
        used[e] = 1;
        --live_[edges_[e].a], --live_[edges_[e].b];
        --left;
        const int to = edges_[e].a == at ? edges_[e].b : edges_[e].a;
        from = at;
        at = to;
        if (inPath[at] >= 0) {
          const auto seen = path.begin() + inPath[at];
          emit(seen, path.end(), loops);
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

  // The first vertex within the tolerance of (px, py) (each coordinate), else a new one. Vertices are hashed by
  // cells of sixteen tolerances, so the candidates are in the point's cell, or in a neighbour when it lies near the
  // cell's side (within two tolerances, against rounding).
  int vertexAt(double px, double py) {
    int found = -1;
    const double reach = 2 * tol_;
    const long long iBegin = cellOf(px - reach), iEnd = cellOf(px + reach);
    const long long jBegin = cellOf(py - reach), jEnd = cellOf(py + reach);
    for (long long i = iBegin; i <= iEnd; ++i)
      for (long long j = jBegin; j <= jEnd; ++j)
        for (int v = cells_.first(cellKey(i, j)); v >= 0;) {
          const CellVertex& c = inCell_[static_cast<std::size_t>(v)];
          if ((found < 0 || v < found) && std::fabs(c.x - px) <= tol_ && std::fabs(c.y - py) <= tol_) found = v;
          v = c.next;
        }
    if (found >= 0) return found;
    const long long cx = cellOf(px), cy = cellOf(py);
    const int v = static_cast<int>(vert_.size());
    vert_.push_back({px, py});
    inCell_.push_back({px, py, -1});
    inCell_[static_cast<std::size_t>(v)].next = cells_.prepend(cellKey(cx, cy), v, inCell_, [this](int u) {
      return cellKey(cellOf(vert_[static_cast<std::size_t>(u)].x), cellOf(vert_[static_cast<std::size_t>(u)].y));
    });
    return v;
  }
  // floor(v * perCell_), without the library call.
  long long cellOf(double v) const {
    const double f = v * perCell_;
    const auto i = static_cast<long long>(f);
    return i - static_cast<long long>(f < static_cast<double>(i));
  }
  static unsigned long long cellKey(long long i, long long j) {
    return static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL ^ static_cast<unsigned long long>(j);
  }

  // A vertex's coordinates, and the vertex put in the same cell before it (-1 for none), read together.
  struct CellVertex {
    double x, y;
    int next;
  };

  // The last vertex put in each slot of a table of cells (each vertex links to the one before it in
  // inCell_), a cell's slot found by hashing its key and kept without the key: cells that share a slot
  // share a chain, which the search above reads through coordinates, so the vertices it finds are the same.
  // The table has at least twice as many slots as vertices, and is rebuilt from the vertices when it grows.
  class CellTable {
   public:
    int first(unsigned long long key) const { return heads_.empty() ? -1 : heads_[slotOf(key)]; }
    // Room for count vertices without growing.
    void reserve(std::size_t count) {
      if (2 * count > heads_.size()) resize(count);
    }
    // Makes v, the newest vertex, its cell's first; answers the one it displaced (-1: none). key(u) is the
    // cell key of vertex u, for a rebuild.
    template <class KeyOfVertex>
    int prepend(unsigned long long key, int v, std::vector<CellVertex>& inCell, KeyOfVertex keyOf) {
      if (2 * (static_cast<std::size_t>(v) + 1) > heads_.size()) {
        resize(static_cast<std::size_t>(v) + 1);
        for (int u = 0; u < v; ++u)
          inCell[static_cast<std::size_t>(u)].next = std::exchange(heads_[slotOf(keyOf(u))], u);
      }
      return std::exchange(heads_[slotOf(key)], v);
    }

   private:
    std::size_t slotOf(unsigned long long key) const {
      return static_cast<std::size_t>((key ^ (key >> 29)) * 0xBF58476D1CE4E5B9ULL >> shift_);
    }
    void resize(std::size_t count) {
      std::size_t size = 64;
      int bits = 6;
      while (size < 2 * count) size *= 2, ++bits;
      heads_.assign(size, -1);
      shift_ = 64 - bits;
    }
    std::vector<int> heads_;  // -1: an empty slot
    int shift_ = 58;
  };

  // Where strictly inside s (0..1) the point p lies, or -1 when it is not on s or at or beyond an end.
  // The place is tested first: most points asked are the ends of a neighbouring segment, at an end.
  double paramOn(const Seg& s, P2 p) const {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double len2 = dx * dx + dy * dy;
    const double along = (p.x - s.a.x) * dx + (p.y - s.a.y) * dy;
    if (!(along > 0) || along >= len2) return -1;  // t would be at most 0 (or NaN), or at least 1: no division
    const double t = along / len2;
    if (!(t > 0 && t < 1)) return -1;
    const double ex = s.a.x + t * dx - p.x, ey = s.a.y + t * dy - p.y;
    if (std::fabs(ex) > tol_ || std::fabs(ey) > tol_) return -1;  // the distance is at least either
    return std::hypot(ex, ey) <= tol_ ? t : -1;
  }

  // |den| <= 1e-12 |r| |q|, from the squared lengths where they decide it with a wide margin (the hypot
  // products' rounding is a few units in the last place), from the lengths themselves otherwise.
  static bool nearlyParallel(double den, double r2, double q2, double rx, double ry, double qx, double qy) {
    const double d2 = den * den, limit2 = 1e-24 * r2 * q2;
    if (std::isfinite(d2) && std::isfinite(limit2) && limit2 > 1e-290) {
      if (d2 > limit2 * 1.000001) return false;
      if (d2 < limit2 * 0.999999) return true;
    }
    return std::fabs(den) <= 1e-12 * std::hypot(rx, ry) * std::hypot(qx, qy);
  }

  // The points of each of s and o on the other (its ends, a crossing) as parameters along it, added to hits
  // as that segment's: s's first, then o's. The crossing is solved once: seen from o, the vector between the
  // starts, the cross product and both numerators only change sign, exactly, so o's parameters are s's
  // swapped. Whether the two are too near parallel is asked both ways, as its products round by their order.
  void hitsBetween(std::size_t si, std::size_t oi, std::vector<std::pair<std::size_t, double>>& hits) const {
    const Seg& s = segs_[si];
    const Seg& o = segs_[oi];
    for (P2 p : {o.a, o.b}) {
      const double t = paramOn(s, p);
      if (t > 0 && t < 1) hits.emplace_back(si, t);
    }
    const double rx = s.b.x - s.a.x, ry = s.b.y - s.a.y, qx = o.b.x - o.a.x, qy = o.b.y - o.a.y;
    const double den = rx * qy - ry * qx, r2 = rx * rx + ry * ry, q2 = qx * qx + qy * qy;
    const bool sParallel = nearlyParallel(den, r2, q2, rx, ry, qx, qy);
    const bool oParallel = nearlyParallel(den, q2, r2, qx, qy, rx, ry);
    double t = 0, u = 0;
    if (!sParallel || !oParallel) {
      const double wx = o.a.x - s.a.x, wy = o.a.y - s.a.y;
      t = (wx * qy - wy * qx) / den, u = (wx * ry - wy * rx) / den;
    }
    if (!sParallel && t > 0 && t < 1 && u >= 0 && u <= 1) hits.emplace_back(si, t);
    for (P2 p : {s.a, s.b}) {
      const double v = paramOn(o, p);
      if (v > 0 && v < 1) hits.emplace_back(oi, v);
    }
    if (!oParallel && u > 0 && u < 1 && t >= 0 && t <= 1) hits.emplace_back(oi, u);
  }

  void split() {
    // Only segments whose boxes (grown by the tolerance) overlap can meet; of those, the sweep hands over
    // the pairs that come near each other.
    const std::size_t n = segs_.size();
    std::vector<std::pair<std::size_t, double>> hits;  // (segment, where on it)
    std::vector<zqhatch::PlanSegment> plan(n);
    for (std::size_t i = 0; i < n; ++i) plan[i] = {segs_[i].a.x, segs_[i].a.y, segs_[i].b.x, segs_[i].b.y};
    auto lo = [this](std::size_t i, bool x) {
      return x ? std::min(segs_[i].a.x, segs_[i].b.x) : std::min(segs_[i].a.y, segs_[i].b.y);
    };
    auto hi = [this](std::size_t i, bool x) {
      return x ? std::max(segs_[i].a.x, segs_[i].b.x) : std::max(segs_[i].a.y, segs_[i].b.y);
    };
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    zqhatch::nearPairs(plan, 2 * tol_, pairs);
    for (const auto& [i, j] : pairs) {
      if (lo(j, true) > hi(i, true) + 2 * tol_ || lo(i, true) > hi(j, true) + 2 * tol_ ||
          lo(j, false) > hi(i, false) + 2 * tol_ || lo(i, false) > hi(j, false) + 2 * tol_)
        continue;
      hitsBetween(i, j, hits);
    }
    // Each segment from its start through the hits on it, in order along it (all strictly inside), to its end.
    std::vector<std::size_t> hitsFrom;
    std::vector<double> along;  // the hits' places on their segments, each segment's in order
    {
      // Grouped by segment in one counting pass, in the order found within a segment.
      hitsFrom.assign(n + 1, 0);
      for (const auto& hit : hits) ++hitsFrom[hit.first + 1];
      for (std::size_t i = 0; i < n; ++i) hitsFrom[i + 1] += hitsFrom[i];
      std::vector<std::size_t> next(hitsFrom.begin(), hitsFrom.end() - 1);
      along.resize(hits.size());
      for (const auto& hit : hits) along[next[hit.first]++] = hit.second;
    }
    {
      // A long run (a segment along a cut line, met by many) is bucket-sorted; its places spread over 0..1.
      std::vector<double> run, scratch;
      std::vector<std::uint32_t> counts;
      for (std::size_t i = 0; i < n; ++i) {
        const auto from = along.begin() + static_cast<std::ptrdiff_t>(hitsFrom[i]),
                   to = along.begin() + static_cast<std::ptrdiff_t>(hitsFrom[i + 1]);
        if (to - from <= 64) {
          sortRun(from, to);
          continue;
        }
        run.assign(from, to);
        zqhatch::bucketSortBy(
            run, [](double t) { return t; }, scratch, counts);
        std::copy(run.begin(), run.end(), from);
      }
    }
    cells_.reserve(n + hits.size() / 4);  // a crossing is hit on both its segments, and many hits find a vertex
    vert_.reserve(n + hits.size() / 2);
    inCell_.reserve(n + hits.size() / 2);
    std::vector<std::pair<int, int>> pieces;
    pieces.reserve(n + hits.size());
    // The previous segment's end and its vertex: a segment mostly starts there, and the same point asked
    // again, with no vertex made in between, finds the same vertex.
    P2 lastEnd{0, 0};
    int lastVertex = -1;
    for (std::size_t i = 0; i < n; ++i) {
      const Seg& s = segs_[i];
      int prev = lastVertex >= 0 && s.a.x == lastEnd.x && s.a.y == lastEnd.y ? lastVertex : vertexAt(s.a.x, s.a.y);
      for (std::size_t h = hitsFrom[i]; h < hitsFrom[i + 1]; ++h) {
        const double t = along[h];
        const int v = vertexAt(s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y));
        if (v != prev) pieces.emplace_back(std::min(prev, v), std::max(prev, v));
        prev = v;
      }
      const int v = vertexAt(s.b.x, s.b.y);
      if (v != prev) pieces.emplace_back(std::min(prev, v), std::max(prev, v));
      lastEnd = s.b, lastVertex = v;
    }
    // Even-odd: pieces lying over each other an even number of times cancel.
    std::vector<std::size_t> piecesFrom;
    pieces = groupedBy(
        pieces, vert_.size(), [](const std::pair<int, int>& piece) { return static_cast<std::size_t>(piece.first); },
        piecesFrom);
    for (std::size_t v = 0; v < vert_.size(); ++v)
      sortRun(pieces.begin() + static_cast<std::ptrdiff_t>(piecesFrom[v]),
              pieces.begin() + static_cast<std::ptrdiff_t>(piecesFrom[v + 1]));
    for (std::size_t i = 0; i < pieces.size();) {
      std::size_t j = i;
      while (j < pieces.size() && pieces[j] == pieces[i]) ++j;
      if ((j - i) % 2 == 1) edges_.push_back({pieces[i].first, pieces[i].second});
      i = j;
    }
    // The edges at each vertex in one flat row, in edge order.
    atFrom_.assign(vert_.size() + 1, 0);
    for (const Edge& e : edges_)
      ++atFrom_[static_cast<std::size_t>(e.a) + 1], ++atFrom_[static_cast<std::size_t>(e.b) + 1];
    for (std::size_t v = 0; v < vert_.size(); ++v) atFrom_[v + 1] += atFrom_[v];
    std::vector<std::size_t> next(atFrom_.begin(), atFrom_.end() - 1);
    atEdges_.resize(2 * edges_.size());
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      atEdges_[next[static_cast<std::size_t>(edges_[e].a)]++] = static_cast<int>(e);
      atEdges_[next[static_cast<std::size_t>(edges_[e].b)]++] = static_cast<int>(e);
    }
  }

  // The topmost vertex (the right one of equals) of an edge not used yet. Read from the vertices by
  // height: the live ones within half the tolerance of the top are equals, the rightmost wins; when none
  // lies just below them (within two tolerances of the top), no chain of near-equal heights can reorder
  // them and that is what the scan of every edge would find. Otherwise the scan decides.
  int topmost(const std::vector<char>& used) {
    while (top_ < byHeight_.size() && live_[byHeight_[top_]] == 0) ++top_;
    if (top_ == byHeight_.size()) return -1;
    const double m = vert_[byHeight_[top_]].y;
    const std::size_t equals = belowHeight(m - tol_ / 2, 0), near = belowHeight(m - 2 * tol_, 1);
    if (equals < near && liveLargest(equals, near) >= 0) return scanTopmost(used);
    // Equals of one height are in byHeight_ right to left: the first live one is the rightmost.
    if (vert_[byHeight_[equals - 1]].y == m) return byHeight_[top_];
    return byHeight_[static_cast<std::size_t>(liveLargest(top_, equals))];
  }
  // The place in byHeight_ of the rightmost live vertex in [from, to), -1 for none. Vertices whose edges
  // are used up leave rightmost_ when it finds them.
  int liveLargest(std::size_t from, std::size_t to) {
    while (true) {
      const int k = rightmost_.largest(from, to);
      if (k < 0 || live_[byHeight_[static_cast<std::size_t>(k)]] > 0) return k;
      rightmost_.remove(k);
    }
  }
  // The first place from top_ in byHeight_ below height y: the first place below it in the whole row, or
  // top_ when that comes before; kept in slot (one for each height asked) for the walks that start at the
  // same height. Otherwise the place, mostly a few after top_, is found by steps of doubling length from
  // there, then halving.
  std::size_t belowHeight(double y, int slot) {
    if (cachedHeight_[slot] == y) return std::max(top_, cachedBelow_[slot]);
    cachedHeight_[slot] = y;
    return cachedBelow_[slot] = searchBelow(y);
  }
  std::size_t searchBelow(double y) const {
    auto above = [&](std::size_t k) { return heightOf_[k] >= y; };
    std::size_t from = top_, step = 1;
    if (from >= byHeight_.size()) return byHeight_.size();
    while (from + step < byHeight_.size() && above(from + step)) from += step, step *= 2;
    if (from < byHeight_.size() && !above(from)) return from;
    // above(from) holds (or from is the end); the place lies in (from, min(from + step, end)].
    std::size_t lo = from + 1, hi = std::min(from + step, byHeight_.size());
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (above(mid)) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  int scanTopmost(const std::vector<char>& used) const {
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

  // From vertex at: the start edge (largest direction angle) or the sharpest right turn from the edge the
  // walk came by from vertex from. An only edge left is taken without measuring angles.
  int nextEdge(int at, int from, const std::vector<char>& used) const {
    const std::size_t begin = atFrom_[static_cast<std::size_t>(at)], end = atFrom_[static_cast<std::size_t>(at) + 1];
    int only = -1, count = 0;
    for (std::size_t k = begin; k < end && count < 2; ++k)
      if (!used[static_cast<std::size_t>(atEdges_[k])]) only = atEdges_[k], ++count;
    if (count < 2) return only;
    const double back = from < 0 ? -1 : angleOf(vert_[at], vert_[from]);  // pointing back along that edge
    int best = -1;
    double bestKey = 0;
    for (std::size_t k = begin; k < end; ++k) {
      const int e = atEdges_[k];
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

  // |cross| <= tol_ (|r| + |q|): from the lengths' bounds (the larger difference, the sum of both) where they
  // decide it with a wide margin, from the lengths themselves otherwise.
  bool collinear(double cross, double rx, double ry, double qx, double qy) const {
    const double c = std::fabs(cross), ax = std::fabs(rx), ay = std::fabs(ry), bx = std::fabs(qx), by = std::fabs(qy);
    const double upper = tol_ * ((ax + ay) + (bx + by)), lower = tol_ * (std::max(ax, ay) + std::max(bx, by));
    if (std::isfinite(upper) && lower > 1e-280) {
      if (c > upper * 1.000001) return false;
      if (c < lower * 0.999999) return true;
    }
    return c <= tol_ * (std::hypot(rx, ry) + std::hypot(qx, qy));
  }

  // A closed run of vertices (the first not repeated) as a loop: collinear points dropped, first repeated.
  void emit(std::vector<int>::const_iterator from, std::vector<int>::const_iterator to,
            ArrayPtrClass<AcGePoint3dArray>& loops) {
    std::vector<int>& run = run_;
    run.assign(from, to);
    bool dropped = true;
    while (dropped && run.size() >= 3) {
      dropped = false;
      for (std::size_t i = 0; i < run.size() && run.size() >= 3; ++i) {
        const P2 p = vert_[run[i == 0 ? run.size() - 1 : i - 1]], v = vert_[run[i]],
                 n = vert_[run[i + 1 == run.size() ? 0 : i + 1]];
        const double cross = (v.x - p.x) * (n.y - v.y) - (v.y - p.y) * (n.x - v.x);
        if (collinear(cross, v.x - p.x, v.y - p.y, n.x - v.x, n.y - v.y)) {
          run.erase(run.begin() + static_cast<std::ptrdiff_t>(i));
          dropped = true;
          --i;
        }
      }
    }
    if (run.size() < 3) return;
    // Filled in place in the next slot of loops, allocated once.
    if (loops.length() == INT32_MAX) return;
    AcGePoint3dArray& loop = loops.at(loops.length());
    loop.setLogicalLength(0);
    const int count = static_cast<int>(run.size()) + 1;
    if (loop.physicalLength() < count) loop.setPhysicalLength(count);
    loop.setLogicalLength(count);
    AcGePoint3d* out = loop.asArrayPtr();
    for (int v : run) *out++ = AcGePoint3d(vert_[v].x, vert_[v].y, 0);
    *out = loop[0];
  }

  // The largest of a row of values over a range of places, and its place; a removed value no longer
  // counts. A tree of pairwise largest values over the row (ties to the earlier place).
  class RangeLargest {
   public:
    void build(const std::vector<double>& values) {
      size_ = 1;
      while (size_ < values.size()) size_ *= 2;
      node_.assign(2 * size_, Node{});
      for (std::size_t k = 0; k < values.size(); ++k)
        if (values[k] != -HUGE_VAL) node_[size_ + k] = Node{values[k], static_cast<int>(k)};
      for (std::size_t n = size_ - 1; n >= 1; --n) node_[n] = larger(node_[2 * n], node_[2 * n + 1]);
    }
    void remove(int place) {
      std::size_t n = size_ + static_cast<std::size_t>(place);
      node_[n] = Node{};
      for (n /= 2; n >= 1; n /= 2) {
        const Node was = node_[n];
        node_[n] = larger(node_[2 * n], node_[2 * n + 1]);
        if (node_[n].place == was.place && was.place != place) break;  // nothing above changes
      }
    }
    // The place of the largest value in [from, to) not removed, -1 when there is none.
    int largest(std::size_t from, std::size_t to) const {
      Node left, right;  // what the range's left and right ends contribute, kept in order
      for (std::size_t l = from + size_, r = to + size_; l < r; l /= 2, r /= 2) {
        if (l & 1) left = larger(left, node_[l++]);
        if (r & 1) right = larger(node_[--r], right);
      }
      return larger(left, right).place;
    }

   private:
    struct Node {
      double value = -HUGE_VAL;
      int place = -1;
    };
    // The larger of two nodes, p's place before q's; the earlier on a tie.
    static Node larger(const Node& p, const Node& q) {
      if (q.place < 0) return p;
      if (p.place < 0) return q;
      return q.value > p.value ? q : p;
    }
    std::size_t size_ = 1;
    std::vector<Node> node_;
  };

  double tol_ = 1e-9;
  double perCell_ = 1 / 16e-9;  // cells per unit of length
  std::vector<Seg> segs_;
  std::vector<P2> vert_;
  std::vector<Edge> edges_;
  std::vector<std::size_t> atFrom_;  // where each vertex's edges begin in atEdges_ (one more place at the end)
  std::vector<int> atEdges_;         // the edges at each vertex, in edge order
  CellTable cells_;
  std::vector<int> run_;                 // a loop's vertices while emit() drops collinear ones
  std::vector<CellVertex> inCell_;       // the vertices, each with the one put in its cell before it
  std::vector<int> live_;                // each vertex's edges not used yet
  std::vector<int> byHeight_;            // the vertices, highest first, right to left at one height
  std::vector<double> heightOf_;         // the y of each place in byHeight_, read in a row
  RangeLargest rightmost_;               // the vertices' x by their place in byHeight_; dead ones leave when found
  std::size_t top_ = 0;                  // byHeight_ before this holds no live vertex
  double cachedHeight_[2] = {NAN, NAN};  // the heights belowHeight() last searched for, by slot
  std::size_t cachedBelow_[2] = {0, 0};  // and what it found
};

void extractLoops(AcGePoint3dArray& piece, ArrayPtrClass<AcGePoint3dArray>& loops, double minY, double maxY,
                  int depth) {
  if (piece.length() > kCutAbove && depth < kMaxDepth) {
    const double mid = (minY + maxY) / 2;
    if (mid == minY || mid == maxY) return;  // a band without height
    // Counted first, so each band is allocated once (a cut point goes to both, and each closes with one more).
    int lowerCount = 1, upperCount = 1;
    for (int i = 0; i < piece.length(); ++i) {
      if (i > 0 && (piece[i - 1].y < mid) != (piece[i].y < mid)) ++lowerCount, ++upperCount;
      ++(piece[i].y < mid ? lowerCount : upperCount);
    }
    // Written through the arrays' rows, then cut to what was written.
    AcGePoint3dArray lower, upper;
    lower.setLogicalLength(lowerCount);
    upper.setLogicalLength(upperCount);
    AcGePoint3d* const lowerRow = lower.asArrayPtr();
    AcGePoint3d* const upperRow = upper.asArrayPtr();
    int lowerAt = 0, upperAt = 0;
    const AcGePoint3d* const row = piece.asArrayPtr();
    for (int i = 0; i < piece.length(); ++i) {
      const AcGePoint3d& p = row[i];
      if (i > 0) {
        const AcGePoint3d& q = row[i - 1];
        if ((q.y < mid) != (p.y < mid)) {
          const double t = (mid - q.y) / (p.y - q.y);
          const AcGePoint3d cut(q.x + t * (p.x - q.x), mid, q.z + t * (p.z - q.z));
          lowerRow[lowerAt++] = cut;
          upperRow[upperAt++] = cut;
        }
      }
      if (p.y < mid) lowerRow[lowerAt++] = p;
      else upperRow[upperAt++] = p;
    }
    for (auto [band, at] : {std::pair{lowerRow, &lowerAt}, std::pair{upperRow, &upperAt}})
      if (*at > 0 && band[*at - 1] != band[0]) band[(*at)++] = band[0];
    lower.setLogicalLength(lowerAt);
    upper.setLogicalLength(upperAt);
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
