#pragma once
// A stable sort of items by a floating-point key, for the hatch loops' rows of spans, hits and vertices:
// the items go into as many buckets as there are items by where their key lies between the smallest and
// the largest (a place that never decreases with the key), and each bucket is then sorted on its own. Keys
// spread over a range, as coordinates are, leave a few items a bucket, so the sort takes linear time; the
// items with one key share a bucket, kept in the order they came.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zqhatch {

// Sorts items by key(item) ascending, equal keys in the order they came; scratch is working room, reused
// by the caller between sorts. A NaN key is
// sorted as the sort of its bucket leaves it.
template <class T, class Key>
void bucketSortBy(std::vector<T>& items, Key key, std::vector<T>& scratch, std::vector<std::uint32_t>& counts) {
  const std::size_t n = items.size();
  auto less = [&key](const T& p, const T& q) { return key(p) < key(q); };
  if (n <= 32) {
    for (std::size_t i = 1; i < n; ++i)
      for (std::size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    return;
  }
  double lo = key(items[0]), hi = lo;
  bool sorted = true;  // rows in the order of a boundary often are
  for (std::size_t i = 1; i < n; ++i) {
    const double k = key(items[i]);
    sorted = sorted && !(k < key(items[i - 1]));
    lo = std::min(lo, k), hi = std::max(hi, k);
  }
  if (sorted) return;
  const double scale = static_cast<double>(n) / (hi - lo);
  if (!(hi > lo) || !std::isfinite(scale) || !std::isfinite(lo) || !std::isfinite(hi) || n >= UINT32_MAX) {
    std::stable_sort(items.begin(), items.end(), less);
    return;
  }
  const double last = static_cast<double>(n - 1);
  auto bucketOf = [&](const T& item) {
    const double at = (key(item) - lo) * scale;
    return at >= 0 ? static_cast<std::size_t>(std::min(at, last)) : 0;  // a NaN key goes first
  };
  counts.assign(n + 1, 0);
  for (const T& item : items) ++counts[bucketOf(item) + 1];
  for (std::size_t b = 0; b < n; ++b) counts[b + 1] += counts[b];
  scratch.resize(n);
  for (const T& item : items) scratch[counts[bucketOf(item)]++] = item;
  // counts[b] is now where bucket b + 1 begins.
  std::size_t from = 0;
  for (std::size_t b = 0; b < n; ++b) {
    const std::size_t to = counts[b];
    if (to - from > 32) {
      if (!std::is_sorted(scratch.begin() + static_cast<std::ptrdiff_t>(from),
                          scratch.begin() + static_cast<std::ptrdiff_t>(to), less))
        std::stable_sort(scratch.begin() + static_cast<std::ptrdiff_t>(from),
                         scratch.begin() + static_cast<std::ptrdiff_t>(to), less);
    } else {
      for (std::size_t i = from + 1; i < to; ++i)
        for (std::size_t j = i; j > from && less(scratch[j], scratch[j - 1]); --j)
          std::swap(scratch[j], scratch[j - 1]);
    }
    from = to;
  }
  items.swap(scratch);
}

}  // namespace zqhatch
