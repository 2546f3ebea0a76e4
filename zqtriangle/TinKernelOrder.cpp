// TinKernel: the insertion order of a large set of independent points.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "TinKernel.h"

namespace {
// Position of (x, y) along a Hilbert curve over a 2^12 grid (fine enough for locality), two bits a level from
// the top. The curve's turns so far are a swap of x and y and a complement of both (they commute), applied to
// each level's bits; no branch depends on the coordinates.
constexpr double kCurveCells = 4095.0;
std::uint32_t hilbertKey(std::uint32_t x, std::uint32_t y) {
  std::uint32_t d = 0, swapped = 0, flipped = 0;
  for (int level = 11; level >= 0; --level) {
    const std::uint32_t cx = ((x >> level) & 1) ^ flipped, cy = ((y >> level) & 1) ^ flipped;
    const std::uint32_t cross = swapped & (cx ^ cy);
    const std::uint32_t rx = cx ^ cross, ry = cy ^ cross;
    d = d << 2 | ((3 * rx) ^ ry);
    swapped ^= ry ^ 1;
    flipped ^= rx & (ry ^ 1);
  }
  return d;
}

// The round of input position i: 0 for about 3/4 of the positions, 1 for 3/16 of them, k for 3/4^(k+1), from a
// fixed mix of the position (the same order in every run).
constexpr int kLastRound = 15;
int roundOf(std::uint32_t i) {
  std::uint32_t h = i * 0x9E3779B1u;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return std::min(std::countl_zero(h) / 2, kLastRound);
}
}  // namespace

// Independent points with the flat rules off give the same (Delaunay) triangulation in any order, so a large
// set is inserted in rounds, each along a space-filling curve: a sparse sample of the points first, then
// samples four times as dense, the last round about 3/4 of them. Each walk then starts next to its point, and
// nearly every point falls inside what is already triangulated, away from the frame, where it takes a few
// flips (along one curve each point extends the triangulated region, and its flips run along the region's
// whole edge). With the flat rules on, the order decides which flat triangles are flipped away, so the input
// order is kept. Empty: keep the input order.
std::vector<int> TinKernel::spatialOrder(int step) {
  sortedInput = false;
  roundStarts.clear();
  std::vector<int> order;
  if (!zq.flatRuleOff || zq.inputCount / step < 256) return order;
  const double x0 = pt(0).x, y0 = pt(0).y, x1 = pt(2).x, y1 = pt(2).y;
  const double sx = kCurveCells / std::fmax(x1 - x0, 1e-300), sy = kCurveCells / std::fmax(y1 - y0, 1e-300);
  // The sort key in the high 32 bits: the round (the sparsest first) above the 24-bit curve position; the
  // input position in the low ones.
  std::vector<std::uint64_t> items, sorted;
  items.reserve(static_cast<std::size_t>(zq.inputCount / step) + 1);
  for (int i = 1; i <= zq.inputCount; i += step) {
    const TinPoint& p = zq.inputPoints[i - 1];
    double fx = (p.x - x0) * sx, fy = (p.y - y0) * sy;
    fx = fx >= 0 && fx <= kCurveCells ? fx : 0;  // outside the frame or not a number: refused later anyway
    fy = fy >= 0 && fy <= kCurveCells ? fy : 0;
    const std::uint64_t round = kLastRound - roundOf(static_cast<std::uint32_t>(i));
    const std::uint64_t key = round << 24 | hilbertKey(static_cast<std::uint32_t>(fx), static_cast<std::uint32_t>(fy));
    items.push_back(key << 32 | static_cast<std::uint32_t>(i));
  }
  // Stable radix sort on the 28-bit key, so equal keys keep the input order.
  sorted.resize(items.size());
  for (int shift = 32; shift < 60; shift += 10) {
    std::vector<std::size_t> count(1025, 0);
    for (std::uint64_t k : items) ++count[((k >> shift) & 0x3ff) + 1];
    for (int b = 0; b < 1024; ++b) count[b + 1] += count[b];
    for (std::uint64_t k : items) sorted[count[(k >> shift) & 0x3ff]++] = k;
    items.swap(sorted);
  }
  order.reserve(items.size());
  sortedPoints.clear();
  sortedPoints.reserve(items.size());
  constexpr std::size_t kAhead = 16;  // the input is read all over: ask for the points some way ahead
  for (std::size_t n = 0; n < items.size(); ++n) {
    if (n + kAhead < items.size()) __builtin_prefetch(&zq.inputPoints[(items[n + kAhead] & 0xffffffffu) - 1]);
    const std::uint64_t k = items[n];
    if (n == 0 || (k >> 56) != (items[n - 1] >> 56)) roundStarts.push_back(static_cast<int>(n));
    const int position = static_cast<int>(k & 0xffffffffu);
    order.push_back(position);
    sortedPoints.push_back(zq.inputPoints[position - 1]);  // read in order below, not all over the input
  }
  sortedInput = true;
  return order;
}
