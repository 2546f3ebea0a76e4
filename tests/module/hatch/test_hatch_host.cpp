// The host hatch as the styles evaluate it: user-defined lines through the origin clipped by the even-odd
// rule, no lines for "SOLID", and the spaces and counts it refuses.
#include <gtest/gtest.h>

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

}  // namespace
