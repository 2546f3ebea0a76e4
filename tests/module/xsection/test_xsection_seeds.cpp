// Drawings holding cross sections in each layout, the fuzz targets' seeds (fuzz/corpus/sdwg and dxf): intact
// records read into the class, damaged ones (a newer version, a record cut short) stay proxies.
//
// The seeds are written by the generator below when tools/regenerate.sh runs it (ZQ_REGENERATE=1).
#include <cstdlib>

#include "CaseNames.h"
#include "FuzzSeeds.h"
#include "XSectionFixture.h"

using namespace xsectiontest;

namespace {

// A section filing a hand-written record: version 1 (no scale), a newer version, or one cut after its ids.
class HandWritten : public TELKXSection {
 public:
  enum Form { kVersion1, kNewer, kShort };
  explicit HandWritten(Form form) : form_(form) {}
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
    if (f->filerType() != AcDb::kFileFiler) return TELKXSection::dwgOutFields(f);
    AcDbEntity::dwgOutFields(f);
    f->writeUInt16(form_ == kVersion1 ? 1 : form_ == kNewer ? 3 : 2);
    f->writeHardPointerId(getCrossObjectId());
    AcDbObjectId style;
    getStyleId(style);
    f->writeHardPointerId(style);
    if (form_ == kShort) return f->filerStatus();
    for (double v : {10.0, 0.0, 2.0}) f->writeDouble(v);
    if (form_ == kNewer) f->writeDouble(1.0);
    f->writeVector3d(AcGeVector3d(0, 0, 1));
    f->writePoint3d(AcGePoint3d(0, 100, 0));
    return f->filerStatus();
  }
  AcRxClass* isA() const override { return TELKXSection::desc(); }

 private:
  Form form_;
};

struct SeedCase {
  std::string name;  // file stem under fuzz/corpus/<format>/
  bool damaged;
};

class XSectionSeeds : public XSectionTest, public ::testing::WithParamInterface<SeedCase> {
 protected:
  void fill() {
    const AcDbObjectId data = makeData(), style = makeStyle();
    auto add = [&](TELKXSection* s) {
      s->setCrossObjectId(data);
      s->setStyleId(style);
      s->setChainage(10);
      append(s);
    };
    if (GetParam().damaged) {
      add(new HandWritten(HandWritten::kNewer));
      add(new HandWritten(HandWritten::kShort));
      return;
    }
    auto* current = new TELKXSection;
    current->setScale(4);
    add(current);
    add(new HandWritten(HandWritten::kVersion1));
  }
};

TEST_P(XSectionSeeds, WriteWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  fill();
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(db_.get(), GetParam().name, AcDb::kDHL_CURRENT, why)) << why;
}

TEST_P(XSectionSeeds, ReadIntoTheClassOrStayProxies) {
  const std::string bytes = zqtest::readSeed("sdwg/" + GetParam().name + ".sdwg");
  ASSERT_FALSE(bytes.empty());
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  const std::vector<AcDbObjectId> ids = space->entityIds();
  space->close();
  std::vector<double> scales;
  int proxies = 0;
  for (const AcDbObjectId& id : ids) {
    AcDbObject* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(e, id, AcDb::kForRead), Acad::eOk);
    if (e->isAProxy()) ++proxies;
    if (TELKXSection* s = TELKXSection::cast(e)) scales.push_back(s->getScale());
    e->close();
  }
  if (GetParam().damaged) {
    EXPECT_TRUE(scales.empty());
    EXPECT_EQ(proxies, 2);
  } else {
    EXPECT_EQ(scales, (std::vector<double>{4.0, 1.0})) << "version 1 reads its scale as 1";
    EXPECT_EQ(proxies, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, XSectionSeeds,
                         ::testing::Values(SeedCase{"xsection_v2", false}, SeedCase{"xsection_damaged", true}),
                         zqtest::caseNames);

}  // namespace
