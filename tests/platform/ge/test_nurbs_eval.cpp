// The NURBS evaluator: points of clamped, unclamped and rational curves, the bounded sampling, data that
// make no curve, and the curve through fit points.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "CaseNames.h"
#include "ge/AcGeNurbsEval.h"

namespace {
using AcGeNurbsEval::Curve;

// Builds a Curve by appending each list in the order given. Weights default to an empty list,
// which every point case but the quarter circle uses and the evaluator accepts, while a non-empty
// list shorter than the points is rejected among the bad cases below.
Curve make(int degree, std::initializer_list<AcGePoint3d> control, std::initializer_list<double> knots,
           std::initializer_list<double> weights = {}) {
  Curve c;
  c.degree = degree;
  for (const AcGePoint3d& p : control) c.control.append(p);
  for (double k : knots) c.knots.append(k);
  for (double w : weights) c.weights.append(w);
  return c;
}

// Compares coordinate by coordinate to an absolute 1e-9, with one check per axis so a failure
// names the coordinate that is off.
void expectNear(const AcGePoint3d& got, const AcGePoint3d& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

// One evaluation: the curve, the parameter t passed to pointAt, and the point it must give.
struct PointCase {
  const char* name;
  Curve curve;
  double t;
  AcGePoint3d want;
};

class NurbsPoint : public testing::TestWithParam<PointCase> {};

TEST_P(NurbsPoint, IsTheCurvesPoint) {
  AcGePoint3d p;
  // pointAt must succeed before the comparison, so a curve the evaluator rejects fails here
  // instead of comparing an unset point.
  ASSERT_TRUE(AcGeNurbsEval::pointAt(GetParam().curve, GetParam().t, p));
  expectNear(p, GetParam().want);
}

// sqrt(0.5), about 0.7071, serves twice: as the middle weight of the quarter circle and as both
// coordinates of its point at 45 degrees. At t = 0.5 the quadratic basis is 0.25, 0.5, 0.25, so x
// = (0.25 + 0.5w) / (0.5 + 0.5w) = 0.6036 / 0.8536 = 0.7071, and y works out the same way.
const double kHalfRoot2 = std::sqrt(0.5);
// The worked values are as follows. For the Bezier at 0.5 the basis is 1/8, 3/8, 3/8, 1/8, giving
// x = (3 + 9 + 4) / 8 = 2 and y = (6 + 6) / 8 = 1.5. For the unclamped quadratic, six knots and
// degree 2 leave the domain knots[2]..knots[3], that is 2..3. In the degree-one case, t = 1.5 lies
// halfway between the knots 1 and 2 of the second and third points, giving (1, 0.5, 0). A t of 7
// lies past the last knot 1 and gives the end point.
INSTANTIATE_TEST_SUITE_P(
    Nurbs, NurbsPoint,
    testing::Values(
        PointCase{"cubic Bezier at its middle",
                  make(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}),
                  0.5,
                  {2, 1.5, 0}},
        PointCase{"clamped cubic at its end",
                  make(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}}, {0, 0, 0, 0, 1, 1, 1, 1}),
                  1.0,
                  {4, 0, 1}},
        PointCase{"rational quarter circle at its middle",
                  make(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}, {1, kHalfRoot2, 1}),
                  0.5,
                  {kHalfRoot2, kHalfRoot2, 0}},
        // Uniform knots: the curve runs from the middle of the first leg to the middle of the last.
        PointCase{"unclamped quadratic at its start",
                  make(2, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {0, 1, 2, 3, 4, 5}),
                  2.0,
                  {1, 0, 0}},
        PointCase{"unclamped quadratic at its end",
                  make(2, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {0, 1, 2, 3, 4, 5}),
                  3.0,
                  {2, 1, 0}},
        PointCase{"degree one between its knots",
                  make(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1, 2, 2}),
                  1.5,
                  {1, 0.5, 0}},
        PointCase{"parameter beyond the end clamped", make(1, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 1, 1}), 7.0, {1, 0, 0}}),
    zqtest::caseNames);

// Data that must be refused as a whole. Each field describes the curve, and nothing is expected
// from it.
struct BadCase {
  const char* name;
  Curve curve;
};

class NurbsWithoutCurve : public testing::TestWithParam<BadCase> {};

// The sentinel (9,9,9) shows that a refused pointAt leaves its output untouched. usable, pointAt
// and sample must all agree in refusing.
TEST_P(NurbsWithoutCurve, AnswersNothing) {
  const Curve& c = GetParam().curve;
  EXPECT_FALSE(AcGeNurbsEval::usable(c));
  AcGePoint3d p(9, 9, 9);
  EXPECT_FALSE(AcGeNurbsEval::pointAt(c, 0.0, p));
  EXPECT_EQ(p, AcGePoint3d(9, 9, 9));
  EXPECT_TRUE(AcGeNurbsEval::sample(c).isEmpty());
}

// Three points at degree 2 need 3 + 2 + 1 = 6 knots. All six equal give no span of positive
// length, and five are one short. The degree-3 case has six knots, matching 2 + 3 + 1, yet it is
// refused because two points cannot carry degree 3. The zero weight, the one weight for two
// points, degree zero and the NaN coordinate are each refused alone, with the rest of the data
// valid.
INSTANTIATE_TEST_SUITE_P(
    Nurbs, NurbsWithoutCurve,
    testing::Values(BadCase{"knots of no span", make(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 1, 1, 1, 1, 1})},
                    BadCase{"a knot short", make(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 0, 0, 1, 1})},
                    BadCase{"decreasing knots", make(1, {{0, 0, 0}, {1, 1, 0}}, {0, 1, 0, 1})},
                    BadCase{"a weight of zero", make(1, {{0, 0, 0}, {1, 1, 0}}, {0, 0, 1, 1}, {1, 0})},
                    BadCase{"weights short of the points", make(1, {{0, 0, 0}, {1, 1, 0}}, {0, 0, 1, 1}, {1})},
                    BadCase{"degree above the points", make(3, {{0, 0, 0}, {1, 1, 0}}, {0, 0, 0, 0, 1, 1})},
                    BadCase{"degree zero", make(0, {{0, 0, 0}}, {0, 1})},
                    BadCase{"a point not finite", make(1, {{0, 0, 0}, {NAN, 1, 0}}, {0, 0, 1, 1})}),
    zqtest::caseNames);

TEST(Nurbs, SamplesEachSpanFromStartToEndWithinTheBound) {
  // Six points and degree 3 take 6 + 3 + 1 = 10 knots. The distinct values 0, 1 and 2 bound the
  // two spans that are sampled.
  const Curve cubic = make(3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {6, 1, 0}, {7, 3, 0}},
                           {0, 0, 0, 0, 1, 1, 2, 2, 2, 2});  // two spans: the double knot makes none
  const AcGePoint3dArray pts = AcGeNurbsEval::sample(cubic);
  // Sixteen segments per span, with the point where the spans meet shared, give 2 * 16 + 1 = 33
  // points. The first and last are the clamped end points.
  ASSERT_EQ(pts.length(), 2 * 16 + 1);
  expectNear(pts.first(), {0, 0, 0});
  expectNear(pts.last(), {7, 3, 0});

  // A degree-one curve of many spans is its knots' points, up to the bound.
  Curve line;
  // Ten thousand points take 10002 knots: a leading 0, then 0..9999, then a trailing 9999. That
  // makes 9999 unit spans, far more than the bound allows.
  line.degree = 1;
  line.knots.append(0.0);
  for (int i = 0; i < 10000; ++i) {
    line.control.append({double(i), double(i % 2), 0});
    line.knots.append(i);
  }
  line.knots.append(9999);
  // However many spans there are, the sample stops at kMaxSegments segments, which is kMaxSegments
  // + 1 points.
  EXPECT_EQ(AcGeNurbsEval::sample(line).length(), AcGeNurbsEval::kMaxSegments + 1);
  // Cut to 5 points and 7 knots and set the last knot to 4, the knots read 0,0,1,2,3,4,4. That is
  // four unit spans, under the bound, so the sample is one point per knot from 0 to 4: five
  // points.
  line.control.setLogicalLength(5);
  line.knots.setLogicalLength(7);
  line.knots[6] = 4;
  EXPECT_EQ(AcGeNurbsEval::sample(line).length(), 5);
}

// Turns a brace list into an AcGePoint3dArray for interpolate and the checks.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list) {
  AcGePoint3dArray out;
  for (const AcGePoint3d& p : list) out.append(p);
  return out;
}

// The interpolating cubic passes through each fit point at its chord-length parameter.
void expectThroughFitPoints(const Curve& c, const AcGePoint3dArray& fit) {
  // A cubic through n fit points with its two end conditions has n + 2 control points and n + 6
  // knots. With 5 fit points that is 7 control points and 11 knots.
  ASSERT_EQ(c.degree, 3);
  ASSERT_EQ(c.control.length(), fit.length() + 2);
  for (int k = 0; k < fit.length(); ++k) {
    AcGePoint3d p;
    // The four equal start knots put fit point k at knots[k + 3]. For 5 fit points these are
    // knots[3] through knots[7], and knots[7..10] are the equal end knots.
    ASSERT_TRUE(AcGeNurbsEval::pointAt(c, c.knots[k + 3], p));
    expectNear(p, fit[k]);
  }
}

TEST(Nurbs, InterpolatesFitPointsWithTheTangentsGiven) {
  const AcGePoint3dArray fit = points({{0, 0, 0}, {10, 20, 0}, {30, 10, 5}, {50, 40, 0}, {60, 40, 0}});
  const AcGeVector3d none(0, 0, 0), up(0, 3, 0), right(1, 0, 0);
  Curve c;
  // Zero tangents are passed for both ends and the false requests an open curve. The result must
  // still have the n + 2 layout.
  ASSERT_TRUE(AcGeNurbsEval::interpolate(fit, 3, none, none, false, c));
  expectThroughFitPoints(c, fit);
  EXPECT_DOUBLE_EQ(c.knots.last(), c.knots[c.knots.length() - 4]);  // clamped at the end too

  // The given tangents fix only the direction of the first and last control legs, so up having
  // length 3 and right length 1 is not checked. The fit points must still be hit.
  ASSERT_TRUE(AcGeNurbsEval::interpolate(fit, 3, up, right, false, c));
  expectThroughFitPoints(c, fit);
  EXPECT_TRUE((c.control[1] - c.control[0]).isCodirectionalTo(up));
  const int n = c.control.length();
  EXPECT_TRUE((c.control[n - 1] - c.control[n - 2]).isCodirectionalTo(right));

  // Closed: it ends where it starts, leaving and arriving in one direction.
  const AcGePoint3dArray square = points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  // Closing adds the start as a fifth fit point, so 4 square corners give 5 + 2 = 7 control
  // points. The first and last legs must point the same way for the tangent to run on through the
  // join.
  ASSERT_TRUE(AcGeNurbsEval::interpolate(square, 3, none, none, true, c));
  expectThroughFitPoints(c, points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}));
  const int m = c.control.length();
  EXPECT_TRUE((c.control[1] - c.control[0]).isCodirectionalTo(c.control[m - 1] - c.control[m - 2]));
}

TEST(Nurbs, InterpolatesTheFewAndTheRepeated) {
  const AcGeVector3d none(0, 0, 0);
  Curve c;
  // Two points: the straight cubic between them; repeats dropped.
  ASSERT_TRUE(AcGeNurbsEval::interpolate(points({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}}), 3, none, none, false, c));
  AcGePoint3d mid;
  ASSERT_TRUE(AcGeNurbsEval::pointAt(c, 2.0, mid));
  expectNear(mid, {2, 0, 0});
  // Degree one: the polyline through the points, by chord length.
  ASSERT_TRUE(AcGeNurbsEval::interpolate(points({{0, 0, 0}, {3, 4, 0}, {3, 0, 0}}), 1, none, none, false, c));
  ASSERT_TRUE(AcGeNurbsEval::pointAt(c, 7.0, mid));
  expectNear(mid, {3, 2, 0});
  // Nothing to go through.
  Curve untouched = c;
  // Two identical points collapse to one distinct point, which gives nothing to fit. The infinite
  // coordinate is refused as well.
  EXPECT_FALSE(AcGeNurbsEval::interpolate(points({{1, 1, 0}, {1, 1, 0}}), 3, none, none, false, c));
  EXPECT_FALSE(AcGeNurbsEval::interpolate(points({{1, 1, 0}, {INFINITY, 1, 0}}), 3, none, none, false, c));
  EXPECT_EQ(c.control.length(), untouched.control.length());
}

}  // namespace
