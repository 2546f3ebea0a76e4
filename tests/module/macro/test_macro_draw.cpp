// Laying a macro or dash pattern along a piece: the walker over straight, bent and sloping pieces, the
// per-segment patterns of plan views, the traits around the drawing, and degenerate definitions that must
// finish without drawing without bound.
#include <cmath>
#include <sstream>

#include "CaseNames.h"
#include "CountingDraw.h"
#include "EntityRegen.h"
#include "MacroFixture.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/acutPrintf.h"

namespace {

using Polylines = std::vector<std::vector<AcGePoint3d>>;

// One walk: a factory for the definition, the segment's scale, the entity's linetype scale, the
// points, the plan flag passed to drawLinetype, and the polylines expected in order.
struct WalkCase {
  const char* name;
  std::function<TELKMacro*()> make;
  AcGeScale2d lineScale;
  double entityScale;
  std::vector<AcGePoint3d> points;
  int plan;
  Polylines expected;
};

// Seven points 0..6 along x, giving six unit segments for the per-segment cases.
std::vector<AcGePoint3d> along7() {
  std::vector<AcGePoint3d> pts;
  for (int i = 0; i < 7; ++i) pts.emplace_back(i, 0, 0);
  return pts;
}

// The trailing 1 marks a macro of triples and the 0 a dash pattern; both helpers hand ownership to
// the caller.
TELKMacro* macroOf(std::initializer_list<int> v) { return new TELKMacro(triples(v), 1); }
TELKMacro* dashOf(std::initializer_list<double> v) { return new TELKMacro(dashes(v), 0); }

// Prints polylines one per line, for the failure messages.
std::string text(const Polylines& lines) {
  std::ostringstream os;
  for (const auto& line : lines) {
    for (const AcGePoint3d& p : line) os << "(" << p.x << "," << p.y << "," << p.z << ")";
    os << "\n";
  }
  return os.str();
}

// Polylines match only when their counts and point counts agree and every point lies within 1e-9
// of its partner.
bool same(const Polylines& a, const Polylines& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (std::size_t j = 0; j < a[i].size(); ++j)
      if (a[i][j].distanceTo(b[i][j]) > 1e-9) return false;
  }
  return true;
}

class Walk : public MacroTest, public ::testing::WithParamInterface<WalkCase> {
 protected:
  // Draws the points through the definition as the string's segment 0 does.
  Polylines draw(TELKMacro* macro, const AcGeScale2d& lineScale, double entityScale,
                 const std::vector<AcGePoint3d>& pts, int plan, gistub::RecordingDraw& rec, int styleIndex = 0) {
    TELKString str;
    for (const AcGePoint3d& p : pts) str.appendPoint(p);
    str.styles.data[0].lineScale = lineScale;
    str.setLinetypeScale(entityScale);
    macro->drawLinetype(rec.world(), plan, pts.data(), static_cast<int>(pts.size()), &str, styleIndex, 10,
                        AcArray<int>());
    return rec.polylines();
  }
};

TEST_P(Walk, DrawsThePatternAlongThePiece) {
  const WalkCase& c = GetParam();
  std::unique_ptr<TELKMacro> macro(c.make());
  gistub::RecordingDraw rec;
  const Polylines got = draw(macro.get(), c.lineScale, c.entityScale, c.points, c.plan, rec);
  EXPECT_TRUE(same(got, c.expected)) << "got\n" << text(got) << "expected\n" << text(c.expected);
}

// Three triples: 50 units along, then 50 more up to the -1 code. At segment scale 2, one repeat
// covers 2 units of the piece.
const auto kMacro9 = [] { return macroOf({0, 0, 3, 50, 0, 2, 50, 0, -1}); };

// Nine units at 2 per repeat give four whole repeats and a last one cut at 9. With entity scale 2
// and segment scale 1 the repeat is again 2 units, so 5 units end 0-2, 2-4, 4-5. The dash line has
// period 0.75: dashes at 0, 0.75, 1.5 and 2.25, each 0.5 long, with no fifth starting at the end
// 3. The tick follows the unit dash and unit gap at x 2, drawn from +0.2 to -0.2. With negative
// dashes the scales 7 and 3 are ignored and the dashes keep their lengths.
INSTANTIATE_TEST_SUITE_P(
    Pieces, Walk,
    ::testing::Values(
        WalkCase{"nine units at two per repeat",
                 kMacro9,
                 {2, 0},
                 1,
                 {{0, 0, 0}, {9, 0, 0}},
                 0,
                 {{{0, 0, 0}, {2, 0, 0}},
                  {{2, 0, 0}, {4, 0, 0}},
                  {{4, 0, 0}, {6, 0, 0}},
                  {{6, 0, 0}, {8, 0, 0}},
                  {{8, 0, 0}, {9, 0, 0}}}},
        WalkCase{"the entity's linetype scale multiplies",
                 kMacro9,
                 {1, 0},
                 2,
                 {{0, 0, 0}, {5, 0, 0}},
                 0,
                 {{{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {5, 0, 0}}}},
        WalkCase{"three-unit dash line",
                 [] {
                   return dashOf({0.5, 0.25, 0, 0.5, 0.25});
                 },
                 {1, 1},
                 1,
                 {{0, 0, 0}, {3, 0, 0}},
                 0,
                 {{{0, 0, 0}, {0.5, 0, 0}},
                  {{0.75, 0, 0}, {1.25, 0, 0}},
                  {{1.5, 0, 0}, {2, 0, 0}},
                  {{2.25, 0, 0}, {2.75, 0, 0}}}},
        WalkCase{"tick across the line to the left first",
                 [] {
                   return dashOf({1, 1, M_PI / 2, 0.4, 1});
                 },
                 {1, 1},
                 1,
                 {{0, 0, 0}, {2.5, 0, 0}},
                 0,
                 {{{0, 0, 0}, {1, 0, 0}}, {{2, 0.2, 0}, {2, -0.2, 0}}}},
        WalkCase{"negative first dash at the fixed scale",
                 [] {
                   return dashOf({-0.5, -0.25, 0, -0.5, -0.25});
                 },
                 {7, 7},
                 3,
                 {{0, 0, 0}, {1.4, 0, 0}},
                 0,
                 {{{0, 0, 0}, {0.5, 0, 0}}, {{0.75, 0, 0}, {1.25, 0, 0}}}},
        WalkCase{"ending on a vertex goes on from the next at offset zero",
                 kMacro9,
                 {2, 0},
                 1,
                 {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}},
                 0,
                 {{{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {2, 2, 0}}, {{2, 2, 0}, {2, 3, 0}}}},
        WalkCase{"crossing a vertex puts corners on both sides with the offset interpolated",
                 [] { return macroOf({0, 0, 3, 100, 10, 2, 100, 0, -1}); },
                 {4, 1},
                 1,
                 {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}},
                 0,
                 {{{0, 0, 0}, {2, 0.5, 0}}, {{2, 0.5, 0}, {1.5, 0, 0}, {1, 2, 0}}, {{2, 2, 0}, {1.5, 4, 0}}}},
        WalkCase{
            "sloping segment keeps the plan length",
            kMacro9,
            {2, 0},
            1,
            {{0, 0, 0}, {8, 0, 6}},
            0,
            {{{0, 0, 0}, {2, 0, 1.5}}, {{2, 0, 1.5}, {4, 0, 3}}, {{4, 0, 3}, {6, 0, 4.5}}, {{6, 0, 4.5}, {8, 0, 6}}}},
        WalkCase{"repeated points are passed over",
                 kMacro9,
                 {2, 0},
                 1,
                 {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}},
                 0,
                 {{{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}}},
        WalkCase{"a macro without a run end draws nothing along the piece",
                 [] { return macroOf({0, 0, 3, 50, 0, 2}); },
                 {2, 0},
                 1,
                 {{0, 0, 0}, {9, 0, 0}},
                 0,
                 {}},
        WalkCase{
            "every second segment in plan",
            [] {
              return macroOf({0, 0, 3, 50, 0, 2, 50, 10, 2});
            },
            {-2, 0},
            1,
            along7(),
            1,
            {{{0, 0, 0}, {1, 0, 0}, {1, 0.2, 0}},
             {{2, 0, 0}, {3, 0, 0}, {3, 0.2, 0}},
             {{4, 0, 0}, {5, 0, 0}, {5, 0.2, 0}}}},
        WalkCase{"per segment nothing outside plan views",
                 [] { return macroOf({0, 0, 3, 50, 0, 2, 50, 10, 2}); },
                 {-2, 0},
                 1,
                 along7(),
                 0,
                 {}},
        WalkCase{"per segment a single point shows as a dot",
                 [] { return macroOf({0, 0, 3, 25, 0, 3}); },
                 {-1, 0},
                 1,
                 {{0, 0, 0}, {2, 0, 0}},
                 1,
                 {{{2, 0, 0}, {2, 0, 0}}}},
        WalkCase{"a flat macro is drawn as the piece",
                 [] { return macroOf({0, 0, 3, 0, 5, 2}); },
                 {2, 0},
                 1,
                 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
                 0,
                 {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}}),
    zqtest::caseNames);

// The three per-segment drawings carry markers 10, 12 and 14: the base marker plus each drawn
// segment's index.
TEST_F(Walk, MarkersFollowTheSegmentAndTheEntityScaleServesStyleIndexMinusOne) {
  std::unique_ptr<TELKMacro> macro(macroOf({0, 0, 3, 50, 0, 2, 50, 10, 2}));
  gistub::RecordingDraw rec;
  draw(macro.get(), {-2, 0}, 1, along7(), 1, rec);
  ASSERT_EQ(rec.log.size(), 3u);
  EXPECT_EQ(rec.log[0].traits.marker, 10);
  EXPECT_EQ(rec.log[1].traits.marker, 12);
  EXPECT_EQ(rec.log[2].traits.marker, 14);

  // Style index -1: the entity's linetype scale along the whole piece, whatever the segment's.
  std::unique_ptr<TELKMacro> nine(kMacro9());
  gistub::RecordingDraw outline;
  // With index -1 the segment's -2 is ignored. Entity scale 3 makes each repeat 3 units, giving
  // 0-3, then the cut 3-4.
  const Polylines got = draw(nine.get(), {-2, 0}, 3, {{0, 0, 0}, {4, 0, 0}}, 0, outline, -1);
  EXPECT_TRUE(same(got, {{{0, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {4, 0, 0}}})) << text(got);
}

// The walk draws with the drawing's Continuous linetype. It must leave the traits' linetype as it
// found it and print nothing.
TEST_F(Walk, DrawsInContinuousAndRestoresTheTraits) {
  std::unique_ptr<TELKMacro> macro(kMacro9());
  gistub::RecordingDraw rec;
  const AcDbObjectId before = rec.world()->subEntityTraits().lineTypeId();
  acutPrintfClear();
  draw(macro.get(), {2, 0}, 1, {{0, 0, 0}, {4, 0, 0}}, 0, rec);
  ASSERT_FALSE(rec.log.empty());
  EXPECT_EQ(rec.log[0].traits.linetype, linetypeId(db_.get(), L"Continuous"));
  EXPECT_EQ(rec.world()->subEntityTraits().lineTypeId(), before);
  EXPECT_EQ(acutPrintfOutput(), L"");
}

// Erases Continuous, skipping the test when the drawing refuses. The walk then prints "ID Not
// Valid" once and draws with whatever linetype was current (ByLayer here), which stays set
// afterwards.
TEST_F(Walk, WithoutContinuousSaysSoAndDrawsInTheCurrentLinetype) {
  AcDbObject* continuous = nullptr;
  ASSERT_EQ(acdbOpenObject(continuous, linetypeId(db_.get(), L"Continuous"), AcDb::kForWrite), Acad::eOk);
  const bool erased = continuous->erase() == Acad::eOk;
  continuous->close();
  if (!erased) GTEST_SKIP() << "the drawing keeps its Continuous linetype";
  custDatabase.closeDatabase(db_.get());
  std::unique_ptr<TELKMacro> macro(kMacro9());
  gistub::RecordingDraw rec;
  const AcDbObjectId kerb = linetypeId(db_.get(), L"ByLayer");
  rec.world()->subEntityTraits().setLineType(kerb);
  acutPrintfClear();
  draw(macro.get(), {2, 0}, 1, {{0, 0, 0}, {4, 0, 0}}, 0, rec);
  EXPECT_EQ(acutPrintfOutput(), L"ID Not Valid\n");
  ASSERT_FALSE(rec.log.empty());
  EXPECT_EQ(rec.log[0].traits.linetype, kerb);
  EXPECT_EQ(rec.world()->subEntityTraits().lineTypeId(), kerb);
}

// Definitions and scales that would draw without bound, or divide by zero, finish with finite points.
struct FinishCase {
  const char* name;
  std::function<TELKMacro*()> make;
  AcGeScale2d lineScale;
  std::vector<AcGePoint3d> points;
  bool drawsSomething;
};

class FinishTable : public MacroTest, public ::testing::WithParamInterface<FinishCase> {};

// Every case draws in plan with style index 0 and marker 1. Whether anything is drawn must match
// the case, and every recorded coordinate must be finite.
TEST_P(FinishTable, EndsWithFinitePoints) {
  const FinishCase& c = GetParam();
  std::unique_ptr<TELKMacro> macro(c.make());
  TELKString str;
  for (const AcGePoint3d& p : c.points) str.appendPoint(p);
  str.styles.data[0].lineScale = c.lineScale;
  gistub::RecordingDraw rec;
  int index = 0;
  macro->drawLinetype(rec.world(), 1, c.points.data(), static_cast<int>(c.points.size()), &str, index, 1,
                      AcArray<int>());
  EXPECT_EQ(!rec.nothingDrawn(), c.drawsSomething);
  for (const auto& line : rec.polylines())
    for (const AcGePoint3d& p : line) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// The cases cover a repeat count of -0.5, a zero scale, dash patterns that sum to zero, are all
// zero or are one value short, a single point, a zero-width macro across a bent piece, and
// vertical segments. Only the last three with more than one point draw anything.
INSTANTIATE_TEST_SUITE_P(
    Degenerate, FinishTable,
    ::testing::Values(FinishCase{"repeat count below one vertex", kMacro9, {-0.5, 0}, {{0, 0, 0}, {1, 0, 0}}, false},
                      FinishCase{"zero scale", kMacro9, {0, 0}, {{0, 0, 0}, {1, 0, 0}}, false},
                      FinishCase{"zero dash pattern length",
                                 [] {
                                   return dashOf({1, -3, 0, 1, 1});
                                 },
                                 {1, 1},
                                 {{0, 0, 0}, {5, 0, 0}},
                                 false},
                      FinishCase{"all dash lengths zero",
                                 [] {
                                   return dashOf({0, 0, 1, 0, 0});
                                 },
                                 {1, 1},
                                 {{0, 0, 0}, {5, 0, 0}},
                                 false},
                      FinishCase{"too few dash values",
                                 [] {
                                   return dashOf({1, 1, 0, 1});
                                 },
                                 {1, 1},
                                 {{0, 0, 0}, {5, 0, 0}},
                                 false},
                      FinishCase{"zero-width macro across in plan",
                                 [] {
                                   return macroOf({0, 0, 3, 50, 0, 2});
                                 },
                                 {-1, 2},
                                 {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
                                 true},
                      FinishCase{
                          "vertical segment along the piece", kMacro9, {2, 0}, {{0, 0, 0}, {0, 0, 3}, {2, 0, 3}}, true},
                      FinishCase{"vertical segment per segment",
                                 [] {
                                   return macroOf({0, 0, 3, 50, 10, 2});
                                 },
                                 {-1, 0},
                                 {{0, 0, 0}, {0, 0, 3}},
                                 true},
                      FinishCase{"one point", kMacro9, {2, 0}, {{0, 0, 0}}, false}),
    zqtest::caseNames);

// At scale 1e-9, a million-unit piece would take an enormous number of repeats. The count of
// primitives must stay above zero and at most one more than kMaxMacroRepeatsPerPiece.
TEST_F(Walk, TinyScaleStopsAtTheRepeatCap) {
  std::unique_ptr<TELKMacro> macro(kMacro9());
  TELKString str;
  str.appendPoint({0, 0, 0});
  str.appendPoint({1e6, 0, 0});
  str.styles.data[0].lineScale = {1e-9, 0};
  CountingDraw counting;
  int index = 0;
  const AcGePoint3d pts[2] = {{0, 0, 0}, {1e6, 0, 0}};
  macro->drawLinetype(&counting, 0, pts, 2, &str, index, 1, AcArray<int>());
  EXPECT_GT(counting.counts.primitives, 0);
  EXPECT_LE(counting.counts.primitives, kMaxMacroRepeatsPerPiece + 1);
}

// An empty table gives back the point index itself. Otherwise the answer is the position of the
// last entry not above the point: with entries 0, 4, 9, point 3 maps to 0, point 4 to 1 and point
// 12 to 2.
TEST(ElementIndex, OfPointTable) {
  AcArray<int> none, one, three;
  one.append(0);
  for (int v : {0, 4, 9}) three.append(v);
  EXPECT_EQ(elementIndexOfPoint(7, none), 7);
  EXPECT_EQ(elementIndexOfPoint(7, one), 0);
  EXPECT_EQ(elementIndexOfPoint(0, three), 0);
  EXPECT_EQ(elementIndexOfPoint(3, three), 0);
  EXPECT_EQ(elementIndexOfPoint(4, three), 1);
  EXPECT_EQ(elementIndexOfPoint(12, three), 2);
}

// For (8,0,6), scale 0.04 times 50 units is 2 in plan. The 3D length is 10 against a plan length
// of 8, so the step along the segment becomes 2 * 10 / 8 = 2.5. A vertical segment must give 6
// rather than divide by its zero plan length, and a zero vector gives a step of 0.
TEST(PatternStep, KeepsThePlanLengthAndHandlesVerticalSegments) {
  AcGeScale2d seg;
  double step = 0;
  patternStepAlong(AcGeVector3d(8, 0, 6), AcGeScale2d(0.04, 1), seg, 50, step);
  EXPECT_DOUBLE_EQ(step, 2.5);
  EXPECT_DOUBLE_EQ(seg.sy, 1);
  patternStepAlong(AcGeVector3d(0, 0, 3), AcGeScale2d(0.04, 1), seg, 50, step);
  EXPECT_DOUBLE_EQ(step, 6.0);
  patternStepAlong(AcGeVector3d(0, 0, 0), AcGeScale2d(0.04, 1), seg, 50, step);
  EXPECT_EQ(step, 0.0);
}

}  // namespace

namespace {

// Reaches the string's outline drawing of a hatched segment.
class OutlineProbe : public TELKString {
 public:
  // Gives the test access to drawLine on a draw call started for draw, with segment 0, scale 1 and
  // an empty element table.
  Acad::ErrorStatus outline(AcGiCommonDraw* draw, const AcGePoint3d* pts, int n) const {
    return drawLine(beginDrawCall(draw), 0, pts, n, 1, AcArray<int>());
  }
};

// Appends the string to model space and closes both, returning the id by which it is reopened.
AcDbObjectId appendString(AcDbDatabase* db, TELKString* str) {
  AcDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  EXPECT_EQ(space->appendAcDbEntity(id, str), Acad::eOk);
  str->close();
  space->close();
  return id;
}

// Regenerating in plan must give the five pieces of the nine-unit case. After that draw, the
// lookup must find the KERB definition for the linetype and flag it as a macro.
TEST_F(MacroTest, StringSegmentInAStoredLinetypeDrawsThroughTheDefinition) {
  store("KERB", macroOf({0, 0, 3, 50, 0, 2, 50, 0, -1}));
  const AcDbObjectId kerb = linetypeId(db_.get(), L"KERB");
  auto* str = new TELKString;
  for (int i = 0; i < 2; ++i) str->appendPoint({9.0 * i, 0, 0});
  str->styles.data[0].macroId = kerb;
  str->styles.data[0].lineScale = {2, 0};
  const AcDbObjectId id = appendString(db_.get(), str);

  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
  const gitest::RegenResult r = gitest::regen(ent, {gistub::View::plan()});
  EXPECT_EQ(r.world.size(), 5u) << gitest::polylinesText(r.world);
  AcDbObject* found = nullptr;
  int isMacro = -1;
  ASSERT_EQ(findMacroForLinetype(found, kerb, isMacro, static_cast<TELKString*>(ent)), Acad::eOk);
  EXPECT_EQ(isMacro, 1) << "a hit of the cache answers the definition";
  EXPECT_NE(TELKMacro::cast(found), nullptr);
  found->close();
  ent->close();
}

// The entity is given the KERB linetype and a scale of 3, then downgraded to read for the draw.
// The outline walks 3-unit repeats, 0-3 then 3-4, whatever segment 0's scale says.
TEST_F(MacroTest, HatchedOutlineInAStoredLinetypeUsesTheEntitysScale) {
  store("KERB", macroOf({0, 0, 3, 50, 0, 2, 50, 0, -1}));
  auto* probe = new OutlineProbe;
  probe->appendPoint({0, 0, 0});
  probe->appendPoint({4, 0, 0});
  probe->styles.data[0].lineScale = {-2, -1};  // not used by the outline
  const AcDbObjectId id = appendString(db_.get(), probe);
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(ent->setLinetype(linetypeId(db_.get(), L"KERB")), Acad::eOk);
  ASSERT_EQ(ent->setLinetypeScale(3), Acad::eOk);
  ent->downgradeOpen();
  gistub::RecordingDraw rec;
  const AcGePoint3d pts[2] = {{0, 0, 0}, {4, 0, 0}};
  EXPECT_EQ(static_cast<OutlineProbe*>(ent)->outline(rec.world(), pts, 2), Acad::eOk);
  EXPECT_TRUE(same(rec.polylines(), {{{0, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {4, 0, 0}}})) << text(rec.polylines());
  ent->close();
}

}  // namespace
