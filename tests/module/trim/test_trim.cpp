// TRIM and BREAK of strings: the split, the merge back into the string that keeps the id, a refused BREAK's
// survival, and the state cleared when the command ends.
#include "CurveFixture.h"
#include "TrimCommandEmulators.h"

namespace {
using zqtest::CurveTest;
using zqtest::expectPoint;
using zqtest::makeString;

constexpr unsigned long kTrimmable = 0x1, kNotTrimmable = 0x8;

AcGeDoubleArray params(std::initializer_list<double> list) {
  AcGeDoubleArray out;
  for (double t : list) out.append(t);
  return out;
}

void expectStatesClear() {
  EXPECT_EQ(TELKString::DontEraseBreak, 0);
  EXPECT_EQ(TELKString::main_trim, nullptr);
  EXPECT_TRUE(TELKString::trim_obj.isNull());
  EXPECT_EQ(TELKString::trim_ents.length(), 0);
}

// Five vertices along x, the second without level; a second segment, a text and a pip besides.
std::unique_ptr<TELKString> fullString(unsigned long featureType = kTrimmable) {
  auto s = makeString({{0, 0, 1}, {10, 0, -999}, {20, 0, 3}, {30, 0, 4}, {40, 0, 5}}, featureType);
  s->startNextStyle();
  s->appendPoint({0, 50, 0});
  s->appendPoint({10, 50, 0});
  TelkText header;
  header.height = 2.5;
  s->appendText(header, TelkTextElement("KERB", {5, 5, 0}, 0.0));
  s->appendPip({1, 1, 0}, {2, 2, 0});
  return s;
}

TEST_F(CurveTest, TrimDroppingTheMiddleKeepsOneStringWithAGap) {
  getGeompreferences()->nullLevel = 7.0;
  const AcDbObjectId id = addString(fullString());
  ASSERT_EQ(zqtest::trimCommand(id, params({2.5, 1.5}), zqtest::dropPiece(1)), Acad::eOk);

  const AcDbObjectIdArray left = stringsInModelSpace();
  ASSERT_EQ(left.length(), 1) << "the kept pieces merge into one string";
  EXPECT_EQ(left[0], id) << "which keeps the original id";
  const AcGePoint3dArray v = verticesOf(id);
  ASSERT_EQ(v.length(), 6);
  expectPoint(v[0], {0, 0, 1});
  expectPoint(v[1], {10, 0, -999});  // a kept vertex keeps its stored level
  expectPoint(v[2], {15, 0, 5});     // a cut point takes the view-point level (7 and 3)
  expectPoint(v[3], {25, 0, 3.5});
  expectPoint(v[4], {30, 0, 4});
  expectPoint(v[5], {40, 0, 5});
  const AcArray<int> breaks = breaksOf(id);
  ASSERT_EQ(breaks.length(), 1);
  EXPECT_EQ(breaks[0], 3);

  TELKString* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(s->numStyles(), 2) << "the other segments stay";
  EXPECT_EQ(s->numText(), 1);
  EXPECT_EQ(s->numPipPoints(), 2);
  EXPECT_EQ(s->featureType(), kTrimmable);
  s->close();
  expectStatesClear();
}

TEST_F(CurveTest, TrimCutAtAVertexJoinsWithoutRepeatingIt) {
  const AcDbObjectId id = addString(makeString({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, kTrimmable));
  ASSERT_EQ(zqtest::trimCommand(id, params({2}), [](int, int) { return true; }), Acad::eOk);
  EXPECT_EQ(verticesOf(id).length(), 4);
  EXPECT_EQ(breaksOf(id).length(), 0);
  EXPECT_EQ(stringsInModelSpace().length(), 1);
}

TEST_F(CurveTest, FenceTrimMergesEachStringIntoItself) {
  const AcDbObjectId a = addString(makeString({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, kTrimmable));
  const AcDbObjectId b = addString(makeString({{0, 9, 0}, {10, 9, 0}, {20, 9, 0}}, kTrimmable));
  AcDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  ASSERT_EQ(zqtest::fenceTrimCommand(ids, {params({0.5, 1.5}), params({0.5, 1.5})}, zqtest::dropPiece(1)), Acad::eOk);
  EXPECT_EQ(stringsInModelSpace().length(), 2);
  const AcGePoint3dArray va = verticesOf(a), vb = verticesOf(b);
  ASSERT_EQ(va.length(), 5);
  ASSERT_EQ(vb.length(), 4);
  for (int i = 0; i < vb.length(); ++i) EXPECT_EQ(vb[i].y, 9.0) << "b's pieces stay in b";
  expectPoint(va[4], {30, 0, 0});
  expectStatesClear();
}

TEST_F(CurveTest, BreakOfANonTrimmableStringIsRefusedAndTheStringSurvives) {
  const AcDbObjectId id = addString(fullString(kNotTrimmable));
  EXPECT_EQ(zqtest::breakCommand(id, params({1.5, 2.5}), zqtest::dropPiece(1)), Acad::eSplitRefused);
  TELKString* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk) << "not erased";
  EXPECT_EQ(s->numPoints(), 5);
  s->close();
  expectStatesClear();
  // TRIM refuses it too, and changes nothing.
  EXPECT_EQ(zqtest::trimCommand(id, params({1.5}), zqtest::dropPiece(1)), Acad::eSplitRefused);
  EXPECT_EQ(verticesOf(id).length(), 5);
}

// A BREAK cancelled after its refused split leaves nothing behind: a later ERASE erases.
TEST_F(CurveTest, CancelledBreakThenEraseErases) {
  const AcDbObjectId id = addString(fullString(kNotTrimmable));
  zqtest::runCommand(L"BREAK", db_.get(), [&] {
    TELKString* s = nullptr;
    EXPECT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(s->getSplitCurves(params({1.5}), pieces), Acad::eSplitRefused);
    s->close();
    return Acad::eOk;
  }, zqtest::CommandEnd::kCancelled);
  expectStatesClear();
  ASSERT_EQ(zqtest::eraseCommand(id), Acad::eOk);
  TELKString* s = nullptr;
  EXPECT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eWasErased);
}

TEST_F(CurveTest, SplitOutsideTrimGivesThePiecesUnmerged) {
  auto s = makeString({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}}, kNotTrimmable);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(s->getSplitCurves(params({2.5, 1.5, 0, 4}), pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 3) << "sorted; the ends cut nothing";
  const int want[] = {3, 3, 3};  // (0..1.5), (1.5..2.5), (2.5..4)
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<TELKString> piece(static_cast<TELKString*>(pieces[i]));
    EXPECT_EQ(piece->numPoints(), want[i]) << i;
    EXPECT_EQ(piece->featureType(), kNotTrimmable);
    EXPECT_TRUE(piece->isCopied());
  }
  EXPECT_EQ(TELKString::trim_ents.length(), 0);
  AcDbVoidPtrArray none;
  EXPECT_EQ(s->getSplitCurves(params({1.0, 4.5}), none), Acad::eInvalidInput);
  EXPECT_EQ(none.length(), 0);
  // By points: the same as by their parameters.
  AcGePoint3dArray at;
  at.append({25, 0, 0});
  ASSERT_EQ(s->getSplitCurves(at, none), Acad::eOk);
  ASSERT_EQ(none.length(), 2);
  for (int i = 0; i < 2; ++i) delete static_cast<TELKString*>(none[i]);
}

TEST_F(CurveTest, SplitInsideAGapAddsNoCutPoint) {
  auto s = makeString({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, kTrimmable);
  s->appendDiscontinuity(2);  // a gap from vertex 1 to vertex 2
  s->appendDiscontinuity(-3);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(s->getSplitCurves(params({1.5}), pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  std::unique_ptr<TELKString> first(static_cast<TELKString*>(pieces[0])), second(static_cast<TELKString*>(pieces[1]));
  EXPECT_EQ(first->numPoints(), 2);
  ASSERT_EQ(second->numPoints(), 2);
  expectPoint(second->getPoints()[0], {20, 0, 0});
  EXPECT_EQ(second->getDiscontinuities().length(), 0) << "restarts are not carried over";
  // A piece over a gap keeps it where it was.
  AcDbVoidPtrArray whole;
  ASSERT_EQ(s->getSplitCurves(params({0.5}), whole), Acad::eOk);
  std::unique_ptr<TELKString> a(static_cast<TELKString*>(whole[0])), b(static_cast<TELKString*>(whole[1]));
  const AcArray<int> breaks = b->getDiscontinuities();
  ASSERT_EQ(breaks.length(), 1);
  EXPECT_EQ(breaks[0], 2);  // (5,0), (10,0) | (20,0), (30,0)
}

}  // namespace
