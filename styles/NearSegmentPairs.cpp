#include "NearSegmentPairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "BucketSort.h"

namespace zqhatch {
namespace {

constexpr int kDirections = 32;  // direction groups over half a turn

// A segment seen in a frame: its extent across (u) and along (v) the frame's direction.
struct Span {
  double ulo, uhi, vlo, vhi;
  std::size_t seg;
};

// A span's extent one way, all the estimates read.
struct Extent {
  double lo, hi;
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
  std::vector<Span> spans;    // the members in the group's frame by ulo, once a sweep has needed them
  std::vector<Span> along;    // the same turned (spansIn())
  std::vector<Span> axis[2];  // the members across x (sorted by y) and across y (by -x), once needed
};

// The segment's direction group: groups cover half a turn in steps of a pseudo-angle (monotone in the
// angle, no trigonometry), a little finer towards the vertical.
int directionOf(const PlanSegment& s) {
  double dx = s.bx - s.ax, dy = s.by - s.ay;
  if (dy < 0 || (dy == 0 && dx < 0)) dx = -dx, dy = -dy;
  const double sum = std::fabs(dx) + dy;
  if (!(sum > 0)) return 0;
  const double pseudo = 1 - dx / sum;  // 0 along +x, 1 along +y, towards 2 along -x
  return std::min(kDirections - 1, static_cast<int>(pseudo / 2 * kDirections));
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

// The frame along a mean direction given as a doubled angle (sx, sy); along x when there is none.
Frame meanFrame(double sx, double sy) {
  if (sx == 0 && sy == 0) return Frame{};
  const double mean = std::atan2(sy, sx) / 2;
  return Frame{std::cos(mean), std::sin(mean)};
}

class Sweep {
 public:
  Sweep(const std::vector<PlanSegment>& segs, double reach, std::vector<std::pair<std::size_t, std::size_t>>& pairs)
      : segs_(segs), reach_(reach), pairs_(pairs) {}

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
      // Across the direction suits a run of parallel segments side by side, along it a run of segments
      // one after another on a line; the sweep goes the way that meets fewer spans.
      const bool along =
          g.members.size() >= kFew && pairEstimate(g.frame, g, g, true) < pairEstimate(g.frame, g, g, false);
      within(sortedSpans(g, along));
    }
    for (int a = 0; a < kDirections; ++a)
      for (int b = a + 1; b < kDirections; ++b) {
        Group& ga = groups_[a];
        Group& gb = groups_[b];
        if (ga.members.empty() || gb.members.empty() || !boxesMeet(ga, gb)) continue;
        const bool few = ga.members.size() + gb.members.size() < kFew;
        if (b == a + 1 || (a == 0 && b == kDirections - 1)) {
          // Neighbouring directions: in the frame of both groups' mean direction, where both are thin.
          const Frame f = meanFrame(ga.sx + gb.sx, ga.sy + gb.sy);
          const bool along = !few && pairEstimate(f, ga, gb, true) < pairEstimate(f, ga, gb, false);
          between(spansIn(f, ga.members, along), spansIn(f, gb.members, along));
          continue;
        }
        // Crossing directions: in the frame of either group, whichever sweep meets fewer spans (across a run
        // of parallel segments, say, rather than along a line of short ones).
        if (few) {
          // Small groups: in a frame of the axes, so each group is seen and sorted once per axis however
          // many groups it meets; across x when the two lean more to it than to y.
          const int axis = leansToX(ga) + leansToX(gb) >= 1 ? 0 : 1;
          between(axisSpans(ga, axis), axisSpans(gb, axis));
          continue;
        }
        Group* own = &ga;
        const Group* other = &gb;
        bool along = false;
        {
          double best = pairEstimate(ga.frame, ga, gb, false);
          for (int way = 1; way < 4; ++way) {
            Group& g = way < 2 ? ga : gb;
            const double estimate = pairEstimate(g.frame, ga, gb, way % 2 == 1);
            if (estimate < best) best = estimate, own = &g, other = way < 2 ? &gb : &ga, along = way % 2 == 1;
          }
        }
        between(sortedSpans(*own, along), spansIn(own->frame, other->members, along));
      }
  }

 private:
  // The members seen in frame f, turned when along (across and along swapped: swept along the frame's
  // direction), sorted by ulo; the order of equal ones does not matter to the sweeps. The sort moves
  // (ulo, place) keys, smaller than whole spans, which are then made in that order.
  std::vector<Span> spansIn(const Frame& f, const std::vector<std::size_t>& members, bool along) const {
    auto spanOf = [&](std::size_t k) {
      const Span s = f.span(segs_[members[k]], members[k]);
      return along ? Span{s.vlo, s.vhi, s.ulo, s.uhi, s.seg} : s;
    };
    keys_.resize(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) keys_[k] = {spanOf(k).ulo, k};
    bucketSortBy(
        keys_, [](const Key& key) { return key.ulo; }, keyScratch_, counts_);
    std::vector<Span> spans(members.size());
    for (std::size_t k = 0; k < keys_.size(); ++k) spans[k] = spanOf(keys_[k].place);
    return spans;
  }
  // A group's members in its own frame, sorted once each way.
  const std::vector<Span>& sortedSpans(Group& g, bool along) const {
    std::vector<Span>& spans = along ? g.along : g.spans;
    if (spans.empty()) spans = spansIn(g.frame, g.members, along);
    return spans;
  }

  // A group's members across an axis frame (0: along x, 1: along y), sorted once.
  const std::vector<Span>& axisSpans(Group& g, int axis) const {
    std::vector<Span>& spans = g.axis[axis];
    if (spans.empty()) spans = spansIn(axis == 0 ? Frame{1, 0} : Frame{0, 1}, g.members, false);
    return spans;
  }
  // The part of a group's mean direction along x, 0..1.
  static double leansToX(const Group& g) { return std::fabs(g.frame.dx); }

  // About how many span pairs of a and b (of a alone when they are the same group) a sweep in frame f,
  // across it or along it, looks at: the overlapping pairs of a sample of each, scaled to the whole.
  static constexpr std::size_t kSampled = 48;
  static constexpr std::size_t kFew = 256;  // spans swept across without estimating
  // A sample of g's members seen in frame f: each one's extent across the sweep (along it when along).
  void sampleOf(const Frame& f, const Group& g, bool along, std::vector<Extent>& sample) const {
    sample.clear();
    const std::size_t stride = std::max<std::size_t>(1, g.members.size() / kSampled);
    for (std::size_t k = 0; k < g.members.size(); k += stride) {
      const Span s = f.span(segs_[g.members[k]], g.members[k]);
      sample.push_back(along ? Extent{s.vlo, s.vhi} : Extent{s.ulo, s.uhi});
    }
  }
  double pairEstimate(const Frame& f, const Group& a, const Group& b, bool along) const {
    sampleOf(f, a, along, sampleA_);
    if (&a != &b) sampleOf(f, b, along, sampleB_);
    const std::vector<Extent>& sa = sampleA_;
    const std::vector<Extent>& sb = &a == &b ? sampleA_ : sampleB_;
    std::size_t meet = 0;
    for (std::size_t i = 0; i < sa.size(); ++i)
      for (std::size_t j = &a == &b ? i + 1 : 0; j < sb.size(); ++j)
        if (sb[j].lo <= sa[i].hi + reach_ && sa[i].lo <= sb[j].hi + reach_) ++meet;
    return static_cast<double>(meet) * static_cast<double>(a.members.size()) / static_cast<double>(sa.size()) *
           static_cast<double>(b.members.size()) / static_cast<double>(sb.size());
  }

  bool boxesMeet(const Group& a, const Group& b) const {
    return a.xlo <= b.xhi + reach_ && b.xlo <= a.xhi + reach_ && a.ylo <= b.yhi + reach_ && b.ylo <= a.yhi + reach_;
  }

  // p starts no later across the sweep than q and reaches it there; the rest of the test.
  void consider(const Span& p, const Span& q) const {
    if (q.vlo > p.vhi + reach_ || p.vlo > q.vhi + reach_) return;
    const PlanSegment& s = segs_[p.seg];
    const PlanSegment& o = segs_[q.seg];
    if (beyondLineOf(s, o, reach_) || beyondLineOf(o, s, reach_)) return;
    pairs_.emplace_back(p.seg, q.seg);
  }

  // Every pair of one group's spans (sorted by ulo) that meet across the sweep.
  void within(const std::vector<Span>& spans) const {
    for (std::size_t k = 0; k < spans.size(); ++k)
      for (std::size_t m = k + 1; m < spans.size() && spans[m].ulo <= spans[k].uhi + reach_; ++m)
        consider(spans[k], spans[m]);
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
  std::vector<std::pair<std::size_t, std::size_t>>& pairs_;
  Group groups_[kDirections];
  struct Key {
    double ulo;
    std::size_t place;
  };
  mutable std::vector<Key> keys_, keyScratch_;
  mutable std::vector<Extent> sampleA_, sampleB_;
  mutable std::vector<std::uint32_t> counts_;
};

}  // namespace

void nearPairs(const std::vector<PlanSegment>& segs, double reach,
               std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
  Sweep(segs, reach, pairs).run();
}

}  // namespace zqhatch
