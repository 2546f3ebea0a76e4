#pragma once
// Storage of the triangulation kernel: two growable containers held in Windows global memory (the records
// they hold, TinPoint and TinTriangle, are part of the public face, ZQTriangle.h).
//
//   GlobalList<T>         one block of T, may move when it grows (data() is refreshed by every growth)
//   GlobalRecordTable<T>  an array of pointers (may move) to records allocated in blocks of at most
//                         1000 records; a record never moves while the table lives
//
// Growth rule shared with ArrayClass: to make index i available the new size is
//   growBy 0: i + 1 + (i + 41) / 4,  growBy > 1: growBy * ((i + 1) / growBy + 1),  growBy 1: i + 1.
// Every growth answers false when memory is exhausted; the container is then left as it was (a record table
// keeps the blocks it managed to take). New records are not initialized: write a record before reading it.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "ArrayClass.h"
#include "win/GlobalMemory.h"

// The record indices one block of a record table serves, and the block itself.
struct BlockEntry {
  int first = 0;
  int last = -1;
  void* block = nullptr;
};
#if UINTPTR_MAX == 0xffffffffu
static_assert(sizeof(BlockEntry) == 12);
#endif

template <class T>
class GlobalList {
 public:
  T* items = nullptr;  // the locked block, null while nothing is allocated
  int last = -1;       // index of the last element in use
  int allocated = 0;   // elements the block holds
  int growBy = 0;      // growth step
  HGLOBAL handle = nullptr;

  GlobalList() = default;
  GlobalList(const GlobalList&) = delete;
  GlobalList& operator=(const GlobalList&) = delete;
  ~GlobalList() { release(); }

  // Makes index i available without changing last.
  bool reserveIndex(int i) {
    if (i < 0) return false;
    if (i < allocated) return true;
    int need = arrayclass_detail::grownSize(i, growBy);
    SIZE_T bytes = static_cast<SIZE_T>(need) * sizeof(T);
    if (!handle) {
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
      if (!h) return false;
      handle = h;
    } else {
      GlobalUnlock(handle);
      if (!GlobalReAlloc(handle, bytes, GMEM_MOVEABLE)) {
        items = static_cast<T*>(GlobalLock(handle));
        return false;
      }
    }
    items = static_cast<T*>(GlobalLock(handle));
    allocated = need;
    return true;
  }

  // The element at i for writing: grows when i reaches allocated, moves last up to i. Null when it cannot grow.
  T* at(int i) {
    if (!reserveIndex(i)) return nullptr;
    if (i > last) last = i;
    return &items[i];
  }

  int length() const { return last + 1; }
  T* data() const { return items; }

  void release() {
    if (handle) {
      GlobalUnlock(handle);
      GlobalFree(handle);
    }
    handle = nullptr;
    items = nullptr;
    last = -1;
    allocated = 0;
  }
};

template <class T>
class GlobalRecordTable {
 public:
  static constexpr int kBlockRecords = 1000;

  T** pointers = nullptr;  // the pointer array, in global memory
  int last = -1;
  int allocated = 0;
  int growBy = 0;
  GlobalList<BlockEntry> blocks;  // growth step 0
  HGLOBAL handle = nullptr;       // of the pointer array

  GlobalRecordTable() = default;
  GlobalRecordTable(const GlobalRecordTable&) = delete;
  GlobalRecordTable& operator=(const GlobalRecordTable&) = delete;
  ~GlobalRecordTable() { release(); }

  // Sizes the table so that index i is available (the new size follows the growth rule, and may be smaller
  // than the current one: a shrink drops the blocks that lie wholly beyond it).
  bool resize(int i) {
    if (i < -1) return false;
    int need = i < 0 ? 0 : arrayclass_detail::grownSize(i, growBy);
    if (need > allocated) return growTo(need);
    if (need < allocated) shrinkTo(need);
    return true;
  }

  T* at(int i) {
    if (i < 0) return nullptr;
    if (i >= allocated && !resize(i)) return nullptr;
    if (i > last) last = i;
    return pointers[i];
  }

  int length() const { return last + 1; }

  // Record i lies at base + i for every slot, when all the blocks are one region taken from slot 0; else null.
  T* contiguousBase() const {
    if (regions.size() != 1 || regions[0].firstBlock != 0 || regions[0].lastBlock != blocks.last) return nullptr;
    return static_cast<T*>(regions[0].base);
  }

  void release() {
    for (int b = 0; b <= blocks.last; ++b)
      if (!inRegion(b)) freeBlock(blocks.items[b].block);
    for (const Region& r : regions) std::free(r.base);
    regions.clear();
    blocks.release();
    if (handle) {
      GlobalUnlock(handle);
      GlobalFree(handle);
    }
    handle = nullptr;
    pointers = nullptr;
    last = -1;
    allocated = 0;
  }

 private:
  // A large growth takes its blocks as consecutive slices of one region (contiguous records; on huge pages
  // when very large, for far fewer page faults); each slice is still one block of at most 1000 records.
  struct Region {
    void* base;
    int firstBlock, lastBlock;
  };
  static constexpr std::size_t kRegionThreshold = std::size_t(256) << 10;  // smaller growths: block by block
  static constexpr std::size_t kHugePage = std::size_t(2) << 20;
  static constexpr std::size_t kHugeThreshold = std::size_t(8) << 20;  // on huge pages from this size
  std::vector<Region> regions;

  bool inRegion(int b) const {
    for (const Region& r : regions)
      if (b >= r.firstBlock && b <= r.lastBlock) return true;
    return false;
  }
  char* takeRegion(std::size_t bytes) {
    if (bytes < kRegionThreshold) return nullptr;
    const bool huge = bytes >= kHugeThreshold;
    const std::size_t align = huge ? kHugePage : 64;
    bytes = (bytes + align - 1) / align * align;
    void* base = std::aligned_alloc(align, bytes);
    if (!base) return nullptr;
#if defined(MADV_HUGEPAGE)
    if (huge) madvise(base, bytes, MADV_HUGEPAGE);
#endif
    regions.push_back(Region{base, blocks.last + 1, blocks.last});
    return static_cast<char*>(base);
  }

  // Record blocks are raw storage: a record is written in full when the kernel takes it (records are
  // aggregates, so the storage holds them as it is), and pages nobody takes are never touched.
  static_assert(std::is_aggregate_v<T> && std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  static T* takeBlock(int count) {
    return static_cast<T*>(::operator new(static_cast<std::size_t>(count) * sizeof(T), std::nothrow));
  }
  static void freeBlock(void* block) { ::operator delete(block); }

  bool growTo(int need) {
    SIZE_T bytes = static_cast<SIZE_T>(need) * sizeof(T*);
    if (!handle) {
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
      if (!h) return false;
      handle = h;
    } else {
      GlobalUnlock(handle);
      if (!GlobalReAlloc(handle, bytes, GMEM_MOVEABLE)) {
        pointers = static_cast<T**>(GlobalLock(handle));
        return false;
      }
    }
    pointers = static_cast<T**>(GlobalLock(handle));
    char* region = takeRegion(static_cast<std::size_t>(need - allocated) * sizeof(T));
    while (allocated < need) {
      int count = need - allocated < kBlockRecords ? need - allocated : kBlockRecords;
      BlockEntry* entry = blocks.at(blocks.last + 1);
      if (!entry) return false;
      T* block = region ? reinterpret_cast<T*>(region) : takeBlock(count);
      if (!block) {
        --blocks.last;
        return false;
      }
      if (region) {
        region += static_cast<std::size_t>(count) * sizeof(T);
        regions.back().lastBlock = blocks.last;
      }
      *entry = BlockEntry{allocated, allocated + count - 1, block};
      for (int k = 0; k < count; ++k) pointers[allocated + k] = &block[k];
      allocated += count;
    }
    return true;
  }

  void shrinkTo(int need) {
    while (blocks.last >= 0 && blocks.items[blocks.last].first >= need) {
      if (!inRegion(blocks.last)) {
        freeBlock(blocks.items[blocks.last].block);
      } else if (regions.back().firstBlock == blocks.last) {
        std::free(regions.back().base);  // the region's first block goes: so does the region
        regions.pop_back();
      } else {
        regions.back().lastBlock = blocks.last - 1;
      }
      --blocks.last;
    }
    allocated = need;
    if (last >= need) last = need - 1;
    GlobalUnlock(handle);
    GlobalReAlloc(handle, static_cast<SIZE_T>(need) * sizeof(T*), GMEM_MOVEABLE);  // a refused shrink keeps the block
    pointers = static_cast<T**>(GlobalLock(handle));
  }
};
