/*
 * Checks the vector and point types against hand-worked numbers and the shared tolerance. It
 * covers the global AcGeContext::gTol and how defaulted arguments read it, vector arithmetic,
 * behaviour on the zero vector, signed and unsigned angles, and the parallel, codirectional and
 * perpendicular tests. It also covers perpVector, 2D angles, and point distance, rotation and
 * scaling. Case tables drive the angle and relation tests, and one test changes the global
 * tolerance and restores it before returning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CaseNames.h"
#include "ge/acge.h"

namespace {
constexpr double kPi = std::numbers::pi;

TEST(GeTol, GlobalDefaultsAndDefaultedArguments) {
  // The defaults are 1e-10 for point equality and 1e-12 for vector equality. Later point checks
  // rely on the first.
  EXPECT_DOUBLE_EQ(AcGeContext::gTol.equalPoint(), 1e-10);
  EXPECT_DOUBLE_EQ(AcGeContext::gTol.equalVector(), 1e-12);
  // A defaulted tolerance reads the global one at the time of the call.
  AcGePoint3d a(0, 0, 0), b(1e-6, 0, 0);
  EXPECT_FALSE(a.isEqualTo(b));
  AcGeTol saved = AcGeContext::gTol;
  AcGeContext::gTol.setEqualPoint(1e-5);
  EXPECT_TRUE(a.isEqualTo(b));
  // gTol is process-wide state, so it is restored here; otherwise every later comparison would run
  // under 1e-5.
  AcGeContext::gTol = saved;
  EXPECT_TRUE(a.isEqualTo(b, AcGeTol(1e-5, 1e-12)));
}

TEST(GeVector3d, ArithmeticAndProducts) {
  AcGeVector3d a(1, 2, 3), b(-2, 0.5, 4);
  EXPECT_EQ(a + b, AcGeVector3d(-1, 2.5, 7));
  EXPECT_EQ(a - b, AcGeVector3d(3, 1.5, -1));
  EXPECT_EQ(2.0 * a, AcGeVector3d(2, 4, 6));
  // The dot product is 1*-2 + 2*0.5 + 3*4 = -2 + 1 + 12 = 11.
  EXPECT_DOUBLE_EQ(a.dotProduct(b), 11.0);
  EXPECT_EQ(AcGeVector3d::kXAxis.crossProduct(AcGeVector3d::kYAxis), AcGeVector3d::kZAxis);
  EXPECT_NEAR(a.crossProduct(b).dotProduct(a), 0.0, 1e-12);
  // The squares are 9 + 16 + 144 = 169, so the length is 13.
  EXPECT_DOUBLE_EQ(AcGeVector3d(3, 4, 12).length(), 13.0);
  EXPECT_DOUBLE_EQ(AcGeVector3d(3, 4, 12).lengthSqrd(), 169.0);
  EXPECT_TRUE(AcGeVector3d(0, 0, 7).normal().isEqualTo(AcGeVector3d::kZAxis));
}

// The zero vector never yields NaN. Its normal is itself, it is neither parallel nor perpendicular
// to anything, and rotating about it as an axis changes nothing.
TEST(GeVector3d, ZeroVectorIsSafe) {
  AcGeVector3d z;
  EXPECT_TRUE(z.isZeroLength());
  EXPECT_EQ(z.normal(), z);  // no NaN
  EXPECT_FALSE(z.isParallelTo(AcGeVector3d::kXAxis));
  EXPECT_FALSE(AcGeVector3d::kXAxis.isParallelTo(z));
  EXPECT_FALSE(z.isPerpendicularTo(AcGeVector3d::kXAxis));
  AcGeVector3d v(1, 2, 3);
  EXPECT_EQ(v.rotateBy(1.0, z), AcGeVector3d(1, 2, 3));
}

struct AngleCase {
  const char* name;
  AcGeVector3d a, b, ref;
  double unsignedAngle, aroundRef;
};

class GeVector3dAngle : public testing::TestWithParam<AngleCase> {};

// Without a reference the angle lies in 0..pi. With one it runs counterclockwise about the
// reference over 0..2pi, so turning from X to -Y about +Z is 3pi/2, and reversing the reference
// does the same to X to Y.
TEST_P(GeVector3dAngle, AngleTo) {
  const AngleCase& c = GetParam();
  EXPECT_NEAR(c.a.angleTo(c.b), c.unsignedAngle, 1e-12);
  EXPECT_NEAR(c.a.angleTo(c.b, c.ref), c.aroundRef, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeVector3dAngle,
    testing::Values(AngleCase{"quarterTurn", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPi / 2, kPi / 2},
                    AngleCase{"quarterTurnBack", {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, kPi / 2, 3 * kPi / 2},
                    AngleCase{"quarterTurnReferenceDown", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, kPi / 2, 3 * kPi / 2},
                    AngleCase{"halfTurn", {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, kPi, kPi},
                    AngleCase{"sameDirection", {1, 1, 0}, {2, 2, 0}, {0, 0, 1}, 0.0, 0.0}),
    zqtest::caseNames);

struct ParallelCase {
  const char* name;
  AcGeVector3d a, b;
  bool parallel, codirectional, perpendicular;
};

class GeVector3dRelation : public testing::TestWithParam<ParallelCase> {};

TEST_P(GeVector3dRelation, ParallelCodirectionalPerpendicular) {
  const ParallelCase& c = GetParam();
  EXPECT_EQ(c.a.isParallelTo(c.b), c.parallel);
  EXPECT_EQ(c.a.isCodirectionalTo(c.b), c.codirectional);
  EXPECT_EQ(c.a.isPerpendicularTo(c.b), c.perpendicular);
}

// A sideways 1e-6 is far beyond the vector tolerance, while 1e-14 lies within 1e-12, so (1, 1e-14,
// 0) counts as parallel and codirectional. Two zero vectors are in no relation.
INSTANTIATE_TEST_SUITE_P(Cases, GeVector3dRelation,
                         testing::Values(ParallelCase{"sameDirection", {1, 0, 0}, {5, 0, 0}, true, true, false},
                                         ParallelCase{"opposite", {1, 0, 0}, {-5, 0, 0}, true, false, false},
                                         ParallelCase{"offByMicro", {1, 0, 0}, {1, 1e-6, 0}, false, false, false},
                                         ParallelCase{"withinTolerance", {1, 0, 0}, {1, 1e-14, 0}, true, true, false},
                                         ParallelCase{"perpendicular", {1, 0, 0}, {0, 0, 3}, false, false, true},
                                         ParallelCase{"zeroVectors", {0, 0, 0}, {0, 0, 0}, false, false, false}),
                         zqtest::caseNames);

TEST(GeVector3d, RotateByAndPerpVector) {
  AcGeVector3d v = AcGeVector3d::kXAxis;
  v.rotateBy(kPi / 2, AcGeVector3d::kZAxis);
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d::kYAxis, AcGeTol(1e-10, 1e-12)));
  // Arbitrary-axis rule: Z gives X, a normal far from Z uses Z x N.
  EXPECT_TRUE(AcGeVector3d::kZAxis.perpVector().isEqualTo(AcGeVector3d::kXAxis));
  // By the arbitrary-axis rule -Z gives -X, and X, far from Z, gives Z x X = Y.
  EXPECT_TRUE(AcGeVector3d(0, 0, -2).perpVector().isEqualTo(AcGeVector3d(-1, 0, 0)));
  EXPECT_TRUE(AcGeVector3d::kXAxis.perpVector().isEqualTo(AcGeVector3d::kYAxis));
  // A general normal must get a unit vector at right angles to it.
  AcGeVector3d n(0.3, -0.5, 0.8);
  EXPECT_NEAR(n.perpVector().dotProduct(n), 0.0, 1e-15);
  EXPECT_TRUE(n.perpVector().isUnitLength());
}

TEST(GeVector2d, AngleInFullTurnAndRotation) {
  struct {
    AcGeVector2d v;
    double angle;
  } cases[] = {{{1, 0}, 0.0}, {{0, 1}, kPi / 2}, {{-1, 0}, kPi}, {{0, -1}, 3 * kPi / 2}, {{1, -1e-300}, 0.0}};
  for (const auto& c : cases) {
    double a = c.v.angle();
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
    EXPECT_NEAR(a, c.angle, 1e-12) << c.v.x << "," << c.v.y;
  }
  // The 2D angleTo is counterclockwise, so turning from X to -Y is three quarters of a turn.
  EXPECT_NEAR(AcGeVector2d(1, 0).angleTo(AcGeVector2d(0, -1)), 3 * kPi / 2, 1e-12);
  AcGeVector2d r = AcGeVector2d(2, 0).rotateBy(kPi / 2);
  EXPECT_NEAR(r.x, 0.0, 1e-15);
  EXPECT_NEAR(r.y, 2.0, 1e-15);
  // perpVector turns a quarter counterclockwise: (x, y) becomes (-y, x).
  EXPECT_EQ(AcGeVector2d(2, 3).perpVector(), AcGeVector2d(-3, 2));
  EXPECT_EQ(AcGeVector2d().normal(), AcGeVector2d());
}

TEST(GePoint, DistanceEqualityAndVectors) {
  AcGePoint3d p(1, 2, 3), q(4, 6, 3);
  EXPECT_DOUBLE_EQ(p.distanceTo(q), 5.0);
  EXPECT_EQ(q - p, AcGeVector3d(3, 4, 0));
  EXPECT_EQ(p + (q - p), q);
  // The default point tolerance of 1e-10 takes in an offset of 5e-11 and refuses one of 2e-10.
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(1 + 5e-11, 2, 3)));
  EXPECT_FALSE(p.isEqualTo(AcGePoint3d(1 + 2e-10, 2, 3)));
  // Survey-sized coordinates keep their differences.
  AcGePoint3d far(1e6 + 0.25, 2e6, 100), far2(1e6, 2e6, 100);
  EXPECT_DOUBLE_EQ(far.distanceTo(far2), 0.25);
  AcGePoint2d a(1, 1), b(4, 5);
  EXPECT_DOUBLE_EQ(a.distanceTo(b), 5.0);
  EXPECT_EQ(p.convert2d(), AcGePoint2d(1, 2));
  // A half turn about the point (1,0,0) carries (2,0,0) to (0,0,0). Scaling by 3 about (1,1,1)
  // gives (1,1,1) + 3*(1,1,1) = (4,4,4).
  AcGePoint3d r = AcGePoint3d(2, 0, 0).rotateBy(kPi, AcGeVector3d::kZAxis, AcGePoint3d(1, 0, 0));
  EXPECT_TRUE(r.isEqualTo(AcGePoint3d(0, 0, 0), AcGeTol(1e-12, 1e-12)));
  EXPECT_EQ(AcGePoint3d(2, 2, 2).scaleBy(3, AcGePoint3d(1, 1, 1)), AcGePoint3d(4, 4, 4));
}
}  // namespace
