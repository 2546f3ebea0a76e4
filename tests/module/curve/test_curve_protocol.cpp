// The string's curve protocol on segment 0's view points.
#include <cmath>
#include <functional>

#include "CaseNames.h"
#include "CurveFixture.h"
#include "db/AcDbSpline.h"
#include "ed/TrimCommands.h"

namespace {
using zqtest::CurveTest;
using zqtest::expectPoint;
using zqtest::makeString;

// The square (0,0)-(10,0)-(10,10)-(0,10), open.
std::unique_ptr<TELKString> square() { return makeString({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}); }

// One query of the square: its status and, on eOk, the value (a number or a point).
struct SquareCase {
  const char* name;
  // Fills either the number or the point argument and returns the status. The argument it does not
  // use is left untouched.
  std::function<Acad::ErrorStatus(const TELKString&, double&, AcGePoint3d&)> query;
  Acad::ErrorStatus status;
  double value;
  AcGePoint3d point;
  // Chooses whether value or point is compared when the status is eOk.
  bool isPoint;
};
// Adapts a number query to the shared signature by ignoring the point argument.
SquareCase number(const char* name, std::function<Acad::ErrorStatus(const TELKString&, double&)> q,
                  Acad::ErrorStatus status, double value = 0.0) {
  return {name, [q](const TELKString& s, double& v, AcGePoint3d&) { return q(s, v); }, status, value, {}, false};
}
// Adapts a point query to the shared signature by ignoring the number argument.
SquareCase point(const char* name, std::function<Acad::ErrorStatus(const TELKString&, AcGePoint3d&)> q,
                 Acad::ErrorStatus status, AcGePoint3d value = {}) {
  return {name, [q](const TELKString& s, double&, AcGePoint3d& p) { return q(s, p); }, status, 0.0, value, true};
}
// k3 abbreviates eInvalidInput to keep the table rows short.
constexpr Acad::ErrorStatus kOk = Acad::eOk, k3 = Acad::eInvalidInput;

// Each of the square's three spans is 10 long, so the total is 30 and parameter n lies at distance
// 10n. For example, parameter 2.5 is halfway along the span from (10,10) to (0,10): point (5,10),
// distance 25.
const SquareCase kSquareCases[] = {
    number(
        "end parameter", [](const TELKString& s, double& v) { return s.getEndParam(v); }, kOk, 3.0),
    point("point at 2.5", [](const TELKString& s, AcGePoint3d& p) { return s.getPointAtParam(2.5, p); }, kOk,
          {5, 10, 0}),
    point("point at the end parameter", [](const TELKString& s, AcGePoint3d& p) { return s.getPointAtParam(3, p); },
          kOk, {0, 10, 0}),
    point(
        "point at 3.5", [](const TELKString& s, AcGePoint3d& p) { return s.getPointAtParam(3.5, p); }, k3),
    point(
        "point at -0.5", [](const TELKString& s, AcGePoint3d& p) { return s.getPointAtParam(-0.5, p); }, k3),
    number(
        "distance at 2.5", [](const TELKString& s, double& v) { return s.getDistAtParam(2.5, v); }, kOk, 25.0),
    number(
        "distance at 3", [](const TELKString& s, double& v) { return s.getDistAtParam(3, v); }, kOk, 30.0),
    number(
        "parameter at 25", [](const TELKString& s, double& v) { return s.getParamAtDist(25, v); }, kOk, 2.5),
    number(
        "parameter at the total 30", [](const TELKString& s, double& v) { return s.getParamAtDist(30, v); }, kOk, 3.0),
    number(
        "parameter past the total", [](const TELKString& s, double& v) { return s.getParamAtDist(31, v); }, k3),
    number(
        "parameter before the start", [](const TELKString& s, double& v) { return s.getParamAtDist(-5, v); }, kOk,
        -0.5),
    number(
        "parameter at a corner",
        [](const TELKString& s, double& v) {
          // (10,10) is vertex 2, so its parameter is exactly 2.
          return s.getParamAtPoint({10, 10, 0}, v);
        },
        kOk, 2.0),
    number(
        "parameter off the string",
        [](const TELKString& s, double& v) {
          // (5,5) is the square's centre and lies on no span, so it is refused.
          return s.getParamAtPoint({5, 5, 0}, v);
        },
        k3),
    number(
        "distance of a point on span 1",
        [](const TELKString& s, double& v) {
          // Span 0 contributes 10 and (10,4) lies 4 along span 1, giving 10 + 4 = 14.
          return s.getDistAtPoint({10, 4, 0}, v);
        },
        kOk, 14.0),
    number(
        "distance before the start",
        [](const TELKString& s, double& v) {
          // (-5,0) is on span 0 extended back before the start, so its distance is negative: -5.
          return s.getDistAtPoint({-5, 0, 0}, v);
        },
        kOk, -5.0),
    number(
        "distance beyond the end",
        [](const TELKString& s, double& v) {
          // (-5,10) is on the last span extended 5 past (0,10), giving 30 + 5 = 35.
          return s.getDistAtPoint({-5, 10, 0}, v);
        },
        kOk, 35.0),
    number(
        "distance on the first line beyond its span",
        [](const TELKString& s, double& v) {
          // (15,0) is on span 0's line but beyond its far end. Only the start of the first span
          // and the end of the last span extend, so it is refused.
          return s.getDistAtPoint({15, 0, 0}, v);
        },
        k3),
    number(
        "distance of a point on nothing",
        [](const TELKString& s, double& v) {
          // The centre is refused for distance just as it is for parameter.
          return s.getDistAtPoint({5, 5, 0}, v);
        },
        k3),
    point("point at distance 25", [](const TELKString& s, AcGePoint3d& p) { return s.getPointAtDist(25, p); }, kOk,
          {5, 10, 0}),
    point("point before the start", [](const TELKString& s, AcGePoint3d& p) { return s.getPointAtDist(-5, p); }, kOk,
          {-5, 0, 0}),
    point("point beyond the end", [](const TELKString& s, AcGePoint3d& p) { return s.getPointAtDist(35, p); }, kOk,
          {-5, 10, 0}),
    number(
        "area of the open square", [](const TELKString& s, double& v) { return s.getArea(v); }, kOk, 100.0),
    point("first derivative at 2.5",
          [](const TELKString& s, AcGePoint3d& p) {
            // Each span runs one unit of parameter, so the derivative is the span's own vector.
            // Span 2, from (10,10) to (0,10), gives (-10,0,0).
            AcGeVector3d d;
            Acad::ErrorStatus es = s.getFirstDeriv(2.5, d);
            p.set(d.x, d.y, d.z);
            return es;
          },
          kOk, {-10, 0, 0}),
    point("first derivative at the end serves the last span",
          [](const TELKString& s, AcGePoint3d& p) {
            AcGeVector3d d;
            // No span starts at parameter 3, so the last span's vector (-10,0,0) answers.
            Acad::ErrorStatus es = s.getFirstDeriv(3.0, d);
            p.set(d.x, d.y, d.z);
            return es;
          },
          kOk, {-10, 0, 0}),
    point("first derivative at a point",
          [](const TELKString& s, AcGePoint3d& p) {
            AcGeVector3d d;
            // (10,5) lies on span 1, whose vector is (0,10,0).
            Acad::ErrorStatus es = s.getFirstDeriv(AcGePoint3d(10, 5, 0), d);
            p.set(d.x, d.y, d.z);
            return es;
          },
          kOk, {0, 10, 0}),
    point("second derivative",
          [](const TELKString& s, AcGePoint3d& p) {
            // Starts at (1,1,1) so the expected zero shows the call overwrote it. Straight spans
            // have no second derivative.
            AcGeVector3d d(1, 1, 1);
            Acad::ErrorStatus es = s.getSecondDeriv(1.5, d);
            p.set(d.x, d.y, d.z);
            return es;
          },
          kOk, {0, 0, 0}),
    point(
        "derivative past the end",
        [](const TELKString& s, AcGePoint3d&) {
          AcGeVector3d d;
          // 3.5 is past the end parameter 3, so it is refused here as it is for the point query.
          return s.getFirstDeriv(3.5, d);
        },
        k3),
    point("closest to (12,-3) on the spans",
          [](const TELKString& s, AcGePoint3d& p) {
            // Without extension, the nearest place on the spans to (12,-3) is the corner (10,0).
            return s.getClosestPointTo({12, -3, 0}, p, false);
          },
          kOk, {10, 0, 0}),
    point("closest to (12,-3) with extension",
          [](const TELKString& s, AcGePoint3d& p) {
            // With extension, span 0's line runs on past (10,0), and the foot of the perpendicular
            // from (12,-3) is (12,0).
            return s.getClosestPointTo({12, -3, 0}, p, true);
          },
          kOk, {12, 0, 0}),
    point("closest beyond the end with extension",
          [](const TELKString& s, AcGePoint3d& p) {
            // The last span extended past (0,10) reaches (-4,10), directly below (-4,11).
            return s.getClosestPointTo({-4, 11, 0}, p, true);
          },
          kOk, {-4, 10, 0}),
    point("closest seen along x",
          [](const TELKString& s, AcGePoint3d& p) {
            // The line through (20,5,3) along x passes 3 from span 1 at (10,5,0). That is the
            // nearest span measured normal to x, and the result keeps the span's z of 0.
            return s.getClosestPointTo({20, 5, 3}, {1, 0, 0}, p, false);
          },
          kOk, {10, 5, 0}),
    point(
        "closest along a zero direction",
        [](const TELKString& s, AcGePoint3d& p) {
          // A zero direction defines no plane to measure in, so the query is refused.
          return s.getClosestPointTo({20, 5, 3}, {0, 0, 0}, p, false);
        },
        k3),
};

// Each table row becomes its own test, named by caseNames.
class SquareQueries : public zqtest::CurveTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(SquareQueries, AnswerAsTheSquareRuns) {
  const SquareCase& c = GetParam();
  auto s = square();
  // A later segment elsewhere takes no part.
  s->startNextStyle();
  s->appendPoint({100, 100, 0});
  s->appendPoint({200, 100, 0});
  // Sentinels: a query that reports eOk but writes nothing fails the comparison.
  double value = -12345.0;
  AcGePoint3d p(-1, -1, -1);
  ASSERT_EQ(c.query(*s, value, p), c.status);
  // On a refusal the outputs are not checked.
  if (c.status != Acad::eOk) return;
  if (c.isPoint) expectPoint(p, c.point);
  else EXPECT_NEAR(value, c.value, 1e-9);
}
INSTANTIATE_TEST_SUITE_P(Curve, SquareQueries, ::testing::ValuesIn(kSquareCases), zqtest::caseNames);

TEST_F(CurveTest, TheSquaresSplineIsTheClampedDegreeOnePolygon) {
  auto s = square();
  AcDbSpline* spline = nullptr;
  // getSpline hands over a new spline, which owned frees even when a later assert returns early.
  ASSERT_EQ(s->getSpline(spline), Acad::eOk);
  std::unique_ptr<AcDbSpline> owned(spline);
  int degree = 0;
  Adesk::Boolean rational, closed, periodic;
  AcGePoint3dArray ctrl;
  AcGeDoubleArray knots, weights;
  double ctol, ktol;
  ASSERT_EQ(spline->getNurbsData(degree, rational, closed, periodic, ctrl, knots, weights, ctol, ktol), Acad::eOk);
  EXPECT_EQ(degree, 1);
  EXPECT_FALSE(rational || closed || periodic);
  ASSERT_EQ(ctrl.length(), 4);
  expectPoint(ctrl[2], {10, 10, 0});
  // Degree one with 4 control points needs 4 + 1 + 1 = 6 knots. The clamped ends repeat 0 and 3,
  // and the inner knots 1 and 2 sit at the vertices, so spline parameters equal string parameters.
  const double want[] = {0, 0, 1, 2, 3, 3};
  ASSERT_EQ(knots.length(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(knots[i], want[i]) << i;
  // One vertex makes no spline.
  auto single = makeString({{1, 1, 1}});
  // A single vertex has no span for a degree-one piece.
  EXPECT_EQ(single->getSpline(spline), Acad::eInvalidInput);
}

// Seen along x, the span nearest in the plane normal to x wins, though all spans coincide in x and y.
TEST_F(CurveTest, DirectionalClosestPointComparesNormalToTheDirection) {
  auto s = makeString({{0, 0, 0}, {0, 10, 0}, {5, 10, 8}, {5, 0, 8}});
  AcGePoint3d p;
  // In the plane normal to x the query sits at (y,z) = (5,7). Span 0 at z 0 is 7 away and span 2
  // at z 8 is 1 away, so span 2 wins at (5,5,8).
  ASSERT_EQ(s->getClosestPointTo({20, 5, 7}, {1, 0, 0}, p, false), Acad::eOk);
  expectPoint(p, {5, 5, 8});
  // The trailing values 1 and -1 are both refused for this string.
  EXPECT_EQ(s->getClosestPointTo({20, 5, 7}, {1, 0, 0}, p, false, 1), Acad::eInvalidInput);
  EXPECT_EQ(s->getClosestPointTo({20, 5, 7}, {1, 0, 0}, p, false, -1), Acad::eInvalidInput);
}

struct NullLevelCase {
  const char* name;
  double nullLevel;
  // The expected length of span 0 at that null level.
  double span0;
};
class NullLevelStart : public zqtest::CurveTest, public ::testing::WithParamInterface<NullLevelCase> {};

// The start at (0,0,-999): its view point, and so span 0's length, follow the null level.
TEST_P(NullLevelStart, ReadsThePreferencesNullLevel) {
  getGeompreferences()->nullLevel = GetParam().nullLevel;
  // Only the start is null; the end stays at z 5.
  auto s = makeString({{0, 0, -999}, {10, 0, 5}});
  AcGePoint3d start;
  ASSERT_EQ(s->getStartPoint(start), Acad::eOk);
  expectPoint(start, {0, 0, GetParam().nullLevel});
  double d = 0.0;
  ASSERT_EQ(s->getDistAtParam(1.0, d), Acad::eOk);
  // At level 0, span 0 runs (0,0,0) to (10,0,5): sqrt(100 + 25) = sqrt(125). At level 5 it runs
  // (0,0,5) to (10,0,5): length 10.
  EXPECT_NEAR(d, GetParam().span0, 1e-9);
  AcGePoint3dArray stored;
  ASSERT_EQ(s->getVertices(stored), Acad::eOk);
  // The stored vertex keeps -999; only the view point takes the null level.
  EXPECT_EQ(stored[0].z, -999.0);
  // A closest point on a span with a null end takes the null level.
  AcGePoint3d c;
  ASSERT_EQ(s->getClosestPointTo({5, 3, 40}, c), Acad::eOk);
  // Compared exactly, because the z is the null level itself, not an interpolated value.
  EXPECT_EQ(c.z, GetParam().nullLevel);
}
INSTANTIATE_TEST_SUITE_P(Curve, NullLevelStart,
                         ::testing::Values(NullLevelCase{"null level 0", 0.0, std::sqrt(125.0)},
                                           NullLevelCase{"null level 5", 5.0, 10.0}),
                         zqtest::caseNames);

TEST_F(CurveTest, FewVerticesAndZeroLengthEndSpans) {
  auto one = makeString({{1, 2, 3}});
  AcGePoint3d p;
  AcGeVector3d v;
  double d;
  // With one vertex the end parameter is 0, so only parameter 0 has a point. No span exists for
  // 0.5, the derivatives or a distance.
  EXPECT_EQ(one->getPointAtParam(0.0, p), Acad::eOk);
  EXPECT_EQ(one->getPointAtParam(0.5, p), Acad::eInvalidInput);
  EXPECT_EQ(one->getFirstDeriv(0.0, v), Acad::eInvalidInput);
  EXPECT_EQ(one->getSecondDeriv(0.0, v), Acad::eInvalidInput);
  EXPECT_EQ(one->getPointAtDist(0.0, p), Acad::eInvalidInput);
  // Two equal vertices are no closed string.
  auto two = makeString({{1, 1, 0}, {1, 1, 0}});
  // Equal first and last vertices alone do not make the string closed.
  EXPECT_FALSE(two->isClosed());
  // A zero-length last span: beyond the end runs on along the last span that has a length.
  auto tail = makeString({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}});
  // Span 0 is 10 long and span 1 has zero length. Distance 12 is 2 past the end, so span 0, the
  // last span with a length, runs on to (12,0,0).
  ASSERT_EQ(tail->getPointAtDist(12.0, p), Acad::eOk);
  expectPoint(p, {12, 0, 0});
  ASSERT_EQ(tail->getParamAtDist(10.0, d), Acad::eOk);
  // The total of 10 is reached at the end parameter 2, not at 1 where span 0 ends.
  EXPECT_EQ(d, 2.0);
  auto dot = makeString({{3, 3, 0}, {3, 3, 0}});
  // No span has a length, so there is no direction to run along.
  EXPECT_EQ(dot->getPointAtDist(1.0, p), Acad::eInvalidInput);
  // No segments at all.
  TELKString none;
  // Removes every segment.
  none.empty();
  EXPECT_EQ(none.getEndParam(d), Acad::eInvalidInput);
  AcGePoint3dArray pts;
  EXPECT_EQ(none.getVertices(pts), Acad::eInvalidInput);
  EXPECT_EQ(none.getViewPoints(pts, 0), Acad::eInvalidInput);
  d = 7.0;
  // With no segment the area call still reports eOk and leaves the value at 7.
  EXPECT_EQ(none.getArea(d), Acad::eOk);
  EXPECT_EQ(d, 7.0);
}

TEST_F(CurveTest, MakeClosedThenMakeOpen) {
  auto s = square();
  // This break lies on a span that stays, so it survives makeOpen later.
  s->appendDiscontinuity(2);
  // Closing appends a copy of vertex 0 as vertex 4.
  s->makeClosed();
  AcGePoint3dArray pts;
  s->getVertices(pts);
  ASSERT_EQ(pts.length(), 5);
  expectPoint(pts[4], pts[0]);
  EXPECT_TRUE(s->isClosed());
  s->appendDiscontinuity(4);  // a gap over the closing span
  s->makeClosed();            // already closed: nothing
  s->getVertices(pts);
  EXPECT_EQ(pts.length(), 5);
  // Removes the appended vertex again, leaving 4.
  s->makeOpen();
  s->getVertices(pts);
  EXPECT_EQ(pts.length(), 4);
  EXPECT_FALSE(s->isClosed());
  const AcArray<int> breaks = s->getDiscontinuities();
  ASSERT_EQ(breaks.length(), 1) << "the break over the removed span goes with it";
  EXPECT_EQ(breaks[0], 2);
}

TEST_F(CurveTest, EveryStringIsClosedWhileBhatchRuns) {
  const AcDbObjectId id = addString(square());
  std::vector<bool> closed;
  AcDbObjectIdArray ids;
  ids.append(id);
  // The command records isClosed for each string while it runs.
  ASSERT_EQ(edstub::bhatchCommand(ids, closed), Acad::eOk);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_TRUE(closed[0]);
  TELKString* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
  // Once the command ends, the square reads open again.
  EXPECT_FALSE(s->isClosed());
  s->close();
}

TEST_F(CurveTest, PlaneFromTheViewPointsPassesThroughThem) {
  getGeompreferences()->nullLevel = 5.0;
  // The -999 vertex is viewed at the null level 5, so all four view points lie at z 5.
  auto s = makeString({{0, 0, 5}, {10, 0, -999}, {10, 10, 5}, {0, 10, 5}});
  AcGePlane plane;
  AcDb::Planarity planarity = AcDb::kNonPlanar;
  ASSERT_EQ(s->getPlane(plane, planarity), Acad::eOk);
  EXPECT_EQ(planarity, AcDb::kPlanar);
  EXPECT_TRUE(plane.isOn({3, 4, 5}));
  EXPECT_TRUE(s->isPlanar());
  auto twisted = makeString({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 7}});
  // Raising one corner to z 7 takes it out of the plane of the other three.
  EXPECT_FALSE(twisted->isPlanar());
  auto straight = makeString({{0, 0, 1}, {5, 0, 1}, {9, 0, 1}});
  ASSERT_EQ(straight->getPlane(plane, planarity), Acad::eOk);
  // Collinear points fix no single plane, hence kLinear, though the plane returned still passes
  // through them.
  EXPECT_EQ(planarity, AcDb::kLinear);
  EXPECT_TRUE(plane.isOn({9, 0, 1}));
}

}  // namespace

namespace {
// While OFFSET runs, the true-geometry polyline answers: a contour's plane lies at its level.
TEST_F(CurveTest, PlaneDuringOffsetIsTheTrueGeometryPolylines) {
  auto s = makeString({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}}, 1);
  AcGePlane plane;
  AcDb::Planarity planarity = AcDb::kNonPlanar;
  // getPlane is called inside the OFFSET command, so the true-geometry polyline answers.
  ASSERT_EQ(edstub::runCommand(L"OFFSET", db_.get(), [&] { return s->getPlane(plane, planarity); }), Acad::eOk);
  EXPECT_EQ(planarity, AcDb::kPlanar);
  EXPECT_TRUE(plane.isOn({3, 7, 5}));
  // All three points are at z 5, so the normal lies along z.
  EXPECT_TRUE(plane.normal().isParallelTo(AcGeVector3d::kZAxis));
}
}  // namespace
