// The design profile's frame and chainage-table mappings, vertical curves, design curve length, high and
// low points and its list of geometry elements.
#include <cmath>
#include <cstring>

#include "CaseNames.h"
#include "ProfileFixture.h"

using namespace profiletest;

namespace {

struct ChainageCase {
  std::string name;
  // The rows map a chainage (from) to a new chainage (to).
  std::vector<TELKQVAlign::ChainageTable> rows;
  double chainage;
  double expected;
};

class ChainageTables : public ProfileTest, public ::testing::WithParamInterface<ChainageCase> {};

TEST_P(ChainageTables, MapPiecewiseAndExtendTheEndSegments) {
  TELKQVAlign p;
  ArrayClass<TELKQVAlign::ChainageTable> t;
  for (const auto& r : GetParam().rows) t.append(r);
  p.setChainageTable(t);
  const double x = GetParam().chainage;
  // false maps through the table and true returns the chainage unchanged. The finite check covers
  // rows that share a from value.
  EXPECT_DOUBLE_EQ(p.convertChainage(x, false), GetParam().expected);
  EXPECT_EQ(p.convertChainage(x, true), x);
  EXPECT_TRUE(std::isfinite(p.convertChainage(x, false)));
}

// The first segment has a slope of 2 and the second a slope of 1. So 50 → 100 and 150 → 200 + 50 =
// 250; past the ends, 250 → 300 + 50 = 350 and -10 → -20 follow the end segments.
const std::vector<TELKQVAlign::ChainageTable> kStretch = {{0, 0}, {100, 200}, {200, 300}};

// In the last case 150 lies past the two rows at 100, whose segment has no length in from, and it
// answers 200, the to of the lower row.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChainageTables,
    ::testing::Values(ChainageCase{"InTheFirstSegment", kStretch, 50, 100},
                      ChainageCase{"InTheLastSegment", kStretch, 150, 250},
                      ChainageCase{"BeyondTheLastRow", kStretch, 250, 350},
                      ChainageCase{"BeforeTheFirstRow", kStretch, -10, -20},
                      ChainageCase{"AtAnInnerRow", {{0, 0}, {100, 100}, {200, 150}}, 100, 100},
                      ChainageCase{"NoTable", {}, 123, 123}, ChainageCase{"OneRowCountsAsNone", {{10, 500}}, 123, 123},
                      ChainageCase{"RowsOfEqualFromMapToTheLowerRow", {{0, 0}, {100, 200}, {100, 400}}, 150, 200}),
    zqtest::caseNames);

}  // namespace

TEST_F(ProfileTest, TheFrameMapsBothWaysInEitherDirection) {
  TELKQVAlign p;
  p.setOrigin(AcGePoint2d(1000, 500));
  p.setDatm(50);
  p.setScale(10);
  for (int reversed : {0, 1}) {
    SCOPED_TRACE(reversed);
    p.setReverseProfile(reversed);
    double x = 20, y = 55;
    // x' = 1000 ± 20 (the minus when reversed) and y' = (55 - 50) × 10 + 500 = 550.
    p.WorldToScreen(x, y);
    EXPECT_DOUBLE_EQ(x, reversed ? 980 : 1020);
    EXPECT_DOUBLE_EQ(y, 550);
    p.ScreenToWorld(x, y);
    EXPECT_DOUBLE_EQ(x, 20);
    EXPECT_DOUBLE_EQ(y, 55);
    // The conversion keeps z as given.
    const AcGePoint3d q = p.convertToQVAPoint(AcGePoint3d(20, 55, 7));
    EXPECT_EQ(q.z, 7);
    EXPECT_EQ(p.convertFromQVAPoint(q), AcGePoint3d(20, 55, 7));
  }
  // With a table the way back answers the distance along the frame, not the chainage.
  p.setReverseProfile(0);
  auto t = table({{0, 0}, {100, 200}});
  p.setChainageTable(t);
  // The table maps chainage 50 to 100, which is drawn at x' = 1100, so the way back gives 100.
  EXPECT_DOUBLE_EQ(p.ScreenToWorld(p.WorldToScreen(AcGePoint2d(50, 55))).x, 100);
  // A scale of 0 maps every level to the datum and back to it, without a division by 0.
  p.setScale(0);
  double x = 0, y = 900;
  p.ScreenToWorld(x, y);
  EXPECT_EQ(y, 50);
}

TEST_F(ProfileTest, TheSecondVertCurveGivesTheParabolaInTheGivenFrame) {
  TELKQVAlign p;
  AcGePoint3dArray pts;
  // The grades are +0.02 and -0.02 and the curve is 50 long, so it runs from 75 to 125. It starts
  // at 10 + 0.02 × 75 = 11.5 and its middle lies 50 × (-0.04) / 8 = -0.25 below the VIP, at 11.75;
  // the 21 points are spaced evenly.
  p.getVertCurve(AcGePoint2d(0, 10), AcGePoint2d(100, 12), AcGePoint2d(200, 10), 50, 21, pts, 1, 0, AcGePoint2d(0, 0));
  ASSERT_EQ(pts.length(), 21);
  EXPECT_NEAR(pts[0].x, 75, 1e-9);
  EXPECT_NEAR(pts[0].y, 11.5, 1e-9);
  EXPECT_NEAR(pts[10].x, 100, 1e-9);
  EXPECT_NEAR(pts[10].y, 11.75, 1e-9);
  EXPECT_NEAR(pts[20].x, 125, 1e-9);
  EXPECT_NEAR(pts[20].y, 11.5, 1e-9);
  // Another frame: x' = origin.x + x, y' = (y - datum) × scale + origin.y.
  p.getVertCurve(AcGePoint2d(0, 10), AcGePoint2d(100, 12), AcGePoint2d(200, 10), 50, 3, pts, 10, 10, AcGePoint2d(5, 1));
  ASSERT_EQ(pts.length(), 3);
  EXPECT_NEAR(pts[1].x, 105, 1e-9);
  // (11.75 - 10) × 10 + 1 = 18.5, and 5 + 100 = 105.
  EXPECT_NEAR(pts[1].y, 18.5, 1e-9);
  // VIPs at one chainage and a curve of length 0: finite points at the VIP.
  p.getVertCurve(AcGePoint2d(100, 10), AcGePoint2d(100, 12), AcGePoint2d(200, 10), 0, 21, pts, 1, 0, AcGePoint2d(0, 0));
  // Every one of the 21 points is at the middle VIP and none is NaN, even though the first two
  // VIPs share a chainage and the length is 0.
  for (int k = 0; k < pts.length(); ++k) EXPECT_EQ(pts[k], AcGePoint3d(100, 12, 0));
}

TEST_F(ProfileTest, TheDesignCurveLengthComesFromTheKValues) {
  TELKQVAlign p;
  // +1 % then -2 %: A = -3, a crest, 3 × 64.
  EXPECT_EQ(p.designCurveLength(AcGePoint2d(0, 0), AcGePoint2d(100, 1), AcGePoint2d(200, -1)), 192);
  // +0.9 %: a sag, 0.9 × 16 = 14.4, the even whole number below it.
  EXPECT_EQ(p.designCurveLength(AcGePoint2d(0, 0), AcGePoint2d(100, 0), AcGePoint2d(200, 0.9)), 14);
  // No change of grade.
  EXPECT_EQ(p.designCurveLength(AcGePoint2d(0, 0), AcGePoint2d(100, 0), AcGePoint2d(200, 0)), 0.002);
}

TEST_F(ProfileTest, HighAndLowPointsAreTheVerticesOfCurvesWhoseGradesChangeSign) {
  TELKQVAlign p;
  // The sample's grades are +2 % and -2 % either side of chainage 100, so the curve's turning
  // point lies at the VIP: (100, 11.75).
  makeSample(p);
  AcGePoint2dArray turning;
  p.hiLoPoints(turning);
  ASSERT_EQ(turning.length(), 1);
  EXPECT_NEAR(turning[0].x, 100, 1e-9);
  EXPECT_NEAR(turning[0].y, 11.75, 1e-9);
  // Same sign either side, or no curve: none.
  p.setVips(points({{0, 10}, {100, 12}, {200, 13}}));
  p.hiLoPoints(turning);
  EXPECT_EQ(turning.length(), 0);
  // The second argument, 0, gives the sample with a curve length of 0.
  makeSample(p, 0);
  p.hiLoPoints(turning);
  EXPECT_EQ(turning.length(), 0);
}

TEST_F(ProfileTest, ThreeVipsGiveGradeCurveGradeWithTheirCodesAndRadius) {
  TELKQVAlign p;
  makeSample(p);
  ASSERT_EQ(p.setGeomentList(), 3);
  ASSERT_EQ(p.numOfSections(), 3);
  geoment g;
  struct Expect {
    int type;
    double start, end, startGrade, endGrade;
    const char* startCode;
    const char* endCode;
  };
  // Grades are fractions, not percent. The curve takes the 50 units centred on the VIP at 100, so
  // the grades run 0–75 and 125–200.
  const Expect expected[3] = {{3, 0, 75, 0.02, 0.02, "PBT", "PC"},
                              {4, 75, 125, 0.02, -0.02, "PC", "PAT"},
                              {3, 125, 200, -0.02, -0.02, "PT", "PAT"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.getGeometryAtIndex(i, g), expected[i].type);
    EXPECT_NEAR(g.startChainage, expected[i].start, 1e-9);
    EXPECT_NEAR(g.endChainage, expected[i].end, 1e-9);
    EXPECT_NEAR(g.startBearing, expected[i].startGrade, 1e-12);
    EXPECT_NEAR(g.endBearing, expected[i].endGrade, 1e-12);
    EXPECT_STREQ(g.startCode, expected[i].startCode);
    EXPECT_STREQ(g.endCode, expected[i].endCode);
    EXPECT_EQ(g.value, 0.0);
  }
  p.getGeometryAtIndex(1, g);
  // The radius is L / (g2 - g1) = 50 / (-0.04) = -1250; a negative value goes with crest type 1.
  EXPECT_NEAR(g.startRadius, -1250, 1e-6);
  EXPECT_NEAR(g.endRadius, -1250, 1e-6);
  EXPECT_EQ(g.curveType, 1) << "a crest";
  EXPECT_EQ(g.points.length(), 21);
  p.getGeometryAtIndex(0, g);
  // A grade gets 999999.9 as its radius and two points, one for each end.
  EXPECT_EQ(g.startRadius, 999999.9);
  EXPECT_EQ(g.points.length(), 2);

  geoment untouched;
  untouched.type = 77;
  // An index out of range answers 0 and leaves the element as it was, so type 77 survives.
  EXPECT_EQ(p.getGeometryAtIndex(3, untouched), 0);
  EXPECT_EQ(p.getGeometryAtIndex(-1, untouched), 0);
  EXPECT_EQ(untouched.type, 77);
  // removeGeom empties the list that setGeomentList built.
  p.removeGeom();
  EXPECT_EQ(p.numOfSections(), 0);
}

TEST_F(ProfileTest, ACurveOfLengthZeroKeepsItsElementAtTheVip) {
  TELKQVAlign p;
  makeSample(p, 0);
  ASSERT_EQ(p.setGeomentList(), 3);
  geoment g;
  ASSERT_EQ(p.getGeometryAtIndex(1, g), 4);
  ASSERT_EQ(g.points.length(), 21);
  for (int k = 0; k < 21; ++k) EXPECT_EQ(g.points[k], AcGePoint3d(100, 12, 0));
  EXPECT_EQ(g.startChainage, g.endChainage);
  EXPECT_TRUE(std::isfinite(g.startRadius));
  // With no length the radius is 0 rather than the result of dividing 0 by A.
  EXPECT_EQ(g.startRadius, 0.0) << "a sharp change of grade";
  EXPECT_EQ(g.curveType, 1);
}

TEST_F(ProfileTest, FewerThanThreeVipsBuildTheElementsTheyCan) {
  TELKQVAlign p;
  p.setVips(points({{0, 10}, {100, 12}}));
  p.setVcls(lengths({0, 0}));
  ASSERT_EQ(p.setGeomentList(), 1);
  geoment g;
  ASSERT_EQ(p.getGeometryAtIndex(0, g), 3);
  // Two VIPs give only the one grade between them, ending with the after-tangent code at 100.
  EXPECT_EQ(g.endChainage, 100);
  EXPECT_STREQ(g.endCode, "PAT");
  EXPECT_NEAR(g.startBearing, 0.02, 1e-12);
  p.setVips(points({{0, 10}}));
  // One VIP, or none, builds no element.
  EXPECT_EQ(p.setGeomentList(), 0);
  p.setVips(points({}));
  EXPECT_EQ(p.setGeomentList(), 0);
}

TEST_F(ProfileTest, TheElementAtAFramePointIsFoundThroughTheInvertedTable) {
  TELKQVAlign p;
  makeSample(p);
  p.setOrigin(AcGePoint2d(1000, 0));
  p.setGeomentList();
  geoment g;
  // On the first grade, at chainage 50 (level 11).
  EXPECT_EQ(p.getGeometryAtPoint(AcGePoint3d(1050, 11, 0), g, 0.001), 0);
  EXPECT_EQ(g.type, 3);
  EXPECT_EQ(p.getGeometryAtPoint(AcGePoint3d(1100, 11.75, 0), g, 0.001), 1);
  EXPECT_EQ(p.getGeometryAtPoint(AcGePoint3d(1050, 30, 0), g, 0.001), -1);
  // With a table that doubles the chainages, the point drawn at chainage 50 lies at x' = 1100.
  auto t = table({{0, 0}, {200, 400}});
  p.setChainageTable(t);
  // The table sends chainage 50 to 100, which is drawn at x' = 1100; the inverted table maps 100
  // back to 50, on grade 0.
  EXPECT_EQ(p.getGeometryAtPoint(AcGePoint3d(1100, 11, 0), g, 0.001), 0);
}
