// Drawings whose settings records are damaged read with those records kept as proxies, without a crash;
// the intact ones read into their classes. The files are the fuzz targets' seeds.

#include "CaseNames.h"
#include "FuzzSeeds.h"
#include "SettingsFixture.h"
#include "TELKData.h"
#include "db/AcDbProxy.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {

using zqtest::readSeed;

// file is a path under the seed folder with its format prefix; proxy says whether the settings
// record should stay a proxy.
struct SeedCase {
  const char* file;
  bool proxy;
};
// Lets gtest print a case by its file name.
std::ostream& operator<<(std::ostream& os, const SeedCase& c) { return os << c.file; }

class DamagedSettings : public SettingsTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(DamagedSettings, TelkDataReadsOrStaysAProxy) {
  std::string bytes = readSeed(GetParam().file);
  ASSERT_FALSE(bytes.empty());
  AcDbDatabase db(false, true);
  std::string why;
  // The reader is chosen by the "dxf/" prefix of the path.
  bool dxf = std::string(GetParam().file).rfind("dxf/", 0) == 0;
  Acad::ErrorStatus es = dxf ? AcDbDxfText::read(&db, bytes, why) : AcDbDwgContainer::read(&db, bytes, why, false);
  ASSERT_EQ(es, Acad::eOk) << why;
  AcDbObjectId id;
  // Every seed holds the settings record at this same handle.
  ASSERT_EQ(db.getAcDbObjectId(id, false, AcDbHandle(0x12)), Acad::eOk);
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
  if (GetParam().proxy) {
    ASSERT_TRUE(obj->isAProxy());
    EXPECT_STREQ(static_cast<AcDbProxyObject*>(obj)->originalClassName(), L"ZQACData");
    obj->close();
    // Compares the second write with the third, so the check is that a proxy rewrites stably, not
    // that it matches the seed bytes.
    if (!dxf) {  // written back unchanged, byte for byte
      std::string again;
      ASSERT_EQ(AcDbDwgContainer::write(&db, AcDb::kDHL_CURRENT, again, why), Acad::eOk);
      AcDbDatabase reread(false, true);
      ASSERT_EQ(AcDbDwgContainer::read(&reread, again, why, false), Acad::eOk);
      std::string third;
      ASSERT_EQ(AcDbDwgContainer::write(&reread, AcDb::kDHL_CURRENT, third, why), Acad::eOk);
      EXPECT_EQ(again, third);
    }
    return;
  } else {
    TELKData* data = TELKData::cast(obj);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->getModelName(1), "DESIGN");
    EXPECT_EQ(data->isDPF(), 1);
  }
  obj->close();
}

INSTANTIATE_TEST_SUITE_P(Seeds, DamagedSettings,
                         ::testing::Values(SeedCase{"sdwg/settings_v27.sdwg", false},
                                           SeedCase{"sdwg/settings_model_count.sdwg", true},
                                           SeedCase{"sdwg/settings_newer.sdwg", true},
                                           SeedCase{"dxf/settings.dxf", false}, SeedCase{"dxf/settings_v21.dxf", false},
                                           SeedCase{"dxf/settings_model_count.dxf", true}),
                         zqtest::caseNamesBy(&SeedCase::file));

// The seed's DPF name field has no terminator. The read still succeeds, and the name comes back
// 259 characters long.
TEST_F(SettingsTest, UnterminatedDpfFieldIsCutWhenRead) {
  std::string bytes = readSeed("sdwg/settings_unterminated.sdwg");
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDwgContainer::read(&db, bytes, why, false), Acad::eOk) << why;
  AcDbObjectId id;
  ASSERT_EQ(db.getAcDbObjectId(id, false, AcDbHandle(0x12)), Acad::eOk);
  TELKData* data = nullptr;
  ASSERT_EQ(acdbOpenObject(data, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(std::strlen(data->getdpfName()), 259u);
  data->close();
}

}  // namespace
