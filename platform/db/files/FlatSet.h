#pragma once
// A set of pointers or nonzero integers in one open-addressed table: a drawing write asks it once or twice
// per object, where a node-based set would allocate for each.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

template <class T>
class FlatSet {
 public:
  explicit FlatSet(std::size_t expected = 0) { rehash(expected); }
  // False for the empty key (null or 0), which the set never holds.
  bool insert(T key) {
    if (key == T{}) return false;
    if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.size());
    std::size_t i = slot(key);
    if (slots_[i] == key) return false;
    slots_[i] = key;
    ++count_;
    return true;
  }
  bool empty() const { return count_ == 0; }
  bool contains(T key) const { return key != T{} && slots_[slot(key)] == key; }

 private:
  // Pointers made one after another (objects of a drawing) go to slots near one another, so that a walk
  // in their order stays in the cache; other keys (handles a file chose) are scattered.
  static std::size_t hash(T key) {
    if constexpr (std::is_pointer_v<T>) return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(key) >> 4);
    else return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20);
  }
  // The key's slot, or the empty slot where it would go.
  std::size_t slot(T key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(key) & mask;
    while (slots_[i] != T{} && slots_[i] != key) i = (i + 1) & mask;
    return i;
  }
  void rehash(std::size_t atLeast) {
    std::size_t n = 16;
    while (n < atLeast * 2 + 2) n *= 2;
    std::vector<T> old(n, T{});
    old.swap(slots_);
    count_ = 0;
    for (T k : old)
      if (k != T{}) slots_[slot(k)] = k, ++count_;
  }
  std::vector<T> slots_;
  std::size_t count_ = 0;
};
