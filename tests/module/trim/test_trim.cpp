// TRIM and BREAK of strings: the split, the merge back into the string that keeps the id, a refused BREAK's
// survival, the state cleared when the command ends, and undo and redo of a TRIM.
#include <algorithm>
#include <vector>

#include "CaseNames.h"
#include "CurveFixture.h"
#include "GoldenText.h"
#include "db/AcDbDwgFiler.h"
#include "ed/HostCommands.h"
#include "ed/TrimCommands.h"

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
  ASSERT_EQ(edstub::trimCommand(id, params({2.5, 1.5}), edstub::dropPiece(1)), Acad::eOk);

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
  ASSERT_EQ(edstub::trimCommand(id, params({2}), [](int, int) { return true; }), Acad::eOk);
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
  ASSERT_EQ(edstub::fenceTrimCommand(ids, {params({0.5, 1.5}), params({0.5, 1.5})}, edstub::dropPiece(1)), Acad::eOk);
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
  EXPECT_EQ(edstub::breakCommand(id, params({1.5, 2.5}), edstub::dropPiece(1)), Acad::eSplitRefused);
  TELKString* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk) << "not erased";
  EXPECT_EQ(s->numPoints(), 5);
  s->close();
  expectStatesClear();
  // TRIM refuses it too, and changes nothing.
  EXPECT_EQ(edstub::trimCommand(id, params({1.5}), edstub::dropPiece(1)), Acad::eSplitRefused);
  EXPECT_EQ(verticesOf(id).length(), 5);
}

// A BREAK cancelled after its refused split leaves nothing behind: a later ERASE erases.
TEST_F(CurveTest, CancelledBreakThenEraseErases) {
  const AcDbObjectId id = addString(fullString(kNotTrimmable));
  edstub::runCommand(
      L"BREAK", db_.get(),
      [&] {
        TELKString* s = nullptr;
        EXPECT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
        AcDbVoidPtrArray pieces;
        EXPECT_EQ(s->getSplitCurves(params({1.5}), pieces), Acad::eSplitRefused);
        s->close();
        return Acad::eOk;
      },
      edstub::CommandEnd::kCancelled);
  expectStatesClear();
  ASSERT_EQ(edstub::eraseCommand(id), Acad::eOk);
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

// Everything the object at id files (the host entity's part included), as text, but for TELKBase's modified
// word (its only 4-byte item), which a close after any change sets, an undo's included.
std::vector<AcDbDwgItem> filedItems(AcDbObjectId id) {
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) return {};
  AcDbTapeDwgFiler tape(AcDb::kFileFiler);
  obj->dwgOutFields(&tape);
  obj->close();
  std::vector<AcDbDwgItem> items = tape.items();
  std::erase_if(items, [](const AcDbDwgItem& i) { return i.tag == AcDbDwgItem::kBytes && i.bytes.size() == 4; });
  return items;
}
std::string filedText(AcDbObjectId id) {
  const std::vector<AcDbDwgItem> items = filedItems(id);
  return items.empty() ? "does not open" : golden::tapeText(items);
}
// The same items as filedText compares, without their text (a long string's would take long to make).
bool sameItems(const std::vector<AcDbDwgItem>& a, const std::vector<AcDbDwgItem>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const AcDbDwgItem& x, const AcDbDwgItem& y) {
    return x.tag == y.tag && x.bits == y.bits && std::equal(x.v, x.v + 3, y.v) && x.text == y.text &&
           x.bytes == y.bytes && x.id == y.id;
  });
}

struct TrimUndoCase {
  const char* name;
  std::initializer_list<double> cuts;
  edstub::KeepPiece keep;
};

class TrimUndo : public CurveTest, public ::testing::WithParamInterface<TrimUndoCase> {};

// One UNDO gives back the original string under its own id, whole; REDO repeats the TRIM.
TEST_P(TrimUndo, UndoGivesBackTheOriginalAndRedoRepeatsTheTrim) {
  auto str = fullString();
  str->styles.data[0].discontinuities.append(4);  // a gap from vertex 3 to vertex 4
  const AcDbObjectId id = addString(std::move(str));
  const std::string original = filedText(id);
  ASSERT_EQ(edstub::trimCommand(id, params(GetParam().cuts), GetParam().keep), Acad::eOk);
  const AcDbObjectIdArray trimmedStrings = stringsInModelSpace();
  const std::string trimmed = filedText(id);
  ASSERT_NE(trimmed, original);

  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  ASSERT_EQ(stringsInModelSpace().length(), 1);
  EXPECT_EQ(stringsInModelSpace()[0], id);
  EXPECT_EQ(filedText(id), original);
  ASSERT_EQ(edstub::redoCommand(db_.get()), 1);
  EXPECT_EQ(stringsInModelSpace(), trimmedStrings);
  EXPECT_EQ(filedText(id), trimmed);
  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  EXPECT_EQ(filedText(id), original);
  expectStatesClear();
}
const TrimUndoCase kTrimUndoCases[] = {
    {"keeping the first piece only", {1.5}, [](int i, int) { return i == 0; }},
    {"keeping the last piece only", {1.5}, [](int i, int) { return i == 1; }},
    {"merging the ends around a cut-out middle", {2.5, 1.5}, edstub::dropPiece(1)},
    {"merging across cuts on vertices", {1, 3}, edstub::dropPiece(1)},
};
INSTANTIATE_TEST_SUITE_P(Trim, TrimUndo, ::testing::ValuesIn(kTrimUndoCases), zqtest::caseNames);

// A string long enough that the hand-over's undo record takes over its points rather than copying them
// (2 MiB and more): UNDO gives it back whole, REDO gives back the trimmed string, and a second UNDO the
// original again.
TEST_F(CurveTest, UndoOfATrimOfALongStringGivesBackEveryPoint) {
  constexpr int kPoints = 100000;
  auto str = std::make_unique<TELKString>();
  for (int i = 0; i < kPoints; ++i) str->appendPoint(AcGePoint3d(i, 0.5 * i, i % 7));
  str->setFeatureType(kTrimmable);
  str->styles.data[0].discontinuities.append(40001);  // a gap from vertex 40000 to vertex 40001
  str->startNextStyle();
  for (int i = 0; i < kPoints; ++i) str->appendPoint(AcGePoint3d(i, 1, 0));  // a long second segment
  const AcDbObjectId id = addString(std::move(str));
  const std::vector<AcDbDwgItem> original = filedItems(id);
  ASSERT_FALSE(original.empty());
  ASSERT_EQ(edstub::trimCommand(id, params({30000.5, 70000.5}), edstub::dropPiece(1)), Acad::eOk);
  const std::vector<AcDbDwgItem> trimmed = filedItems(id);
  ASSERT_EQ(stringsInModelSpace().length(), 1);
  const AcGePoint3dArray kept = verticesOf(id);
  ASSERT_EQ(kept.length(), 30002 + 30000);  // 0 to 30000, the cut, the cut, 70001 to 99999
  expectPoint(kept[30002], {70000.5, 35000.25, 0.5 * (70000 % 7 + 70001 % 7)});
  TELKString* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(s->styles.length(), 2);
  EXPECT_EQ(s->styles.data[1].points.length(), kPoints) << "the second segment came over before the record took it";
  s->close();

  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  EXPECT_TRUE(sameItems(filedItems(id), original));
  ASSERT_EQ(edstub::redoCommand(db_.get()), 1);
  EXPECT_TRUE(sameItems(filedItems(id), trimmed));
  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  EXPECT_TRUE(sameItems(filedItems(id), original));
  expectStatesClear();
}

// A host that erases the trimmed string and adds the kept pieces gives no merge target: each piece stays a
// string of its own, and UNDO gives back the original alone.
TEST_F(CurveTest, KeptPiecesWithoutAHandOverStayAsStrings) {
  getGeompreferences()->nullLevel = 7.0;
  const AcDbObjectId id = addString(fullString());
  ASSERT_EQ(edstub::trimWithoutHandOverCommand(id, params({1.5, 2.5}), edstub::dropPiece(1)), Acad::eOk);
  const AcDbObjectIdArray left = stringsInModelSpace();
  ASSERT_EQ(left.length(), 2);
  EXPECT_NE(left[0], id);
  const AcGePoint3dArray first = verticesOf(left[0]), last = verticesOf(left[1]);
  ASSERT_EQ(first.length(), 3);
  expectPoint(first[2], {15, 0, 5});
  ASSERT_EQ(last.length(), 3);
  expectPoint(last[0], {25, 0, 3.5});
  expectPoint(last[2], {40, 0, 5});
  expectStatesClear();

  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  ASSERT_EQ(stringsInModelSpace().length(), 1);
  EXPECT_EQ(stringsInModelSpace()[0], id);
  EXPECT_EQ(verticesOf(id).length(), 5);
}

class ModifiedCount : public AcDbObjectReactor {
 public:
  int heard = 0;
  void modified(const AcDbObject*) override { ++heard; }
};

// A host that closes the string holding the id before the other kept piece: the merge opens that string
// again for write, and its change is announced and undone with the TRIM.
TEST_F(CurveTest, AMergeIntoAClosedTargetIsAnnouncedAndUndone) {
  const AcDbObjectId id = addString(makeString({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, kTrimmable));
  ModifiedCount target;
  ASSERT_EQ(edstub::runCommand(L"TRIM", db_.get(),
                               [&] {
                                 TELKString* s = nullptr;
                                 EXPECT_EQ(acdbOpenObject(s, id, AcDb::kForWrite), Acad::eOk);
                                 AcDbVoidPtrArray pieces;
                                 EXPECT_EQ(s->getSplitCurves(params({0.5, 1.5}), pieces), Acad::eOk);
                                 if (pieces.length() != 3) return Acad::eInvalidInput;
                                 auto* holder = static_cast<TELKString*>(pieces[0]);
                                 auto* other = static_cast<TELKString*>(pieces[2]);
                                 delete static_cast<TELKString*>(pieces[1]);
                                 EXPECT_EQ(s->handOverTo(holder), Acad::eObjectToBeDeleted);
                                 delete s;
                                 holder->addReactor(&target);
                                 holder->close();
                                 target.heard = 0;
                                 AcDbBlockTableRecord* ms = nullptr;
                                 EXPECT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
                                 EXPECT_EQ(ms->appendAcDbEntity(other), Acad::eOk);
                                 ms->close();
                                 other->close();  // merges into the holder
                                 return Acad::eOk;
                               }),
            Acad::eOk);
  EXPECT_EQ(target.heard, 1);
  EXPECT_EQ(verticesOf(id).length(), 5);
  EXPECT_EQ(stringsInModelSpace().length(), 1);

  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  EXPECT_EQ(verticesOf(id).length(), 4);
  EXPECT_EQ(stringsInModelSpace().length(), 1);
  ASSERT_EQ(edstub::redoCommand(db_.get()), 1);
  EXPECT_EQ(verticesOf(id).length(), 5);
  TELKString* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
  s->removeReactor(&target);
  s->close();
}

}  // namespace
