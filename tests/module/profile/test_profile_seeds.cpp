// Drawings holding the profiles in each layout, the fuzz targets' seeds (fuzz/corpus/sdwg and dxf): intact
// records read into the classes, damaged ones (a count the record cannot hold, a newer version) stay
// proxies.
//
// The seeds are written by the generator below when tools/regenerate.sh runs it (ZQ_REGENERATE=1).
#include <cstdlib>

#include "CaseNames.h"
#include "FuzzSeeds.h"
#include "ProfileFixture.h"
#include "TELKQVExist.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

using namespace profiletest;

namespace {

// A design profile that files a damaged record: a newer version, or a VIP count beyond the record.
class DamagedDesign : public TELKQVAlign {
 public:
  explicit DamagedDesign(bool newer) : newer_(newer) {}
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
    if (f->filerType() != AcDb::kFileFiler) return TELKQVAlign::dwgOutFields(f);
    AcDbEntity::dwgOutFields(f);
    TELKBase::dwgOutFields(f);
    f->writeUInt16(newer_ ? 2 : 1);
    for (double v : {1.0, 0.0, 64.0, 16.0}) f->writeDouble(v);
    f->writePoint2d(AcGePoint2d(0, 0));
    f->writeInt32(newer_ ? 0 : 100000);
    f->writeInt32(0);
    return f->filerStatus();
  }
  AcRxClass* isA() const override { return TELKQVAlign::desc(); }

 private:
  bool newer_;
};

// An existing-ground profile whose point count runs past its record.
class DamagedGround : public TELKQVExist {
 public:
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
    if (f->filerType() != AcDb::kFileFiler) return TELKQVExist::dwgOutFields(f);
    AcDbEntity::dwgOutFields(f);
    TELKBase::dwgOutFields(f);
    f->writeUInt16(3);
    f->writeDouble(1);
    f->writeDouble(0);
    f->writePoint2d(AcGePoint2d(0, 0));
    f->writeInt32(-5);
    return f->filerStatus();
  }
  AcRxClass* isA() const override { return TELKQVExist::desc(); }
};

struct SeedCase {
  std::string name;  // file stem under fuzz/corpus/<format>/
  bool damaged;
};

class ProfileSeeds : public ProfileTest, public ::testing::WithParamInterface<SeedCase> {
 protected:
  void fill() {
    if (GetParam().damaged) {
      append(new DamagedDesign(false));
      append(new DamagedDesign(true));
      append(new DamagedGround);
      return;
    }
    auto* baseline = new TELKQVAlign;
    makeSample(*baseline);
    const AcDbObjectId baselineId = append(baseline);
    auto* dependent = new TELKQVAlign;
    makeSample(*dependent);
    dependent->setIsBaseline(0);
    dependent->setbaselineProfileID(baselineId);
    auto t = table({{0, 0}, {100, 150}});
    dependent->setChainageTable(t);
    append(dependent);
    auto* ground = new TELKQVExist;
    ground->setPoints(points({{0, 10}, {50, 12}, {60, 12}, {100, 11}}));
    ground->setSectionModel("EXISTING");
    append(ground);
  }
};

TEST_P(ProfileSeeds, WriteWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  fill();
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(db_.get(), GetParam().name, AcDb::kDHL_CURRENT, why)) << why;
}

TEST_P(ProfileSeeds, ReadIntoTheClassesOrStayProxies) {
  const std::string bytes = zqtest::readSeed("sdwg/" + GetParam().name + ".sdwg");
  ASSERT_FALSE(bytes.empty());
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  const std::vector<AcDbObjectId> ids = space->entityIds();
  space->close();
  int profiles = 0, proxies = 0;
  for (const AcDbObjectId& id : ids) {
    AcDbObject* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(e, id, AcDb::kForRead), Acad::eOk);
    if (e->isAProxy()) ++proxies;
    if (TELKQVAlign* p = TELKQVAlign::cast(e)) {
      ++profiles;
      EXPECT_EQ(p->vips().length(), 3);
    }
    if (TELKQVExist* g = TELKQVExist::cast(e)) {
      ++profiles;
      EXPECT_EQ(g->points().length(), 4);
    }
    e->close();
  }
  EXPECT_EQ(profiles, GetParam().damaged ? 0 : 3);
  EXPECT_EQ(proxies, GetParam().damaged ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProfileSeeds,
                         ::testing::Values(SeedCase{"profile_v1", false}, SeedCase{"profile_damaged", true}),
                         zqtest::caseNames);

}  // namespace
