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
constexpr int kCurveLevels = 12;

// `levels` levels of the curve from the turn state (bit 0: swapped, bit 1: flipped), x and y holding that
// many bits: the curve position's 2 * levels bits, the state after them in the two bits above.
constexpr std::uint32_t hilbertLevels(std::uint32_t state, std::uint32_t x, std::uint32_t y, int levels) {
  std::uint32_t d = 0, swapped = state & 1, flipped = state >> 1;
  for (int level = levels - 1; level >= 0; --level) {
    const std::uint32_t cx = ((x >> level) & 1) ^ flipped, cy = ((y >> level) & 1) ^ flipped;
    const std::uint32_t cross = swapped & (cx ^ cy);
    const std::uint32_t rx = cx ^ cross, ry = cy ^ cross;
    d = d << 2 | ((3 * rx) ^ ry);
    swapped ^= ry ^ 1;
    flipped ^= rx & (ry ^ 1);
  }
  return (flipped << 1 | swapped) << (2 * levels) | d;
}

// The same four levels at a time: entry (state, x nibble, y nibble) holds hilbertLevels of them.
struct HilbertTable {
  std::uint16_t step[4 << 8];
  constexpr HilbertTable() : step{} {
    for (std::uint32_t state = 0; state < 4; ++state)
      for (std::uint32_t x = 0; x < 16; ++x)
        for (std::uint32_t y = 0; y < 16; ++y)
          step[state << 8 | x << 4 | y] = static_cast<std::uint16_t>(hilbertLevels(state, x, y, 4));
  }
};
constexpr HilbertTable kHilbert;

constexpr std::uint32_t hilbertKey(std::uint32_t x, std::uint32_t y) {
  std::uint32_t d = 0, state = 0;
  for (int shift = kCurveLevels - 4; shift >= 0; shift -= 4) {
    const std::uint32_t s = kHilbert.step[state << 8 | ((x >> shift) & 15) << 4 | ((y >> shift) & 15)];
    d = d << 8 | (s & 0xff);
    state = s >> 8;
  }
  return d;
}
static_assert(hilbertKey(4095, 0) == (hilbertLevels(0, 4095, 0, kCurveLevels) & 0xffffff));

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
std::vector<std::uint64_t> TinKernel::spatialOrder(int step) {
  sortedInput = false;
  roundStarts.clear();
  std::vector<std::uint64_t> items;
  if (!zq.flatRuleOff || zq.inputCount / step < 256) return items;
  const double x0 = pt(0).x, y0 = pt(0).y, x1 = pt(2).x, y1 = pt(2).y;
  const double sx = kCurveCells / std::fmax(x1 - x0, 1e-300), sy = kCurveCells / std::fmax(y1 - y0, 1e-300);
  // The sort key in the high 32 bits: the round (the sparsest first) above the 24-bit curve position; the
  // input position in the low ones. The three passes' counts are taken as the keys are made.
  constexpr int kPasses = 3, kDigitBits = 10, kDigits = 1 << kDigitBits;
  std::vector<std::size_t> count(static_cast<std::size_t>(kPasses) * kDigits, 0);
  items.reserve(static_cast<std::size_t>(zq.inputCount / step) + 1);
  for (int i = 1; i <= zq.inputCount; i += step) {
    const TinPoint& p = zq.inputPoints[i - 1];
    double fx = (p.x - x0) * sx, fy = (p.y - y0) * sy;
    fx = fx >= 0 && fx <= kCurveCells ? fx : 0;  // outside the frame or not a number: refused later anyway
    fy = fy >= 0 && fy <= kCurveCells ? fy : 0;
    const std::uint32_t round = kLastRound - roundOf(static_cast<std::uint32_t>(i));
    const std::uint32_t key = round << 24 | hilbertKey(static_cast<std::uint32_t>(fx), static_cast<std::uint32_t>(fy));
    for (int pass = 0; pass < kPasses; ++pass) ++count[pass * kDigits + ((key >> (pass * kDigitBits)) & (kDigits - 1))];
    items.push_back(static_cast<std::uint64_t>(key) << 32 | static_cast<std::uint32_t>(i));
  }
  // Stable radix sort on the 28-bit key, so equal keys keep the input order.
  std::vector<std::uint64_t> sorted(items.size());
  for (int pass = 0; pass < kPasses; ++pass) {
    std::size_t* start = &count[static_cast<std::size_t>(pass) * kDigits];
    std::size_t at = 0;
    for (int b = 0; b < kDigits; ++b) {
      const std::size_t c = start[b];
      start[b] = at;
      at += c;
    }
    const int shift = 32 + pass * kDigitBits;
    for (std::uint64_t k : items) sorted[start[(k >> shift) & (kDigits - 1)]++] = k;
    items.swap(sorted);
  }
  sortedPoints.clear();
  sortedPoints.reserve(items.size());
  constexpr std::size_t kAhead = 16;  // the input is read all over: ask for the points some way ahead
  for (std::size_t n = 0; n < items.size(); ++n) {
    if (n + kAhead < items.size()) __builtin_prefetch(&zq.inputPoints[(items[n + kAhead] & 0xffffffffu) - 1]);
    if (n == 0 || (items[n] >> 56) != (items[n - 1] >> 56)) roundStarts.push_back(static_cast<int>(n));
    sortedPoints.push_back(zq.inputPoints[(items[n] & 0xffffffffu) - 1]);  // read in order below
  }
  sortedInput = true;
  return items;
}
