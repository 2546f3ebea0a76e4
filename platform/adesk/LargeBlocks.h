#pragma once
// Raw storage for the stand-in's arrays and undo records. A block of 2 MiB or more is aligned to 2 MiB and
// advised for transparent huge pages, so the first touch of its memory costs a fault per 2 MiB rather than
// one per 4 KiB page (on a large array the faults were most of the time of writing it). Smaller blocks come
// from operator new as they are. A block is released with the size it was made with.
#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace zqblocks {

constexpr std::size_t kHugePage = std::size_t(1) << 21;

inline bool isLarge(std::size_t bytes) { return bytes >= kHugePage; }

inline void* allocate(std::size_t bytes) {
  if (!isLarge(bytes)) return ::operator new(bytes);
  void* p = ::operator new(bytes, std::align_val_t(kHugePage));
  (void)madvise(p, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);  // advice only: a refusal changes nothing
  return p;
}

inline void release(void* p, std::size_t bytes) {
  if (p == nullptr) return;
  if (!isLarge(bytes)) ::operator delete(p);
  else ::operator delete(p, std::align_val_t(kHugePage));
}

}  // namespace zqblocks
