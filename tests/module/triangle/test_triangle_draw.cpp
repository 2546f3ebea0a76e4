// The surface's drawing: one shell with per-face and per-edge data, level bands, plan-only faces, flow arrows.
#include <cmath>
#include <vector>

#include "CaseNames.h"
#include "EntityRegen.h"
#include "TriangleFixture.h"

using gistub::Kind;
using gistub::Primitive;
using gistub::View;

namespace {

// A level face at z, clockwise in plan, at x offset k.
void addLevelFace(TELKTriangle& t, double z, short colour, int k = 0) {
  // Each face is x-offset by 3 per k, so faces added with different k never share a vertex. The
  // order (3k,0) → (3k,1) → (3k+1,1) turns clockwise in plan: the cross product of (0,1) and (1,0)
  // is -1.
  AcGePoint3d a(3 * k, 0, z), b(3 * k, 1, z), c(3 * k + 1, 1, z);
  t.addFace(a, b, c, colour);
}

// Keeps only top-level primitives (depth 0) of the kind. This drops any of that kind nested inside
// another primitive.
std::vector<Primitive> ofKind(const std::vector<Primitive>& log, Kind kind) {
  std::vector<Primitive> out;
  for (const Primitive& p : log)
    if (p.kind == kind && p.depth == 0) out.push_back(p);
  return out;
}

// Takes the first shell in the log. With none, it records a non-fatal failure and returns an empty
// Primitive, so the test's later expectations fail instead of the test stopping.
Primitive theShell(const std::vector<Primitive>& log) {
  for (const Primitive& p : log)
    if (p.kind == Kind::kShell) return p;
  ADD_FAILURE() << "no shell";
  return {};
}

constexpr Adesk::UInt8 kShown = kAcGiVisible, kHidden = kAcGiInvisible;

}  // namespace

// The three faces have colours 4, -4 and 0. The -4 face is drawn filled with its edges hidden. The
// others are hidden as faces but show their edges, and colour 0 takes the entity's colour 2.
TEST_F(TriangleTest, WireframeFacesShowTheirEdgesOrFillForANegativeColour) {
  TELKTriangle t;
  t.setColorIndex(2);
  addLevelFace(t, 1, 4, 0);
  addLevelFace(t, 1, -4, 1);
  addLevelFace(t, 1, 0, 2);
  const auto r = gitest::regen(&t, {View::plan()});
  EXPECT_TRUE(r.worldAnswer);
  const Primitive s = theShell(r.world);
  // Each face is listed as its count 3 and then its vertex indices in the reverse of the order
  // they were added, e.g. 2, 1, 0 for the first face.
  EXPECT_EQ(s.faces, (std::vector<Adesk::Int32>{3, 2, 1, 0, 3, 5, 4, 3, 3, 8, 7, 6}));
  EXPECT_EQ(s.faceVisibility, (std::vector<Adesk::UInt8>{kHidden, kShown, kHidden}));
  EXPECT_EQ(s.faceColors, (std::vector<short>{4, 4, 2}));
  EXPECT_EQ(s.edgeVisibility,
            (std::vector<Adesk::UInt8>{kShown, kShown, kShown, kHidden, kHidden, kHidden, kShown, kShown, kShown}));
  EXPECT_EQ(s.edgeColors, (std::vector<short>{4, 4, 4, 4, 4, 4, 2, 2, 2}));
  // One filled face is enough to set the fill trait for the whole shell.
  EXPECT_EQ(s.traits.fill, kAcGiFillAlways) << "a filled face fills the shell";
  EXPECT_EQ(s.traits.marker, -1);

  // In a hide or shade command every face fills.
  gitest::RegenOptions shaded;
  // The same entity regenerated for a hide or shade command: the -4 face's fill is no longer the
  // only one shown.
  shaded.regenType = kAcGiHideOrShadeCommand;
  const auto h = gitest::regen(&t, {View::plan()}, shaded);
  EXPECT_EQ(theShell(h.world).faceVisibility, (std::vector<Adesk::UInt8>{kShown, kShown, kShown}));
}

// One banding case. low and high bound the level range and height is the band height. colours is
// the optional table, mean is the face's level, and colour is the expected face and edge colour.
struct BandCase {
  const char* name;
  double low, high, height;
  std::vector<short> colours;
  double mean;
  int colour;  // -1: hidden
};

// Expected colours follow 10 × (band + 1), where band = floor(mean / height) with low 0. For
// example, 5/2 gives band 2 and colour 30. A mean of 10 equal to high is still coloured (band 5,
// colour 60). Bands wrap after 23: 23.5 gives band 23, wrapping to 0, colour 10. A table entry
// overrides a band it covers (band 0 gives 7). Band 1 lies past a one-entry table, so it falls
// back to 20.
const BandCase kBandCases[] = {
    {"mean_5_band_2", 0, 10, 2, {}, 5, 30},
    {"mean_10_takes_band_5", 0, 10, 2, {}, 10, 60},
    {"mean_10_5_above_range", 0, 10, 2, {}, 10.5, -1},
    {"mean_below_range", 0, 10, 2, {}, -0.1, -1},
    {"band_22", 0, 30, 1, {}, 22.5, 230},
    {"band_23_wraps", 0, 30, 1, {}, 23.5, 10},
    {"table_colour", 0, 10, 2, {7}, 1, 7},
    {"beyond_table", 0, 10, 2, {7}, 3, 20},
    {"beyond_16_bits", 0, 1e6, 0.5, {}, 9e5, (1800000 % 23) * 10 + 10},
};

class TriangleBands : public TriangleTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(TriangleBands, ColourTheFaceByItsMeanLevel) {
  const BandCase& c = GetParam();
  TELKTriangle t;
  t.setColorIndex(2);
  // Banding is switched on before its range, height and table are set.
  t.setLevelBanding(1);
  t.setLevelBandingHeightRange(c.low, c.high);
  t.setLevelBandingBandHeight(c.height);
  ArrayClass<short> table;
  for (short v : c.colours) table.append(v);
  t.setLevelBandingColours(table);
  // The face's own colour 4 is replaced by the band colour, or the face is hidden.
  addLevelFace(t, c.mean, 4);
  const Primitive s = theShell(gitest::regen(&t, {View::plan()}).world);
  // Out of range, the face is hidden both as a fill and along every edge.
  if (c.colour < 0) {
    EXPECT_EQ(s.faceVisibility, (std::vector<Adesk::UInt8>{kHidden}));
    EXPECT_EQ(s.edgeVisibility, (std::vector<Adesk::UInt8>{kHidden, kHidden, kHidden}));
  } else {
    EXPECT_EQ(s.faceVisibility, (std::vector<Adesk::UInt8>{kShown}));
    EXPECT_EQ(s.faceColors, (std::vector<short>{static_cast<short>(c.colour)}));
    EXPECT_EQ(s.edgeColors, (std::vector<short>(3, static_cast<short>(c.colour))));
    EXPECT_EQ(s.traits.fill, kAcGiFillAlways);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriangleBands, ::testing::ValuesIn(kBandCases), zqtest::caseNames);

// A band height of 0 or less, or not finite, and a flat range draw the faces as with banding off.
TEST_F(TriangleTest, UnusableBandingDrawsAsBandingOff) {
  struct Unusable {
    double low, high, height;
  };
  // The cases are a band height of zero, negative or NaN, an infinite top of the range, and a flat
  // range of 5 to 5.
  for (const Unusable& u :
       {Unusable{0, 10, 0}, Unusable{0, 10, -1}, Unusable{0, 10, NAN}, Unusable{0, INFINITY, 1}, Unusable{5, 5, 1}}) {
    TELKTriangle t;
    t.setLevelBanding(1);
    t.setLevelBandingHeightRange(u.low, u.high);
    t.setLevelBandingBandHeight(u.height);
    addLevelFace(t, 5, 4);
    const Primitive s = theShell(gitest::regen(&t, {View::plan()}).world);
    // This matches the wireframe case of a colour 4 face: the face is not filled and its three
    // edges show.
    EXPECT_EQ(s.faceVisibility, (std::vector<Adesk::UInt8>{kHidden})) << u.height;
    EXPECT_EQ(s.edgeVisibility, (std::vector<Adesk::UInt8>(3, kShown))) << u.height;
  }
}

TEST_F(TriangleTest, PlanOnlyFacesDrawOnlyInPlanViewports) {
  TELKTriangle t;
  t.setColorIndex(3);
  // Level -998 marks these faces as drawn only in plan. The colour 0 face takes the entity colour
  // 3.
  addLevelFace(t, -998, 0, 0);
  addLevelFace(t, -998, 6, 1);
  const auto r = gitest::regen(&t, {View::plan(), View::iso()});
  // The world pass answers false, so each viewport gets its own draw in which the plan-only faces
  // can show.
  EXPECT_FALSE(r.worldAnswer);
  EXPECT_EQ(theShell(r.world).faceVisibility, (std::vector<Adesk::UInt8>{kHidden, kHidden}));
  ASSERT_EQ(r.viewports.size(), 2u);
  const Primitive plan = theShell(r.viewports[0]);
  EXPECT_EQ(plan.faceVisibility, (std::vector<Adesk::UInt8>{kShown, kShown}));
  EXPECT_EQ(plan.faceColors, (std::vector<short>{3, 6}));
  EXPECT_EQ(plan.traits.fill, kAcGiFillAlways);
  // The second viewport is the iso view, which hides the plan-only faces.
  EXPECT_EQ(theShell(r.viewports[1]).faceVisibility, (std::vector<Adesk::UInt8>{kHidden, kHidden}));
  // Their vertices draw at the null-level preference, not at -998.
  for (const AcGePoint3d& p : plan.points) EXPECT_GT(p.z, -998.0 + 1e-5);
}

TEST_F(TriangleTest, FlowArrowsPointDownTheSlopeOfSlopingFacesOnly) {
  TELKTriangle t;
  t.setColorIndex(5);
  t.setFlowArrows(1);
  t.setFlowArrowSize(0.5);
  // kArrowKeepsColour is filed as 257 and makes the arrow take the entity's colour 5.
  t.setFlowArrowColour(TELKTriangle::kArrowKeepsColour);
  // Rising 1 in 1 towards +x (clockwise in plan), a level face, a collinear face.
  AcGePoint3d a(0, 0, 0), b(0, 3, 0), c(3, 3, 3), d(3, 0, 3);
  t.addFace(a, b, c, 1);
  // A level face has no slope, so it gets no arrow.
  addLevelFace(t, 2, 1, 5);
  // Three collinear points make a face with no area and no arrow.
  AcGePoint3d e(0, 0, 0), f(1, 1, 1), g(2, 2, 2);
  t.addFace(e, f, g, 1);
  (void)d;
  const auto r = gitest::regen(&t, {View::plan()});
  // Only one top-level polyline is drawn: the arrow of the sloping face.
  const auto arrows = ofKind(r.world, Kind::kPolyline);
  ASSERT_EQ(arrows.size(), 1u);
  const std::vector<AcGePoint3d>& p = arrows[0].points;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(arrows[0].traits.color, 5) << "257 keeps the entity's colour";
  // The arrow starts from the face's centroid: ((0+0+3)/3, (0+3+3)/3, (0+0+3)/3) = (1, 2, 1).
  const AcGePoint3d centre(1, 2, 1);
  EXPECT_TRUE(p[1].isEqualTo(centre));
  EXPECT_TRUE(p[5].isEqualTo(centre));
  // The tip lies down the slope (towards -x, falling), 0.4 * 2 * size from the centre; the shaft's end as far
  // up it: 1.6 * size in all.
  const AcGeVector3d down = AcGeVector3d(-1, 0, -1).normal();
  EXPECT_TRUE(p[3].isEqualTo(centre + down * 0.4)) << "tip";
  EXPECT_TRUE(p[0].isEqualTo(centre - down * 0.4)) << "tail";
  // Tip and tail each lie 0.4 from the centre, which gives 0.8 = 1.6 × 0.5.
  EXPECT_NEAR(p[3].distanceTo(p[0]), 1.6 * 0.5, 1e-12);
  // Barbs 0.1 across and 0.1 back.
  EXPECT_NEAR(p[2].distanceTo(p[4]), 0.2, 1e-12);

  // An explicit arrow colour replaces the entity's colour.
  t.setFlowArrowColour(1);
  const auto coloured = ofKind(gitest::regen(&t, {View::plan()}).world, Kind::kPolyline);
  ASSERT_EQ(coloured.size(), 1u);
  EXPECT_EQ(coloured[0].traits.color, 1);
}
