/*
 * Emulates Windows global memory: each HGLOBAL is the address of a heap-allocated GlobalBlock that
 * owns malloc storage, its size and a lock count. One GlobalHeap holds the set of live blocks,
 * their total bytes and the failure-injection settings. Every entry point checks a handle against
 * that set before using it, and every allocating call passes through admit first.
 */
#include "win/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

struct GlobalBlock {
  void* data = nullptr;
  std::size_t size = 0;
  int locks = 0;
};

struct GlobalHeap {
  std::unordered_set<GlobalBlock*> live;
  std::size_t liveBytes = 0;
  long callsLeft = -1;  // negative: unlimited
  std::size_t budget = 0;
  long failed = 0;
};

GlobalHeap& heap() {
  static GlobalHeap h;
  return h;
}

GlobalBlock* find(HGLOBAL handle) {
  auto* b = static_cast<GlobalBlock*>(handle);
  // The handle is only compared against the live set, and is used as a block only once it is found
  // there.
  return heap().live.count(b) ? b : nullptr;
}

// Counts one allocating call against the injected limits; false when it must fail.
bool admit(std::size_t oldBytes, std::size_t newBytes) {
  GlobalHeap& h = heap();
  // A call limit of zero refuses every allocation until reset or failAfterCalls changes it.
  if (h.callsLeft == 0) {
    ++h.failed;
    return false;
  }
  // The budget applies only when a call grows the block. With a 100-byte budget and 80 live bytes,
  // growing a block from 30 to 50 bytes gives 100 and passes; growing it to 51 fails.
  if (h.budget != 0 && newBytes > oldBytes && h.liveBytes - oldBytes + newBytes > h.budget) {
    ++h.failed;
    return false;
  }
  // Only successful calls use up the allowance.
  if (h.callsLeft > 0) --h.callsLeft;
  return true;
}

// Storage of at least one byte, so a zero-size block still has a distinct address.
void* rawAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // The call is counted before malloc, so a malloc failure still uses up one allowed call.
  if (!admit(0, bytes)) return nullptr;
  void* data = rawAlloc(bytes);
  if (!data) return nullptr;
  // Zeroing covers the requested bytes only; the extra byte kept for a zero-size block stays
  // unset.
  if (flags & GMEM_ZEROINIT) std::memset(data, 0, bytes);
  auto* b = new GlobalBlock{data, bytes, 0};
  heap().live.insert(b);
  heap().liveBytes += bytes;
  return b;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
  GlobalBlock* b = find(handle);
  if (!b) return nullptr;
  if (!admit(b->size, bytes)) return nullptr;
  // New storage is taken before the old is freed, so on any failure the block keeps its data and
  // size.
  void* data = rawAlloc(bytes);
  if (!data) return nullptr;
  std::size_t keep = bytes < b->size ? bytes : b->size;
  std::memcpy(data, b->data, keep);
  if ((flags & GMEM_ZEROINIT) && bytes > keep) std::memset(static_cast<char*>(data) + keep, 0, bytes - keep);
  std::free(b->data);
  heap().liveBytes = heap().liveBytes - b->size + bytes;
  b->data = data;
  b->size = bytes;
  return b;
}

LPVOID GlobalLock(HGLOBAL handle) {
  GlobalBlock* b = find(handle);
  if (!b) return nullptr;
  ++b->locks;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  GlobalBlock* b = find(handle);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  GlobalBlock* b = find(handle);
  if (!b) return handle;
  // The block is released whatever its lock count.
  heap().live.erase(b);
  heap().liveBytes -= b->size;
  std::free(b->data);
  delete b;
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  GlobalBlock* b = find(handle);
  return b ? b->size : 0;
}

namespace GlobalMemoryTesting {
// Any negative count is stored as -1, the unlimited marker.
void failAfterCalls(long calls) { heap().callsLeft = calls < 0 ? -1 : calls; }
void setByteBudget(std::size_t bytes) { heap().budget = bytes; }
// Live blocks and liveBytes are left untouched.
void reset() {
  heap().callsLeft = -1;
  heap().budget = 0;
  heap().failed = 0;
}
std::size_t liveBytes() { return heap().liveBytes; }
std::size_t liveBlocks() { return heap().live.size(); }
long failedCalls() { return heap().failed; }
}  // namespace GlobalMemoryTesting
