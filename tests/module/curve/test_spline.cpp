// The spline entity: its data, its filing in DWG and DXF (fit points too; the first tape layout still reads),
// a SPLINE of another program kept whole, and the curve it draws.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "CurveFixture.h"
#include "DrawingRoundTrip.h"
#include "EntityRegen.h"
#include "FiledItems.h"
#include "FuzzSeeds.h"
#include "db/AcDbExtents.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSpline.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {
using zqtest::CurveTest;
using zqtest::makeString;

// Degree 2 with three control points needs 3 + 2 + 1 = 6 knots, clamped at both ends into one span
// from 0 to 1. The middle weight of 0.5 draws the curve away from (5,8,1).
AcDbSpline* rationalSpline() {
  AcGePoint3dArray ctrl;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(5, 8, 1), AcGePoint3d(10, 0, 2)}) ctrl.append(p);
  AcGeDoubleArray knots, weights;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  for (double w : {1.0, 0.5, 1.0}) weights.append(w);
  return new AcDbSpline(2, Adesk::kTrue, Adesk::kFalse, Adesk::kFalse, ctrl, knots, weights);
}

AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list) {
  AcGePoint3dArray out;
  for (const AcGePoint3d& p : list) out.append(p);
  return out;
}

// A spline through four fit points with a start tangent, as another program gives it.
AcDbSpline* fitSpline() {
  // The end tangent is zero; only the start tangent is given.
  return new AcDbSpline(points({{0, 0, 0}, {10, 20, 0}, {30, 10, 0}, {50, 40, 0}}), AcGeVector3d(0, 1, 0),
                        AcGeVector3d(0, 0, 0));
}

// The nth entity of model space, open for read (the caller closes it).
AcDbEntity* nthEntity(AcDbDatabase& db, std::size_t n) {
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return nullptr;
  const std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  AcDbEntity* e = nullptr;
  // Model space is closed before the entity opens. An index past the end or a failed open gives
  // null.
  if (ids.size() <= n || acdbOpenObject(e, ids[n], AcDb::kForRead) != Acad::eOk) return nullptr;
  return e;
}
AcDbEntity* firstEntity(AcDbDatabase& db) { return nthEntity(db, 0); }

// The points of the one polyline the spline draws (empty when it draws anything else).
std::vector<AcGePoint3d> drawn(AcDbEntity* e) {
  // A single plan view. Any count of drawn polylines other than one yields an empty list.
  const gitest::RegenResult r = gitest::regen(e, {gistub::View::plan()});
  if (r.world.size() != 1) return {};
  return r.world[0].model;
}

bool drawsPoint(const std::vector<AcGePoint3d>& pts, const AcGePoint3d& p) {
  for (const AcGePoint3d& q : pts)
    if (q.distanceTo(p) < 1e-9) return true;
  return false;
}

std::string outputDir() {
  // Files written here are kept under the build folder for inspection after the run.
  const std::string dir = TestHost::binFolder() + "/../test-output/curve";
  std::filesystem::create_directories(dir);
  return dir;
}

class SplineTest : public zqtest::CurveTest {
 protected:
  // A drawing holding a rational spline, the degree-1 spline of a string and a spline by fit points.
  void fill(AcDbDatabase* db) {
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    // Entity order matters: 0 is the rational spline, 1 the string's spline, 2 the fit spline.
    // Other tests reach them by index, and the first AcDbSpline marker in the DXF belongs to
    // entity 0.
    AcDbSpline* a = rationalSpline();
    ms->appendAcDbEntity(a);
    a->close();
    auto s = makeString({{0, 0, 0}, {10, 0, 1}, {10, 10, 2}});
    AcDbSpline* b = nullptr;
    // The string's spline is degree one, so the drawing also holds a spline derived from a string.
    ASSERT_EQ(s->getSpline(b), Acad::eOk);
    ms->appendAcDbEntity(b);
    b->close();
    AcDbSpline* c = fitSpline();
    ms->appendAcDbEntity(c);
    c->close();
    ms->close();
  }
};

TEST_F(SplineTest, RefusesDataThatMakesNoSpline) {
  AcGePoint3dArray ctrl;
  ctrl.append({0, 0, 0});
  ctrl.append({1, 0, 0});
  AcGeDoubleArray knots, none;
  // Degree 1 with two control points needs 2 + 1 + 1 = 4 knots. With three, the constructor keeps
  // no control points.
  for (double k : {0.0, 0.0, 1.0}) knots.append(k);  // one short
  AcDbSpline s(1, Adesk::kFalse, Adesk::kFalse, Adesk::kFalse, ctrl, knots, none);
  EXPECT_EQ(s.numControlPoints(), 0);
  knots.append(1.0);
  // Rational with no weights is refused.
  EXPECT_EQ(s.setNurbsData(1, Adesk::kTrue, Adesk::kFalse, Adesk::kFalse, ctrl, knots, none), Acad::eInvalidInput);
  EXPECT_EQ(s.setNurbsData(1, Adesk::kFalse, Adesk::kFalse, Adesk::kFalse, ctrl, knots, none), Acad::eOk);
  EXPECT_EQ(s.numControlPoints(), 2);
}

TEST_F(SplineTest, RoundTripsThroughBothFilesAndWritesACheckedDxf) {
  AcDbDatabase source;
  fill(&source);
  // Built anew to compare against what is read back. Entity 1, the string's spline, is not
  // compared.
  std::unique_ptr<AcDbSpline> wantRational(rationalSpline()), wantFit(fitSpline());
  for (bool isDxf : {true, false}) {
    SCOPED_TRACE(isDxf ? "dxf" : "sdwg");
    const zqtest::RoundTrip trip = zqtest::roundTrip(
        &source, isDxf ? zqtest::DrawingFormat::kDxf : zqtest::DrawingFormat::kSdwg, AcDb::kDHL_CURRENT);
    // The DXF is saved before the status check, so a failed read still leaves the bytes to
    // inspect.
    if (isDxf) std::ofstream(outputDir() + "/splines.dxf", std::ios::binary) << trip.bytes;
    ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
    for (auto [n, want] : {std::pair<std::size_t, AcDbSpline*>{0, wantRational.get()}, {2, wantFit.get()}}) {
      AcDbEntity* e = nthEntity(*trip.back, n);
      ASSERT_NE(e, nullptr);
      AcDbSpline* s = AcDbSpline::cast(e);
      ASSERT_NE(s, nullptr) << "read into the spline class, not a proxy";
      EXPECT_TRUE(zqtest::sameFiledItems(*want, *s, zqtest::withoutHostBase()));  // want: in no drawing
      e->close();
    }
  }
}

// Groups after the spline's subclass marker in place of its own, in a drawing of ours.
std::string drawingWithSplineGroups(AcDbDatabase& source, const std::string& groups) {
  std::string why, dxf;
  EXPECT_EQ(AcDbDxfText::write(&source, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  const std::string marker = "AcDbSpline\n";
  // Only the first marker, entity 0's, is used. The next "  0\n" starts the following entity, so
  // every group up to it is replaced.
  const auto at = dxf.find(marker) + marker.size();
  const auto end = dxf.find("  0\n", at);
  return dxf.replace(at, end - at, groups);
}

// Another program's spline given by fit points only: kept with its fit data, drawn as the curve through
// them, and written back group for group.
TEST_F(SplineTest, AFitPointSplineReadsDrawsThroughItsPointsAndWritesBack) {
  AcDbDatabase source;
  fill(&source);
  const std::string groups =
      "210\n0.0\n220\n0.0\n230\n1.0\n 70\n8\n 71\n3\n 72\n0\n 73\n0\n 74\n3\n"
      " 42\n1e-10\n 43\n1e-10\n 44\n1e-10\n 12\n1.0\n 22\n0.0\n 32\n0.0\n"
      " 11\n0.0\n 21\n0.0\n 31\n0.0\n 11\n10.0\n 21\n5.0\n 31\n0.0\n 11\n20.0\n 21\n0.0\n 31\n0.0\n";
  AcDbDatabase back(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&back, drawingWithSplineGroups(source, groups), why), Acad::eOk) << why;
  AcDbEntity* e = firstEntity(back);
  ASSERT_NE(e, nullptr);
  AcDbSpline* s = AcDbSpline::cast(e);
  ASSERT_NE(s, nullptr) << "read into the spline class, not a proxy";
  AcGePoint3dArray fit;
  int degree = 0;
  double tol = 0.0;
  Adesk::Boolean tangents = false;
  AcGeVector3d start, end;
  ASSERT_EQ(s->getFitData(fit, degree, tol, tangents, start, end), Acad::eOk);
  // The substituted groups describe three fit points, and the following checks read them back.
  EXPECT_EQ(fit.length(), 3);
  EXPECT_EQ(degree, 3);
  EXPECT_TRUE(tangents);
  EXPECT_EQ(start, AcGeVector3d(1, 0, 0));

  const std::vector<AcGePoint3d> pts = drawn(e);
  // More than 8 drawn points per fit point shows the curve is sampled, not the points merely
  // joined.
  EXPECT_GT(pts.size(), 3U * 8U);
  for (int k = 0; k < fit.length(); ++k) EXPECT_TRUE(drawsPoint(pts, fit[k])) << "fit point " << k;
  AcGePoint3d first, last;
  ASSERT_EQ(s->getStartPoint(first), Acad::eOk);
  ASSERT_EQ(s->getEndPoint(last), Acad::eOk);
  EXPECT_TRUE(first.isEqualTo(fit[0]));
  EXPECT_TRUE(last.isEqualTo(fit[2]));
  double endParam = 0.0;
  ASSERT_EQ(s->getEndParam(endParam), Acad::eOk);
  AcGePoint3d p;
  // Twice the end parameter lies past the curve and is refused.
  EXPECT_EQ(s->getPointAtParam(endParam * 2.0, p), Acad::eInvalidInput);
  e->close();

  std::string again;
  ASSERT_EQ(AcDbDxfText::write(&back, AcDb::kDHL_CURRENT, again, why), Acad::eOk) << why;
  // The groups must come back unchanged and in order, straight after the marker. On failure, 600
  // characters from the marker are printed.
  EXPECT_NE(again.find("AcDbSpline\n" + groups), std::string::npos) << again.substr(again.find("AcDbSpline\n"), 600);
}

struct DrawCase {
  const char* name;
  std::function<AcDbSpline*()> make;
  std::vector<AcGePoint3d> drawsExactly;  // empty: the curve (the ends and more points than the data give)
  AcGePoint3d start, end;
  AcGePoint3d offCurve;  // a control point the curve does not pass through
};

class SplineDraw : public SplineTest, public ::testing::WithParamInterface<DrawCase> {};

// An exact list is compared point by point. Otherwise the ends, an avoided control point and the
// extents are checked.
TEST_P(SplineDraw, DrawsTheCurveOrWhatItsDataGive) {
  std::unique_ptr<AcDbSpline> s(GetParam().make());
  const std::vector<AcGePoint3d> pts = drawn(s.get());
  if (!GetParam().drawsExactly.empty()) {
    ASSERT_EQ(pts.size(), GetParam().drawsExactly.size());
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_TRUE(pts[i].isEqualTo(GetParam().drawsExactly[i])) << i;
    return;
  }
  // More than 8 points shows the curve was sampled.
  ASSERT_GT(pts.size(), 8U);
  EXPECT_TRUE(pts.front().isEqualTo(GetParam().start));
  EXPECT_TRUE(pts.back().isEqualTo(GetParam().end));
  EXPECT_FALSE(drawsPoint(pts, GetParam().offCurve));
  AcDbExtents ext;
  ASSERT_EQ(s->getGeomExtents(ext), Acad::eOk);
  // For the rational case the control point (5,8,1) lies above the curve, so extents taken from
  // the control polygon would reach y 8 and fail.
  EXPECT_LT(ext.maxPoint().y, GetParam().offCurve.y) << "the curve's extents, not the polygon's";
}

AcDbSpline* degenerate() {
  AcGeDoubleArray knots, none;
  // With every knot equal no span has length, so the data give no curve and the control polygon is
  // drawn instead.
  for (double k : {1.0, 1.0, 1.0, 1.0}) knots.append(k);
  return new AcDbSpline(1, Adesk::kFalse, Adesk::kFalse, Adesk::kFalse, points({{0, 0, 0}, {4, 3, 0}}), knots, none);
}

INSTANTIATE_TEST_SUITE_P(
    Spline, SplineDraw,
    ::testing::Values(DrawCase{"rational spline as its curve", rationalSpline, {}, {0, 0, 0}, {10, 0, 2}, {5, 8, 1}},
                      DrawCase{
                          "knots of no span as the control polygon", degenerate, {{0, 0, 0}, {4, 3, 0}}, {}, {}, {}},
                      DrawCase{"degree one fit points as their polyline",
                               [] {
                                 // The fit points come with empty tangents; the case expects just
                                 // the three points joined.
                                 return new AcDbSpline(points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), {}, {}, 2);
                               },
                               {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}},
                               {},
                               {},
                               {}}),
    zqtest::caseNames);

// The curve protocol follows the curve; a transform moves the fit data with it.
TEST_F(SplineTest, TransformMovesTheFitDataAndTheCurve) {
  std::unique_ptr<AcDbSpline> s(fitSpline());
  AcGeMatrix3d shift;
  shift.setToTranslation(AcGeVector3d(100, 0, 0));
  ASSERT_EQ(s->transformBy(shift), Acad::eOk);
  AcGePoint3d first, last, near;
  ASSERT_EQ(s->getStartPoint(first), Acad::eOk);
  ASSERT_EQ(s->getEndPoint(last), Acad::eOk);
  // The first fit point (0,0,0) is moved 100 along x.
  EXPECT_TRUE(first.isEqualTo({100, 0, 0}));
  // The last fit point (50,40,0) becomes (150,40,0).
  EXPECT_TRUE(last.isEqualTo({150, 40, 0}));
  ASSERT_EQ(s->getClosestPointTo(AcGePoint3d(110, 20, 5), near), Acad::eOk);
  // The fit point (10,20,0), moved to (110,20,0), lies on the curve. The query is 5 above it, and
  // that height is dropped.
  EXPECT_LT(near.distanceTo({110, 20, 0}), 1e-9);
}

struct ForeignSplineCase {
  const char* name;
  const char* groups;  // put after the spline's subclass marker
  bool staysProxy;
};

class ForeignSpline : public SplineTest, public ::testing::WithParamInterface<ForeignSplineCase> {};

// Another program's SPLINE reads into the class only when the class keeps every group of it.
TEST_P(ForeignSpline, ReadsOnlyWhenEveryGroupIsKept) {
  AcDbDatabase source;
  fill(&source);
  std::string why, dxf;
  ASSERT_EQ(AcDbDxfText::write(&source, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  const std::string marker = "AcDbSpline\n";
  const auto at = dxf.find(marker);
  ASSERT_NE(at, std::string::npos);
  // Inserted ahead of the class's own groups, so the record holds all of them plus the new ones.
  dxf.insert(at + marker.size(), GetParam().groups);
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDxfText::read(&back, dxf, why), Acad::eOk) << why;
  AcDbEntity* e = firstEntity(back);
  ASSERT_NE(e, nullptr);
  // Groups the class knows (a plain tolerance, a start tangent) let it read into the class; an
  // unknown group keeps a proxy.
  EXPECT_EQ(e->isAProxy(), GetParam().staysProxy);
  e->close();
  if (!GetParam().staysProxy) return;
  // Written back, the proxy keeps the group the class does not know.
  std::string again;
  ASSERT_EQ(AcDbDxfText::write(&back, AcDb::kDHL_CURRENT, again, why), Acad::eOk) << why;
  // first is only the group's code line up to its newline, searched for after the marker.
  const std::string first(GetParam().groups, std::strchr(GetParam().groups, '\n') + 1);
  EXPECT_NE(again.find(first, again.find(marker)), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(Spline, ForeignSpline,
                         ::testing::Values(ForeignSplineCase{"plain tolerance", " 44\n0.001\n", false},
                                           ForeignSplineCase{"start tangent", " 12\n1.0\n 22\n0.0\n 32\n0.0\n", false},
                                           ForeignSplineCase{"unknown group", " 90\n7\n", true}),
                         zqtest::caseNames);

// Counts that disagree with the lists make no spline: the record is kept as it was read.
TEST_F(SplineTest, CountsThatDisagreeKeepTheRecord) {
  AcDbDatabase source;
  fill(&source);
  std::string why, dxf;
  ASSERT_EQ(AcDbDxfText::write(&source, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  // This is the first 73 group after entity 0's marker. Its value becomes 9, which no longer
  // matches the lists written after it.
  const auto at = dxf.find(" 73\n", dxf.find("AcDbSpline\n"));
  ASSERT_NE(at, std::string::npos);
  const auto end = dxf.find('\n', at + 4);
  dxf.replace(at, end - at, " 73\n     9");
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDxfText::read(&back, dxf, why), Acad::eOk) << why;
  AcDbEntity* e = firstEntity(back);
  ASSERT_NE(e, nullptr);
  // The entity is still there but stays outside the spline class.
  EXPECT_EQ(AcDbSpline::cast(e), nullptr);
  e->close();
}

// spline_v27 holds the first tape layout (no fit data) and stays as it is; spline_fit_v27 the current one.
TEST_F(SplineTest, SeedsWriteWhenAsked) {
  // Runs only while seeds are being regenerated.
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  AcDbDatabase db;
  fill(&db);
  std::string why;
  // Only spline_fit_v27 is written; spline_v27 keeps the first layout unchanged.
  ASSERT_TRUE(zqtest::writeSeeds(&db, "spline_fit_v27", AcDb::kDHL_CURRENT, why)) << why;
}

TEST_F(SplineTest, TheFirstLayoutReadsWithoutFitData) {
  const std::string bytes = zqtest::readSeed("sdwg/spline_v27.sdwg");
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
  AcDbEntity* e = firstEntity(db);
  ASSERT_NE(e, nullptr);
  AcDbSpline* s = AcDbSpline::cast(e);
  ASSERT_NE(s, nullptr);
  std::unique_ptr<AcDbSpline> want(rationalSpline());
  // The first layout reads back equal to a freshly built rational spline.
  EXPECT_TRUE(zqtest::sameFiledItems(*want, *s, zqtest::withoutHostBase()));
  EXPECT_FALSE(s->hasFitData());
  e->close();
}

TEST_F(SplineTest, SeedsReadIntoTheClass) {
  for (const char* seed :
       {"sdwg/spline_v27.sdwg", "sdwg/spline_fit_v27.sdwg", "dxf/spline_v27.dxf", "dxf/spline_fit_v27.dxf"}) {
    SCOPED_TRACE(seed);
    // The folder prefix chooses the reader.
    const bool dxf = std::string(seed).starts_with("dxf/");
    const std::string bytes = zqtest::readSeed(seed);
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase db(false, true);
    std::string why;
    ASSERT_EQ(dxf ? AcDbDxfText::read(&db, bytes, why) : AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
    AcDbEntity* e = firstEntity(db);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(AcDbSpline::cast(e), nullptr);
    e->close();
  }
}

}  // namespace
