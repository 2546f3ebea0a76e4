// The spline entity: its data, and its filing in DWG and DXF, a SPLINE of another program kept whole.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CaseNames.h"
#include "CurveFixture.h"
#include "DrawingRoundTrip.h"
#include "FiledItems.h"
#include "FuzzSeeds.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSpline.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {
using zqtest::CurveTest;
using zqtest::makeString;

AcDbSpline* rationalSpline() {
  AcGePoint3dArray ctrl;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(5, 8, 1), AcGePoint3d(10, 0, 2)}) ctrl.append(p);
  AcGeDoubleArray knots, weights;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  for (double w : {1.0, 0.5, 1.0}) weights.append(w);
  return new AcDbSpline(2, Adesk::kTrue, Adesk::kFalse, Adesk::kFalse, ctrl, knots, weights);
}

// The first entity of model space, open for read (the caller closes it).
AcDbEntity* firstEntity(AcDbDatabase& db) {
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return nullptr;
  const std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  AcDbEntity* e = nullptr;
  if (ids.empty() || acdbOpenObject(e, ids[0], AcDb::kForRead) != Acad::eOk) return nullptr;
  return e;
}

std::string outputDir() {
  const std::string dir = TestHost::binFolder() + "/../test-output/curve";
  std::filesystem::create_directories(dir);
  return dir;
}

class SplineTest : public zqtest::CurveTest {
 protected:
  // A drawing holding a rational spline and the degree-1 spline of a string.
  void fill(AcDbDatabase* db) {
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbSpline* a = rationalSpline();
    ms->appendAcDbEntity(a);
    a->close();
    auto s = makeString({{0, 0, 0}, {10, 0, 1}, {10, 10, 2}});
    AcDbSpline* b = nullptr;
    ASSERT_EQ(s->getSpline(b), Acad::eOk);
    ms->appendAcDbEntity(b);
    b->close();
    ms->close();
  }
};

TEST_F(SplineTest, RefusesDataThatMakesNoSpline) {
  AcGePoint3dArray ctrl;
  ctrl.append({0, 0, 0});
  ctrl.append({1, 0, 0});
  AcGeDoubleArray knots, none;
  for (double k : {0.0, 0.0, 1.0}) knots.append(k);  // one short
  AcDbSpline s(1, Adesk::kFalse, Adesk::kFalse, Adesk::kFalse, ctrl, knots, none);
  EXPECT_EQ(s.numControlPoints(), 0);
  knots.append(1.0);
  EXPECT_EQ(s.setNurbsData(1, Adesk::kTrue, Adesk::kFalse, Adesk::kFalse, ctrl, knots, none), Acad::eInvalidInput);
  EXPECT_EQ(s.setNurbsData(1, Adesk::kFalse, Adesk::kFalse, Adesk::kFalse, ctrl, knots, none), Acad::eOk);
  EXPECT_EQ(s.numControlPoints(), 2);
}

TEST_F(SplineTest, RoundTripsThroughBothFilesAndWritesACheckedDxf) {
  AcDbDatabase source;
  fill(&source);
  std::unique_ptr<AcDbSpline> want(rationalSpline());
  for (bool isDxf : {true, false}) {
    SCOPED_TRACE(isDxf ? "dxf" : "sdwg");
    const zqtest::RoundTrip trip = zqtest::roundTrip(
        &source, isDxf ? zqtest::DrawingFormat::kDxf : zqtest::DrawingFormat::kSdwg, AcDb::kDHL_CURRENT);
    if (isDxf) std::ofstream(outputDir() + "/splines.dxf", std::ios::binary) << trip.bytes;
    ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
    AcDbDatabase& back = *trip.back;
    AcDbEntity* e = firstEntity(back);
    ASSERT_NE(e, nullptr);
    AcDbSpline* s = AcDbSpline::cast(e);
    ASSERT_NE(s, nullptr) << "read into the spline class, not a proxy";
    EXPECT_TRUE(zqtest::sameFiledItems(*want, *s, zqtest::withoutHostBase()));  // want: in no drawing
    e->close();
  }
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
  dxf.insert(at + marker.size(), GetParam().groups);
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDxfText::read(&back, dxf, why), Acad::eOk) << why;
  AcDbEntity* e = firstEntity(back);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->isAProxy(), GetParam().staysProxy);
  e->close();
  if (!GetParam().staysProxy) return;
  // Written back, the proxy keeps the group the class does not know.
  std::string again;
  ASSERT_EQ(AcDbDxfText::write(&back, AcDb::kDHL_CURRENT, again, why), Acad::eOk) << why;
  const std::string first(GetParam().groups, std::strchr(GetParam().groups, '\n') + 1);
  EXPECT_NE(again.find(first, again.find(marker)), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(Spline, ForeignSpline,
                         ::testing::Values(ForeignSplineCase{"plain tolerance", " 44\n0.001\n", false},
                                           ForeignSplineCase{"start tangent", " 12\n1.0\n 22\n0.0\n 32\n0.0\n", true},
                                           ForeignSplineCase{"unknown group", " 90\n7\n", true}),
                         zqtest::caseNames);

// Counts that disagree with the lists make no spline: the record is kept as it was read.
TEST_F(SplineTest, CountsThatDisagreeKeepTheRecord) {
  AcDbDatabase source;
  fill(&source);
  std::string why, dxf;
  ASSERT_EQ(AcDbDxfText::write(&source, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  const auto at = dxf.find(" 73\n", dxf.find("AcDbSpline\n"));
  ASSERT_NE(at, std::string::npos);
  const auto end = dxf.find('\n', at + 4);
  dxf.replace(at, end - at, " 73\n     9");
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDxfText::read(&back, dxf, why), Acad::eOk) << why;
  AcDbEntity* e = firstEntity(back);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(AcDbSpline::cast(e), nullptr);
  e->close();
}

TEST_F(SplineTest, SeedsWriteWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  AcDbDatabase db;
  fill(&db);
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(&db, "spline_v27", AcDb::kDHL_CURRENT, why)) << why;
}

TEST_F(SplineTest, SeedsReadIntoTheClass) {
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "dxf" : "sdwg");
    const std::string bytes = zqtest::readSeed(dxf ? "dxf/spline_v27.dxf" : "sdwg/spline_v27.sdwg");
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
