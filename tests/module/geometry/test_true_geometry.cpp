// The true-geometry stream: from the geometry text's codes, fitted to segment 0's points, and the knot vector.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CaseNames.h"
#include "GeometryFitting.h"
#include "GeometryTestSupport.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTol = 1e-9;

void expectPoints(const GeometryRecord& r, const std::vector<AcGePoint3d>& expected) {
  ASSERT_EQ(r.kind, 5);
  ASSERT_EQ(r.points.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(r.points[k].x, expected[k].x, kTol) << k;
    EXPECT_NEAR(r.points[k].y, expected[k].y, kTol) << k;
    EXPECT_EQ(r.points[k].z, 0.0) << k;
  }
}

void expectArc(const GeometryRecord& r, double cx, double cy, double s, double a1, double a2) {
  ASSERT_EQ(r.kind, 7);
  EXPECT_NEAR(r.cx, cx, kTol);
  EXPECT_NEAR(r.cy, cy, kTol);
  EXPECT_DOUBLE_EQ(r.s, s);
  EXPECT_NEAR(r.a1, a1, kTol);
  EXPECT_NEAR(r.a2, a2, kTol);
}

const double kQuarter = 50 * kPi / 2;  // a quarter turn of radius 50

// Straight north, a quarter turn of radius 50 to the east (clockwise, radius positive), straight east. The
// records between the arc's ends ("DS", a vertical code, an unknown code) carry no radius: the arc is laid
// out with the "PC" record's.
TEST_F(GeometryTest, CodedStraightArcStraightIs24Cells) {
  AcDbObjectId id = addString({{0, 0, 5}, {0, 100, 5}, {50, 150, 5}, {150, 150, 5}});
  setText(id, geomRecord(0, 0, 0, 0, 999999.9, L"PBT") + geomRecord(0, 100, 100, 0, 50, L"PC") +
                  geomRecord(0, 0, 0, 0, 0, L"DS") + geomRecord(9, 9, 9, 9, 0, L"V1") +
                  geomRecord(0, 0, 0, 0, 0, L"XX") + geomRecord(50, 150, 100 + kQuarter, kPi / 2, 999999.9, L"PT") +
                  geomRecord(150, 150, 200 + kQuarter, kPi / 2, 999999.9, L"PAT"));
  int cells = 0;
  std::vector<GeometryRecord> g = geometryOf(id, &cells);
  EXPECT_EQ(cells, 24);
  ASSERT_EQ(g.size(), 3u);
  expectPoints(g[0], {{0, 0, 0}, {0, 100, 0}});
  // s is the negative radius; the arc runs counterclockwise from the end angle to the start angle.
  expectArc(g[1], 50, 100, -50, kPi / 2, kPi);
  expectPoints(g[2], {{50, 150, 0}, {150, 150, 0}});
}

TEST_F(GeometryTest, CounterclockwiseArcRunsFromStartToEnd) {
  AcDbObjectId id = addString({{0, 0, 0}, {0, 100, 0}});
  setText(id, geomRecord(0, 0, 0, 0, 999999.9, L"PBT") + geomRecord(0, 100, 100, 0, -50, L"PC") +
                  geomRecord(-50, 150, 100 + kQuarter, -kPi / 2, 999999.9, L"PT"));
  std::vector<GeometryRecord> g = geometryOf(id);
  ASSERT_EQ(g.size(), 2u);
  expectArc(g[1], -50, 100, 50, 0, kPi / 2);
}

TEST_F(GeometryTest, CompoundCurveOpensTheSecondArcAtTheSharedPoint) {
  AcDbObjectId id = addString({{0, 0, 0}, {0, 100, 0}});
  setText(id, geomRecord(0, 0, 0, 0, 999999.9, L"PBT") + geomRecord(0, 100, 100, 0, 50, L"PC") +
                  geomRecord(50, 150, 100 + kQuarter, kPi / 2, 50, L"PCC") +
                  geomRecord(100, 100, 100 + 2 * kQuarter, kPi, 999999.9, L"PT"));
  std::vector<GeometryRecord> g = geometryOf(id);
  ASSERT_EQ(g.size(), 3u);
  expectPoints(g[0], {{0, 0, 0}, {0, 100, 0}});
  expectArc(g[1], 50, 100, -50, kPi / 2, kPi);
  expectArc(g[2], 50, 100, -50, 0, kPi / 2);
}

struct TransitionCase {
  const char* name;
  double startX, startY;
  std::vector<AcGePoint3d> expected;
};

class TransitionTable : public GeometryTest, public ::testing::WithParamInterface<TransitionCase> {};

// A transition follows segment 0's vertices from the one at its start (within 0.0001) to the one at its end;
// a start off the vertices gives the chord.
TEST_P(TransitionTable, FollowsTheVerticesOrIsTheChord) {
  const TransitionCase& c = GetParam();
  AcDbObjectId id = addString({{0, 0, 7}, {10, 0, 7}, {20, 1, 7}, {30, 3, 7}, {40, 6, 7}});
  setText(id, geomRecord(c.startX, c.startY, 10, 1.5, 999999.9, L"TS") + geomRecord(30, 3, 30, 1.4, 200, L"SC"));
  std::vector<GeometryRecord> g = geometryOf(id);
  ASSERT_EQ(g.size(), 1u);
  expectPoints(g[0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, TransitionTable,
    ::testing::Values(TransitionCase{"on a vertex", 10, 0, {{10, 0, 0}, {20, 1, 0}, {30, 3, 0}}},
                      TransitionCase{"within the tolerance", 10.00005, 0, {{10.00005, 0, 0}, {20, 1, 0}, {30, 3, 0}}},
                      TransitionCase{"off the vertices", 10, 0.001, {{10, 0.001, 0}, {30, 3, 0}}}),
    zqtest::caseNames);

// Text records without codes lay nothing out: the points are fitted.
TEST_F(GeometryTest, UncodedTextFallsBackToFitting) {
  AcDbObjectId id = addString({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  setText(id, geomRecord(0, 0, 0, 0, 999999.9, L"") + geomRecord(5, 5, 1, 0, 999999.9, L""));
  std::vector<GeometryRecord> g = geometryOf(id);
  ASSERT_EQ(g.size(), 1u);
  expectPoints(g[0], {{0, 0, 0}, {2, 0, 0}});
}

std::vector<AcGePoint3d> line(int n) {
  std::vector<AcGePoint3d> pts;
  for (int k = 0; k < n; ++k) pts.emplace_back(k, 0, 10 + k);
  return pts;
}

TEST_F(GeometryTest, BreaksSplitTheFitAndNegativeBreaksAreIgnored) {
  AcDbObjectId id = addString(line(9), {-3, 5});
  std::vector<GeometryRecord> g = geometryOf(id);
  ASSERT_EQ(g.size(), 2u);
  expectPoints(g[0], {{0, 0, 0}, {4, 0, 0}});
  expectPoints(g[1], {{5, 0, 0}, {8, 0, 0}});
}

TEST_F(GeometryTest, TwoPointsGiveOneRunAndNoSegmentGivesNothing) {
  std::vector<GeometryRecord> g = geometryOf(addString({{1, 2, 3}, {4, 6, 8}}));
  ASSERT_EQ(g.size(), 1u);
  expectPoints(g[0], {{1, 2, 0}, {4, 6, 0}});

  TELKString bare;
  bare.styles.clear();
  ArrayClass<TelkGeometry> out;
  bare.getGeometry(out);
  EXPECT_EQ(out.length(), 0);
}

// A zigzag fits nothing: after the first chord its points are one uncovered run. The repeated fourth point is
// dropped before the fit, so the runs pass through nine points.
TEST_F(GeometryTest, RepeatedPointIsDroppedBeforeFitting) {
  std::vector<AcGePoint3d> zigzag;
  for (int k = 0; k < 9; ++k) zigzag.emplace_back(k, k % 2, 0);
  std::vector<AcGePoint3d> input = zigzag;
  input.insert(input.begin() + 3, AcGePoint3d(3, 1, 5));
  ASSERT_EQ(input.size(), 10u);
  std::vector<GeometryRecord> g = geometryOf(addString(input));
  std::vector<AcGePoint3d> through;
  for (const GeometryRecord& r : g) {
    ASSERT_EQ(r.kind, 5);
    for (std::size_t k = through.empty() ? 0 : 1; k < r.points.size(); ++k) through.push_back(r.points[k]);
    if (!through.empty()) {
      EXPECT_EQ(through.back(), r.points.back());
    }
  }
  ASSERT_EQ(through.size(), 9u);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(through[k], AcGePoint3d(k, k % 2, 0)) << k;
}

struct ParabolaCase {
  const char* name;
  std::vector<AcGePoint3d> points;
};

class ParabolaTable : public GeometryTest, public ::testing::WithParamInterface<ParabolaCase> {};

// An exact parabola is fitted as one (its element has no centre): it becomes a run through its points, never
// an arc about the origin.
TEST_P(ParabolaTable, ExactParabolaGivesARunThroughItsPoints) {
  const std::vector<AcGePoint3d>& pts = GetParam().points;
  std::vector<FitPoint> fit;
  for (const AcGePoint3d& p : pts) fit.push_back({p.x, p.y});
  std::vector<FitElement> elements(fit.size());
  int n = do_geom(3, 1e-10, 1e-9, 15.0, 0.0, fit.data(), static_cast<int>(fit.size()), elements.data());
  bool parabola = false;
  for (int k = 0; k < n; ++k) parabola |= elements[k].k != 0.0 && elements[k].cx == 0.0 && elements[k].cy == 0.0;
  ASSERT_TRUE(parabola) << "the input is fitted as a parabola";

  std::vector<GeometryRecord> g = geometryOf(addString(pts));
  std::vector<AcGePoint3d> through;
  for (const GeometryRecord& r : g) {
    ASSERT_EQ(r.kind, 5);
    for (std::size_t k = through.empty() ? 0 : 1; k < r.points.size(); ++k) through.push_back(r.points[k]);
  }
  ASSERT_EQ(through.size(), pts.size());
  for (std::size_t k = 0; k < pts.size(); ++k) EXPECT_EQ(through[k], AcGePoint3d(pts[k].x, pts[k].y, 0)) << k;
}

std::vector<AcGePoint3d> parabola(int from, int to, double a, double b, double c) {
  std::vector<AcGePoint3d> pts;
  for (int x = from; x <= to; ++x) pts.emplace_back(x, a * x * x + b * x + c, 1);
  return pts;
}

INSTANTIATE_TEST_SUITE_P(Parabolas, ParabolaTable,
                         ::testing::Values(ParabolaCase{"five points", parabola(0, 4, 1, 0, 0)},
                                           ParabolaCase{"seven points", parabola(0, 6, 1, -2, 0)}),
                         zqtest::caseNames);

TEST_F(GeometryTest, FittedArcKeepsItsCentreAndTurn) {
  // Points every 5 degrees on a circle of radius 10 about (3, 4), counterclockwise, then clockwise.
  for (int dir : {1, -1}) {
    std::vector<AcGePoint3d> pts;
    for (int k = 0; k <= 12; ++k) {
      double a = dir * k * 5.0 * kPi / 180;
      pts.emplace_back(3 + 10 * std::cos(a), 4 + 10 * std::sin(a), 0);
    }
    std::vector<GeometryRecord> g = geometryOf(addString(pts));
    ASSERT_EQ(g.size(), 1u) << dir;
    ASSERT_EQ(g[0].kind, 7);
    EXPECT_NEAR(g[0].cx, 3, 1e-6);
    EXPECT_NEAR(g[0].cy, 4, 1e-6);
    EXPECT_NEAR(g[0].s, dir * 10.0, 1e-6);
    // Counterclockwise from a1 to a2 in both cases.
    EXPECT_NEAR(g[0].a1, dir > 0 ? 0.0 : -kPi / 3, 1e-9);
    EXPECT_NEAR(g[0].a2, dir > 0 ? kPi / 3 : 0.0, 1e-9);
  }
}

struct KnotCase {
  const char* name;
  int count, degree, type;
  std::vector<double> knots;
};

class KnotTable : public ::testing::TestWithParam<KnotCase> {};

TEST_P(KnotTable, Knots) {
  const KnotCase& c = GetParam();
  AcGeDoubleArray knots;
  knots.append(99);
  EXPECT_EQ(TELKString::makeKnotVector(c.count, c.degree, c.type, knots), 0);
  ASSERT_EQ(knots.length(), static_cast<int>(c.knots.size()));
  for (int k = 0; k < knots.length(); ++k) EXPECT_EQ(knots[k], c.knots[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(Knots, KnotTable,
                         ::testing::Values(KnotCase{"clamped", 4, 1, 0, {0, 0, 1, 2, 3, 3}},
                                           KnotCase{"periodic", 4, 1, 2, {-1, 0, 1, 2, 3, 4}},
                                           KnotCase{"clamped cubic", 5, 3, 0, {0, 0, 0, 0, 1, 2, 2, 2, 2}},
                                           KnotCase{"nothing", -3, 1, 0, {}}),
                         zqtest::caseNames);

}  // namespace
