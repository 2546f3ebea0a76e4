#pragma once
// The pairs of plan segments that may come within a distance of each other, found by sweeps instead of
// testing every pair: the segments are grouped by direction; each group, and each two groups whose boxes
// meet, are swept in a frame where their segments are thin (a group's mean direction, or two neighbouring
// groups' joint one, or for crossing directions the frame of either group), across the frame or along it,
// whichever meets fewer spans. So a dense run of nearly parallel segments side by side (a spiky boundary)
// or of short ones on a line meets only its neighbours. Every pair closer than the reach is visited exactly
// once; some farther pairs may be too.
#include <cstddef>
#include <utility>
#include <vector>

namespace zqhatch {

struct PlanSegment {
  double ax, ay, bx, by;
};

// Appends (i, j), i != j, to pairs once for every unordered pair of segs at most reach apart (and for some
// pairs a little farther). The order of the pairs is unspecified; a segment with a coordinate that is not
// finite is in no pair.
void nearPairs(const std::vector<PlanSegment>& segs, double reach,
               std::vector<std::pair<std::size_t, std::size_t>>& pairs);

// Calls visit(i, j) for each of those pairs.
template <class Visit>
void forEachNearPair(const std::vector<PlanSegment>& segs, double reach, Visit&& visit) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  nearPairs(segs, reach, pairs);
  for (const auto& [i, j] : pairs) visit(i, j);
}

}  // namespace zqhatch
