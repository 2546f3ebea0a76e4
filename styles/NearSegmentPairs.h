#pragma once
// The pairs of plan segments that may come within a distance of each other, found by sweeps instead of
// testing every pair: the segments are grouped by direction, and each group is swept across its own mean
// direction, where a dense run of nearly parallel segments (a spiky boundary) is thin and so meets only
// its neighbours. Every pair closer than the reach is visited exactly once; some farther pairs may be too.
#include <cstddef>
#include <functional>
#include <vector>

namespace zqhatch {

struct PlanSegment {
  double ax, ay, bx, by;
};

// Calls visit(i, j), i != j, once for every unordered pair of segs at most reach apart (and for some pairs
// a little farther). The order of the calls is unspecified; a segment with a coordinate that is not finite
// is in no pair.
void forEachNearPair(const std::vector<PlanSegment>& segs, double reach,
                     const std::function<void(std::size_t, std::size_t)>& visit);

}  // namespace zqhatch
