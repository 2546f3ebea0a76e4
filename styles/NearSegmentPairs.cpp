#include "NearSegmentPairs.h"

#include <algorithm>
#include <cmath>

namespace zqhatch {
namespace {

constexpr int kDirections = 32;  // direction groups over half a turn
constexpr double kPi = 3.14159265358979323846;

// A segment seen in a frame: its extent across (u) and along (v) the frame's direction.
struct Span {
  double ulo, uhi, vlo, vhi;
  std::size_t seg;
};

struct Frame {
  double dx = 1, dy = 0;  // the unit direction; u is measured along (-dy, dx)

  Span span(const PlanSegment& s, std::size_t i) const {
    const double ua = dx * s.ay - dy * s.ax, ub = dx * s.by - dy * s.bx;
    const double va = dx * s.ax + dy * s.ay, vb = dx * s.bx + dy * s.by;
    return {std::min(ua, ub), std::max(ua, ub), std::min(va, vb), std::max(va, vb), i};
  }
};

struct Group {
  std::vector<std::size_t> members;
  double sx = 0, sy = 0;  // the members' directions as doubled angles, weighted by squared length
  double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL;
  Frame frame;
  std::vector<Span> spans;  // the members in the group's frame, by ulo
  std::vector<Span> along;  // the same turned (turned()), once a sweep has needed them
};

int directionOf(const PlanSegment& s) {
  double a = std::atan2(s.by - s.ay, s.bx - s.ax);
  if (std::isnan(a)) return 0;
  if (a < 0) a += kPi;
  return std::min(kDirections - 1, static_cast<int>(a / kPi * kDirections));
}

// True when all of o lies farther than reach from the line through s, on one side: no point of the two
// segments is then within reach of the other. The limit is widened a little against rounding.
bool beyondLineOf(const PlanSegment& s, const PlanSegment& o, double reach) {
  const double rx = s.bx - s.ax, ry = s.by - s.ay;
  const double len2 = rx * rx + ry * ry;
  if (len2 == 0) return false;
  const double ca = rx * (o.ay - s.ay) - ry * (o.ax - s.ax);
  const double cb = rx * (o.by - s.ay) - ry * (o.bx - s.ax);
  const double limit = 2.25 * reach * reach * len2;
  return (ca > 0) == (cb > 0) && ca * ca > limit && cb * cb > limit;
}

void sortByLo(std::vector<Span>& spans) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& p, const Span& q) { return p.ulo < q.ulo || (p.ulo == q.ulo && p.seg < q.seg); });
}

// The same spans swept the other way: along the frame's direction instead of across it.
std::vector<Span> turned(std::vector<Span> spans) {
  for (Span& s : spans) s = {s.vlo, s.vhi, s.ulo, s.uhi, s.seg};
  sortByLo(spans);
  return spans;
}

// The frame along a mean direction given as a doubled angle (sx, sy); along x when there is none.
Frame meanFrame(double sx, double sy) {
  if (sx == 0 && sy == 0) return Frame{};
  const double mean = std::atan2(sy, sx) / 2;
  return Frame{std::cos(mean), std::sin(mean)};
}

class Sweep {
 public:
  Sweep(const std::vector<PlanSegment>& segs, double reach, const std::function<void(std::size_t, std::size_t)>& visit)
      : segs_(segs), reach_(reach), visit_(visit) {}

  void run() {
    for (std::size_t i = 0; i < segs_.size(); ++i) {
      const PlanSegment& s = segs_[i];
      if (!std::isfinite(s.ax) || !std::isfinite(s.ay) || !std::isfinite(s.bx) || !std::isfinite(s.by)) continue;
      Group& g = groups_[directionOf(s)];
      g.members.push_back(i);
      const double rx = s.bx - s.ax, ry = s.by - s.ay;
      g.sx += rx * rx - ry * ry;
      g.sy += 2 * rx * ry;
      g.xlo = std::min({g.xlo, s.ax, s.bx}), g.xhi = std::max({g.xhi, s.ax, s.bx});
      g.ylo = std::min({g.ylo, s.ay, s.by}), g.yhi = std::max({g.yhi, s.ay, s.by});
    }
    for (Group& g : groups_) {
      if (g.members.empty()) continue;
      g.frame = meanFrame(g.sx, g.sy);
      g.spans = spansIn(g.frame, g.members);
      // Across the direction suits a run of parallel segments side by side, along it a run of segments
      // one after another on a line; the sweep goes the way that meets fewer spans.
      if (g.spans.size() < kFew) {
        within(g.spans);
        continue;
      }
      g.along = turned(g.spans);
      within(withinCount(g.along) < withinCount(g.spans) ? g.along : g.spans);
    }
    for (int a = 0; a < kDirections; ++a)
      for (int b = a + 1; b < kDirections; ++b) {
        Group& ga = groups_[a];
        Group& gb = groups_[b];
        if (ga.members.empty() || gb.members.empty() || !boxesMeet(ga, gb)) continue;
        if (b == a + 1 || (a == 0 && b == kDirections - 1)) {
          // Neighbouring directions: in the frame of both groups' mean direction, where both are thin.
          const Frame f = meanFrame(ga.sx + gb.sx, ga.sy + gb.sy);
          sweepBetween(spansIn(f, ga.members), spansIn(f, gb.members));
        } else {
          // Crossing directions: in the frame of either group, whichever sweep meets fewer spans (across
          // a run of parallel segments, say, rather than along a line of short ones).
          std::vector<Span> inA = spansIn(ga.frame, gb.members), inB = spansIn(gb.frame, ga.members);
          if (ga.spans.size() + inA.size() < kFew) {
            between(ga.spans, inA);
            continue;
          }
          std::vector<Span> inAAlong = turned(inA), inBAlong = turned(inB);
          const std::vector<Span>* aAlong = ga.along.empty() ? &(ga.along = turned(ga.spans)) : &ga.along;
          const std::vector<Span>* bAlong = gb.along.empty() ? &(gb.along = turned(gb.spans)) : &gb.along;
          const std::pair<const std::vector<Span>*, const std::vector<Span>*> ways[] = {
              {&ga.spans, &inA}, {aAlong, &inAAlong}, {&gb.spans, &inB}, {bAlong, &inBAlong}};
          std::size_t best = 0, bestCount = 0;
          for (std::size_t w = 0; w < 4; ++w) {
            const std::size_t count = betweenCount(*ways[w].first, *ways[w].second);
            if (w == 0 || count < bestCount) best = w, bestCount = count;
          }
          between(*ways[best].first, *ways[best].second);
        }
      }
  }

 private:
  std::vector<Span> spansIn(const Frame& f, const std::vector<std::size_t>& members) const {
    std::vector<Span> spans;
    spans.reserve(members.size());
    for (std::size_t i : members) spans.push_back(f.span(segs_[i], i));
    sortByLo(spans);
    return spans;
  }

  bool boxesMeet(const Group& a, const Group& b) const {
    return a.xlo <= b.xhi + reach_ && b.xlo <= a.xhi + reach_ && a.ylo <= b.yhi + reach_ && b.ylo <= a.yhi + reach_;
  }

  // The spans of sorted (by ulo) that start in [from, to] or (from, to] when open.
  static std::size_t startingIn(const std::vector<Span>& sorted, double from, double to, bool open) {
    auto lo =
        open ? std::upper_bound(sorted.begin(), sorted.end(), from, [](double v, const Span& s) { return v < s.ulo; })
             : std::lower_bound(sorted.begin(), sorted.end(), from, [](const Span& s, double v) { return s.ulo < v; });
    auto hi = std::upper_bound(lo, sorted.end(), to, [](double v, const Span& s) { return v < s.ulo; });
    return static_cast<std::size_t>(hi - lo);
  }

  // About how many pairs within() and between() would look at, counted from at most kSampled spans of
  // each side.
  static constexpr std::size_t kSampled = 64;
  static constexpr std::size_t kFew = 64;  // spans swept across without counting
  static std::size_t strideOf(const std::vector<Span>& spans) {
    return std::max<std::size_t>(1, spans.size() / kSampled);
  }
  std::size_t withinCount(const std::vector<Span>& spans) const {
    std::size_t n = 0;
    const std::size_t stride = strideOf(spans);
    for (std::size_t k = 0; k < spans.size(); k += stride)
      n += startingIn(spans, spans[k].ulo, spans[k].uhi + reach_, false) * stride;
    return n;
  }
  std::size_t betweenCount(const std::vector<Span>& a, const std::vector<Span>& b) const {
    std::size_t n = 0;
    const std::size_t strideA = strideOf(a), strideB = strideOf(b);
    for (std::size_t k = 0; k < a.size(); k += strideA)
      n += startingIn(b, a[k].ulo, a[k].uhi + reach_, false) * strideA;
    for (std::size_t k = 0; k < b.size(); k += strideB) n += startingIn(a, b[k].ulo, b[k].uhi + reach_, true) * strideB;
    return n;
  }

  // p starts no later across the sweep than q and reaches it there; the rest of the test.
  void consider(const Span& p, const Span& q) const {
    if (q.vlo > p.vhi + reach_ || p.vlo > q.vhi + reach_) return;
    const PlanSegment& s = segs_[p.seg];
    const PlanSegment& o = segs_[q.seg];
    if (beyondLineOf(s, o, reach_) || beyondLineOf(o, s, reach_)) return;
    visit_(p.seg, q.seg);
  }

  // Every pair of one group's spans (sorted by ulo) that meet across the sweep.
  void within(const std::vector<Span>& spans) const {
    for (std::size_t k = 0; k < spans.size(); ++k)
      for (std::size_t m = k + 1; m < spans.size() && spans[m].ulo <= spans[k].uhi + reach_; ++m)
        consider(spans[k], spans[m]);
  }

  // Between two sets of spans in one frame: across it or along it, whichever meets fewer spans.
  void sweepBetween(const std::vector<Span>& a, const std::vector<Span>& b) const {
    if (a.size() + b.size() < kFew) return between(a, b);
    const std::vector<Span> aAlong = turned(a), bAlong = turned(b);
    if (betweenCount(aAlong, bAlong) < betweenCount(a, b)) between(aAlong, bAlong);
    else between(a, b);
  }

  // Every pair of one span of a and one of b (each sorted by ulo) that meet across the sweep: each pair is
  // found from the one that starts first (from a's on a tie).
  void between(const std::vector<Span>& a, const std::vector<Span>& b) const {
    std::size_t from = 0;
    for (const Span& p : a) {
      while (from < b.size() && b[from].ulo < p.ulo) ++from;
      for (std::size_t m = from; m < b.size() && b[m].ulo <= p.uhi + reach_; ++m) consider(p, b[m]);
    }
    from = 0;
    for (const Span& p : b) {
      while (from < a.size() && a[from].ulo <= p.ulo) ++from;
      for (std::size_t m = from; m < a.size() && a[m].ulo <= p.uhi + reach_; ++m) consider(p, a[m]);
    }
  }

  const std::vector<PlanSegment>& segs_;
  double reach_;
  const std::function<void(std::size_t, std::size_t)>& visit_;
  Group groups_[kDirections];
};

}  // namespace

void forEachNearPair(const std::vector<PlanSegment>& segs, double reach,
                     const std::function<void(std::size_t, std::size_t)>& visit) {
  Sweep(segs, reach, visit).run();
}

}  // namespace zqhatch
