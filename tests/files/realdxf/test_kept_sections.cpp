// Sections of names the reader does not know, kept as read: carried through the container's KEEP section
// (records by their objects, other sections by their groups) and written back where they stood; a KEEP
// tape whose kept section could not have been read is refused. The drawing is the fuzz seed kept_sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "FuzzSeeds.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbProxy.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"
#include "db/files/DxfTextFormat.h"

namespace {

const char* const kRecords =
    "  0\nSECTION\n  2\nZQFREMD\n  0\nLINE\n  5\nFF0\n330\n0\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
    " 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.5\n 21\n2.5\n 31\n0.0\n  0\nZQNOTIZ\n  5\nFF1\n330\nFF0\n  1\nRand\n"
    "  0\nENDSEC\n";
const char* const kGroups = "  0\nSECTION\n  2\nZQVORSCHAU\n 90\n4\n310\n0A0B0C0D\n  0\nENDSEC\n";
const char* const kEmpty = "  0\nSECTION\n  2\nZQLEER\n  0\nENDSEC\n";

// The section's text in a drawing's text, its head and ENDSEC included.
std::string sectionText(const std::string& dxf, const std::string& name) {
  const std::size_t at = dxf.find("  0\nSECTION\n  2\n" + name + "\n");
  if (at == std::string::npos) return {};
  const std::size_t end = dxf.find("  0\nENDSEC\n", at);
  return dxf.substr(at, end + 11 - at);
}

// A drawing the system wrote with an empty section after its HEADER, one of records after its BLOCKS and one
// of groups after its OBJECTS, the line's owner the model space.
std::string drawingWithSections() {
  AcDbDatabase db(true, true);
  std::string dxf, why;
  EXPECT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  std::string records = kRecords;
  records.replace(records.find("330\n0\n"), 6,
                  "330\n" + AcDbDxfTextFormat::narrow(db.modelSpaceId().handle().toString()) + "\n");
  dxf.insert(dxf.find("  0\nSECTION\n  2\nCLASSES\n"), kEmpty);
  dxf.insert(dxf.find("  0\nSECTION\n  2\nENTITIES\n"), records);
  dxf.insert(dxf.rfind("  0\nEOF\n"), kGroups);
  return dxf;
}

void expectKept(AcDbDatabase& db) {
  const auto& sections = AcDbDatabase::Access::fileKeep(&db).sections;
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].name, L"ZQLEER");
  EXPECT_EQ(sections[0].after, L"HEADER");
  EXPECT_TRUE(sections[0].records.empty() && sections[0].groups.empty());
  EXPECT_EQ(sections[1].name, L"ZQFREMD");
  EXPECT_EQ(sections[1].after, L"BLOCKS");
  ASSERT_EQ(sections[1].records.size(), 2u);
  for (const AcDbObjectId& id : sections[1].records) EXPECT_TRUE(id.stub() && acdbProxyData(id.stub()->object));
  EXPECT_EQ(sections[2].name, L"ZQVORSCHAU");
  EXPECT_EQ(sections[2].after, L"OBJECTS");
  EXPECT_TRUE(sections[2].records.empty());
  EXPECT_EQ(sections[2].groups.size(), 2u);
}

// Read, through the container and back to DXF: the sections as read, where they stood; the line is no
// entity of the model space.
TEST(KeptSections, TravelThroughTheContainerAsRead) {
  const std::string dxf = drawingWithSections();
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, dxf, why), Acad::eOk) << why;
  expectKept(db);
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(space->entityIds().empty());
  space->close();
  std::string sdwg, out;
  ASSERT_EQ(AcDbDwgContainer::write(&db, AcDb::kDHL_CURRENT, sdwg, why), Acad::eOk) << why;
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDwgContainer::read(&back, sdwg, why), Acad::eOk) << why;
  expectKept(back);
  ASSERT_EQ(AcDbDxfText::write(&back, AcDb::kDHL_CURRENT, out, why), Acad::eOk) << why;
  for (const char* name : {"ZQLEER", "ZQFREMD", "ZQVORSCHAU"})
    EXPECT_EQ(sectionText(out, name), sectionText(dxf, name)) << out;
  EXPECT_LT(out.find("ZQLEER"), out.find("  2\nCLASSES\n"));
  EXPECT_LT(out.find("ZQFREMD"), out.find("  2\nENTITIES\n"));
  EXPECT_GT(out.find("ZQVORSCHAU"), out.find("  2\nOBJECTS\n"));
}

struct Damage {
  const char* name;
  void (*apply)(AcDbKeptSection&);
};

class KeptSectionDamage : public ::testing::TestWithParam<Damage> {};

// A kept section written as no read keeps one is refused when read back, the keep as it was.
TEST_P(KeptSectionDamage, IsRefused) {
  AcDbFileKeep keep;
  keep.sections.push_back({L"ZQFREMD", L"BLOCKS", {}, {}});  // the least a section holds
  {
    AcDbTapeDwgFiler tape;
    keep.toItems(&tape);
    AcDbFileKeep back;
    ASSERT_TRUE(back.fromItems(tape.items()));
    ASSERT_EQ(back.sections.size(), 1u);
    EXPECT_EQ(back.sections[0].name, L"ZQFREMD");
  }
  GetParam().apply(keep.sections[0]);
  AcDbTapeDwgFiler tape;
  keep.toItems(&tape);
  AcDbFileKeep back;
  back.header.emplace_back(L"$KEPT", std::vector<AcDbDxfValue>());
  EXPECT_FALSE(back.fromItems(tape.items()));
  EXPECT_TRUE(back.sections.empty());
  EXPECT_EQ(back.header.size(), 1u);
}

const Damage kDamages[] = {
    {"NamedAsAKnownSection", [](AcDbKeptSection& s) { s.name = L"ENTITIES"; }},
    {"AfterNoKnownSection", [](AcDbKeptSection& s) { s.after = L"ZQFREMD"; }},
    {"GroupEndingTheSection",
     [](AcDbKeptSection& s) {
       s.groups.emplace_back(0);
       s.groups.back().s = L"ENDSEC";
     }},
};
INSTANTIATE_TEST_SUITE_P(Cases, KeptSectionDamage, ::testing::ValuesIn(kDamages), zqtest::caseNames);

TEST(KeptSectionSeeds, WriteWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, drawingWithSections(), why), Acad::eOk) << why;
  ASSERT_TRUE(zqtest::writeSeeds(&db, "kept_sections", AcDb::kDHL_CURRENT, why)) << why;
}

TEST(KeptSectionSeeds, ReadWithTheirSections) {
  for (const bool container : {true, false}) {
    const std::string bytes = zqtest::readSeed(container ? "sdwg/kept_sections.sdwg" : "dxf/kept_sections.dxf");
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase db(false, true);
    std::string why;
    ASSERT_EQ(container ? AcDbDwgContainer::read(&db, bytes, why) : AcDbDxfText::read(&db, bytes, why), Acad::eOk)
        << why;
    expectKept(db);
  }
}

}  // namespace
