// The design profile's drawing (grades, curves, construction lines, markers), its pieces for snapping, its
// move, the curve operations it refuses and its listing.
#include "CaseNames.h"
#include "EntityRegen.h"
#include "ProfileFixture.h"
#include "db/acutPrintf.h"

using namespace profiletest;
using gistub::Kind;
using gistub::Primitive;
using gistub::View;
using gitest::RegenOptions;

namespace {

// Returns pointers into log, so the log must outlive the result.
std::vector<const Primitive*> polylinesOf(const std::vector<Primitive>& log) {
  std::vector<const Primitive*> out;
  for (const Primitive& p : log)
    if (p.kind == Kind::kPolyline) out.push_back(&p);
  return out;
}

void expectNear(const AcGePoint3d& a, const AcGePoint3d& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
}

}  // namespace

TEST_F(ProfileTest, ThePlanVerticesAreTheFirstVipTheCurvePointsAndTheLastVip) {
  TELKQVAlign p;
  makeSample(p);
  AcGePoint3dArray v;
  // planVertices replaces the array's contents. With the 50 curve, v[1] and v[21] are its ends at
  // stations 75 and 125, where 10 + 0.02 × 75 = 11.5. With no curve only the three VIPs remain,
  // and a single VIP gives a single vertex.
  p.planVertices(v);
  ASSERT_EQ(v.length(), 23);
  expectNear(v[0], AcGePoint3d(0, 10, 0));
  expectNear(v[1], AcGePoint3d(75, 11.5, 0));
  expectNear(v[21], AcGePoint3d(125, 11.5, 0));
  expectNear(v[22], AcGePoint3d(200, 10, 0));
  makeSample(p, 0);
  p.planVertices(v);
  ASSERT_EQ(v.length(), 3);
  expectNear(v[1], AcGePoint3d(100, 12, 0));
  p.setVips(points({{5, 5}}));
  p.planVertices(v);
  ASSERT_EQ(v.length(), 1);
}

TEST_F(ProfileTest, TheWorldDrawingNumbersGradesAndChords) {
  TELKQVAlign p;
  makeSample(p);
  // worldAnswer false means the regen goes on to the viewport pass, where the markers are drawn.
  const auto result = gitest::regen(&p, {View::plan()});
  EXPECT_FALSE(result.worldAnswer) << "the markers follow in the viewport pass";
  const auto lines = polylinesOf(result.world);
  // The two grades come first, under markers 1 and 22, then the curve under marker 2 with 21
  // points in colour 4. The grades use the entity's colour, 2.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->baseMarker, 1);
  expectNear(lines[0]->points[0], AcGePoint3d(0, 10, 0));
  expectNear(lines[0]->points[1], AcGePoint3d(75, 11.5, 0));
  EXPECT_EQ(lines[1]->baseMarker, 22);
  expectNear(lines[1]->points[0], AcGePoint3d(125, 11.5, 0));
  expectNear(lines[1]->points[1], AcGePoint3d(200, 10, 0));
  EXPECT_EQ(lines[2]->baseMarker, 2);
  EXPECT_EQ(lines[2]->points.size(), 21u);
  EXPECT_EQ(lines[2]->traits.color, 4) << "the curve colour";
  EXPECT_EQ(lines[0]->traits.color, 2) << "the entity's colour";

  // A curve of length 0: the grades meet at the VIP, no curve.
  makeSample(p, 0);
  // With no curve, the grades end and start at the VIP (100, 12).
  const auto sharpResult = gitest::regen(&p, {View::plan()});
  const auto sharp = polylinesOf(sharpResult.world);
  ASSERT_EQ(sharp.size(), 2u);
  EXPECT_EQ(sharp[0]->baseMarker, 1);
  EXPECT_EQ(sharp[1]->baseMarker, 22);
  expectNear(sharp[0]->points[1], AcGePoint3d(100, 12, 0));
  expectNear(sharp[1]->points[0], AcGePoint3d(100, 12, 0));
}

TEST_F(ProfileTest, ConstructionLinesShowOnlyWhileDraggedOrEdited) {
  TELKQVAlign p;
  makeSample(p);
  // Construction lines are told apart by marker 999, colour 7 and base marker -1.
  auto construction = [](const std::vector<Primitive>& log) {
    int n = 0;
    for (const Primitive* l : polylinesOf(log))
      if (l->traits.marker == 999 && l->traits.color == 7 && l->baseMarker == -1) ++n;
    return n;
  };
  EXPECT_EQ(construction(gitest::regen(&p, {View::plan()}).world), 0);
  RegenOptions dragging;
  dragging.dragging = true;
  const auto dragged = gitest::regen(&p, {View::plan()}, dragging).world;
  ASSERT_EQ(construction(dragged), 1);
  const Primitive* line = polylinesOf(dragged).back();
  ASSERT_EQ(line->points.size(), 3u);
  expectNear(line->points[1], AcGePoint3d(100, 12, 0));
  // The line runs through the VIP. Its first point lies a quarter of the curve length, 12.5,
  // before the VIP on the incoming grade: 10 + 0.02 × 87.5 = 11.75.
  expectNear(line->points[0], AcGePoint3d(87.5, 11.75, 0));
  // The running flag alone also brings the line back, without dragging.
  p.setQVARunning(1);
  EXPECT_EQ(construction(gitest::regen(&p, {View::plan()}).world), 1);
}

struct MarkerCase {
  std::string name;
  double pdsize;
  bool inDrawing;
  double halfSize;
};

class ProfileMarkers : public ProfileTest, public ::testing::WithParamInterface<MarkerCase> {};

// A marker is a circle and a cross of half-size h: PDSIZE / 2, or for PDSIZE 0 (and outside a drawing)
// 2.5 % of the smaller side of the viewport.
TEST_P(ProfileMarkers, HaveTheSizeOfThePointDisplay) {
  // In the drawing case the profile is appended, so the drawing's PDSIZE applies. Otherwise it is
  // deleted unused and a loose profile, outside any database, is drawn.
  auto* p = new TELKQVAlign;
  makeSample(*p);
  TELKQVAlign loose;
  makeSample(loose);
  TELKQVAlign* drawn = &loose;
  AcDbObjectId id;
  if (GetParam().inDrawing) {
    db_->setPdsize(GetParam().pdsize);
    id = append(p);
    drawn = open<TELKQVAlign>(id);
  } else {
    delete p;
  }
  const auto result = gitest::regen(drawn, {View::plan()});
  ASSERT_EQ(result.viewports.size(), 1u);
  const auto& log = result.viewports[0];
  std::vector<const Primitive*> circles, crosses;
  for (const Primitive& prim : log) {
    EXPECT_EQ(prim.traits.marker, 999);
    if (prim.kind == Kind::kCircle) circles.push_back(&prim);
    if (prim.kind == Kind::kPolylineEye) crosses.push_back(&prim);
  }
  // The high point of the crest lies under the VIP at 12 − 0.04 × 50 / 8 = 11.75, where 0.04 is
  // the change of grade.
  ASSERT_EQ(circles.size(), 4u) << "three VIPs and one high point";
  // Eight cross polylines go with the four circles, and the first arm spans 2h in x.
  ASSERT_EQ(crosses.size(), 8u);
  for (const Primitive* c : circles) EXPECT_NEAR(c->radius, GetParam().halfSize, 1e-9);
  EXPECT_EQ(circles[0]->traits.color, 3) << "the marker colour";
  EXPECT_EQ(circles[3]->traits.color, 1) << "high and low points";
  expectNear(circles[3]->points[0], AcGePoint3d(100, 11.75, 0));
  const auto& arm = crosses[0]->points;
  EXPECT_NEAR(arm[0].x - arm[1].x, 2 * GetParam().halfSize, 1e-9);
  // Only the profile opened from the drawing needs closing; the loose one lives on the stack.
  if (GetParam().inDrawing) drawn->close();
}

// The recorder's viewport is 800 × 600 device units: 2.5 % of 600 is 15.
INSTANTIATE_TEST_SUITE_P(Sizes, ProfileMarkers,
                         ::testing::Values(MarkerCase{"PdsizeTwo", 2, true, 1}, MarkerCase{"PdsizeZero", 0, true, 15},
                                           MarkerCase{"OutsideADrawing", 0, false, 15}),
                         zqtest::caseNames);

// Turning markers off, or clearing the baseline flag, leaves the viewport pass empty.
TEST_F(ProfileTest, MarkersOffOrADependentProfileDrawNoMarkers) {
  TELKQVAlign p;
  makeSample(p);
  p.setDrawMarkers(0);
  auto result = gitest::regen(&p, {View::plan()});
  ASSERT_EQ(result.viewports.size(), 1u);
  EXPECT_TRUE(result.viewports[0].empty());
  p.setDrawMarkers(1);
  p.setIsBaseline(0);
  result = gitest::regen(&p, {View::plan()});
  ASSERT_EQ(result.viewports.size(), 1u);
  EXPECT_TRUE(result.viewports[0].empty());
}

struct PieceCase {
  std::string name;
  Adesk::GsMarker marker;
  bool found;
  AcGePoint3d start, end;
};

class ProfilePieces : public ProfileTest, public ::testing::WithParamInterface<PieceCase> {};

// snapSegment answers whether the marker names a piece, and gives that piece's ends. The chord
// case compares with curve points 10 and 11, and 999 names the whole profile, not a piece.
TEST_P(ProfilePieces, AreNamedByTheirSelectionMarkers) {
  TELKQVAlign p;
  makeSample(p);
  AcGePoint3dArray curve;
  p.getVertCurve(AcGePoint2d(0, 10), AcGePoint2d(100, 12), AcGePoint2d(200, 10), 50, 21, curve);
  AcGePoint3d a, b;
  ASSERT_EQ(p.snapSegment(GetParam().marker, a, b), GetParam().found);
  if (!GetParam().found) return;
  const bool chord = GetParam().marker == 12;
  expectNear(a, chord ? curve[10] : GetParam().start);
  expectNear(b, chord ? curve[11] : GetParam().end);
}

// Marker 43 lies past the last grade's marker, 22.
INSTANTIATE_TEST_SUITE_P(Markers, ProfilePieces,
                         ::testing::Values(PieceCase{"FirstGrade", 1, true, {0, 10, 0}, {75, 11.5, 0}},
                                           PieceCase{"LastGrade", 22, true, {125, 11.5, 0}, {200, 10, 0}},
                                           PieceCase{"ChordEleven", 12, true, {}, {}},
                                           PieceCase{"Zero", 0, false, {}, {}},
                                           PieceCase{"Negative", -3, false, {}, {}},
                                           PieceCase{"BeyondTheLastGrade", 43, false, {}, {}},
                                           PieceCase{"WholeProfile", 999, false, {}, {}}),
                         zqtest::caseNames);

TEST_F(ProfileTest, AMoveShiftsOnlyTheOriginAndARotationOnlyMovesIt) {
  TELKQVAlign p;
  makeSample(p);
  AcGePoint3dArray before, after;
  p.planVertices(before);
  // A translation moves only the origin, and every plan vertex moves with it by (10, 0).
  ASSERT_EQ(p.transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0))), Acad::eOk);
  EXPECT_EQ(p.origin(), AcGePoint2d(10, 0));
  p.planVertices(after);
  ASSERT_EQ(after.length(), before.length());
  for (int i = 0; i < after.length(); ++i) expectNear(after[i], before[i] + AcGeVector3d(10, 0, 0));
  p.setOrigin(AcGePoint2d(10, 0));
  // A quarter turn about the world origin carries the origin from (10, 0) to (0, 10), while the
  // scale and the VIPs stay unchanged.
  ASSERT_EQ(p.transformBy(AcGeMatrix3d::rotation(1.5707963267948966, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin)),
            Acad::eOk);
  EXPECT_NEAR(p.origin().x, 0, 1e-9);
  EXPECT_NEAR(p.origin().y, 10, 1e-9);
  EXPECT_EQ(p.scale(), 1.0);
  EXPECT_EQ(p.vips()[1], AcGePoint2d(100, 12));
}

TEST_F(ProfileTest, SplitExtendAndSplinesAreRefusedAndChangeNothing) {
  TELKQVAlign p;
  makeSample(p);
  AcDbVoidPtrArray pieces;
  AcGeDoubleArray params;
  params.append(1.0);
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(50, 11, 0));
  // Each split or extend is refused with eSplitRefused, whose value is checked as 150, and no
  // piece is appended.
  EXPECT_EQ(p.getSplitCurves(params, pieces), Acad::eSplitRefused);
  EXPECT_EQ(p.getSplitCurves(pts, pieces), Acad::eSplitRefused);
  EXPECT_EQ(p.extend(2.0), Acad::eSplitRefused);
  EXPECT_EQ(p.extend(true, AcGePoint3d(-10, 0, 0)), Acad::eSplitRefused);
  EXPECT_EQ(int(Acad::eSplitRefused), 150);
  EXPECT_EQ(pieces.length(), 0);
  AcDbSpline* spline = nullptr;
  // The curve queries that do answer: no spline, a start parameter of 0, planar, and extents from
  // (0, 10) to x 200, with the VIPs unchanged.
  EXPECT_EQ(p.getSpline(spline), Acad::eNotApplicable);
  double start = -1;
  EXPECT_EQ(p.getStartParam(start), Acad::eOk);
  EXPECT_EQ(start, 0.0);
  EXPECT_TRUE(p.isPlanar());
  EXPECT_EQ(p.vips().length(), 3);
  AcDbExtents ext;
  ASSERT_EQ(p.getGeomExtents(ext), Acad::eOk);
  EXPECT_EQ(ext.minPoint(), AcGePoint3d(0, 10, 0));
  EXPECT_NEAR(ext.maxPoint().x, 200, 1e-9);
}

TEST_F(ProfileTest, TheListingGivesTheFrameKValuesAndEachVip) {
  TELKQVAlign p;
  makeSample(p);
  // The printed output is cleared first so that only this listing is searched; each expected line
  // must match exactly, spacing included.
  acutPrintfClear();
  p.list();
  const std::wstring out = acutPrintfOutput();
  EXPECT_NE(out.find(L"Origin X = 0.0000   , Y = 0.0000   \n"), std::wstring::npos)
      << std::string(out.begin(), out.end());
  EXPECT_NE(out.find(L"Design K Values Crest = 64.0000  , Sag = 16.0000  \n"), std::wstring::npos);
  EXPECT_NE(out.find(L"Vertical Scale = 1.000000\n"), std::wstring::npos);
  EXPECT_NE(out.find(L"Station = 100.0000 , Z = 12.0000   Len = 50.0000  \n"), std::wstring::npos);
  EXPECT_NE(out.find(L"Station = 200.0000 , Z = 10.0000  \n"), std::wstring::npos);
}
