/*
 * Finds insert cycles by an iterative depth-first walk: a stack of blocks, each paired with the
 * index of its next insert to follow, and a state per block. Each insert that reaches a block
 * still on the stack yields one warning, and a finished block is never walked again.
 */
#include "db/files/BlockCycles.h"

#include <algorithm>
#include <utility>

namespace AcDbBlockCycles {

std::vector<std::string> warnings(const std::vector<AcDbStub*>& blocks, const Inserts& inserts,
                                  const std::function<std::string(AcDbStub*)>& name) {
  std::vector<std::string> out;
  // A block met again on the path closes a cycle.
  enum State : char { kNew, kOnPath, kDone };
  std::unordered_map<AcDbStub*, State> state;
  for (AcDbStub* start : blocks) {
    if (inserts.count(start) == 0 || state[start] != kNew) continue;
    std::vector<std::pair<AcDbStub*, std::size_t>> path{{start, 0}};  // block, next insert to follow
    state[start] = kOnPath;
    while (!path.empty()) {
      auto& [at, next] = path.back();
      const auto edges = inserts.find(at);
      if (edges == inserts.end() || next >= edges->second.size()) {
        state[at] = kDone;
        path.pop_back();
        continue;
      }
      AcDbStub* to = edges->second[next++];
      if (State& s = state[to]; s == kNew) {
        s = kOnPath;
        path.emplace_back(to, 0);
      } else if (s == kOnPath) {
        std::string cycle;
        // The cycle is the stack from to's entry onward: with A inserting B and B inserting A, the
        // stack is A, B, giving "blocks A -> B -> A". When to is the last entry, the block inserts
        // itself.
        auto from = std::find_if(path.begin(), path.end(), [&](const auto& p) { return p.first == to; });
        for (auto p = from; p != path.end(); ++p) cycle += name(p->first) + " -> ";
        out.push_back(from + 1 == path.end()
                          ? "block " + name(to) + " inserts itself: drawn once, the cycle not followed"
                          : "blocks " + cycle + name(to) +
                                " insert each other: each drawn once, the cycle not followed");
      }
    }
  }
  return out;
}

}  // namespace AcDbBlockCycles
