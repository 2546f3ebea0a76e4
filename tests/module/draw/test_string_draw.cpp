// The string's drawing over the recorder: a table of segment layouts with the polylines each pass draws
// (markers and model points), then texts, symbols, pips, extents and the abort switch.
#include <cmath>

#include "DrawFixture.h"
#include "Preferences.h"

namespace {

using gistub::Kind;
using gistub::View;
using gitest::RegenResult;

// viewports[0] and viewports[1] of each result follow this order: plan first, then iso.
const std::vector<View> kViews = {View::plan(), View::iso()};

// One row of the segment table. build makes a new string for each run, and worldAnswer is what
// worldDraw must answer.
struct SegmentCase {
  const char* name;
  std::function<TELKString*()> build;
  bool worldAnswer;
  const char* world;  // polylinesText of each pass ("-": the pass does not run)
  const char* plan;
  const char* iso;
};

// Makes gtest print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

// A true world answer means no viewport pass ran, which gives "-". A missing viewport gives "?",
// so a short result fails visibly instead of reading out of range.
std::string passText(const RegenResult& r, std::size_t view) {
  if (r.worldAnswer) return "-";
  return view < r.viewports.size() ? gitest::polylinesText(r.viewports[view]) : "?";
}

// Counting vertices from 1, a break b ends a piece at vertex b. A positive b starts the next piece
// at b + 1, leaving a gap; a negative b starts it at vertex |b|, so the two pieces share that
// vertex. The first two rows show both.
TELKString* withBreaks(int n, std::initializer_list<int> breaks, double z = 0.0) {
  TELKString* s = stringThrough(along(n, z));
  AcArray<int> list;
  for (int b : breaks) list.append(b);
  s->setDiscontinuities(list);
  return s;
}

// The number before each colon is the marker, the 1-based vertex where a piece starts.
// SecondSegmentContinuesTheMarkers shows the count running on across segments: after four
// vertices, the second segment starts at 4.
const SegmentCase kSegments[] = {
    {"GapBreakAtThree", [] { return withBreaks(5, {3}); }, true, "1: 0,0,0 1,0,0 2,0,0\n4: 3,0,0 4,0,0\n", "-", "-"},
    {"SharedVertexBreakAtThree", [] { return withBreaks(5, {-3}); }, true,
     "1: 0,0,0 1,0,0 2,0,0\n3: 2,0,0 3,0,0 4,0,0\n", "-", "-"},
    {"SecondSegmentContinuesTheMarkers",
     [] {
       TELKString* s = stringThrough(along(4));
       s->startNextStyle();
       for (int i = 0; i < 3; ++i) s->appendPoint(AcGePoint3d(i, 5, 0));
       return s;
     },
     true, "1: 0,0,0 1,0,0 2,0,0 3,0,0\n4: 0,5,0 1,5,0 2,5,0\n", "-", "-"},
    {"PlanOnlySegmentShowsInPlanViewsOnly", [] { return stringThrough(along(3, -998)); }, false, "",
     "1: 0,0,0 1,0,0 2,0,0\n", ""},
    {"LevelJustAboveTheMarkerIsANullLevel",
     [] {
       // An end at -997.999995 is drawn at z 0, like the null level, while -997.9999 in the next
       // row keeps its value. The match against the marker level therefore has a tolerance between
       // these two distances above -998.
       return stringThrough({{0, 0, 5}, {1, 0, -997.999995}});
     },
     true, "1: 0,0,5 1,0,0\n", "-", "-"},
    {"LevelFurtherAboveIsKept",
     [] {
       return stringThrough({{0, 0, 5}, {1, 0, -997.9999}});
     },
     true, "1: 0,0,5 1,0,-997.9999\n", "-", "-"},
    {"RepeatCountAlignsAPieceStartingAtVertexFour",
     [] {
       // Shared vertex 5 splits nine points into 0..4 and 4..8. With line scale (-3, 0), only the
       // plan pass draws: the whole first piece, then the second piece from marker 7 onward.
       TELKString* s = withBreaks(9, {-5});
       s->setLineScale(AcGeScale2d(-3, 0));
       return s;
     },
     false, "", "1: 0,0,0 1,0,0 2,0,0 3,0,0 4,0,0\n7: 6,0,0 7,0,0 8,0,0\n", ""},
    {"UnorderedAndOutOfRangeBreaksArePassedOver",
     [] {
       // Read in order, 3 is kept. -2 comes after it but lies before it and is passed over; 7, 99
       // and -100 lie outside the five vertices, and 0 names none. The result therefore matches
       // GapBreakAtThree.
       return withBreaks(5, {7, 3, -2, 99, -100, 0});
     },
     true, "1: 0,0,0 1,0,0 2,0,0\n4: 3,0,0 4,0,0\n", "-", "-"},
    {"BreakAtTheLastVertexLeavesNoLastPiece", [] { return withBreaks(4, {4}); }, true, "1: 0,0,0 1,0,0 2,0,0 3,0,0\n",
     "-", "-"},
    {"OneVertexPieceShowsAsAPoint", [] { return withBreaks(3, {1}); }, true, "1: 0,0,0 0,0,0\n2: 1,0,0 2,0,0\n", "-",
     "-"},
};

// Each table row runs as its own test with a new fixture drawing.
class SegmentDrawing : public DrawTest, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentDrawing, DrawsItsPiecesWithTheirMarkers) {
  const SegmentCase& c = GetParam();
  // The string is built anew, added (and so closed), then regenerated in both views.
  const RegenResult r = regen(add(c.build()), kViews);
  EXPECT_EQ(r.worldAnswer, c.worldAnswer);
  EXPECT_EQ(gitest::polylinesText(r.world), c.world);
  EXPECT_EQ(passText(r, 0), c.plan);
  EXPECT_EQ(passText(r, 1), c.iso);
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentDrawing, ::testing::ValuesIn(kSegments),
                         [](const auto& info) { return std::string(info.param.name); });

// A proxy pass writes into world output what a plan view would draw: the plan-only segment at z 0
// and the pips. It still answers false.
TEST_F(DrawTest, ProxyPassDrawsPlanOnlySegmentsAndPipsAndAnswersFalse) {
  TELKString* s = stringThrough(along(3, -998));
  for (int i = 0; i < 5; ++i) s->pips.append(AcGePoint3d(i, 1, -999));
  gitest::RegenOptions proxy;
  proxy.regenType = kAcGiSaveWorldDrawForProxy;
  const RegenResult r = regen(add(s), kViews, proxy);
  EXPECT_FALSE(r.worldAnswer);
  // Five pips make two lines, from pips 1 and 2 and from pips 3 and 4, and the fifth draws
  // nothing. Pips stored at -999 are drawn at z 0.
  EXPECT_EQ(gitest::polylinesText(r.world), "1: 0,0,0 1,0,0 2,0,0\n@8193: 0,1,0 1,1,0\n@8193: 2,1,0 3,1,0\n");
}

// The pips are what make worldDraw answer false, so viewport passes run, and only the plan view
// draws them.
TEST_F(DrawTest, FivePipsDrawTwoLinesInPlanViewsOnly) {
  TELKString* s = stringThrough(along(2));
  for (int i = 0; i < 5; ++i) s->pips.append(AcGePoint3d(i, 1, 0));
  const RegenResult r = regen(add(s), kViews);
  ASSERT_FALSE(r.worldAnswer);
  EXPECT_EQ(gitest::polylinesText(r.world), "1: 0,0,0 1,0,0\n");
  EXPECT_EQ(gitest::polylinesText(r.viewports[0]), "@8193: 0,1,0 1,1,0\n@8193: 2,1,0 3,1,0\n");
  EXPECT_TRUE(r.viewports[1].empty()) << "a view whose z is not the model's draws nothing";
}

// The first segment has no colour or lineweight of its own and takes the entity's 5 and 0.25.
// setLineColour and setLineThickness, called after startNextStyle, show up only on the second
// segment.
TEST_F(DrawTest, SegmentColourAndLineweightFallBackToTheEntity) {
  TELKString* s = stringThrough(along(2));
  s->startNextStyle();
  for (int i = 0; i < 2; ++i) s->appendPoint(AcGePoint3d(i, 1, 0));
  s->setLineColour(3);
  s->setLineThickness(AcDb::kLnWt050);
  s->setColorIndex(5);
  s->setLineWeight(AcDb::kLnWt025);
  const RegenResult r = regen(add(s), kViews);
  ASSERT_EQ(r.world.size(), 2u);
  EXPECT_EQ(r.world[0].traits.color, 5);
  EXPECT_EQ(r.world[0].traits.lineWeight, AcDb::kLnWt025);
  EXPECT_EQ(r.world[1].traits.color, 3);
  EXPECT_EQ(r.world[1].traits.lineWeight, AcDb::kLnWt050);
}

// KERB is a plain linetype with no macro, so the segment draws in the entity's linetype rather
// than in KERB.
TEST_F(DrawTest, SegmentLinetypeWithoutAMacroDrawsInTheEntitysOwnLinetype) {
  TELKString* s = stringThrough(along(3));
  s->styles.data[0].macroId = refs_.kerb;
  const AcDbObjectId id = add(s);
  const RegenResult r = regen(id, kViews);
  ASSERT_EQ(r.world.size(), 1u);
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(r.world[0].traits.linetype, ent->linetypeId());
  EXPECT_NE(r.world[0].traits.linetype, refs_.kerb);
  ent->close();
}

TEST_F(DrawTest, SmoothedPiecesDrawSpanBySpanAndAPlainPieceAfterThemDrawsWhole) {
  TELKString* s = withBreaks(7, {5});
  // Bending the first piece off the x axis gives the curve fit something to smooth. The piece
  // after break 5 stays straight.
  s->styles.data[0].points[1].y = 1;
  s->styles.data[0].points[2].y = -1;
  s->setCurveFit(0.01);
  const RegenResult r = regen(add(s), kViews);
  ASSERT_FALSE(r.world.empty());
  // The smoothed piece: one polyline per span, markers 1 to 4 in the traits.
  std::vector<Adesk::LongPtr> markers;
  // All but the last primitive come from the smoothed piece. Their baseMarker is -1 and each
  // carries its marker in its traits instead.
  for (std::size_t i = 0; i + 1 < r.world.size(); ++i) {
    EXPECT_EQ(r.world[i].baseMarker, -1);
    markers.push_back(r.world[i].traits.marker);
  }
  EXPECT_EQ(markers, (std::vector<Adesk::LongPtr>{1, 2, 3, 4}));
  // The two-vertex piece after the gap is not smoothed and takes no element starts of the piece before.
  EXPECT_EQ(gitest::polylinesText({r.world.back()}), "6: 5,0,0 6,0,0\n");
}

TEST_F(DrawTest, TextAtRotationZeroReadsAlongY) {
  TELKString* s = new TELKString;
  TelkText group;
  group.height = 2;
  group.widthFactor = 0.5;
  group.colour = 4;
  // Byte 0xE9 must come out as U+00E9. Rotation 0 must come out as direction (0, 1), so rotations
  // count from the y axis.
  s->appendText(group, TelkTextElement("A\xe9", AcGePoint3d(1, 2, 3), 0));
  const RegenResult r = regen(add(s), kViews);
  EXPECT_TRUE(r.worldAnswer);
  ASSERT_EQ(r.world.size(), 1u);
  const gistub::Primitive& t = r.world[0];
  EXPECT_EQ(t.kind, Kind::kText) << "without a text style the plain form is used";
  EXPECT_NEAR(t.direction.x, 0, 1e-12);
  EXPECT_NEAR(t.direction.y, 1, 1e-12);
  EXPECT_EQ(t.text, L"A\u00e9") << "texts convert through code page 1252";
  EXPECT_EQ(t.height, 2);
  EXPECT_EQ(t.widthFactor, 0.5);
  EXPECT_EQ(t.traits.color, 4);
  // Texts carry marker -1 rather than a vertex marker.
  EXPECT_EQ(t.traits.marker, -1);
}

// A text at the plan level -998 goes to the plan viewport at z 0, and one at any other level goes
// to world. The plan text makes worldDraw answer false, and a proxy pass puts both texts into
// world.
TEST_F(DrawTest, StyledTextAtThePlanLevelShowsInPlanViewsAndProxies) {
  TELKString* s = new TELKString;
  TelkText group;
  group.textStyleId = refs_.labels;
  group.height = 1.5;
  group.widthFactor = 0.8;
  s->appendText(group, TelkTextElement("P", AcGePoint3d(0, 0, -998), 0.3));
  s->appendText(group, TelkTextElement("W", AcGePoint3d(5, 0, 1), 0.3));
  const AcDbObjectId id = add(s);
  const RegenResult r = regen(id, kViews);
  ASSERT_FALSE(r.worldAnswer);
  ASSERT_EQ(r.world.size(), 1u);
  EXPECT_EQ(r.world[0].text, L"W");
  EXPECT_EQ(r.world[0].kind, Kind::kStyledText);
  EXPECT_EQ(r.world[0].height, 1.5);
  EXPECT_EQ(r.world[0].widthFactor, 0.8);
  ASSERT_EQ(r.viewports[0].size(), 1u);
  EXPECT_EQ(r.viewports[0][0].text, L"P");
  EXPECT_EQ(r.viewports[0][0].model[0].z, 0.0);
  EXPECT_TRUE(r.viewports[1].empty());
  gitest::RegenOptions proxy;
  proxy.regenType = kAcGiSaveWorldDrawForProxy;
  EXPECT_EQ(regen(id, kViews, proxy).world.size(), 2u);
}

TEST_F(DrawTest, SymbolOnTheOblongBlockIsScaledToItsSizeTurnedAndPlaced) {
  TELKString* s = new TELKString;
  TelkSymbol group;
  group.blockId = refs_.oblongBlock;
  group.size = AcGePoint3d(2, 2, 1);  // sx = 2 / 4, sy = 2 / 1
  group.colour = 6;
  // A quarter turn at (10, 20): block point (4, 0) scales to (2, 0), turns to (0, 2) and moves to
  // (10, 22).
  s->appendSymbol(group, TelkSymbolElement{AcGePoint3d(10, 20, 0), M_PI / 2});
  const RegenResult r = regen(add(s), kViews);
  EXPECT_TRUE(r.worldAnswer);
  ASSERT_FALSE(r.world.empty());
  EXPECT_EQ(r.world[0].kind, Kind::kDraw);
  EXPECT_EQ(r.world[0].traits.marker, 0);
  EXPECT_EQ(r.world[0].traits.color, 6);
  // The block's string (0,0) (4,0) (4,1) through scale (0.5, 2), a quarter turn and the move to (10, 20).
  std::string drawn;
  for (const gistub::Primitive& p : r.world)
    if (p.kind == Kind::kPolyline)
      for (const AcGePoint3d& q : p.model)
        drawn += std::to_string(std::lround(q.x)) + "," + std::to_string(std::lround(q.y)) + " ";
  EXPECT_EQ(drawn, "10,20 10,22 8,22 ");
  // entry[0][1] is -sin(90 degrees) times sy: -1 * 2 = -2.
  EXPECT_EQ(r.world.back().transform.entry[0][1], -2.0);
}

TEST_F(DrawTest, SymbolLevelsMarkPlanOnlyOnlyWhenExact) {
  struct Level {
    double z;
    bool inWorld, inPlan;
    double drawnAt;
  } levels[] = {{-998, false, true, 0}, {-998.000001, true, false, -998.000001}, {-999, true, false, 0}};
  for (const Level& l : levels) {
    TELKString* s = new TELKString;
    TelkSymbol group;
    group.blockId = refs_.emptyBlock;
    group.size = AcGePoint3d(1, 0, 1);
    s->appendSymbol(group, TelkSymbolElement{AcGePoint3d(3, 4, l.z), 0});
    const RegenResult r = regen(add(s), kViews);
    SCOPED_TRACE(l.z);
    EXPECT_EQ(r.world.size(), l.inWorld ? 1u : 0u);
    EXPECT_EQ(r.worldAnswer, l.inWorld);
    if (l.inWorld) {
      EXPECT_EQ(r.world[0].transform.translation().z, l.drawnAt);
    }
    if (!l.inWorld) {
      ASSERT_EQ(r.viewports[0].size(), 1u);
      EXPECT_EQ(r.viewports[0][0].transform.translation().z, l.drawnAt);
      EXPECT_TRUE(r.viewports[1].empty());
    }
  }
}

// A size x of 0 gives sx = 0 / 4 = 0, so nothing of the symbol is drawn in any pass.
TEST_F(DrawTest, SymbolWhoseScaleIsZeroIsSkipped) {
  TELKString* s = new TELKString;
  TelkSymbol group;
  group.blockId = refs_.oblongBlock;
  group.size = AcGePoint3d(0, 2, 1);
  s->appendSymbol(group, TelkSymbolElement{AcGePoint3d(1, 1, 0), 0});
  EXPECT_TRUE(regen(add(s), kViews).nothingDrawn());
}

// A string with no segment points still draws its text and symbol in world and its pip in the plan
// viewport.
TEST_F(DrawTest, StringWithoutSegmentsStillDrawsTextsSymbolsAndPips) {
  TELKString* s = new TELKString;
  TelkText group;
  group.height = 1;
  group.widthFactor = 1;
  s->appendText(group, TelkTextElement("T", AcGePoint3d(0, 0, 0), 0));
  TelkSymbol sym;
  sym.blockId = refs_.emptyBlock;
  sym.size = AcGePoint3d(1, 1, 1);
  s->appendSymbol(sym, TelkSymbolElement{AcGePoint3d(1, 1, 0), 0});
  s->appendPip(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0));
  ASSERT_EQ(s->numStyles() > 0 ? s->styles.data[0].points.length() : 0, 0);
  const RegenResult r = regen(add(s), kViews);
  ASSERT_FALSE(r.worldAnswer);
  ASSERT_EQ(r.world.size(), 2u);
  EXPECT_EQ(r.world[0].kind, Kind::kText);
  EXPECT_EQ(r.world[1].kind, Kind::kDraw);
  EXPECT_EQ(gitest::polylinesText(r.viewports[0]), "@8193: 0,0,0 0,1,0\n");
}

// The second segment and the pip at (500, 500) do not widen the box. The text at (-5, 3) sets min
// x, and the symbol at (4, 12, 2) sets max y and max z.
TEST_F(DrawTest, ExtentsComeFromTheFirstSegmentTextsAndSymbols) {
  TELKString* s = stringThrough({{0, 0, 1}, {10, 10, -999}});
  s->startNextStyle();
  s->appendPoint(AcGePoint3d(100, 100, 0));
  s->appendPoint(AcGePoint3d(200, 100, 0));
  TelkText group;
  s->appendText(group, TelkTextElement("T", AcGePoint3d(-5, 3, 0), 0));
  TelkSymbol sym;
  s->appendSymbol(sym, TelkSymbolElement{AcGePoint3d(4, 12, 2), 0});
  s->appendPip(AcGePoint3d(500, 500, 0), AcGePoint3d(501, 500, 0));
  AcDbExtents box;
  EXPECT_EQ(s->getGeomExtents(box), Acad::eOk);
  EXPECT_EQ(box.minPoint(), AcGePoint3d(-5, 0, -999)) << "stored levels, not the drawn ones";
  EXPECT_EQ(box.maxPoint(), AcGePoint3d(10, 12, 2));
  // The string was never added to a drawing, so the test still owns it and deletes it.
  delete s;
}

// With abort set, neither the segment nor the pip is drawn, and worldDraw answers true.
TEST_F(DrawTest, AbortedRegenerationDrawsNothing) {
  TELKString* s = stringThrough(along(3));
  s->appendPip(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0));
  gitest::RegenOptions abort;
  abort.abort = true;
  const RegenResult r = regen(add(s), kViews, abort);
  EXPECT_TRUE(r.worldAnswer) << "an aborted world pass answers true so no viewport pass follows";
  EXPECT_TRUE(r.nothingDrawn());
}

}  // namespace
