#include <gtest/gtest.h>

#include <stdexcept>

#include "ge/AcGeArrays.h"

namespace {

TEST(AcArray, ConstructionLengthsAndGrowth) {
  AcArray<int> a;
  EXPECT_TRUE(a.isEmpty());
  EXPECT_EQ(a.physicalLength(), 0);
  EXPECT_EQ(a.growLength(), 8);
  EXPECT_EQ(a.append(5), 0);
  EXPECT_EQ(a.physicalLength(), 8);  // first growth is one grow length
  for (int i = 1; i < 8; ++i) a.append(i);
  EXPECT_EQ(a.physicalLength(), 8);
  a.append(99);
  EXPECT_GT(a.physicalLength(), 8);
  EXPECT_EQ(a.length(), 9);
  EXPECT_EQ(a.logicalLength(), 9);

  AcGePoint3dArray pts(100, 250);
  EXPECT_EQ(pts.physicalLength(), 100);
  EXPECT_EQ(pts.length(), 0);
  EXPECT_EQ(pts.growLength(), 250);
  AcArray<int> odd(0, 0);
  EXPECT_EQ(odd.growLength(), 1);
}

// A few points in an array of a large grow length take a few slots; the grow length stays as set, and the
// points survive each growth.
TEST(AcArray, SmallArraysOfALargeGrowLengthGrowByTheirOwnSize) {
  AcGePoint3dArray pts(0, 250);
  for (int i = 0; i < 4; ++i) pts.append(AcGePoint3d(i, 2 * i, 3));
  EXPECT_EQ(pts.physicalLength(), 8);
  EXPECT_EQ(pts.growLength(), 250);
  for (int i = 4; i < 1000; ++i) pts.append(AcGePoint3d(i, 2 * i, 3));
  EXPECT_GE(pts.physicalLength(), 1000);
  EXPECT_LE(pts.physicalLength(), 1000 + 500);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(pts[i], AcGePoint3d(i, 2 * i, 3)) << i;
  AcGePoint3dArray copy = pts;
  copy.setPhysicalLength(3);
  EXPECT_EQ(copy.length(), 3);
  EXPECT_EQ(copy[2], AcGePoint3d(2, 4, 3));
}

TEST(AcArray, PhysicalLengthCutsAndLogicalLengthClearsNewSlots) {
  AcArray<double> a;
  for (int i = 0; i < 20; ++i) a.append(i + 0.5);
  a.setPhysicalLength(a.length());  // storage cut to the length, as a close does
  EXPECT_EQ(a.physicalLength(), 20);
  EXPECT_EQ(a[19], 19.5);
  a.setPhysicalLength(5);
  EXPECT_EQ(a.length(), 5);
  a.setLogicalLength(2);
  a.setLogicalLength(4);  // slots 2 and 3 come back cleared, not with the old values
  EXPECT_EQ(a[2], 0.0);
  EXPECT_EQ(a[3], 0.0);
  a.setLogicalLength(30);
  EXPECT_EQ(a.length(), 30);
  EXPECT_GE(a.physicalLength(), 30);
  EXPECT_EQ(a[29], 0.0);
  a.setLogicalLength(-3);
  EXPECT_TRUE(a.isEmpty());
  a.setPhysicalLength(-1);
  EXPECT_EQ(a.physicalLength(), 0);
  EXPECT_EQ(a.asArrayPtr(), nullptr);
}

TEST(AcArray, InsertRemoveFindReverse) {
  AcArray<int> a;
  for (int v : {1, 2, 3, 4}) a.append(v);
  a.insertAt(0, 0).insertAt(5, 5).insertAt(2, 9);
  AcArray<int> expected;
  for (int v : {0, 1, 9, 2, 3, 4, 5}) expected.append(v);
  EXPECT_EQ(a, expected);
  a.removeAt(2).removeFirst().removeLast();
  ASSERT_EQ(a.length(), 4);
  EXPECT_EQ(a.first(), 1);
  EXPECT_EQ(a.last(), 4);
  int at = -1;
  EXPECT_TRUE(a.find(3, at));
  EXPECT_EQ(at, 2);
  EXPECT_FALSE(a.find(1, at, 1));
  EXPECT_EQ(a.find(42), -1);
  EXPECT_TRUE(a.contains(4));
  EXPECT_FALSE(a.contains(2, 2));
  a.reverse();
  EXPECT_EQ(a[0], 4);
  EXPECT_EQ(a[3], 1);
  a.setAll(7);
  for (int v : a) EXPECT_EQ(v, 7);
  EXPECT_TRUE(a.remove(7));
  EXPECT_EQ(a.length(), 3);
}

TEST(AcArray, OutOfRangeIndexesThrow) {
  AcArray<int> a;
  EXPECT_THROW(a.first(), std::out_of_range);
  EXPECT_THROW(a.last(), std::out_of_range);
  EXPECT_THROW(a.removeLast(), std::out_of_range);
  a.append(1);
  EXPECT_THROW(a[1], std::out_of_range);
  EXPECT_THROW(a.at(-1), std::out_of_range);
  EXPECT_THROW(a.removeAt(1), std::out_of_range);
  EXPECT_THROW(a.insertAt(2, 0), std::out_of_range);
  EXPECT_NO_THROW(a.insertAt(1, 0));
}

TEST(AcArray, CopiesAreDeepAndSelfAppendIsSafe) {
  AcGePoint3dArray a;
  a.append({1, 2, 3});
  a.append({4, 5, 6});
  AcGePoint3dArray b(a);
  b[0].x = 100;
  EXPECT_EQ(a[0].x, 1);
  AcGePoint3dArray c;
  c = a;
  c[1].z = -1;
  EXPECT_EQ(a[1].z, 6);
  a.append(a);  // appending the array to itself while it must grow
  ASSERT_EQ(a.length(), 4);
  EXPECT_EQ(a[3], AcGePoint3d(4, 5, 6));
  AcArray<int> d;
  d.append(1);
  for (int i = 0; i < 100; ++i) d.append(d[0]);  // element of the array itself, across growth
  EXPECT_EQ(d.length(), 101);
  EXPECT_EQ(d[100], 1);
  AcGePoint3dArray moved(std::move(c));
  EXPECT_EQ(moved.length(), 2);
  EXPECT_EQ(c.length(), 0);  // NOLINT: moved-from state is empty
}

// Blocks of 2 MiB and more come from the huge-page allocation: contents survive growing into one, copying,
// moving and cutting it back to a small block, each released as it was made.
TEST(AcArray, LargeBlocksKeepContentsAcrossGrowthCopyAndCut) {
  constexpr int kLarge = 200000;  // 4.8 MB of points
  AcGePoint3dArray a(10, 1);
  for (int i = 0; i < kLarge; ++i) a.append(AcGePoint3d(i, -i, 0.5 * i));
  AcGePoint3dArray copy(a);
  a.setPhysicalLength(1000);
  ASSERT_EQ(a.length(), 1000);
  EXPECT_EQ(a[999], AcGePoint3d(999, -999, 499.5));
  a = copy;
  ASSERT_EQ(a.length(), kLarge);
  EXPECT_EQ(a[kLarge - 1], copy[kLarge - 1]);
  AcGePoint3dArray moved;
  moved = std::move(copy);
  constexpr int kMiddle = kLarge / 2;
  EXPECT_EQ(moved[kMiddle], AcGePoint3d(kMiddle, -kMiddle, 0.5 * kMiddle));
  moved.setPhysicalLength(0);
  EXPECT_TRUE(moved.isEmpty());
}

TEST(AcArray, ManyAppendsStayLinear) {
  // A small grow length must not make a long build quadratic.
  AcArray<int> a(0, 8);
  for (int i = 0; i < 1'000'000; ++i) a.append(i);
  EXPECT_EQ(a.length(), 1'000'000);
  EXPECT_EQ(a[999'999], 999'999);
}
}  // namespace

namespace {
AcGeIntArray emptyByBraces() { return {}; }

TEST(AcArray, DefaultConstructionFromBraces) {
  AcGeIntArray a = emptyByBraces();
  EXPECT_TRUE(a.isEmpty());
  EXPECT_EQ(a.growLength(), 8);
}
}  // namespace
