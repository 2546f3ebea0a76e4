/*
 * Tests queries on the linear entities, three-point circular arcs, planes, composite curves and 3D
 * polylines: intersection, closest points, parameters, derivatives, planarity and periodicity.
 * Linear pairs come from the MeetCase table, and each pair is built through make and intersected
 * in both orders. The other tests build their curves inline and check results exactly or within
 * kTight. spans turns a point list into a composite curve of line segments for the periodic and
 * planar table, where each segment spans one unit of parameter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "CaseNames.h"
#include "ge/acge.h"

namespace {
constexpr double kPi = std::numbers::pi;
const AcGeTol kTight(1e-9, 1e-9);

enum class Kind { kLine, kRay, kSegment };

// The first point is the start of a ray or segment; any kind other than line or ray becomes a
// segment.
std::unique_ptr<AcGeLinearEnt3d> make(Kind kind, AcGePoint3d a, AcGePoint3d b) {
  switch (kind) {
    case Kind::kLine: return std::make_unique<AcGeLine3d>(a, b);
    case Kind::kRay: return std::make_unique<AcGeRay3d>(a, b);
    default: return std::make_unique<AcGeLineSeg3d>(a, b);
  }
}

struct MeetCase {
  const char* name;
  Kind kindA;
  AcGePoint3d a1, a2;
  Kind kindB;
  AcGePoint3d b1, b2;
  bool meets;
  AcGePoint3d at;
};

class LinearIntersect : public testing::TestWithParam<MeetCase> {};

TEST_P(LinearIntersect, OnePointOrNone) {
  const MeetCase& c = GetParam();
  auto a = make(c.kindA, c.a1, c.a2), b = make(c.kindB, c.b1, c.b2);
  // Each pair is intersected both ways round, so the answer must not depend on which entity is
  // asked.
  for (bool swap : {false, true}) {
    // No row expects (-1, -1, -1), so this seed shows whether a miss wrote to p.
    AcGePoint3d p(-1, -1, -1);
    bool met = swap ? b->intersectWith(*a, p) : a->intersectWith(*b, p);
    ASSERT_EQ(met, c.meets) << (swap ? "swapped" : "");
    if (c.meets) {
      EXPECT_TRUE(p.isEqualTo(c.at, kTight));
    } else {
      EXPECT_EQ(p, AcGePoint3d(-1, -1, -1));  // untouched when they do not meet
    }
  }
}

// Coincident lines share more than one point and so count as not meeting. The survey row checks
// precision near 1e6: the diagonals of a 3 by 4 box cross at its middle, offset (1.5, 2). In
// rayBehind, the line at x = -5 lies behind the ray's start.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearIntersect,
    testing::Values(
        MeetCase{
            "crossingLines", Kind::kLine, {0, 0, 0}, {1, 1, 0}, Kind::kLine, {0, 2, 0}, {1, 1, 0}, true, {1, 1, 0}},
        MeetCase{"linesMeetOutsideTheirPoints",
                 Kind::kLine,
                 {0, 0, 0},
                 {1, 0, 0},
                 Kind::kLine,
                 {10, 5, 0},
                 {10, 6, 0},
                 true,
                 {10, 0, 0}},
        MeetCase{"parallel", Kind::kLine, {0, 0, 0}, {1, 0, 0}, Kind::kLine, {0, 1, 0}, {5, 1, 0}, false, {}},
        MeetCase{"coincident", Kind::kLine, {0, 0, 0}, {1, 0, 0}, Kind::kLine, {2, 0, 0}, {5, 0, 0}, false, {}},
        MeetCase{"skew", Kind::kLine, {0, 0, 0}, {1, 0, 0}, Kind::kLine, {0, 0, 1}, {0, 1, 1}, false, {}},
        MeetCase{"segmentsCross",
                 Kind::kSegment,
                 {0, 0, 0},
                 {2, 2, 0},
                 Kind::kSegment,
                 {0, 2, 0},
                 {2, 0, 0},
                 true,
                 {1, 1, 0}},
        MeetCase{"segmentFallsShort",
                 Kind::kSegment,
                 {0, 0, 0},
                 {0.5, 0.5, 0},
                 Kind::kSegment,
                 {0, 2, 0},
                 {2, 0, 0},
                 false,
                 {}},
        MeetCase{"segmentsTouchAtEnds",
                 Kind::kSegment,
                 {0, 0, 0},
                 {1, 0, 0},
                 Kind::kSegment,
                 {1, 0, 0},
                 {1, 3, 0},
                 true,
                 {1, 0, 0}},
        MeetCase{"rayAhead", Kind::kRay, {0, 0, 0}, {1, 0, 0}, Kind::kLine, {5, -1, 0}, {5, 1, 0}, true, {5, 0, 0}},
        MeetCase{"rayBehind", Kind::kRay, {0, 0, 0}, {1, 0, 0}, Kind::kLine, {-5, -1, 0}, {-5, 1, 0}, false, {}},
        MeetCase{"survey",
                 Kind::kLine,
                 {1e6, 2e6, 10},
                 {1e6 + 3, 2e6 + 4, 10},
                 Kind::kLine,
                 {1e6 + 3, 2e6, 10},
                 {1e6, 2e6 + 4, 10},
                 true,
                 {1e6 + 1.5, 2e6 + 2, 10}}),
    zqtest::caseNames);

// Rotating (0, 1, 0) by a + pi/2 about z gives (-cos a, -sin a), the inward radius at pa, so both
// lines run through the centre.
TEST(LinearEnt, ArcCentreFromTwoNormals) {
  // Lines through two points of a circle along (0, 1, 0) turned by angle + pi/2 meet at its centre.
  AcGePoint3d centre(100, 200, 0);
  double r = 50, a = 0.4, b = 1.3;
  AcGePoint3d pa = centre + AcGeVector3d(std::cos(a), std::sin(a), 0) * r;
  AcGePoint3d pb = centre + AcGeVector3d(std::cos(b), std::sin(b), 0) * r;
  AcGeVector3d da = AcGeVector3d::kYAxis, db = AcGeVector3d::kYAxis;
  da.rotateBy(a + kPi / 2, AcGeVector3d::kZAxis);
  db.rotateBy(b + kPi / 2, AcGeVector3d::kZAxis);
  AcGePoint3d got;
  ASSERT_TRUE(AcGeLine3d(pa, da).intersectWith(AcGeLine3d(pb, db), got));
  EXPECT_TRUE(got.isEqualTo(centre, AcGeTol(1e-8, 1e-12)));
}

TEST(LinearEnt, ClosestPointsParamsAndDerivatives) {
  AcGeLineSeg3d seg({0, 0, 0}, {10, 0, 0});
  // A segment clamps the foot of the perpendicular to its ends, so x = -4 gives the start and x =
  // 14 the end, while the unbounded line keeps (14, 0, 0) and the ray clamps only behind its
  // start.
  EXPECT_EQ(seg.closestPointTo({4, 3, 0}), AcGePoint3d(4, 0, 0));
  EXPECT_EQ(seg.closestPointTo({-4, 3, 0}), AcGePoint3d(0, 0, 0));
  EXPECT_EQ(seg.closestPointTo({14, 3, 0}), AcGePoint3d(10, 0, 0));
  EXPECT_EQ(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)).closestPointTo({14, 3, 0}), AcGePoint3d(14, 0, 0));
  EXPECT_EQ(AcGeRay3d(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)).closestPointTo({-4, 3, 0}), AcGePoint3d(0, 0, 0));
  // paramOf projects first: (2.5, 7, 0) lands at x = 2.5 on a span of 10, giving 0.25, with 0 at
  // the start and 1 at the end.
  EXPECT_DOUBLE_EQ(seg.paramOf({2.5, 7, 0}), 0.25);
  EXPECT_TRUE(seg.isOn({10, 0, 0}));
  // An offset of 5e-11 is within the default tolerance and 1e-6 is not; 10.001 lies past the end.
  EXPECT_TRUE(seg.isOn({5, 5e-11, 0}));
  EXPECT_FALSE(seg.isOn({5, 1e-6, 0}));
  EXPECT_FALSE(seg.isOn({10.001, 0, 0}));
  AcGeVector3dArray d;
  // Asking for two derivatives fills d with the first, end minus start, and the second, which is
  // zero for a straight span.
  AcGePoint3d p = seg.evalPoint(0.5, 2, d);
  EXPECT_EQ(p, AcGePoint3d(5, 0, 0));
  ASSERT_EQ(d.length(), 2);
  EXPECT_EQ(d[0], AcGeVector3d(10, 0, 0));  // the span vector, not normalised
  EXPECT_EQ(d[1], AcGeVector3d::kIdentity);
  EXPECT_TRUE(seg.direction().isEqualTo(AcGeVector3d::kXAxis));
  // Seen from above, the point of a sloping segment that lies under (3, 1, 50).
  AcGeLineSeg3d slope({0, 0, 0}, {10, 0, 10});
  // From above, the segment is the x axis, so the plan point (3, 1) falls at x = 3, where the
  // slope has z = 3.
  EXPECT_TRUE(slope.projClosestPointTo({3, 1, 50}, AcGeVector3d::kZAxis).isEqualTo({3, 0, 3}, kTight));
  // Seen end-on, every point of it looks the same.
  EXPECT_EQ(AcGeLineSeg3d({0, 0, 0}, {0, 0, 5}).projClosestPointTo({1, 1, 1}, AcGeVector3d::kZAxis),
            AcGePoint3d(0, 0, 0));
  // A zero-length segment is its one point.
  AcGeLineSeg3d dot({2, 2, 2}, {2, 2, 2});
  EXPECT_EQ(dot.closestPointTo({9, 9, 9}), AcGePoint3d(2, 2, 2));
  // Colinearity ignores the kind and extent of either entity.
  EXPECT_TRUE(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)).isColinearTo(AcGeLineSeg3d({5, 0, 0}, {7, 0, 0})));
  AcGeLineSeg3d moved = seg;
  moved.transformBy(AcGeMatrix3d::translation({0, 0, 5}));
  EXPECT_EQ(moved.endPoint(), AcGePoint3d(10, 0, 5));
}

TEST(GePlane, CrossingByLinearEntities) {
  // The plane of a sloping triangle, crossed by a tall vertical segment under a plan point.
  AcGePoint3d a(0, 0, 10), b(10, 0, 20), c(0, 10, 30);
  // The three points fit z = 10 + x + 2y, so under (2, 3) the plane is at z = 18.
  AcGePlane plane;
  AcGeCircArc3d(a, b, c).getPlane(plane);
  AcGePoint3d p;
  ASSERT_TRUE(plane.intersectWith(AcGeLineSeg3d({2, 3, -9999999}, {2, 3, 9999999}), p));
  EXPECT_TRUE(p.isEqualTo({2, 3, 10 + 2 + 6}, AcGeTol(1e-6, 1e-12)));
  EXPECT_FALSE(plane.intersectWith(AcGeLineSeg3d({2, 3, 100}, {2, 3, 200}), p));  // ends before the plane
  EXPECT_TRUE(plane.intersectWith(AcGeLine3d(AcGePoint3d(2, 3, 100), AcGePoint3d(2, 3, 200)), p));
  EXPECT_FALSE(plane.intersectWith(AcGeRay3d(AcGePoint3d(2, 3, 100), AcGeVector3d(0, 0, 1)), p));
  // A line parallel to the plane at z = 1 misses it, and so does a zero-length segment at that
  // height.
  EXPECT_FALSE(AcGePlane::kXYPlane.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 1), AcGeVector3d(1, 1, 0)), p));
  EXPECT_FALSE(AcGePlane::kXYPlane.intersectWith(AcGeLineSeg3d({1, 1, 1}, {1, 1, 1}), p));
}

TEST(CircArc3d, ThroughThreePoints) {
  // The points run counterclockwise seen from +z over half a circle of radius 5 about (0, 0, 2),
  // hence the normal +z and the end angle pi.
  AcGeCircArc3d arc(AcGePoint3d(5, 0, 2), AcGePoint3d(0, 5, 2), AcGePoint3d(-5, 0, 2));
  EXPECT_TRUE(arc.center().isEqualTo({0, 0, 2}, kTight));
  EXPECT_NEAR(arc.radius(), 5.0, 1e-12);
  EXPECT_TRUE(arc.normal().isEqualTo(AcGeVector3d::kZAxis, kTight));
  EXPECT_NEAR(arc.endAng(), kPi, 1e-12);
  EXPECT_TRUE(arc.endPoint().isEqualTo({-5, 0, 2}, kTight));
  AcGePlane plane;
  arc.getPlane(plane);
  EXPECT_TRUE(plane.isOn({17, -3, 2}));
  EXPECT_TRUE(arc.isOn({0, 5, 2}, kTight));
  EXPECT_FALSE(arc.isOn({0, -5, 2}, kTight));  // on the circle, not on the arc
  // Clockwise seen from +z: the normal points down.
  AcGeCircArc3d cw(AcGePoint3d(-5, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(5, 0, 0));
  EXPECT_TRUE(cw.normal().isEqualTo(-AcGeVector3d::kZAxis, kTight));
  // A tilted arc lies in the plane of its points.
  AcGePoint3d p1(1, 0, 0), p2(0, 1, 1), p3(-1, 0, 2);
  AcGeCircArc3d tilted(p1, p2, p3);
  tilted.getPlane(plane);
  for (const auto& p : {p1, p2, p3}) EXPECT_TRUE(plane.isOn(p, kTight));
  // Collinear points: zero radius, a plane that still holds them, no NaN.
  AcGeCircArc3d flat(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2));
  EXPECT_EQ(flat.radius(), 0.0);
  flat.getPlane(plane);
  EXPECT_TRUE(plane.isOn({2, 2, 2}, kTight));
  EXPECT_TRUE(plane.normal().isUnitLength());
}

AcGeCompositeCurve3d spans(std::initializer_list<AcGePoint3d> pts) {
  std::vector<AcGePoint3d> v(pts);
  std::vector<AcGeLineSeg3d> segs;
  // n points give n - 1 segments; the test k + 1 < size leaves an empty or one-point list with no
  // segments and no unsigned underflow.
  for (size_t k = 0; k + 1 < v.size(); ++k) segs.emplace_back(v[k], v[k + 1]);
  AcGeVoidPointerArray list;
  // Addresses are taken only after segs is complete, so no later emplace_back can move a segment
  // whose pointer is already in list.
  for (auto& s : segs) list.append(&s);
  return AcGeCompositeCurve3d(list);  // copies the segments
}

TEST(CompositeCurve3d, PeriodicAndPlanar) {
  struct {
    const char* name;
    AcGeCompositeCurve3d curve;
    bool periodic;
    double period;
    bool planar;
  } cases[] = {
      {"closedSquare", spans({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), true, 4.0, true},
      {"openSquare", spans({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), false, 0.0, true},
      {"twisted", spans({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}), false, 0.0, false},
      {"straight", spans({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}), false, 0.0, true},
      {"tiltedClosed", spans({{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 0, 0}}), true, 3.0, true},
      {"survey", spans({{1e6, 1e6, 50}, {1e6 + 10, 1e6, 50}, {1e6 + 10, 1e6 + 10, 50}}), false, 0.0, true},
  };
  // A closed square's period is 4 and the three-segment tilted loop's is 3, one unit per segment;
  // the collinear points of straight still count as planar.
  for (auto& c : cases) {
    double period = -1;
    EXPECT_EQ(c.curve.isPeriodic(period), c.periodic) << c.name;
    if (c.periodic) {
      EXPECT_DOUBLE_EQ(period, c.period) << c.name;
    }
    AcGePlane plane;
    EXPECT_EQ(c.curve.isPlanar(plane), c.planar) << c.name;
    if (c.planar) {
      // Only each segment's start point is checked against the plane, so the last end of an open
      // curve is not.
      for (int i = 0; i < c.curve.numCurves(); ++i) {
        AcGePoint3d s;
        ASSERT_TRUE(c.curve.curveAt(i)->hasStartPoint(s));
        EXPECT_TRUE(plane.isOn(s, AcGeTol(1e-7, 1e-12))) << c.name;
      }
    }
  }
  AcGeCompositeCurve3d square = spans({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  EXPECT_EQ(square.evalPoint(1.5), AcGePoint3d(2, 1, 0));
  // The expected 1.5 is the middle of the second segment, beside (3, 1, 0), which is off the
  // curve.
  EXPECT_DOUBLE_EQ(square.paramOf({3, 1, 0}), 1.5);
  AcGeCompositeCurve3d copy = square;
  copy.transformBy(AcGeMatrix3d::translation({0, 0, 1}));
  EXPECT_EQ(square.evalPoint(0), AcGePoint3d(0, 0, 0));  // the copy owns its own curves
  EXPECT_EQ(copy.evalPoint(0), AcGePoint3d(0, 0, 1));
}

TEST(Polyline3d, IsOnAndParams) {
  AcGePoint3dArray pts;
  for (auto p : {AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 5)}) pts.append(p);
  // Parameters count vertices: 0 at the first, 1 at the second, 2 at the last.
  AcGePolyline3d poly(pts);
  EXPECT_TRUE(poly.isOn({5, 0, 0}));
  EXPECT_TRUE(poly.isOn({10, 5, 2.5}));
  EXPECT_FALSE(poly.isOn({5, 5, 0}));
  EXPECT_FALSE(poly.isOn({5, 0, 0.01}));
  EXPECT_EQ(poly.evalPoint(1.5), AcGePoint3d(10, 5, 2.5));
  // From (10, 0, 0) at parameter 1, the last span adds (0, 10, 5) per unit, so 3 gives (10, 20,
  // 10).
  EXPECT_EQ(poly.evalPoint(3.0), AcGePoint3d(10, 20, 10));  // past the end: along the last span
  EXPECT_DOUBLE_EQ(poly.paramOf({12, 5, 2.5}), 1.5);
  EXPECT_FALSE(AcGePolyline3d().isOn({0, 0, 0}));
}
}  // namespace
