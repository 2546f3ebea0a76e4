/*
 * Tests a GlobalAlloc-style handle API: allocation, locking, resizing and freeing, plus
 * GlobalMemoryTesting hooks that make calls fail after a set number of calls or above a byte
 * budget. The live byte count is read before and after allocations, so tests compare against it
 * rather than against zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "win/GlobalMemory.h"

namespace {

class GlobalMemory : public ::testing::Test {
 protected:
  // Resetting after every test keeps a failure count or byte budget set by one test from reaching
  // the next.
  void TearDown() override { GlobalMemoryTesting::reset(); }
};

TEST_F(GlobalMemory, ReallocMovesTheBlockAndKeepsItsContents) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, "0123456789abcdef", 16);  // NOLINT(bugprone-not-null-terminated-result): 16 bytes, no text
  GlobalUnlock(h);
  // GlobalReAlloc keeps the handle and returns it on success; with GMEM_ZEROINIT the 48 new bytes
  // from 16 to 63 must read as zero.
  ASSERT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  auto* q = static_cast<char*>(GlobalLock(h));
  EXPECT_NE(q, p);  // always a new block, so a stale pointer shows
  EXPECT_EQ(std::memcmp(q, "0123456789abcdef", 16), 0);
  for (int i = 16; i < 64; ++i) EXPECT_EQ(q[i], 0);
  EXPECT_EQ(GlobalSize(h), 64u);
  // Shrinking to 4 bytes keeps the first four bytes, "0123".
  ASSERT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE), h);
  EXPECT_EQ(std::memcmp(GlobalLock(h), "0123", 4), 0);
  // The locks at 217 and 223 are never undone, so two are outstanding here: the first unlock
  // leaves one and returns TRUE, the second reaches zero and returns FALSE.
  EXPECT_EQ(GlobalUnlock(h), TRUE);   // still locked once
  EXPECT_EQ(GlobalUnlock(h), FALSE);  // now unlocked
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(GlobalMemory, RefusesUnknownAndFreedHandles) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  // GlobalFree returns nullptr on success and the handle itself when it refuses, as the second
  // free at 235 shows.
  ASSERT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalUnlock(nullptr), FALSE);
}

TEST_F(GlobalMemory, FailsAfterTheGivenNumberOfCalls) {
  // With a limit of 2, the allocation and the first resize succeed; the third and fourth calls
  // fail, which is the 2 that failedCalls reports.
  GlobalMemoryTesting::failAfterCalls(2);
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(GlobalReAlloc(a, 32, GMEM_MOVEABLE), a);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8), nullptr);
  EXPECT_EQ(GlobalReAlloc(a, 64, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalSize(a), 32u);  // a refused growth leaves the block as it was
  EXPECT_EQ(GlobalMemoryTesting::failedCalls(), 2);
  GlobalFree(a);
}

TEST_F(GlobalMemory, FailsAboveTheByteBudget) {
  const std::size_t base = GlobalMemoryTesting::liveBytes();
  // With a budget of 100 bytes over the base, 60 + 41 = 101 is refused, 60 + 40 = 100 fits,
  // growing a to 61 would give 101, and shrinking a to 10 leaves 10 + 40 = 50.
  GlobalMemoryTesting::setByteBudget(base + 100);
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 60);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 41), nullptr);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 40);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(GlobalReAlloc(a, 61, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalReAlloc(a, 10, GMEM_MOVEABLE), a);  // shrinking is always allowed
  EXPECT_EQ(GlobalMemoryTesting::liveBytes(), base + 50);
  GlobalFree(a);
  GlobalFree(b);
  EXPECT_EQ(GlobalMemoryTesting::liveBytes(), base);
}

}  // namespace
