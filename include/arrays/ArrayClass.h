#pragma once
// The system's growable arrays. Both share one four-field header (data, last, allocated, growBy) that is part
// of the interface between the modules, so the field order stays as it is.
//
//   growBy 0   grows with slack: need + (i + 41) / 4     (11, 25, 42, 63, 90, ... when appending)
//   growBy >1  up to the next multiple of growBy above need (8 and need 8 give 16)
//   growBy <=1 (but 0) exactly the size asked for
//
// operator[] clamps an index past the end to the last element and never grows; at() grows to hold the index.
// Negative indexes, operator[] on an empty array and insertAt past last + 1 are outside the contract.
//
// allocated is the capacity the rule above gives. Elements of a class with a destructor (segments, groups)
// live in a block that records how many slots it holds; an array's first block holds only the slots asked for
// (a string's one segment, not eleven) and the rest of the reported capacity is made when an index reaches
// it, every slot kept. Other elements live in a plain new[] block of the whole capacity, which callers may
// replace.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace arrayclass_detail {
// Element copy: T's assignment, except that a fixed char table (char[33] names) copies a terminated string
// and clears the rest of the slot (the whole slot is filed).
template <class T>
inline void assign(T& dst, const T& src) {
  if constexpr (std::is_array_v<T>) {
    static_assert(std::is_same_v<std::remove_extent_t<T>, char>, "only char tables are supported");
    constexpr std::size_t n = std::extent_v<T>;
    std::size_t len = strnlen(src, n - 1);
    if (&dst[0] != &src[0]) std::memmove(dst, src, len);
    std::memset(dst + len, 0, n - len);
  } else {
    dst = src;
  }
}

inline std::int32_t grownSize(std::int32_t i, std::int32_t growBy) {
  std::int64_t need = static_cast<std::int64_t>(i) + 1;
  if (growBy == 0) need += (static_cast<std::int64_t>(i) + 41) / 4;
  else if (growBy > 1) need = static_cast<std::int64_t>(growBy) * (need / growBy + 1);
  if (need > INT32_MAX) need = INT32_MAX;
  return static_cast<std::int32_t>(need);
}
// The blocks of ArrayClass<T>. A counted block has, in front of its first slot, the number of slots made.
template <class T>
struct Blocks {
  static constexpr bool kCounted = !std::is_trivially_destructible_v<T>;
  static constexpr std::size_t kPrefix = alignof(std::max_align_t);
  static_assert(!kCounted || alignof(T) <= kPrefix, "a counted block aligns its slots to the prefix");

  static std::int32_t& madeOf(T* block) {
    return *reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(block) - kPrefix);
  }
  // Slots made in block (a plain block: its whole capacity).
  static std::int32_t made(T* block, std::int32_t capacity) {
    if constexpr (kCounted) return block ? madeOf(block) : 0;
    else return capacity;
  }
  // n default slots.
  static T* make(std::int32_t n) {
    if constexpr (kCounted) {
      char* raw = static_cast<char*>(::operator new(kPrefix + sizeof(T) * static_cast<std::size_t>(n)));
      T* block = reinterpret_cast<T*>(raw + kPrefix);
      std::int32_t k = 0;
      try {
        for (; k < n; ++k) ::new (static_cast<void*>(block + k)) T();
      } catch (...) {
        for (std::int32_t j = k; j-- > 0;) block[j].~T();
        ::operator delete(raw);
        throw;
      }
      madeOf(block) = n;
      return block;
    } else {
      return new T[n];
    }
  }
  static void release(T* block) {
    if constexpr (kCounted) {
      if (block == nullptr) return;
      for (std::int32_t j = madeOf(block); j-- > 0;) block[j].~T();
      ::operator delete(reinterpret_cast<char*>(block) - kPrefix);
    } else {
      delete[] block;
    }
  }
};

// setLength of both arrays: exactly n slots when fewer are allocated, growBy kept.
template <class Array>
inline void setLengthExact(Array& a, int n) {
  if (a.allocated < n) {
    std::int32_t keep = a.growBy;
    a.growBy = 1;
    a.grow(n - 1);
    a.growBy = keep;
  } else if (n > 0) {
    a.grow(n - 1);  // a counted block made up to n slots (nothing to do for the others)
  }
  a.last = n - 1;
}
}  // namespace arrayclass_detail

template <class T>
class ArrayClass {
 public:
  T* data = nullptr;
  std::int32_t last = -1;
  std::int32_t allocated = 0;
  std::int32_t growBy = 0;

  ArrayClass() = default;
  explicit ArrayClass(int g) : growBy(g) {}
  ArrayClass(const ArrayClass& o) { *this = o; }
  ~ArrayClass() { Blocks::release(data); }

  ArrayClass& operator=(const ArrayClass& src) {
    if (this == &src) return *this;
    growBy = src.growBy;
    Blocks::release(data);
    data = nullptr;
    last = -1;
    allocated = 0;
    if (src.allocated != 0 && src.last + 1 >= 0) {
      grow(src.last + 1);
      for (std::int32_t k = 0; k <= src.last; ++k) arrayclass_detail::assign(data[k], src.data[k]);
      last = src.last;
    }
    return *this;
  }

  void grow(int i) {
    if (i < 0) return;
    if (allocated >= static_cast<std::int64_t>(i) + 1) {
      // Within the capacity: a counted block is completed, every slot it made kept as it is.
      if constexpr (Blocks::kCounted) {
        const std::int32_t made = Blocks::made(data, allocated);
        if (made <= i) rebuild(allocated, made - 1);
      }
      return;
    }
    const std::int32_t need = arrayclass_detail::grownSize(i, growBy);
    const std::int32_t make = Blocks::kCounted && data == nullptr ? i + 1 : need;
    rebuild(make, last);
    allocated = need;
  }

  T& at(int i) {
    if (i > last) {
      grow(i);
      last = i;
    }
    return data[i];
  }
  const T& operator[](int i) const { return data[i > last ? last : i]; }
  T& operator[](int i) { return data[i > last ? last : i]; }

  int length() const { return last + 1; }
  T* getData() const { return data; }

  // append and insertAt copy v first: v may be one of this array's elements, and growing frees its block.
  void append(const T& v) {
    if (last == INT32_MAX) return;
    withCopy(v, [this](const T& copy) { arrayclass_detail::assign(at(last + 1), copy); });
  }

  void insertAt(int i, const T& v) {
    withCopy(v, [this, i](const T& copy) { insertCopy(i, copy); });
  }

  void removeAt(int i) {
    if (i > last || i < 0) return;
    if (i != last) arrayclass_detail::assign(data[i], data[last]);
    --last;
  }

  void removeAtKeepOrder(int i) {
    if (data == nullptr || i > last || i < 0) return;
    for (std::int32_t k = i; k < last; ++k) arrayclass_detail::assign(data[k], data[k + 1]);
    --last;
  }

  void setLength(int n) { arrayclass_detail::setLengthExact(*this, n); }

  int setGrowBy(int g) { return growBy = g; }

  void clear() {
    Blocks::release(data);
    data = nullptr;
    last = -1;
    allocated = 0;
  }

 private:
  using Blocks = arrayclass_detail::Blocks<T>;
  // A new block of n slots holding copies of slots 0 to keep; made before anything changes, so a failure
  // leaves the array as it was.
  void rebuild(std::int32_t n, std::int32_t keep) {
    T* block = Blocks::make(n);
    for (std::int32_t k = 0; k <= keep; ++k) arrayclass_detail::assign(block[k], data[k]);
    Blocks::release(data);
    data = block;
  }
  template <class F>
  static void withCopy(const T& v, F&& use) {
    if constexpr (std::is_array_v<T>) {
      T copy;
      arrayclass_detail::assign(copy, v);
      use(copy);
    } else {
      const T copy = v;  // NOLINT(performance-unnecessary-copy-initialization): v may be an own element
      use(copy);
    }
  }
  void insertCopy(int i, const T& v) {
    grow(last + 1);
    for (std::int32_t k = last; k >= i; --k) arrayclass_detail::assign(data[k + 1], data[k]);
    ++last;
    arrayclass_detail::assign(data[i], v);
  }
};

template <class T>
class ArrayPtrClass {
 public:
  T** data = nullptr;
  std::int32_t last = -1;
  std::int32_t allocated = 0;
  std::int32_t growBy = 0;

  ArrayPtrClass() = default;
  explicit ArrayPtrClass(int g) : growBy(g) {}
  ArrayPtrClass(const ArrayPtrClass& o) { *this = o; }
  ~ArrayPtrClass() { deleteAll(); }

  ArrayPtrClass& operator=(const ArrayPtrClass& src) {
    if (this == &src) return *this;
    growBy = src.growBy;
    deleteAll();
    last = -1;
    allocated = 0;
    if (src.allocated != 0 && src.last + 1 >= 0) {
      grow(src.last + 1);
      for (std::int32_t k = 0; k <= src.last; ++k) *data[k] = *src.data[k];
      last = src.last;
    }
    return *this;
  }

  void grow(int i) {
    if (i < 0) return;
    if (allocated >= static_cast<std::int64_t>(i) + 1) return;
    std::int32_t need = arrayclass_detail::grownSize(i, growBy);
    T** block = new T*[need];
    std::int32_t keep = data ? last + 1 : 0;
    for (std::int32_t k = 0; k < keep; ++k) block[k] = data[k];
    for (std::int32_t k = keep; k < need; ++k) block[k] = new T();
    if (data) {
      for (std::int32_t k = keep; k < allocated; ++k) delete data[k];
      delete[] data;
    }
    data = block;
    allocated = need;
  }

  T& at(int i) {
    if (i > last) {
      if (i >= allocated) grow(i);
      last = i;
    }
    return *data[i];
  }
  const T& operator[](int i) const { return *data[i > last ? last : i]; }
  T& operator[](int i) { return *data[i > last ? last : i]; }

  int length() const { return last + 1; }
  T** getData() const { return data; }

  void append(const T& v) {
    if (last == INT32_MAX) return;
    T copy = v;  // NOLINT(performance-unnecessary-copy-initialization): v may be one of this array's elements
    at(last + 1) = copy;
  }

  T& insertAt(int i) {
    if (last + 1 >= allocated) grow(last + 1);
    delete data[last + 1];
    for (std::int32_t k = last; k >= i; --k) data[k + 1] = data[k];
    data[i] = new T();
    ++last;
    return *data[i];
  }

  void setLength(int n) { arrayclass_detail::setLengthExact(*this, n); }

  int setGrowBy(int g) { return growBy = g; }

  void clear() {
    deleteAll();
    last = -1;
    allocated = 0;
  }

  void deleteAll() {
    if (data) {
      for (std::int32_t k = 0; k < allocated; ++k) delete data[k];
      delete[] data;
    }
    data = nullptr;
  }
};
