// Storage and set-up of the kernel: global lists, record tables, reservation, the frame and its widening.
#include <gtest/gtest.h>

#include <vector>

#include "CaseNames.h"
#include "TinTables.h"
#include "kernel_support.h"

namespace {

// One parameter row: the step put into growBy before the first access, the index reached through
// at(), and the capacity the list must show afterwards.
struct GrowCase {
  int growBy;
  int index;
  int allocated;
};
class GlobalListGrowth : public ::testing::TestWithParam<GrowCase> {};

// Each case starts from a fresh list, so the single at() call is the first allocation. The test
// checks three things: the list reports length index + 1, so touching an index extends the length
// to cover it; the capacity matches the table; and the global block behind handle is exactly
// allocated * sizeof(int) bytes long.
TEST_P(GlobalListGrowth, FollowsTheGrowthRule) {
  GlobalList<int> list;
  list.growBy = GetParam().growBy;
  ASSERT_NE(list.at(GetParam().index), nullptr);
  EXPECT_EQ(list.allocated, GetParam().allocated);
  EXPECT_EQ(list.length(), GetParam().index + 1);
  EXPECT_EQ(GlobalSize(list.handle), GetParam().allocated * sizeof(int));
}

// Builds a case label from the step and the index, such as "growBy8_at7".
std::string caseName(const GrowCase& c) {
  return "growBy" + std::to_string(c.growBy) + "_at" + std::to_string(c.index);
}

// The expected capacities per step: step 0 gives 11 at index 0, 25 at index 11 and 135 at index
// 99; step 1 gives exactly index + 1 (1 and 58); step 8 gives 16 for both index 7 and index 8;
// step 1000 gives 1000 at index 0.
INSTANTIATE_TEST_SUITE_P(Rules, GlobalListGrowth,
                         ::testing::Values(GrowCase{0, 0, 11}, GrowCase{0, 11, 25}, GrowCase{0, 99, 135},
                                           GrowCase{1, 0, 1}, GrowCase{1, 57, 58}, GrowCase{8, 7, 16},
                                           GrowCase{8, 8, 16}, GrowCase{1000, 0, 1000}),
                         zqtest::caseNames);

// Writing 5000 values one index at a time forces the block to grow many times. Reading every i * 3
// back through data() shows the contents survive each move. release() must leave no block behind,
// with a null data() and a length of 0.
TEST(GlobalListStorage, KeepsContentsWhenTheBlockMoves) {
  GlobalList<int> list;
  for (int i = 0; i < 5000; ++i) *list.at(i) = i * 3;
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(list.data()[i], i * 3);
  EXPECT_EQ(list.length(), 5000);
  list.release();
  EXPECT_EQ(list.data(), nullptr);
  EXPECT_EQ(list.length(), 0);
}

// resize takes the last index, not a count, so resize(99) holds 100 records. The address of record
// 0, and the value stored in it, must outlive the later growth to 2500 records.
TEST(GlobalRecordTableStorage, GrowsInBlocksOfAThousandAndRecordsNeverMove) {
  GlobalRecordTable<TinTriangle> table;
  table.growBy = 1;
  ASSERT_TRUE(table.resize(99));
  TinTriangle* first = table.at(0);
  first->spare = 42;
  ASSERT_TRUE(table.resize(2499));
  // The 2400 new records come in pieces of at most 1000, after the first block of 100: 100 + 1000
  // + 1000 + 400 = 2500.
  ASSERT_EQ(table.blocks.length(), 4);  // 100, then 1000 + 1000 + 400 more
  const int sizes[] = {100, 1000, 1000, 400};
  // Each block covers the closed range first..last, hence the + 1.
  for (int b = 0; b < 4; ++b) EXPECT_EQ(table.blocks.data()[b].last - table.blocks.data()[b].first + 1, sizes[b]);
  EXPECT_EQ(table.at(0), first);
  EXPECT_EQ(first->spare, 42);
  EXPECT_EQ(table.allocated, 2500);
}

// From empty, resize(2499) gives blocks 0-999, 1000-1999 and 2000-2499. Shrinking to last index
// 1499 drops the third block. The second block spans 1000-1999 and would be cut at 1499, so it is
// kept whole. Capacity and length still read 1500, and record 1499 keeps both its address and its
// x.
TEST(GlobalRecordTableStorage, GrowsFromEmptyTo2500AndShrinksTo1500) {
  GlobalRecordTable<TinPoint> table;
  table.growBy = 1;
  ASSERT_TRUE(table.resize(2499));
  ASSERT_EQ(table.blocks.length(), 3);
  const BlockEntry* b = table.blocks.data();
  EXPECT_EQ(b[0].first, 0);
  EXPECT_EQ(b[0].last, 999);
  EXPECT_EQ(b[1].first, 1000);
  EXPECT_EQ(b[1].last, 1999);
  EXPECT_EQ(b[2].first, 2000);
  EXPECT_EQ(b[2].last, 2499);
  for (int i = 0; i < 2500; ++i) table.at(i)->x = i;
  // pointers maps each index to its record's address; this address is the one that must not change
  // when the table shrinks.
  TinPoint* kept = table.pointers[1499];
  ASSERT_TRUE(table.resize(1499));
  EXPECT_EQ(table.blocks.length(), 2);  // the straddling second block stays whole
  EXPECT_EQ(table.allocated, 1500);
  EXPECT_EQ(table.length(), 1500);
  EXPECT_EQ(table.pointers[1499], kept);
  EXPECT_EQ(kept->x, 1499);
}

// On an empty kernel, reserve(100) sets capacities of 104 points and 229 triangles without adding
// any records. Afterwards the tables' own step (0) is back in growBy, and pointRecords aliases the
// point table's pointer array.
TEST(KernelSetUp, ReserveOnAnEmptyKernel) {
  ZQTriangle k;
  k.reserve(100);
  EXPECT_EQ(k.points.allocated, 104);
  EXPECT_EQ(k.triangles.allocated, 229);
  EXPECT_EQ(k.points.growBy, 0);  // the table's own step comes back
  EXPECT_EQ(k.points.length(), 0);
  EXPECT_EQ(k.pointRecords, k.points.pointers);
  // Later reservations count from what the tables hold.
  frame(k, 0, 0, 10, 10);
  k.reserve(1000);
  // After the frame, the tables hold points 0..3 and triangles 0..1. Reserving 1000 points
  // therefore asks for last point index 3 + 1000 + 1 points, and last triangle index 1 + 2 * 1000
  // + 1 triangles.
  EXPECT_EQ(k.points.allocated, 3 + 1000 + 1);
  EXPECT_EQ(k.triangles.allocated, 1 + 2000 + 1);
}

// A new kernel has no current triangle (-1), the flat rule on (flatRuleOff 0), no flips, base
// index 0, empty tables and flip stack, and an eOk status.
TEST(KernelSetUp, ConstructorState) {
  ZQTriangle k;
  EXPECT_EQ(k.currentTriangle, -1);
  EXPECT_EQ(k.flatRuleOff, 0);
  EXPECT_EQ(k.flipCount, 0);
  EXPECT_EQ(k.baseIndex, 0);
  EXPECT_EQ(k.points.length(), 0);
  EXPECT_EQ(k.triangles.length(), 0);
  EXPECT_EQ(k.flipStack.length(), 0);
  EXPECT_EQ(k.status(), Acad::eOk);
}

// The first extents (0,0)-(10,20) put four corners 500 beyond them at z -999, in the order
// (x0,y0), (x0,y1), (x1,y1), (x1,y0). The corners span x -500..510 and y -500..520. The frame is
// split into two triangles along the diagonal 1-3. Triangle 0 sees triangle 1 across its slot 1,
// triangle 1 sees triangle 0 across its slot 0, and every outer edge has neighbour -1.
TEST(KernelFrame, FirstExtentsMakeTheFrame) {
  ZQTriangle k;
  frame(k, 0, 0, 10, 20);
  ASSERT_EQ(k.pointCount(), 4);
  const TinPoint corners[] = {{-500, -500, -999}, {-500, 520, -999}, {510, 520, -999}, {510, -500, -999}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(k.point(i).x, corners[i].x);
    EXPECT_EQ(k.point(i).y, corners[i].y);
    EXPECT_EQ(k.point(i).z, -999);
  }
  ASSERT_EQ(k.triangleCount(), 2);
  EXPECT_EQ(k.lastTriangle, 1);
  const TinTriangle& t0 = k.triangle(0);
  const TinTriangle& t1 = k.triangle(1);
  EXPECT_EQ(std::vector<int>(t0.vertex, t0.vertex + 3), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(std::vector<int>(t0.neighbour, t0.neighbour + 3), (std::vector<int>{-1, 1, -1}));
  EXPECT_EQ(std::vector<int>(t1.vertex, t1.vertex + 3), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(std::vector<int>(t1.neighbour, t1.neighbour + 3), (std::vector<int>{0, -1, -1}));
  EXPECT_TRUE(topologyOk(k));
}

// Extents that fall inside the current ones move nothing. Each later side moves on its own: x0 =
// -100 puts corners 0 and 1 at -600, and y1 = 50 puts corners 1 and 2 at 550. y0 and x1 were not
// passed beyond, so they keep -500 and 510.
TEST(KernelFrame, LaterExtentsWidenOnlyOutward) {
  ZQTriangle k;
  frame(k, 0, 0, 10, 20);
  frame(k, 2, 2, 8, 8);  // inside: nothing moves
  EXPECT_EQ(k.point(0).x, -500);
  EXPECT_EQ(k.point(2).y, 520);
  frame(k, -100, 5, 5, 50);  // x0 and y1 move out, the others stay
  EXPECT_EQ(k.point(0).x, -600);
  EXPECT_EQ(k.point(1).x, -600);
  EXPECT_EQ(k.point(1).y, 550);
  EXPECT_EQ(k.point(2).y, 550);
  EXPECT_EQ(k.point(0).y, -500);
  EXPECT_EQ(k.point(2).x, 510);
  EXPECT_TRUE(topologyOk(k));
}

// With the two inserted points the kernel holds six points, four of them corners. A new x1 only
// 0.0005 past the old one must leave corner 2 at 510 and the triangle count unchanged.
TEST(KernelFrame, SmallWideningIsIgnoredOnceTheTriangulationHoldsSixPoints) {
  ZQTriangle k;
  frame(k, 0, 0, 10, 20);
  const std::vector<TinPoint> pts = {{1, 1, 0}, {5, 5, 0}};
  k.insertString(pts.data(), 2, ZQTriangle::kPoints, 0);
  ASSERT_EQ(k.pointCount(), 6);
  const int triangles = k.triangleCount();
  frame(k, 0, 0, 10.0005, 20);  // 0.0005 beyond x1
  EXPECT_EQ(k.point(2).x, 510);
  EXPECT_EQ(k.triangleCount(), triangles);
}

TEST(KernelMemory, ExhaustionStopsInsertionAndKeepsAValidTriangulation) {
  // Each run makes the global allocator fail after the given number of calls, from 0 to 12. The
  // points are inserted under that limit, and the limit is then lifted before the checks. The
  // kernel must still report eOutOfMemory after reset(), keep a valid triangulation, and hold
  // fewer than the 4 corners + 3000 points.
  for (long calls : {0L, 3L, 6L, 12L}) {
    ZQTriangle k;
    GlobalMemoryTesting::failAfterCalls(calls);
    frame(k, 0, 0, 100, 100);
    auto pts = randomPoints(7, 3000, 0, 0, 100, 100);
    k.insertString(pts.data(), static_cast<int>(pts.size()), ZQTriangle::kPoints, 0);
    GlobalMemoryTesting::reset();
    EXPECT_EQ(k.status(), Acad::eOutOfMemory) << calls;
    EXPECT_TRUE(topologyOk(k)) << calls;
    EXPECT_LT(k.pointCount(), 3004);
  }
}

// liveBlocks counts the global blocks still held. The kernel's scope must first raise that count,
// and on destruction bring it back to the starting value.
TEST(KernelMemory, DestructorReturnsEveryGlobalBlock) {
  const std::size_t before = GlobalMemoryTesting::liveBlocks();
  {
    ZQTriangle k;
    frame(k, 0, 0, 100, 100, 500);
    auto pts = randomPoints(3, 500, 0, 0, 100, 100);
    k.insertString(pts.data(), 500, 0, 7);
    EXPECT_GT(GlobalMemoryTesting::liveBlocks(), before);
  }
  EXPECT_EQ(GlobalMemoryTesting::liveBlocks(), before);
}

}  // namespace

namespace {

// The run is repeated with the flat rule on and off. Each run builds 150 random points and a
// three-point breakline with code 3, then widens x0 and y1 far out. The corners move to x0 - 500 =
// -2500 and y1 + 500 = 3500, while x1 and y0 stay at 600 and -500. With the flat rule off, the
// stricter Delaunay check applies; otherwise the flip rules are checked.
TEST(KernelFrame, WideningWithManyPointsRebuildsOnlyTheOuterTriangles) {
  for (int flatOff : {0, 1}) {
    RecordingKernel k;
    k.flatRuleOff = flatOff;
    frame(k, 0, 0, 100, 100, 200);
    auto pts = randomPoints(17, 150, 0, 0, 100, 100);
    k.insertString(pts.data(), 150, ZQTriangle::kPoints, 0);
    const std::vector<TinPoint> line = {{10, 10, 1}, {90, 80, 2}, {20, 70, 1}};
    k.insertString(line.data(), 3, ZQTriangle::kBreakline, 3);
    // Triangles without a corner stay as they were.
    std::vector<TinTriangle> before;
    // Copies every triangle before the widening, so each one can later be compared with the
    // triangle at the same index.
    for (int t = 0; t < k.triangleCount(); ++t) before.push_back(k.triangle(t));
    frame(k, -2000, 0, 100, 3000);
    EXPECT_EQ(k.point(0).x, -2500);
    EXPECT_EQ(k.point(1).y, 3500);
    EXPECT_EQ(k.point(2).x, 600);
    EXPECT_EQ(k.point(0).y, -500);
    ASSERT_TRUE(topologyOk(k, flatOff ? TinCheckLevel::kDelaunay : TinCheckLevel::kFlipRules));
    for (int t = 0; t < k.triangleCount(); ++t) {
      const TinTriangle& b = before[t];
      // Vertex indices 0..3 are the frame corners. Only triangles that touch a corner may be
      // rebuilt, so those are skipped.
      if (b.vertex[0] < 4 || b.vertex[1] < 4 || b.vertex[2] < 4) continue;
      EXPECT_EQ(std::vector<int>(b.vertex, b.vertex + 3),
                std::vector<int>(k.triangle(t).vertex, k.triangle(t).vertex + 3));
    }
    // The breakline's first segment must still be an edge carrying code 3 after the rebuild.
    EXPECT_TRUE(segmentEnforced(k, line[0], line[1], 3));
    // Points in the new part of the frame go in.
    const std::vector<TinPoint> far = {{-2000, 2900, 5}, {-1000, 50, 5}, {50, 2999, 5}};
    k.insertString(far.data(), 3, ZQTriangle::kPoints, 0);
    // 4 corners + 150 random points + 3 breakline points + 3 far points = 160.
    EXPECT_EQ(k.pointCount(), 4 + 150 + 3 + 3);
    EXPECT_TRUE(topologyOk(k, TinCheckLevel::kStructure));
  }
}

}  // namespace

namespace {

// Widening over degenerate triangulations (integer grids, collinear points, crossing breaklines, ring points
// next to ring edges): the frame always moves out, the structure holds, and points in the new part go in.
TEST(KernelFrame, WideningOverDegenerateTriangulations) {
  // Each run seeds the generator with its run number, so a failing run can be repeated from the
  // number printed with it.
  for (int run = 0; run < 1500; ++run) {
    std::mt19937 rng(run);
    RecordingKernel k;
    k.flatRuleOff = rng() % 2;
    // span runs from 2 to 11, and n from 2 to 31 points. The points sit on the integer grid
    // 0..span. In one run out of four every point is collinear on y = 1. z takes 0..2, so
    // triangles can be flat.
    const int span = 2 + rng() % 10;
    frame(k, 0, 0, span, span);
    const int n = 2 + rng() % 30;
    const bool collinear = rng() % 4 == 0;
    std::vector<TinPoint> pts;
    for (int i = 0; i < n; ++i)
      pts.push_back({double(rng() % (span + 1)), collinear ? 1.0 : double(rng() % (span + 1)), double(rng() % 3)});
    k.insertString(pts.data(), n, rng() % 2 ? ZQTriangle::kBreakline : ZQTriangle::kPoints, 3);
    // The new extents lie 1000 to 1999 beyond the grid on every side. The test then expects each
    // corner exactly 500 beyond its extent.
    const double x0 = -1000.0 - rng() % 1000, y0 = -1000.0 - rng() % 1000;
    const double x1 = span + 1000.0 + rng() % 1000, y1 = span + 1000.0 + rng() % 1000;
    k.setExtents(&x0, &y0, &x1, &y1);
    ASSERT_EQ(k.point(0).x, x0 - 500) << run;
    ASSERT_EQ(k.point(2).y, y1 + 500) << run;
    ASSERT_TRUE(topologyOk(k)) << run;
    const int before = k.pointCount();
    // Each far point lies 400 past an extent, which is between that extent and its corner 500 out.
    // Both points must be added.
    const std::vector<TinPoint> far = {{x0 - 400, y0 - 400, 1}, {x1 + 400, span / 2.0, 1}};
    k.insertString(far.data(), 2, ZQTriangle::kPoints, 0);
    ASSERT_EQ(k.pointCount(), before + 2) << run;
    ASSERT_TRUE(topologyOk(k)) << run;
  }
}

}  // namespace
