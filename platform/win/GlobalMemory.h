#pragma once
// Windows global memory: handles to blocks that may move on reallocation.
//
// Stand-in rules (for test writers):
//  - GlobalReAlloc always moves the block to new storage (contents kept up to the smaller size), so a pointer
//    kept across a reallocation is stale and shows under AddressSanitizer. The handle stays the same.
//  - GMEM_ZEROINIT clears new bytes (the whole block on GlobalAlloc, the grown tail on GlobalReAlloc).
//  - An unknown or freed handle is refused: GlobalLock answers null, GlobalSize 0, GlobalFree the handle.
//  - Failure injection (GlobalMemoryTesting): GlobalAlloc and GlobalReAlloc fail after a given number of
//    successful calls, or when the live bytes would pass a budget. A failed GlobalReAlloc leaves the block
//    as it was.
#include <cstddef>

#include "win/wintypes.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL handle);
BOOL GlobalUnlock(HGLOBAL handle);   // TRUE while the block stays locked, FALSE once the count reaches 0
HGLOBAL GlobalFree(HGLOBAL handle);  // null on success, the handle when it is refused
SIZE_T GlobalSize(HGLOBAL handle);

namespace GlobalMemoryTesting {
// Let `calls` more GlobalAlloc/GlobalReAlloc calls succeed, then fail every one; negative: never fail.
void failAfterCalls(long calls);
// Fail any allocation that would take the live bytes above `bytes`; 0: no budget.
void setByteBudget(std::size_t bytes);
// Back to no failures (live blocks are kept).
void reset();
std::size_t liveBytes();
std::size_t liveBlocks();
long failedCalls();  // allocations refused since the last reset
}  // namespace GlobalMemoryTesting
