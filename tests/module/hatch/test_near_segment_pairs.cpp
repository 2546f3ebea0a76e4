// The sweep for meeting segments: every pair of segments within the reach is visited, once, on dense
// spiky, collinear, crossing and scattered segment sets; and the loops the tracer builds on it for long,
// spiky and self-crossing boundaries are the ones it has always given (pinned by a digest of their points).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "NearSegmentPairs.h"
#include "TELKHatch.h"
#include "gtest/gtest.h"

namespace {

using zqhatch::PlanSegment;

constexpr double kTwoPi = 6.283185307179586;

// A fixed sequence of numbers in [0, 1), the same on every platform.
class Numbers {
 public:
  // Seed 0 still starts from state 1, and the unsigned arithmetic wraps, so every seed gives a
  // defined start.
  explicit Numbers(std::uint64_t seed) : state_(seed * 2654435761u + 1) {}
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // Only the high bits of the state are kept, since the low bits of such a step repeat with
    // short periods; the divisor keeps the result below 1.
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_;
};

// Projects the point onto the line of s and clamps the parameter into [0, 1] to get the nearest
// point; a zero-length s gives the distance to its first end.
double pointToSegment(double px, double py, const PlanSegment& s) {
  const double dx = s.bx - s.ax, dy = s.by - s.ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - s.ax) * dx + (py - s.ay) * dy) / len2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(s.ax + t * dx - px, s.ay + t * dy - py);
}

// True only when each segment has the other's ends strictly on opposite sides; touching or
// collinear segments give a zero side and so false, and distance covers them through its end
// distances.
bool cross(const PlanSegment& s, const PlanSegment& o) {
  auto side = [](double ax, double ay, double bx, double by, double px, double py) {
    const double v = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
  };
  return side(s.ax, s.ay, s.bx, s.by, o.ax, o.ay) * side(s.ax, s.ay, s.bx, s.by, o.bx, o.by) < 0 &&
         side(o.ax, o.ay, o.bx, o.by, s.ax, s.ay) * side(o.ax, o.ay, o.bx, o.by, s.bx, s.by) < 0;
}

// Segments that do not cross are closest at an end of one of them, so the least of four end
// distances is exact; e.g. (0,0)-(2,0) and (1,1)-(1,3) are 1 apart, from the end (1,1).
double distance(const PlanSegment& s, const PlanSegment& o) {
  if (cross(s, o)) return 0;
  return std::fmin(std::fmin(pointToSegment(o.ax, o.ay, s), pointToSegment(o.bx, o.by, s)),
                   std::fmin(pointToSegment(s.ax, s.ay, o), pointToSegment(s.bx, s.by, o)));
}

struct PairCase {
  const char* name;
  std::vector<PlanSegment> segs;
  // Pairs farther than this do not count as meeting; a pair exactly at reach counts.
  double reach;
};

// A star's zigzag: n points at alternating radii, each joined to the next (runs of nearly parallel
// segments side by side at every direction).
std::vector<PlanSegment> zigzagStar(int n, double r, double spike) {
  std::vector<PlanSegment> segs;
  auto at = [&](int i) {
    // Odd points sit spike further out, e.g. radii alternating 100 and 107, one step of 2π/2000
    // apart; for even n, at(n) lands on point 0, so the chain closes.
    const double a = kTwoPi * i / n, rr = r + (i % 2 ? spike : 0);
    return std::make_pair(rr * std::cos(a), rr * std::sin(a));
  };
  for (int i = 0; i < n; ++i) {
    auto [ax, ay] = at(i);
    auto [bx, by] = at(i + 1);
    segs.push_back({ax, ay, bx, by});
  }
  return segs;
}

// Short pieces one after another on a few lines, gaps between some (runs of collinear segments), and a
// few long segments across them.
std::vector<PlanSegment> collinearRuns() {
  std::vector<PlanSegment> segs;
  Numbers r(7);
  for (int line = 0; line < 3; ++line) {
    double x = 0;
    for (int k = 0; k < 300; ++k) {
      // Pieces are 0.01 to 0.06 long, and about three in ten are followed by a gap below 1e-7, so
      // with the case's reach of 2e-7 every neighbour on a line is a near pair.
      const double len = 0.01 + 0.05 * r.next(), gap = r.next() < 0.3 ? 1e-7 * r.next() : 0;
      segs.push_back({x, line * 0.5, x + len, line * 0.5});
      x += len + gap;
    }
  }
  // Twenty segments from y = -1 to y = 2 cross all three lines, at y = 0, 0.5 and 1.
  for (int k = 0; k < 20; ++k) segs.push_back({r.next() * 10, -1, r.next() * 10, 2});
  return segs;
}

std::vector<PlanSegment> scattered(int n, double size, std::uint64_t seed) {
  std::vector<PlanSegment> segs;
  Numbers r(seed);
  for (int k = 0; k < n; ++k) {
    const double x = r.next() * 100, y = r.next() * 100, a = r.next() * kTwoPi, len = size * r.next();
    segs.push_back({x, y, x + len * std::cos(a), y + len * std::sin(a)});
  }
  return segs;
}

// Segments that nearly touch: each one's end placed about reach from a point of another.
std::vector<PlanSegment> nearlyTouching(double reach) {
  std::vector<PlanSegment> segs = scattered(150, 20, 3);
  Numbers r(11);
  for (std::size_t k = 0; k < 150; ++k) {
    const PlanSegment& s = segs[k];
    // t picks a point along s and d, from half to one and a half reach, the offset from it in a
    // random direction, so new ends gather around the reach's edge.
    const double t = r.next(), a = r.next() * kTwoPi, d = reach * (0.5 + r.next());
    const double px = s.ax + t * (s.bx - s.ax) + d * std::cos(a), py = s.ay + t * (s.by - s.ay) + d * std::sin(a);
    const double b = r.next() * kTwoPi;
    segs.push_back({px, py, px + 5 * std::cos(b), py + 5 * std::sin(b)});
  }
  return segs;
}

// Segments of one direction at scattered places, some of them overlapping.
std::vector<PlanSegment> parallel(int n) {
  std::vector<PlanSegment> segs;
  Numbers r(5);
  for (int k = 0; k < n; ++k) {
    const double x = r.next() * 20, y = r.next() * 2, len = 3 * r.next();
    // All segments run at 0.3 radians inside a 20 by 2 strip, so many overlap or lie side by side.
    segs.push_back({x, y, x + len * std::cos(0.3), y + len * std::sin(0.3)});
  }
  return segs;
}

std::vector<PairCase> pairCases() {
  return {
      {"dense zigzag star", zigzagStar(2000, 100, 7), 1e-6},
      {"zigzag star at survey size", zigzagStar(1000, 100, 7), 0.05},
      {"collinear runs crossed by long segments", collinearRuns(), 2e-7},
      {"scattered short segments", scattered(800, 3, 1), 0.01},
      {"scattered long segments", scattered(300, 60, 2), 1e-9},
      {"nearly touching ends", nearlyTouching(0.01), 0.01},
      {"one direction only", parallel(400), 0.01},
  };
}

class NearSegmentPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(NearSegmentPairs, VisitEveryPairWithinTheReachOnce) {
  const PairCase& c = GetParam();
  std::set<std::pair<std::size_t, std::size_t>> seen;
  bool twice = false, self = false;
  zqhatch::forEachNearPair(c.segs, c.reach, [&](std::size_t i, std::size_t j) {
    self = self || i == j;
    // Pairs are stored smaller index first, so a pair visited as (i, j) and later as (j, i) counts
    // as visited twice.
    twice = !seen.insert({std::min(i, j), std::max(i, j)}).second || twice;
  });
  EXPECT_FALSE(self);
  EXPECT_FALSE(twice);
  std::size_t near = 0;
  // Brute-force reference over all pairs: only a missed near pair fails, and a visit of a pair
  // farther than reach is not checked.
  for (std::size_t i = 0; i < c.segs.size(); ++i)
    for (std::size_t j = i + 1; j < c.segs.size(); ++j) {
      if (distance(c.segs[i], c.segs[j]) > c.reach) continue;
      ++near;
      EXPECT_TRUE(seen.count({i, j})) << "segments " << i << " and " << j << " are " << distance(c.segs[i], c.segs[j])
                                      << " apart";
    }
  EXPECT_GT(near, 0u) << "the case has near pairs to find";
}

INSTANTIATE_TEST_SUITE_P(Segments, NearSegmentPairs, ::testing::ValuesIn(pairCases()), zqtest::caseNames);

TEST(NearSegmentPairsExact, NothingIsVisitedForNoSegmentsOrOneOrNonFiniteOnes) {
  int visits = 0;
  auto count = [&](std::size_t, std::size_t) { ++visits; };
  zqhatch::forEachNearPair({}, 1, count);
  zqhatch::forEachNearPair({{0, 0, 1, 1}}, 1, count);
  // One finite segment and two with non-finite coordinates: the test expects the latter never to
  // be paired, which leaves no pair to visit.
  zqhatch::forEachNearPair({{0, 0, 1, 1}, {0, 0, NAN, 1}, {0, 0, HUGE_VAL, 0}}, 1, count);
  EXPECT_EQ(visits, 0);
}

// FNV-1a over the bytes of every loop's points, in order.
std::uint64_t digestOf(const ArrayPtrClass<AcGePoint3dArray>& loops) {
  std::uint64_t h = 14695981039346656037ULL;
  for (int i = 0; i < loops.length(); ++i)
    for (int k = 0; k < loops[i].length(); ++k) {
      // Hashes every byte of each point, z included, so a change in the last bit of any coordinate
      // changes the digest.
      unsigned char bytes[sizeof(AcGePoint3d)];
      std::memcpy(bytes, &loops[i][k], sizeof bytes);
      for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ULL;
    }
  return h;
}

struct PinnedCase {
  const char* name;
  AcGePoint3dArray boundary;
  int loops;
  std::uint64_t digest;
};

AcGePoint3dArray star(int n, double east, double north) {
  AcGePoint3dArray pts;
  for (int i = 0; i < n; ++i) {
    // Radii alternate 100 and 107 about (east, north), all at level 10; the survey case moves the
    // same shape far from the origin.
    const double a = kTwoPi * i / n, r = 100 + (i % 2 ? 7 : 0);
    pts.append(AcGePoint3d(east + r * std::cos(a), north + r * std::sin(a), 10));
  }
  return pts;
}

AcGePoint3dArray randomWalk(int n, double grid, std::uint64_t seed) {
  AcGePoint3dArray pts;
  Numbers r(seed);
  for (int i = 0; i < n; ++i) {
    // Each point is drawn independently in [0, 100) squared, so the boundary through them crosses
    // itself many times.
    double x = r.next() * 100, y = r.next() * 100;
    // Snapping to a grid of 10 leaves 11 values per axis, 121 places for 200 points, so at least
    // 79 points repeat an earlier one.
    if (grid > 0) x = std::round(x / grid) * grid, y = std::round(y / grid) * grid;
    pts.append(AcGePoint3d(x, y, 0));
  }
  return pts;
}

AcGePoint3dArray woundThreeTimes(int n) {
  AcGePoint3dArray pts;
  for (int i = 0; i < n; ++i) {
    // Three turns with the radius swinging between 30 and 50, so successive turns can cross.
    const double a = 3 * kTwoPi * i / n, r = 40 + 10 * std::sin(i * 0.7);
    pts.append(AcGePoint3d(r * std::cos(a), r * std::sin(a), 0));
  }
  return pts;
}

std::vector<PinnedCase> pinnedCases() {
  return {
      {"spiky star of 4000 points", star(4000, 0, 0), 5314, 0xb347e4fcd08be777ULL},
      // The benchmark's boundary: bands of thousands of points, cut lines met by thousands of others.
      {"spiky star of 100000 points", star(100000, 0, 0), 132584, 0xd758211be9c6ee83ULL},
      {"spiky star of 2000 points at survey coordinates", star(2000, 500000, 6000000), 2562, 0xdbb1b14e77e221f1ULL},
      {"self crossing polygon of 300 points", randomWalk(300, 0, 1), 11493, 0xe390b47bf11bdda0ULL},
      {"polygon on a 10 unit grid", randomWalk(200, 10, 2), 5087, 0x8fd2e54263ae0a15ULL},
      {"curve wound three times", woundThreeTimes(900), 1553, 0x53685299a09023d4ULL},
  };
}

class HatchLoopsPinned : public ::testing::TestWithParam<PinnedCase> {};

TEST_P(HatchLoopsPinned, AreTheLoopsTheyHaveAlwaysBeen) {
  const PinnedCase& c = GetParam();
  AcGePoint3dArray boundary = c.boundary;
  ArrayPtrClass<AcGePoint3dArray> loops;
  EXPECT_EQ(TELKHatch().getLoops(boundary, loops), c.loops);
  // On a mismatch prints the digest obtained, in the same hex form as the pinned values.
  EXPECT_EQ(digestOf(loops), c.digest) << std::hex << "0x" << digestOf(loops);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, HatchLoopsPinned, ::testing::ValuesIn(pinnedCases()), zqtest::caseNames);

}  // namespace
