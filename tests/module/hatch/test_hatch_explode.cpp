// Exploding hatched segments into host hatches: the thresholds that choose SOLID or line families, colour,
// scale, loops, and the inputs that add nothing.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CaseNames.h"
#include "HatchFixture.h"
#include "TELKString.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbHatch.h"
#include "gi/RecordingDraw.h"

namespace {

// Inputs for one explode case: the spacings and lineScale, the kind of each hatch added in order,
// the expected colour, and the expected status.
struct ExplodeCase {
  const char* name;
  double spacing1, spacing2;
  double x, y;
  std::vector<bool> solid;  // one entry per hatch added: SOLID or user-defined
  Adesk::UInt16 color;
  Acad::ErrorStatus status;
};

class HatchExplode : public HatchTest, public ::testing::WithParamInterface<ExplodeCase> {};

// The triangle lies at z 4 and the string's colour is 5. Each hatch added is owned by a
// unique_ptr, so it is freed here. Each must lie at elevation 0 with one loop of type 0 whose
// vertices are the three corners plus the first again. A user-defined hatch's spacing is its
// family's spacing × x.
TEST_P(HatchExplode, AddsTheHostHatchesItsThresholdsChoose) {
  const ExplodeCase& c = GetParam();
  TELKString str;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 4), AcGePoint3d(10, 0, 4), AcGePoint3d(10, 10, 4)}) str.appendPoint(p);
  str.setColorIndex(5);
  str.styles.data[0].lineScale = AcGeScale2d(c.x, c.y);
  TELKHatch style("ANY", lines(c.spacing1, 0.25, c.spacing2, 0.75));
  AcGePoint3dArray boundary;
  boundary.append(AcGePoint3d(0, 0, 4));
  boundary.append(AcGePoint3d(10, 0, 4));
  boundary.append(AcGePoint3d(10, 10, 4));
  AcArray<void*> out;
  EXPECT_EQ(style.explodeHatching(out, boundary, &str, 0), c.status);
  EXPECT_EQ(boundary.length(), 3) << "the caller's boundary is left as it was";
  ASSERT_EQ(out.length(), static_cast<int>(c.solid.size()));
  for (int i = 0; i < out.length(); ++i) {
    std::unique_ptr<AcDbHatch> h(static_cast<AcDbHatch*>(static_cast<AcDbEntity*>(out[i])));
    EXPECT_EQ(h->patternType() == AcDbHatch::kPreDefined, c.solid[i]) << i;
    if (!c.solid[i]) {
      EXPECT_DOUBLE_EQ(h->patternSpace(), (i == 0 ? c.spacing1 : c.spacing2) * c.x);
    }
    EXPECT_EQ(h->colorIndex(), c.color);
    EXPECT_EQ(h->elevation(), 0);
    ASSERT_EQ(h->numLoops(), 1);
    Adesk::Int32 type = -1;
    AcGePoint2dArray v;
    AcGeDoubleArray b;
    ASSERT_EQ(h->getLoopAt(0, type, v, b), Acad::eOk);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(v.length(), 4) << "three corners and the first again";
  }
}

// y 3 gives colour 3; y −1 and y 0 keep the string's 5. At 0.001 one SOLID is added even with a
// second spacing. 0.0011 and 0.0005 give user-defined lines. A second spacing of 0.5e-9 is
// skipped, and 1e-9 fails. An x of 0 or −3 adds nothing and gives eInvalidInput.
INSTANTIATE_TEST_SUITE_P(
    Styles, HatchExplode,
    ::testing::Values(
        ExplodeCase{"solid_0_001", 0.001, 0, 1, 3, {true}, 3, Acad::eOk},
        ExplodeCase{"solid_keeps_one_with_spacing2", 0.001, 0.5, 1, 3, {true}, 3, Acad::eOk},
        ExplodeCase{"lines_0_0011", 0.0011, 0, 1, 3, {false}, 3, Acad::eOk},
        ExplodeCase{"lines_0_0005_drawn_solid", 0.0005, 0, 1, 3, {false}, 3, Acad::eOk},
        ExplodeCase{"two_families", 1, 0.5, 1, -1, {false, false}, 5, Acad::eOk},
        // A second family at 1e-9 would be 10^10 lines: the host hatch refuses it, and it is
        // not added.
        ExplodeCase{"second_family_at_1e_9_too_many_lines", 1, 1e-9, 1, -1, {false}, 5, Acad::eGeneralModelingFailure},
        ExplodeCase{"one_family_below_1e_9", 1, 0.5e-9, 1, -1, {false}, 5, Acad::eOk},
        ExplodeCase{"x_scales_the_spacing", 1, 0, 2.5, 0, {false}, 5, Acad::eOk},
        ExplodeCase{"zero_x_adds_nothing", 1, 0, 0, 0, {}, 5, Acad::eInvalidInput},
        ExplodeCase{"packed_x_is_used_raw", 1, 0, -3, 0, {}, 5, Acad::eInvalidInput}),
    zqtest::caseNames);

// Two points make no loop, so neither the line style nor SOLID adds a hatch, yet both return eOk.
TEST_F(HatchTest, ABoundaryWithoutLoopsAddsNothing) {
  TELKHatch style("ANY", lines(1, 0));
  AcGePoint3dArray flat;
  flat.append(AcGePoint3d(0, 0, 0));
  flat.append(AcGePoint3d(10, 0, 0));
  AcArray<void*> out;
  EXPECT_EQ(style.explodeHatching(out, flat, nullptr, 0), Acad::eOk);
  EXPECT_EQ(out.length(), 0);
  TELKHatch solid("SOLID", lines(0.001, 0));
  EXPECT_EQ(solid.explodeHatching(out, flat, nullptr, 0), Acad::eOk);
  EXPECT_EQ(out.length(), 0);
}

// A 10 m square at survey coordinates (east 500000, north 6000000) with a slot 5 mm wide and 4 m deep cut in
// from its bottom edge.
std::vector<AcGePoint3d> slottedSquareAtSurveyCoordinates() {
  std::vector<AcGePoint3d> p{{0, 0, 0},     {5, 0, 0},  {5, 4, 0},   {5.005, 4, 0},
                             {5.005, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  // Moved to survey coordinates, where float error grows. The slot's area is 0.005 × 4 = 0.02.
  for (AcGePoint3d& q : p) q += AcGeVector3d(500000, 6000000, 0);
  return p;
}

AcGePoint3dArray arrayOf(const std::vector<AcGePoint3d>& pts) {
  AcGePoint3dArray a;
  for (const AcGePoint3d& p : pts) a.append(p);
  return a;
}

// The area a hatch's loops enclose, summed (they lie apart here), taken about a point near them so that
// survey coordinates keep their precision.
double loopsArea(const AcDbHatch& hatch, const AcGePoint2d& near) {
  double twice = 0;
  for (int i = 0; i < hatch.numLoops(); ++i) {
    Adesk::Int32 type = 0;
    AcGePoint2dArray v;
    AcGeDoubleArray bulges;
    EXPECT_EQ(hatch.getLoopAt(i, type, v, bulges), Acad::eOk);
    double loop = 0;
    for (int k = 0; k < v.length(); ++k) {
      const AcGeVector2d a = v[k] - near, b = v[(k + 1) % v.length()] - near;
      loop += a.x * b.y - b.x * a.y;
    }
    twice += std::fabs(loop);
  }
  return twice / 2;
}

double totalLength(const AcDbHatch& hatch) {
  double length = 0;
  for (int i = 0; i < hatch.numHatchLines(); ++i) {
    AcGePoint2d a, b;
    EXPECT_EQ(hatch.getHatchLineDataAt(i, a, b), Acad::eOk);
    length += a.distanceTo(b);
  }
  return length;
}

// Fixture for the slotted survey square. TearDown deletes every entity that explodeHatching put in
// out_.
class HatchSurveyCoordinates : public HatchTest {
 protected:
  void SetUp() override {
    HatchTest::SetUp();
    str_.appendPoint({0, 0, 0});
    str_.appendPoint({1, 0, 0});
    str_.styles.data[0].lineScale = AcGeScale2d(1, 0);
  }
  void TearDown() override {
    for (int i = 0; i < out_.length(); ++i) delete static_cast<AcDbEntity*>(out_[i]);
    HatchTest::TearDown();
  }
  const std::vector<AcGePoint3d> boundary_ = slottedSquareAtSurveyCoordinates();
  const double slotArea_ = 0.005 * 4;
  TELKString str_;
  AcArray<void*> out_;
};

// Both the drawn triangles and the exploded SOLID's loops must cover 100 − 0.02 within 1e-6.
TEST_F(HatchSurveyCoordinates, ASlotOf5MmIsLeftUnfilledByTheSolidDrawingAndItsExplode) {
  TELKHatch hatch("SOLID", lines(0.001, 0));
  gistub::RecordingDraw rec;
  ASSERT_EQ(hatch.drawHatching(rec.world(), boundary_.data(), static_cast<int>(boundary_.size()), &str_, 0), Acad::eOk);
  double drawn = 0;
  for (const auto* p : rec.ofKind(gistub::Kind::kPolygon)) {
    const AcGeVector3d a = p->points[1] - p->points[0], b = p->points[2] - p->points[0];
    drawn += std::fabs(a.x * b.y - b.x * a.y) / 2;
  }
  EXPECT_NEAR(drawn, 100 - slotArea_, 1e-6);

  AcGePoint3dArray boundary = arrayOf(boundary_);
  ASSERT_EQ(hatch.explodeHatching(out_, boundary, &str_, 0), Acad::eOk);
  ASSERT_EQ(out_.length(), 1);
  const auto* solid = AcDbHatch::cast(static_cast<AcDbEntity*>(out_[0]));
  ASSERT_NE(solid, nullptr);
  EXPECT_NEAR(loopsArea(*solid, AcGePoint2d(500000, 6000000)), 100 - slotArea_, 1e-6);
}

TEST_F(HatchSurveyCoordinates, ASlotOf5MmBreaksTheLinesOfTheLineDrawingAndOfItsExplode) {
  // Lines 0.5 apart along x: the eight rows below the slot's head stop at the slot, the rows above cross the
  // whole square, the top edge gives none.
  TELKHatch hatch("LINES", lines(0.5, 0));
  // Rows at y 0, 0.5, … 3.5 lie below the slot's head at 4, making 8 rows of 10 − 0.005. Rows 4 to
  // 9.5 make 12 full rows of 10. The exploded hatch splits each lower row in two: 8·2 + 12 = 28
  // lines.
  const double expected = 8 * (10 - 0.005) + 12 * 10;
  gistub::RecordingDraw rec;
  ASSERT_EQ(hatch.drawHatching(rec.world(), boundary_.data(), static_cast<int>(boundary_.size()), &str_, 0), Acad::eOk);
  double drawn = 0;
  for (const auto* l : rec.ofKind(gistub::Kind::kPolyline)) drawn += l->points[0].distanceTo(l->points[1]);
  EXPECT_NEAR(drawn, expected, 1e-6);

  AcGePoint3dArray boundary = arrayOf(boundary_);
  ASSERT_EQ(hatch.explodeHatching(out_, boundary, &str_, 0), Acad::eOk);
  ASSERT_EQ(out_.length(), 1);
  const auto* exploded = AcDbHatch::cast(static_cast<AcDbEntity*>(out_[0]));
  ASSERT_NE(exploded, nullptr);
  EXPECT_EQ(exploded->numHatchLines(), 8 * 2 + 12);
  EXPECT_NEAR(totalLength(*exploded), expected, 1e-6);
}

}  // namespace

namespace {

// Fixture for exploding symbol fills: a TREE block, a string of colour 4 and scale 1, and a 20×20
// square. TearDown frees the references added.
class HatchSymbolExplode : public HatchTest {
 protected:
  void SetUp() override {
    HatchTest::SetUp();
    block_ = addBlock(db_.get(), L"TREE");
    str_.appendPoint({0, 0, 0});
    str_.appendPoint({1, 0, 0});
    str_.setColorIndex(4);
    str_.styles.data[0].lineScale = AcGeScale2d(1, 0);
    for (const AcGePoint3d& p :
         {AcGePoint3d(0, 0, 0), AcGePoint3d(20, 0, 0), AcGePoint3d(20, 20, 0), AcGePoint3d(0, 20, 0)})
      square_.append(p);
  }
  void TearDown() override {
    for (int i = 0; i < out_.length(); ++i) delete static_cast<AcDbEntity*>(out_[i]);
    HatchTest::TearDown();
  }
  std::vector<AcDbBlockReference*> refs() const {
    std::vector<AcDbBlockReference*> r;
    for (int i = 0; i < out_.length(); ++i) r.push_back(AcDbBlockReference::cast(static_cast<AcDbEntity*>(out_[i])));
    return r;
  }
  AcDbObjectId block_;
  TELKString str_;
  AcGePoint3dArray square_;
  AcArray<void*> out_;
};

// The distances along the longest line of a family (references of its rotation sharing one line), from the
// first reference on it; the steps from there do not depend on the shift of odd lines.
std::vector<double> alongLongestLine(const std::vector<AcDbBlockReference*>& refs, double angle) {
  const double ux = std::cos(angle), uy = std::sin(angle);
  std::vector<std::pair<double, double>> all;  // across, along
  for (auto* r : refs)
    if (std::fabs(r->rotation() - angle) < 1e-12)
      all.emplace_back(r->position().x * -uy + r->position().y * ux, r->position().x * ux + r->position().y * uy);
  std::vector<double> best;
  for (const auto& [across, along] : all) {
    std::vector<double> line;
    for (const auto& [a2, b2] : all)
      if (std::fabs(a2 - across) < 1e-9) line.push_back(b2);
    if (line.size() > best.size()) best = line;
  }
  std::sort(best.begin(), best.end());
  // The loop runs from the end down, so best[0] is read unchanged until it is zeroed itself last.
  for (std::size_t i = best.size(); i-- > 0;) best[i] -= best[0];
  return best;
}

// A first spacing of 0 scatters. Every reference uses the TREE block with unit x and z scale, the
// string's colour 4 and z 0. Along the longest line at rotation 0.6545 the steps are 1.52, 1.70,
// 1.625 and 1.52.
TEST_F(HatchSymbolExplode, RandomScatterStepsCycleAlongFamilyOne) {
  TelkHatchStyle s = lines(0, 0, 1, 0);
  s.symbolId = block_;
  TELKHatch hatch("SCATTER", s);
  ASSERT_EQ(hatch.explodeHatching(out_, square_, &str_, 0), Acad::eOk);
  const auto r = refs();
  ASSERT_FALSE(r.empty());
  for (auto* ref : r) {
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->blockTableRecord(), block_);
    EXPECT_EQ(ref->scaleFactors().sx, 1);
    EXPECT_EQ(ref->scaleFactors().sz, 1);
    EXPECT_EQ(ref->colorIndex(), 4);
    EXPECT_EQ(ref->position().z, 0);
  }
  const std::vector<double> d = alongLongestLine(r, 0.6545);
  const double expected[] = {0, 1.52, 3.22, 4.845, 6.365};
  ASSERT_GE(d.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(d[i], expected[i], 1e-9) << i;
}

// Rows 2 apart at 0, crossed at 1 at a quarter turn. Along the longest row the positions 0, 0.1,
// 2, 2.1, 2.2 and 4.1 give steps of 0.1, 1.9, 0.1, 0.1 and 1.9.
TEST_F(HatchSymbolExplode, GridStepsAreATenthTheSpacingLessATenthAndATenth) {
  TelkHatchStyle s = lines(2, 0, 1, 1.5707963267948966);
  s.symbolId = block_;
  TELKHatch hatch("GRID", s);
  ASSERT_EQ(hatch.explodeHatching(out_, square_, &str_, 0), Acad::eOk);
  const std::vector<double> d = alongLongestLine(refs(), 0);
  const double expected[] = {0, 0.1, 2, 2.1, 2.2, 4.1};
  ASSERT_GE(d.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(d[i], expected[i], 1e-9) << i;
}

// A spacing of 0.05 fails with eInvalidInput and adds nothing. The none-symbol returns eOk yet
// adds nothing. An x of 0 fails as well.
TEST_F(HatchSymbolExplode, StepsOfZeroOrLessAndSymbolsThatDoNotOpenPlaceNothing) {
  TelkHatchStyle s = lines(0.05, 0, 1, 1.5707963267948966);  // the middle step 0.05 - 0.1 is negative
  s.symbolId = block_;
  TELKHatch negative("NEG", s);
  EXPECT_EQ(negative.explodeHatching(out_, square_, &str_, 0), Acad::eInvalidInput);
  EXPECT_EQ(out_.length(), 0);
  s.spacing1 = 2;
  s.symbolId = telkNoSymbolId();
  TELKHatch none("NONE", s);
  EXPECT_EQ(none.explodeHatching(out_, square_, &str_, 0), Acad::eOk);
  EXPECT_EQ(out_.length(), 0);
  s.symbolId = block_;
  str_.styles.data[0].lineScale = AcGeScale2d(0, 0);
  TELKHatch zero("ZERO", s);
  EXPECT_EQ(zero.explodeHatching(out_, square_, &str_, 0), Acad::eInvalidInput) << "x 0: no line spacing";
  EXPECT_EQ(out_.length(), 0);
}

// The two angles of a grid whose second lies below its first.
struct ReversedGridCase {
  const char* name;
  double angle1, angle2;  // the sine of angle2 - angle1 is negative
};

class HatchReversedGrid : public HatchSymbolExplode, public ::testing::WithParamInterface<ReversedGridCase> {};

// A grid whose second angle lies below its first is spaced by the sine's magnitude: it gives the references
// of the grid mirrored to the other side of its first angle (the same lines and shift), as the drawing
// shows symbols for both.
TEST_P(HatchReversedGrid, ExplodesToTheSymbolsOfItsMirroredGrid) {
  const ReversedGridCase& c = GetParam();
  TelkHatchStyle s = lines(2, c.angle1, 1, c.angle2);
  s.symbolId = block_;
  s.width = s.height = 1;
  TELKHatch reversed("REVERSED", s);
  // Reflects angle2 about angle1. For a quarter turn back (π/2, 0) this gives π, the same line
  // family on the other side.
  s.angle2 = 2 * c.angle1 - c.angle2;
  TELKHatch mirrored("MIRRORED", s);

  ASSERT_EQ(reversed.explodeHatching(out_, square_, &str_, 0), Acad::eOk);
  const std::vector<AcDbBlockReference*> got = refs();
  AcArray<void*> expectedOut;
  ASSERT_EQ(mirrored.explodeHatching(expectedOut, square_, &str_, 0), Acad::eOk);
  ASSERT_FALSE(got.empty());
  ASSERT_EQ(got.size(), static_cast<std::size_t>(expectedOut.length()));
  for (std::size_t i = 0; i < got.size(); ++i) {
    std::unique_ptr<AcDbEntity> owned(static_cast<AcDbEntity*>(expectedOut[static_cast<int>(i)]));
    const AcDbBlockReference* want = AcDbBlockReference::cast(owned.get());
    ASSERT_NE(want, nullptr);
    EXPECT_NEAR(got[i]->position().x, want->position().x, 1e-9) << i;
    EXPECT_NEAR(got[i]->position().y, want->position().y, 1e-9) << i;
    EXPECT_EQ(got[i]->rotation(), c.angle1) << i;
  }

  gistub::RecordingDraw rec;
  rec.expandDraws = false;
  ASSERT_EQ(reversed.drawSymbolHatching(rec.world(), square_.asArrayPtr(), square_.length(), &str_, 0), Acad::eOk);
  EXPECT_FALSE(rec.ofKind(gistub::Kind::kDraw).empty()) << "the drawing shows the grid";
}

// The angle differences are −π/2, −π/3 and +4. The sine of 4 is about −0.757, so the last case is
// reversed too.
INSTANTIATE_TEST_SUITE_P(Angles, HatchReversedGrid,
                         ::testing::Values(ReversedGridCase{"quarter_turn_back", 1.5707963267948966, 0},
                                           ReversedGridCase{"sixth_turn_back", 1.0, 1.0 - 1.0471975511965976},
                                           ReversedGridCase{"past_a_half_turn", 0.25, 0.25 + 4.0}),
                         zqtest::caseNames);

// A reversed grid with a second spacing of −1 returns an error and places no reference. The
// drawing returns eOk but shows no symbol.
TEST_F(HatchSymbolExplode, AReversedGridWithANegativeSecondSpacingPlacesNothingAsTheDrawingShowsNothing) {
  TelkHatchStyle s = lines(2, 1.5707963267948966, -1, 0);
  s.symbolId = block_;
  s.width = s.height = 1;
  TELKHatch hatch("NEGATIVE", s);
  EXPECT_NE(hatch.explodeHatching(out_, square_, &str_, 0), Acad::eOk);
  EXPECT_EQ(out_.length(), 0);
  gistub::RecordingDraw rec;
  rec.expandDraws = false;
  ASSERT_EQ(hatch.drawSymbolHatching(rec.world(), square_.asArrayPtr(), square_.length(), &str_, 0), Acad::eOk);
  EXPECT_TRUE(rec.ofKind(gistub::Kind::kDraw).empty());
}

}  // namespace
