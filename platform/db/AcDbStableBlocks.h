#pragma once
// A sequence whose elements never move: they sit in blocks, each twice the one before up to a bound, so a
// few elements take one small block and many take a few large ones lying side by side in memory (a walk over
// them streams, where one over a deque's small blocks strewn among other storage misses at every block).
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T, std::size_t kFirst, std::size_t kMost>
class AcDbStableBlocks {
  static_assert(0 < kFirst && kFirst <= kMost, "blocks grow from kFirst to kMost elements");

 public:
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
      const std::size_t next = blocks_.empty() ? kFirst : std::min(kMost, 2 * blocks_.back().capacity());
      blocks_.emplace_back();
      blocks_.back().reserve(next);
    }
    ++size_;
    return blocks_.back().emplace_back(std::forward<Args>(args)...);
  }
  T& back() { return blocks_.back().back(); }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }

  // f on each element, oldest first. f must not add elements.
  template <class F>
  void forEach(F f) {
    for (std::vector<T>& b : blocks_)
      for (T& e : b) f(e);
  }
  template <class F>
  void forEach(F f) const {
    for (const std::vector<T>& b : blocks_)
      for (const T& e : b) f(e);
  }
  template <class F>
  void forEachNewestFirst(F f) {
    for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b)
      for (auto e = b->rbegin(); e != b->rend(); ++e) f(*e);
  }

 private:
  std::vector<std::vector<T>> blocks_;
  std::size_t size_ = 0;
};
