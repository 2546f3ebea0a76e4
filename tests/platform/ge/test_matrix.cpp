/*
 * Tests the 3D and 2D matrices: named transforms checked by mapping a point and mapping it back
 * through the inverse, product order, vectors ignoring translation, and classification by
 * determinant, scale and orthogonality. It also covers the inverse of a singular matrix,
 * coordinate-system alignment and scale extraction. The table-driven tests take rows of
 * TransformCase and ClassifyCase, and points are compared within kTight through expectPoint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CaseNames.h"
#include "ge/acge.h"

namespace {
constexpr double kPi = std::numbers::pi;
const AcGeTol kTight(1e-9, 1e-9);

void expectPoint(const AcGePoint3d& got, const AcGePoint3d& want) {
  EXPECT_TRUE(got.isEqualTo(want, kTight)) << got.x << "," << got.y << "," << got.z;
}

struct TransformCase {
  const char* name;
  AcGeMatrix3d m;
  AcGePoint3d in, out;
};

class GeMatrix3dTransform : public testing::TestWithParam<TransformCase> {};

TEST_P(GeMatrix3dTransform, MapsPointAndInverseMapsBack) {
  const TransformCase& c = GetParam();
  AcGePoint3d p = c.in;
  // transformBy changes p and returns it, so the second call starts from c.out and must come back
  // to c.in.
  expectPoint(p.transformBy(c.m), c.out);
  expectPoint(p.transformBy(c.m.inverse()), c.in);
  EXPECT_TRUE((c.m * c.m.inverse()).isEqualTo(AcGeMatrix3d::kIdentity, kTight));
}

// Worked rows: (2, 1, 5) is (1, 0) from the centre (1, 1), which a quarter turn makes (0, 1),
// giving (1, 2, 5). Scaling by 2 about (1, 1, 1) doubles the offset (1, 2, 0), giving (3, 5, 1).
// In coordSystem, an x of 1 runs along the new x axis, Y, from (10, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, GeMatrix3dTransform,
    testing::Values(
        TransformCase{"translation", AcGeMatrix3d::translation({1, -2, 3}), {1, 1, 1}, {2, -1, 4}},
        TransformCase{"rotationAboutCentre",
                      AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, {1, 1, 0}),
                      {2, 1, 5},
                      {1, 2, 5}},
        TransformCase{"rotationAboutX", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis), {0, 1, 0}, {0, 0, 1}},
        TransformCase{"scalingAboutCentre", AcGeMatrix3d::scaling(2, {1, 1, 1}), {2, 3, 1}, {3, 5, 1}},
        TransformCase{"mirrorInPlane",
                      AcGeMatrix3d::mirroring(AcGePlane({1, 0, 0}, AcGeVector3d::kXAxis)),
                      {3, 2, 1},
                      {-1, 2, 1}},
        TransformCase{"mirrorInPoint", AcGeMatrix3d::mirroring(AcGePoint3d(1, 1, 1)), {2, 3, 4}, {0, -1, -2}},
        TransformCase{"coordSystem",
                      AcGeMatrix3d().setCoordSystem({10, 0, 0}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                                                    AcGeVector3d::kZAxis),
                      {1, 0, 0},
                      {10, 1, 0}}),
    zqtest::caseNames);

TEST(GeMatrix3d, ProductAppliesRightFactorFirst) {
  AcGeMatrix3d t = AcGeMatrix3d::translation({1, 0, 0});
  AcGeMatrix3d r = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
  AcGePoint3d p(1, 0, 0);
  // t * r turns (1, 0, 0) into (0, 1, 0) and then moves it to (1, 1, 0); r * t moves it to (2, 0,
  // 0) and then turns it to (0, 2, 0).
  expectPoint(AcGePoint3d(p).transformBy(t * r), {1, 1, 0});  // rotate, then move
  expectPoint(AcGePoint3d(p).transformBy(r * t), {0, 2, 0});  // move, then rotate
  AcGeMatrix3d m = r;
  m.preMultiplyBy(t);
  EXPECT_TRUE(m.isEqualTo(t * r));
  m = r;
  m.postMultiplyBy(t);
  EXPECT_TRUE(m.isEqualTo(r * t));
}

TEST(GeMatrix3d, VectorsIgnoreTranslation) {
  AcGeVector3d v(1, 2, 3);
  EXPECT_EQ(v.transformBy(AcGeMatrix3d::translation({5, 5, 5})), AcGeVector3d(1, 2, 3));
  AcGeVector3d w = AcGeVector3d::kXAxis;
  EXPECT_TRUE(
      w.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)).isEqualTo(AcGeVector3d::kYAxis, kTight));
}

struct ClassifyCase {
  const char* name;
  AcGeMatrix3d m;
  double det, scale;
  bool uniScaledOrtho, scaledOrtho;
};

// The one off-diagonal entry leaves a triangular matrix with a unit diagonal, so det stays 1 while
// the axes are no longer at right angles.
AcGeMatrix3d shear() {
  AcGeMatrix3d m;
  m.entry[0][1] = 0.5;
  return m;
}
// Doubling only x keeps the axes at right angles but scales them unequally, hence scaled-ortho
// without being uniformly so.
AcGeMatrix3d stretch() {
  AcGeMatrix3d m;
  m.entry[0][0] = 2.0;
  return m;
}

class GeMatrix3dClassify : public testing::TestWithParam<ClassifyCase> {};

TEST_P(GeMatrix3dClassify, DetScaleOrtho) {
  const ClassifyCase& c = GetParam();
  EXPECT_NEAR(c.m.det(), c.det, 1e-12);
  EXPECT_NEAR(c.m.scale(), c.scale, 1e-12);
  EXPECT_EQ(c.m.isUniScaledOrtho(), c.uniScaledOrtho);
  EXPECT_EQ(c.m.isScaledOrtho(), c.scaledOrtho);
}

// Scaling by 3 gives det 27, three factors of 3; the mirror flips one axis, so det is -1 with
// scale 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeMatrix3dClassify,
    testing::Values(ClassifyCase{"identity", AcGeMatrix3d::kIdentity, 1, 1, true, true},
                    ClassifyCase{"rotation", AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3)), 1, 1, true, true},
                    ClassifyCase{"scaling", AcGeMatrix3d::scaling(3, {1, 2, 3}), 27, 3, true, true},
                    ClassifyCase{"mirror", AcGeMatrix3d::mirroring(AcGePlane::kYZPlane), -1, 1, true, true},
                    ClassifyCase{"shear", shear(), 1, std::sqrt(1.25), false, false},
                    ClassifyCase{"stretch", stretch(), 2, 2, false, true}),
    zqtest::caseNames);

TEST(GeMatrix3d, RotationScaleIsExactlyOne) {
  // Callers classify transforms by scale() == 1 exactly.
  for (double a : {0.0, kPi / 2, kPi, 3 * kPi / 2})
    EXPECT_EQ(AcGeMatrix3d::rotation(a, AcGeVector3d::kZAxis).scale(), 1.0);
}

TEST(GeMatrix3d, SingularInvertsToItself) {
  // Scaling by 0 collapses every point, so there is no inverse; inverse() hands back the same zero
  // matrix with finite entries.
  AcGeMatrix3d z = AcGeMatrix3d::scaling(0.0);
  EXPECT_TRUE(z.isSingular());
  AcGeMatrix3d inv = z.inverse();
  EXPECT_TRUE(inv.isEqualTo(z));
  for (auto& row : inv.entry)
    for (double e : row) EXPECT_TRUE(std::isfinite(e));
}

TEST(GeMatrix3d, AlignAndPlaneSystems) {
  AcGeMatrix3d a =
      AcGeMatrix3d::alignCoordSys({1, 1, 1}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                  {0, 0, 0}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
  // (2, 1, 1) is one unit along x from the first origin (1, 1, 1); in the second system that x
  // runs along Y from the origin, giving (0, 1, 0).
  expectPoint(AcGePoint3d(2, 1, 1).transformBy(a), {0, 1, 0});
  // planeToWorld of Z is the identity; worldToPlane is its inverse for any normal.
  EXPECT_TRUE(AcGeMatrix3d::planeToWorld(AcGeVector3d::kZAxis).isEqualTo(AcGeMatrix3d::kIdentity));
  AcGeVector3d n(1, -2, 0.5);
  AcGeMatrix3d pw = AcGeMatrix3d::planeToWorld(n), wp = AcGeMatrix3d::worldToPlane(n);
  EXPECT_TRUE((pw * wp).isEqualTo(AcGeMatrix3d::kIdentity, kTight));
  EXPECT_TRUE(AcGeVector3d(AcGeVector3d::kZAxis).transformBy(pw).isEqualTo(n.normal(), kTight));
  EXPECT_TRUE(pw.isUniScaledOrtho());
}

TEST(GeMatrix2d, TranslationTimesScaling) {
  // The right factor acts first: (1, 1) is doubled to (2, 2) and then moved by (10, 20) to (12,
  // 22).
  AcGeMatrix2d m = AcGeMatrix2d::translation({10, 20}) * AcGeMatrix2d::scaling(2);
  AcGePoint2d p(1, 1);
  EXPECT_EQ(p.transformBy(m), AcGePoint2d(12, 22));
  EXPECT_EQ(AcGePoint2d(12, 22).transformBy(m.inverse()), AcGePoint2d(1, 1));
  AcGePoint2d q(2, 1);
  // (2, 1) is (1, 0) from the centre (1, 1); a quarter turn makes it (0, 1), so the result is (1,
  // 2).
  q.transformBy(AcGeMatrix2d::rotation(kPi / 2, {1, 1}));
  EXPECT_TRUE(q.isEqualTo({1, 2}, AcGeTol(1e-12, 1e-12)));
  EXPECT_EQ(AcGeVector2d(1, 0).transformBy(AcGeMatrix2d::translation({5, 5})), AcGeVector2d(1, 0));
}

TEST(GeScale, ExtractScaleTakesColumnLengths) {
  // The rotation keeps column lengths, so the stretch's 2 on x survives as sx.
  AcGeMatrix3d m = AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis) * stretch();
  AcGeScale3d s;
  s.extractScale(m);
  EXPECT_NEAR(s.sx, 2.0, 1e-12);
  EXPECT_NEAR(s.sy, 1.0, 1e-12);
  EXPECT_NEAR(s.sz, 1.0, 1e-12);
  AcGeScale2d s2;
  s2.extractScale(AcGeMatrix2d::scaling(4));
  EXPECT_EQ(s2, AcGeScale2d(4, 4));
  EXPECT_EQ(AcGeScale3d(2) * AcGeScale3d(1, 2, 3), AcGeScale3d(2, 4, 6));
}
}  // namespace
