// The host hatch as the styles evaluate it: user-defined lines through the origin clipped by the even-odd
// rule, no lines for "SOLID", and the spaces and counts it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "db/AcDbHatch.h"

namespace {

AcGePoint2dArray ring(std::initializer_list<AcGePoint2d> pts) {
  AcGePoint2dArray a;
  for (const auto& p : pts) a.append(p);
  return a;
}

TEST(HostHatch, UserDefinedLinesAreClippedByTheEvenOddRule) {
  AcDbHatch h;
  const AcGeDoubleArray none;
  h.appendLoop(0x40, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), none);
  h.appendLoop(0, ring({{3, 3}, {7, 3}, {7, 7}, {3, 7}}), none);  // a hole
  Adesk::Int32 type = 0;
  AcGePoint2dArray v;
  AcGeDoubleArray b;
  ASSERT_EQ(h.getLoopAt(0, type, v, b), Acad::eOk);
  EXPECT_EQ(type, 0x40) << "stored as given";
  h.setPattern(AcDbHatch::kUserDefined, L"");
  h.setPatternSpace(1);
  h.setPatternAngle(0);
  ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
  int split = 0;
  for (int i = 0; i < h.numHatchLines(); ++i) {
    AcGePoint2d s, e;
    ASSERT_EQ(h.getHatchLineDataAt(i, s, e), Acad::eOk);
    EXPECT_EQ(s.y, e.y);
    EXPECT_LT(s.x, e.x);
    if (s.y > 3 && s.y < 7 && (e.x == 3 || s.x == 7)) ++split;
  }
  EXPECT_EQ(split, 2 * 3) << "rows 4, 5, 6 cut in two by the hole";
  AcGePoint2d s, e;
  EXPECT_EQ(h.getHatchLineDataAt(h.numHatchLines(), s, e), Acad::eInvalidIndex);
}

TEST(HostHatch, SolidHasNoLinesAndBadSpacesOrTooManyLinesAnswerAStatus) {
  AcDbHatch h;
  h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}}), AcGeDoubleArray());
  h.setPattern(AcDbHatch::kPreDefined, L"SOLID");
  EXPECT_EQ(h.evaluateHatch(), Acad::eOk);
  EXPECT_EQ(h.numHatchLines(), 0);
  h.setPattern(AcDbHatch::kUserDefined, L"");
  for (double space : {0.0, -1.0}) {
    h.setPatternSpace(space);
    EXPECT_EQ(h.evaluateHatch(), Acad::eInvalidInput) << space;
  }
  h.setPatternSpace(1e-6);
  EXPECT_EQ(h.evaluateHatch(), Acad::eGeneralModelingFailure) << "more than the cap of lines";
  EXPECT_EQ(h.numHatchLines(), 0);
}

// Bulged edges are arcs: a circle made of two half circles is cut at the circle at any angle, and a side
// that bulges out or in moves the lines' ends with it.
TEST(HostHatch, BulgedEdgesAreFollowedAsArcs) {
  for (double angle : {0.0, 0.3, -2.0}) {
    SCOPED_TRACE(angle);
    AcDbHatch h;
    AcGeDoubleArray halves;
    halves.append(1);
    halves.append(1);
    h.appendLoop(0, ring({{0, 0}, {10, 0}}), halves);  // centre (5, 0), radius 5
    h.setPattern(AcDbHatch::kUserDefined, L"");
    h.setPatternSpace(0.7);
    h.setPatternAngle(angle);
    ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
    const double across = -5 * std::sin(angle);  // the centre's offset across the lines
    int expected = 0;
    for (int k = -20; k <= 20; ++k) expected += std::fabs(k * 0.7 - across) < 5;
    ASSERT_EQ(h.numHatchLines(), expected);
    for (int i = 0; i < h.numHatchLines(); ++i) {
      AcGePoint2d s, e;
      h.getHatchLineDataAt(i, s, e);
      EXPECT_NEAR(std::hypot(s.x - 5, s.y), 5, 1e-9);
      EXPECT_NEAR(std::hypot(e.x - 5, e.y), 5, 1e-9);
    }
  }
  struct Side {
    double bulge, endAt1, endAt5;  // the line's right end at y = 1 and y = 5
  };
  for (const Side& side : {Side{1, 10 + 3, 15}, Side{-1, 10 - 3, 5}, Side{0, 10, 10}}) {
    SCOPED_TRACE(side.bulge);
    AcDbHatch h;
    AcGeDoubleArray b;
    for (double v : {0.0, side.bulge, 0.0, 0.0}) b.append(v);
    h.appendLoop(0, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), b);
    h.setPattern(AcDbHatch::kUserDefined, L"");
    h.setPatternSpace(1);
    ASSERT_EQ(h.evaluateHatch(), Acad::eOk);
    int checked = 0;
    for (int i = 0; i < h.numHatchLines(); ++i) {
      AcGePoint2d s, e;
      h.getHatchLineDataAt(i, s, e);
      EXPECT_EQ(s.x, 0);
      if (s.y == 1 || s.y == 5) {
        EXPECT_NEAR(e.x, s.y == 1 ? side.endAt1 : side.endAt5, 1e-9) << s.y;
        ++checked;
      }
    }
    EXPECT_EQ(checked, 2);
  }
}

}  // namespace
