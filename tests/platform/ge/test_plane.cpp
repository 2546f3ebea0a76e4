/*
 * Checks AcGePlane against values worked by hand. It builds planes from a normal, from three
 * points and from coefficients, and reads back their frames. It measures distances and
 * projections, converts a point to plane coordinates and back, and mirrors a point. It intersects
 * two planes and transforms one by a matrix product. Results that pass through division or
 * trigonometry are compared with kTight, and the rest exactly.
 */
#include <gtest/gtest.h>

#include "ge/acge.h"

namespace {
// A tolerance of 1e-9 for both points and vectors, used where a result comes through trig or
// division and cannot be compared exactly.
const AcGeTol kTight(1e-9, 1e-9);

TEST(GePlane, FramesFromNormalAndPoints) {
  AcGePlane xy = AcGePlane::kXYPlane;
  EXPECT_TRUE(xy.normal().isEqualTo(AcGeVector3d::kZAxis));
  // The normal (0,0,5) is not of unit length, yet it gives the plain X/Y frame, and the origin
  // stays at the point passed in.
  AcGePlane byNormal({1, 2, 3}, AcGeVector3d(0, 0, 5));
  AcGePoint3d o;
  AcGeVector3d u, v;
  byNormal.getCoordSystem(o, u, v);
  EXPECT_EQ(o, AcGePoint3d(1, 2, 3));
  EXPECT_TRUE(u.isEqualTo(AcGeVector3d::kXAxis));
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d::kYAxis));
  // Three points: origin in the middle, u towards the first, normal u x v.
  AcGePlane three(AcGePoint3d(1, 0, 5), AcGePoint3d(0, 0, 5), AcGePoint3d(0, 3, 5));
  EXPECT_TRUE(three.normal().isEqualTo(AcGeVector3d::kZAxis));
  EXPECT_EQ(three.pointOnPlane(), AcGePoint3d(0, 0, 5));
  // Degenerate input leaves a usable plane, never NaN.
  AcGePlane collinear(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
  EXPECT_TRUE(collinear.normal().isUnitLength());
  AcGePlane zeroNormal({0, 0, 0}, AcGeVector3d());
  EXPECT_TRUE(zeroNormal.normal().isUnitLength());
  double a, b, c, d;
  // The coefficients 2x - 4 = 0 are divided by the normal's length 2, giving x - 2 = 0, so a is 1
  // and d is -2.
  AcGePlane(2.0, 0.0, 0.0, -4.0).getCoefficients(a, b, c, d);
  EXPECT_NEAR(a, 1.0, 1e-15);
  EXPECT_NEAR(d, -2.0, 1e-15);
}

TEST(GePlane, DistancesProjectionsAndConversion) {
  AcGePlane p({0, 0, 1}, AcGeVector3d::kZAxis);
  AcGePoint3d q(3, 4, 6);
  // The plane z = 1 with normal +Z puts q, at z = 6, 5 above it, and its foot at (3,4,1).
  EXPECT_DOUBLE_EQ(p.signedDistanceTo(q), 5.0);
  EXPECT_EQ(p.closestPointTo(q), AcGePoint3d(3, 4, 1));
  EXPECT_EQ(q.orthoProject(p), AcGePoint3d(3, 4, 1));
  // Along (1,0,1), dropping 5 in z also moves x back by 5, giving (-2,4,1).
  EXPECT_TRUE(q.project(p, AcGeVector3d(1, 0, 1)).isEqualTo({-2, 4, 1}, kTight));
  // A direction lying in the plane never reaches it, so project returns q unchanged.
  EXPECT_EQ(q.project(p, AcGeVector3d::kXAxis), q);  // direction in the plane: unchanged
  EXPECT_TRUE(p.isOn({7, 7, 1}));
  EXPECT_FALSE(p.isOn({7, 7, 1.001}));
  AcGePlane tilted({1, 1, 1}, AcGeVector3d(1, 1, 1));
  AcGePoint3d s(2, -1, 4);
  // A round trip: the plane coordinates rebuild the foot of s, and adding the normal times the
  // signed distance must recover s itself.
  AcGePoint2d uv = s.convert2d(tilted);
  AcGePoint3d back = AcGePoint3d(tilted, uv) + tilted.normal() * tilted.signedDistanceTo(s);
  EXPECT_TRUE(back.isEqualTo(s, kTight));
  AcGePoint3d m = s;
  m.mirror(tilted);
  // Mirroring through the plane keeps the distance and flips its sign.
  EXPECT_NEAR(tilted.signedDistanceTo(m), -tilted.signedDistanceTo(s), 1e-12);
}

TEST(GePlane, IntersectionAndTransform) {
  AcGePoint3d on;
  AcGeVector3d dir;
  // The planes z = 2 and x = 3 meet along a line parallel to Y through (3,0,2).
  ASSERT_TRUE(
      AcGePlane({0, 0, 2}, AcGeVector3d::kZAxis).intersectWith(AcGePlane({3, 0, 0}, AcGeVector3d::kXAxis), on, dir));
  EXPECT_TRUE(on.isEqualTo({3, 0, 2}, kTight));
  EXPECT_TRUE(dir.isParallelTo(AcGeVector3d::kYAxis));
  // Parallel planes have no line in common, so the call returns false.
  EXPECT_FALSE(AcGePlane::kXYPlane.intersectWith(AcGePlane({0, 0, 1}, AcGeVector3d::kZAxis), on, dir));
  AcGePlane p = AcGePlane::kXYPlane;
  // The checks show the rotation applies first. It turns the normal Z into (0, -sin 1, cos 1) and
  // leaves the origin at the origin, and the translation then lifts that origin to z = 4.
  p.transformBy(AcGeMatrix3d::translation({0, 0, 4}) * AcGeMatrix3d::rotation(1.0, AcGeVector3d::kXAxis));
  EXPECT_NEAR(p.pointOnPlane().z, 4.0, 1e-12);
  EXPECT_TRUE(p.normal().isEqualTo(AcGeVector3d(0, -std::sin(1.0), std::cos(1.0)), kTight));
}
}  // namespace
