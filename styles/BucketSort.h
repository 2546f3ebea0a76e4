#pragma once
// A stable sort of items by a floating-point key, for the hatch loops' rows of spans, hits and vertices:
// the items go into as many buckets as there are items by where their key lies between the smallest and
// the largest (a place that never decreases with the key), and each bucket is then sorted on its own, a
// large one the same way again (keys bunched at a few places spread out there). Keys spread over a range,
// as coordinates are, leave a few items a bucket, so the sort takes linear time; items with one key share
// a bucket, kept in the order they came.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zqhatch {
namespace bucketsort_detail {

constexpr std::size_t kFew = 16;  // items sorted by insertion
constexpr int kDepth = 4;         // bucket sorts inside buckets before a merge sort takes over

template <class T, class Less>
void insertionSort(T* items, std::size_t n, Less less) {
  for (std::size_t i = 1; i < n; ++i)
    for (std::size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
}

// Sorts items[0, n) stably by key; scratch has room for n items, counts is working room. Answers true when
// the sorted row is left in scratch instead (items then holds nothing of use), false when it is in items.
template <class T, class Key>
bool sortRange(T* items, std::size_t n, T* scratch, const Key& key, std::vector<std::uint32_t>& counts, int depth) {
  auto less = [&key](const T& p, const T& q) { return key(p) < key(q); };
  if (n <= kFew) {
    insertionSort(items, n, less);
    return false;
  }
  double lo = key(items[0]), hi = lo;
  bool sorted = true;  // rows in the order of a boundary often are
  for (std::size_t i = 1; i < n; ++i) {
    const double k = key(items[i]);
    sorted = sorted && !(k < key(items[i - 1]));
    lo = std::min(lo, k), hi = std::max(hi, k);
  }
  if (sorted) return false;
  const double scale = static_cast<double>(n) / (hi - lo);
  if (!(hi > lo) || !std::isfinite(scale) || !std::isfinite(lo) || !std::isfinite(hi) || n >= UINT32_MAX ||
      depth == 0) {
    std::stable_sort(items, items + n, less);
    return false;
  }
  const double last = static_cast<double>(n - 1);
  auto bucketOf = [&](const T& item) {
    const double at = (key(item) - lo) * scale;
    return at >= 0 ? static_cast<std::size_t>(std::min(at, last)) : 0;  // a NaN key goes first
  };
  // counts[0, n] counts the buckets; counts[n + 1 + i] keeps item i's bucket for the second pass.
  counts.assign(2 * n + 1, 0);
  std::uint32_t* const bucket = counts.data() + n + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<std::uint32_t>(bucketOf(items[i]));
    bucket[i] = b;
    ++counts[b + 1];
  }
  for (std::size_t b = 0; b < n; ++b) counts[b + 1] += counts[b];
  for (std::size_t i = 0; i < n; ++i) scratch[counts[bucket[i]]++] = items[i];
  // counts[b] is now where bucket b + 1 begins. A large bucket is sorted with items' room as its scratch,
  // and brought back from there when its sort leaves it there.
  std::vector<std::uint32_t> inner;
  std::size_t from = 0;
  for (std::size_t b = 0; b < n; ++b) {
    const std::size_t to = counts[b];
    if (to - from <= kFew) insertionSort(scratch + from, to - from, less);
    else if (sortRange(scratch + from, to - from, items + from, key, inner, depth - 1))
      std::copy(items + from, items + to, scratch + from);
    from = to;
  }
  return true;
}

}  // namespace bucketsort_detail

// Sorts items by key(item) ascending, equal keys in the order they came; scratch and counts are working
// room, reused by the caller between sorts. A NaN key is sorted as the sort of its bucket leaves it.
template <class T, class Key>
void bucketSortBy(std::vector<T>& items, Key key, std::vector<T>& scratch, std::vector<std::uint32_t>& counts) {
  scratch.resize(items.size());
  if (bucketsort_detail::sortRange(items.data(), items.size(), scratch.data(), key, counts, bucketsort_detail::kDepth))
    items.swap(scratch);
}

}  // namespace zqhatch
