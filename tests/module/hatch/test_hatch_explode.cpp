// Exploding hatched segments into host hatches: the thresholds that choose SOLID or line families, colour,
// scale, loops, and the inputs that add nothing.
#include <memory>
#include <vector>

#include "CaseNames.h"
#include "HatchFixture.h"
#include "TELKString.h"
#include "db/AcDbHatch.h"

namespace {

struct ExplodeCase {
  const char* name;
  double spacing1, spacing2;
  double x, y;
  std::vector<bool> solid;  // one entry per hatch added: SOLID or user-defined
  Adesk::UInt16 color;
  Acad::ErrorStatus status;
};

class HatchExplode : public HatchTest, public ::testing::WithParamInterface<ExplodeCase> {};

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
    if (!c.solid[i]) EXPECT_DOUBLE_EQ(h->patternSpace(), (i == 0 ? c.spacing1 : c.spacing2) * c.x);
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

INSTANTIATE_TEST_SUITE_P(
    Styles, HatchExplode,
    ::testing::Values(ExplodeCase{"solid_0_001", 0.001, 0, 1, 3, {true}, 3, Acad::eOk},
                      ExplodeCase{"solid_keeps_one_with_spacing2", 0.001, 0.5, 1, 3, {true}, 3, Acad::eOk},
                      ExplodeCase{"lines_0_0011", 0.0011, 0, 1, 3, {false}, 3, Acad::eOk},
                      ExplodeCase{"lines_0_0005_drawn_solid", 0.0005, 0, 1, 3, {false}, 3, Acad::eOk},
                      ExplodeCase{"two_families", 1, 0.5, 1, -1, {false, false}, 5, Acad::eOk},
                      // A second family at 1e-9 would be 10^10 lines: the host hatch refuses it, and it is
                      // not added.
                      ExplodeCase{"second_family_at_1e_9_too_many_lines", 1, 1e-9, 1, -1, {false}, 5,
                                  Acad::eGeneralModelingFailure},
                      ExplodeCase{"one_family_below_1e_9", 1, 0.5e-9, 1, -1, {false}, 5, Acad::eOk},
                      ExplodeCase{"x_scales_the_spacing", 1, 0, 2.5, 0, {false}, 5, Acad::eOk},
                      ExplodeCase{"zero_x_adds_nothing", 1, 0, 0, 0, {}, 5, Acad::eInvalidInput},
                      ExplodeCase{"packed_x_is_used_raw", 1, 0, -3, 0, {}, 5, Acad::eInvalidInput}),
    zqtest::caseNames);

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

}  // namespace
