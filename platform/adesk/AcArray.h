#pragma once
// The host's growable array: a contiguous block of T with a logical length (elements in use), a physical
// length (elements allocated) and a grow length. Assignment and copying are deep.
//
// Header, in this order (other modules rely on it): data pointer, physical length, logical length, grow length.
//
// Stand-in rules:
// - When an append or insert needs room, the physical length grows by the larger of the grow length and half
//   the current physical length, so appending n elements costs O(n) whatever the grow length; a small array
//   grows by at most its own size (at least 8), so a few elements in an array of a large grow length do not
//   take a grow length's storage.
// - Storage beyond the logical length is not initialised for elements that copy as bytes (points, numbers,
//   ids); growing moves them as one block; a block of 2 MiB or more is advised for huge pages.
// - Slots that setLogicalLength brings into use hold T() (never values left from earlier use).
// - setPhysicalLength(n) allocates exactly n (n < 0 counts as 0) and cuts the logical length to n.
// - A grow length below 1 is taken as 1.
// - An index outside [0, logicalLength) to at(), operator[], removeAt, first or last, and an insertAt index
//   outside [0, logicalLength], throw std::out_of_range (the host's own call would be an error); growing past
//   the largest int length throws std::length_error.
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "adesk/LargeBlocks.h"

template <class T>
class AcArray {
 public:
  AcArray() = default;
  explicit AcArray(int physicalLength, int growLength = 8) : mGrowLen(std::max(1, growLength)) {
    if (physicalLength > 0) reallocate(physicalLength);
  }
  AcArray(const AcArray& src) : mGrowLen(src.mGrowLen) { copyFrom(src); }
  AcArray(AcArray&& src) noexcept
      : mpArray(src.mpArray), mPhysicalLen(src.mPhysicalLen), mLogicalLen(src.mLogicalLen), mGrowLen(src.mGrowLen) {
    src.mpArray = nullptr;
    src.mPhysicalLen = 0;
    src.mLogicalLen = 0;
  }
  ~AcArray() { release(mpArray, mPhysicalLen); }

  AcArray& operator=(const AcArray& src) {
    if (this != &src) {
      mLogicalLen = 0;
      copyFrom(src);
    }
    return *this;
  }
  AcArray& operator=(AcArray&& src) noexcept {
    if (this != &src) {
      release(mpArray, mPhysicalLen);
      mpArray = std::exchange(src.mpArray, nullptr);
      mPhysicalLen = std::exchange(src.mPhysicalLen, 0);
      mLogicalLen = std::exchange(src.mLogicalLen, 0);
      mGrowLen = src.mGrowLen;
    }
    return *this;
  }
  bool operator==(const AcArray& o) const {
    if (mLogicalLen != o.mLogicalLen) return false;
    for (int i = 0; i < mLogicalLen; ++i)
      if (!(mpArray[i] == o.mpArray[i])) return false;
    return true;
  }

  // Element access.
  T& operator[](int i) { return mpArray[checked(i)]; }
  const T& operator[](int i) const { return mpArray[checked(i)]; }
  T& at(int i) { return mpArray[checked(i)]; }
  const T& at(int i) const { return mpArray[checked(i)]; }
  T& first() { return mpArray[checked(0)]; }
  const T& first() const { return mpArray[checked(0)]; }
  T& last() { return mpArray[checked(mLogicalLen - 1)]; }
  const T& last() const { return mpArray[checked(mLogicalLen - 1)]; }
  T* asArrayPtr() { return mpArray; }
  const T* asArrayPtr() const { return mpArray; }
  T* begin() { return mpArray; }
  T* end() { return mpArray + mLogicalLen; }
  const T* begin() const { return mpArray; }
  const T* end() const { return mpArray + mLogicalLen; }

  // Lengths.
  int length() const { return mLogicalLen; }
  int logicalLength() const { return mLogicalLen; }
  int physicalLength() const { return mPhysicalLen; }
  int growLength() const { return mGrowLen; }
  bool isEmpty() const { return mLogicalLen == 0; }
  AcArray& setLogicalLength(int n) {
    n = std::max(0, n);
    if (n > mPhysicalLen) reallocate(n);
    for (int i = mLogicalLen; i < n; ++i) mpArray[i] = T();
    mLogicalLen = n;
    return *this;
  }
  AcArray& setPhysicalLength(int n) {
    n = std::max(0, n);
    if (n != mPhysicalLen) reallocate(n);
    return *this;
  }
  AcArray& setGrowLength(int n) {
    mGrowLen = std::max(1, n);
    return *this;
  }

  // Adding and removing.
  int append(const T& value) {
    if (mLogicalLen == mPhysicalLen) {
      T copy = value;  // value may live in this array
      growFor(mLogicalLen + 1LL);
      mpArray[mLogicalLen] = std::move(copy);
    } else {
      mpArray[mLogicalLen] = value;
    }
    return mLogicalLen++;
  }
  AcArray& append(const AcArray& other) {
    int n = other.mLogicalLen;
    if (static_cast<long long>(mLogicalLen) + n > mPhysicalLen) {
      AcArray copy(other);  // other may be this array
      growFor(static_cast<long long>(mLogicalLen) + n);
      for (int i = 0; i < n; ++i) mpArray[mLogicalLen + i] = copy.mpArray[i];
    } else {
      for (int i = 0; i < n; ++i) mpArray[mLogicalLen + i] = other.mpArray[i];
    }
    mLogicalLen += n;
    return *this;
  }
  AcArray& insertAt(int index, const T& value) {
    if (index < 0 || index > mLogicalLen) throw std::out_of_range("AcArray::insertAt");
    T copy = value;
    if (mLogicalLen == mPhysicalLen) growFor(mLogicalLen + 1LL);
    for (int i = mLogicalLen; i > index; --i) mpArray[i] = std::move(mpArray[i - 1]);
    mpArray[index] = std::move(copy);
    ++mLogicalLen;
    return *this;
  }
  AcArray& removeAt(int index) {
    checked(index);
    for (int i = index; i + 1 < mLogicalLen; ++i) mpArray[i] = std::move(mpArray[i + 1]);
    mpArray[--mLogicalLen] = T();
    return *this;
  }
  AcArray& removeFirst() { return removeAt(0); }
  AcArray& removeLast() { return removeAt(mLogicalLen - 1); }
  // Removes the first element equal to value at or after start; false when there is none.
  bool remove(const T& value, int start = 0) {
    int at;
    if (!find(value, at, start)) return false;
    removeAt(at);
    return true;
  }
  AcArray& removeAll() {
    mLogicalLen = 0;
    return *this;
  }

  // Searching.
  bool find(const T& value, int& foundAt, int start = 0) const {
    for (int i = std::max(0, start); i < mLogicalLen; ++i)
      if (mpArray[i] == value) {
        foundAt = i;
        return true;
      }
    return false;
  }
  int find(const T& value) const {
    int at = -1;
    return find(value, at, 0) ? at : -1;
  }
  bool contains(const T& value, int start = 0) const {
    int at;
    return find(value, at, start);
  }

  // Whole-array changes.
  AcArray& reverse() {
    std::reverse(mpArray, mpArray + mLogicalLen);
    return *this;
  }
  AcArray& setAll(const T& value) {
    std::fill(mpArray, mpArray + mLogicalLen, value);
    return *this;
  }
  AcArray& swap(int i, int j) {
    std::swap(mpArray[checked(i)], mpArray[checked(j)]);
    return *this;
  }

 private:
  int checked(int i) const {
    if (i < 0 || i >= mLogicalLen) throw std::out_of_range("AcArray index");
    return i;
  }
  void growFor(long long need) {
    constexpr long long kMax = 0x7fffffff;
    if (need > kMax) throw std::length_error("AcArray length");
    const long long step = std::min<long long>(std::max<long long>(mGrowLen, mPhysicalLen / 2),
                                               std::max<long long>(mPhysicalLen, kFirstGrowth));
    reallocate(static_cast<int>(std::min(kMax, std::max(need, mPhysicalLen + step))));
  }
  static constexpr int kFirstGrowth = 8;
  // Elements that copy as bytes live in raw storage: nothing is constructed past the logical length.
  static constexpr bool kBytes = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                                 alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  // A large block of them is advised for huge pages (LargeBlocks.h); n is the block's physical length.
  static T* allocate(int n) {
    if (n <= 0) return nullptr;
    if constexpr (kBytes) return static_cast<T*>(zqblocks::allocate(sizeof(T) * static_cast<std::size_t>(n)));
    else return new T[n]();
  }
  static void release(T* block, int n) {
    if constexpr (kBytes) zqblocks::release(block, sizeof(T) * static_cast<std::size_t>(n > 0 ? n : 0));
    else delete[] block;
  }
  // Made before anything changes, so a failed allocation leaves the array as it was.
  void reallocate(int n) {
    T* block = allocate(n);
    int keep = std::min(mLogicalLen, n);
    if constexpr (kBytes) {
      if (keep > 0) std::memcpy(static_cast<void*>(block), mpArray, sizeof(T) * static_cast<std::size_t>(keep));
    } else {
      for (int i = 0; i < keep; ++i) block[i] = std::move(mpArray[i]);
    }
    release(mpArray, mPhysicalLen);
    mpArray = block;
    mPhysicalLen = n;
    mLogicalLen = keep;
  }
  void copyFrom(const AcArray& src) {
    mGrowLen = src.mGrowLen;
    if (src.mLogicalLen > mPhysicalLen) {
      release(mpArray, mPhysicalLen);
      mpArray = nullptr;
      mPhysicalLen = 0;
      reallocate(src.mLogicalLen);
    }
    if constexpr (kBytes) {
      if (src.mLogicalLen > 0)
        std::memcpy(static_cast<void*>(mpArray), src.mpArray, sizeof(T) * static_cast<std::size_t>(src.mLogicalLen));
    } else {
      for (int i = 0; i < src.mLogicalLen; ++i) mpArray[i] = src.mpArray[i];
    }
    mLogicalLen = src.mLogicalLen;
  }

  T* mpArray = nullptr;
  int mPhysicalLen = 0;
  int mLogicalLen = 0;
  int mGrowLen = 8;
};

using AcDbIntArray = AcArray<int>;
using AcDbVoidPtrArray = AcArray<void*>;
