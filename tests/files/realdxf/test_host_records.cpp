// Host entities as other programs write them: common groups after the entity's own subclass marker or
// before 100 AcDbEntity, inserts with their array groups at the defaults or with real columns and rows. Each
// record reads into its class (or stays a proxy, the warning naming the first group its class does not
// keep) and is written back in the class's order, through DXF and the container alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "DrawingRoundTrip.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLine.h"
#include "db/AcDbMInsertBlock.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSymbolNames.h"
#include "db/files/DxfText.h"
#include "rx/AcRxClass.h"

namespace {

// A new drawing's DXF with a layer "Rand" and a block "PIT", and record (its groups after its handle, 7FFF0)
// first in ENTITIES.
std::string drawingWith(const std::string& type, const std::string& record) {
  AcDbDatabase db(true, true);
  AcDbLayerTable* layers = nullptr;
  EXPECT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto* rand = new AcDbLayerTableRecord;
  rand->setName(L"Rand");
  AcDbObjectId id;
  EXPECT_EQ(layers->add(id, rand), Acad::eOk);
  rand->close();
  layers->close();
  AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(db.getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
  auto* pit = new AcDbBlockTableRecord;
  pit->setName(L"PIT");
  EXPECT_EQ(blocks->add(id, pit), Acad::eOk);
  blocks->close();
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(pit->appendAcDbEntity(id, line), Acad::eOk);
  line->close();
  pit->close();
  std::string dxf, why;
  EXPECT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  const std::string entities = "\n  2\nENTITIES\n";
  const std::size_t at = dxf.find(entities);
  EXPECT_NE(at, std::string::npos);
  dxf.insert(at + entities.size(), "  0\n" + type + "\n  5\n7FFF0\n" + record);
  return dxf;
}

// The groups of the first record of that type in ENTITIES, from its handle to the next record.
std::string recordText(const std::string& dxf, const std::string& type) {
  const std::size_t at = dxf.find("\n  0\n" + type + "\n", dxf.find("\n  2\nENTITIES\n"));
  if (at == std::string::npos) return "";
  const std::size_t begin = dxf.find('\n', at + 5 + type.size()) + 1;
  return dxf.substr(begin, dxf.find("\n  0\n", begin) - begin + 1);
}

struct RecordCase {
  const char* name;
  const char* type;
  std::string groups;
  const wchar_t* className;  // what it reads into (null: it stays a proxy)
  void (*check)(AcDbEntity* e);
};

void onRandInColour7(AcDbEntity* e) {
  EXPECT_EQ(acdbSymbolName(e->layerId(), L""), L"Rand");
  EXPECT_EQ(e->colorIndex(), 7);
}

const RecordCase kRecords[] = {
    {"LineWithCommonGroupsAfterItsMarker", "LINE",
     "100\nAcDbEntity\n100\nAcDbLine\n  8\nRand\n 62\n7\n370\n70\n  6\nCONTINUOUS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n"
     " 11\n4.0\n 21\n6.0\n 31\n0.0\n",
     L"AcDbLine",
     [](AcDbEntity* e) {
       onRandInColour7(e);
       EXPECT_EQ(e->lineWeight(), AcDb::kLnWt070);
       EXPECT_EQ(acdbSymbolName(e->linetypeId(), L""), L"Continuous");
       EXPECT_EQ(AcDbLine::cast(e)->endPoint(), AcGePoint3d(4, 6, 0));
     }},
    {"CircleWithCommonGroupsBeforeTheEntityMarker", "CIRCLE",
     "  8\nRand\n 62\n7\n100\nAcDbEntity\n100\nAcDbCircle\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n3.0\n", L"AcDbCircle",
     onRandInColour7},
    {"LayerGivenTwiceStaysAProxy", "LINE",
     "100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n  8\nRand\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 11\n4.0\n 21\n6.0\n 31\n0.0\n",
     nullptr, nullptr},
    {"CommonGroupsInAVertexStayWithIt", "POLYLINE",
     "100\nAcDbEntity\n100\nAcDb3dPolyline\n 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n8\n"
     "  0\nVERTEX\n  5\n7FFF1\n100\nAcDbEntity\n100\nAcDbVertex\n100\nAcDb3dPolylineVertex\n  8\nRand\n"
     " 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n32\n"
     "  0\nSEQEND\n  5\n7FFF2\n100\nAcDbEntity\n",
     nullptr, nullptr},
    {"InsertWithArrayGroupsAtTheirDefaults", "INSERT",
     "100\nAcDbEntity\n  8\n0\n100\nAcDbBlockReference\n  2\nPIT\n 10\n5.0\n 20\n0.0\n 30\n0.0\n"
     " 70\n1\n 71\n1\n 44\n0.0\n 45\n0.0\n",
     L"AcDbBlockReference", [](AcDbEntity* e) { EXPECT_EQ(AcDbBlockReference::cast(e)->position().x, 5); }},
    {"InsertWithColumnsAndRowsUnderTheReferenceMarker", "INSERT",
     "100\nAcDbEntity\n 62\n7\n100\nAcDbBlockReference\n  8\nRand\n  2\nPIT\n 10\n5.0\n 20\n0.0\n 30\n0.0\n"
     " 70\n3\n 71\n2\n 44\n4.0\n 45\n-5.0\n",
     L"AcDbMInsertBlock",
     [](AcDbEntity* e) {
       onRandInColour7(e);
       auto* m = AcDbMInsertBlock::cast(e);
       EXPECT_EQ(m->columns(), 3);
       EXPECT_EQ(m->rows(), 2);
       EXPECT_EQ(m->columnSpacing(), 4);
       EXPECT_EQ(m->rowSpacing(), -5);
     }},
    {"InsertUnderTheMultipleInsertMarker", "INSERT",
     "100\nAcDbEntity\n  8\n0\n100\nAcDbMInsertBlock\n  2\nPIT\n 10\n5.0\n 20\n0.0\n 30\n0.0\n 71\n4\n 45\n2.5\n",
     L"AcDbMInsertBlock",
     [](AcDbEntity* e) {
       auto* m = AcDbMInsertBlock::cast(e);
       EXPECT_EQ(m->columns(), 1);
       EXPECT_EQ(m->rows(), 4);
       EXPECT_EQ(m->rowSpacing(), 2.5);
     }},
    {"MultipleInsertWithNoColumnsStaysAProxy", "INSERT",
     "100\nAcDbEntity\n  8\n0\n100\nAcDbMInsertBlock\n  2\nPIT\n 10\n5.0\n 20\n0.0\n 30\n0.0\n 70\n0\n", nullptr,
     nullptr},
};

class HostRecords : public ::testing::TestWithParam<RecordCase> {};

// Read, then written to DXF and to the container and read again: the same class and values each time, and
// what the class reads written in its order (the common groups in the entity's part).
TEST_P(HostRecords, ReadIntoTheirClassesAndComeBackInTheClasssOrder) {
  const RecordCase& c = GetParam();
  const std::string dxf = drawingWith(c.type, c.groups);
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, dxf, why), Acad::eOk) << why;
  auto expectRecord = [&](AcDbDatabase& in) {
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, in.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    ASSERT_EQ(ids.size(), 1u);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, ids[0], AcDb::kForRead), Acad::eOk);
    if (c.className == nullptr) {
      EXPECT_TRUE(e->isKindOf(AcDbProxyEntity::desc())) << e->isA()->name();
    } else {
      EXPECT_STREQ(e->isA()->name(), c.className);
      if (std::wstring(e->isA()->name()) == c.className && c.check) c.check(e);
    }
    e->close();
  };
  expectRecord(db);
  for (const zqtest::DrawingFormat format : {zqtest::DrawingFormat::kDxf, zqtest::DrawingFormat::kSdwg}) {
    SCOPED_TRACE(format == zqtest::DrawingFormat::kDxf ? "dxf" : "sdwg");
    const zqtest::RoundTrip trip = zqtest::roundTrip(&db, format, AcDb::kDHL_CURRENT);
    ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
    expectRecord(*trip.back);
  }
  const zqtest::RoundTrip trip = zqtest::roundTrip(&db, zqtest::DrawingFormat::kDxf, AcDb::kDHL_CURRENT);
  ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
  const std::string written = recordText(trip.bytes, c.type);
  if (c.className == nullptr) {
    // A proxy writes its groups as they were read.
    EXPECT_NE(written.find(c.groups.substr(0, c.groups.find("  0\n"))), std::string::npos) << written;
  } else {
    // No common group after the class's own marker.
    const std::size_t own = written.find("100\n", written.find("100\nAcDbEntity\n") + 1);
    ASSERT_NE(own, std::string::npos) << written;
    for (const char* common : {"\n  8\n", "\n 62\n", "\n  6\n", "\n370\n"})
      EXPECT_EQ(written.find(common, own), std::string::npos) << common << " in " << written;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostRecords, ::testing::ValuesIn(kRecords), zqtest::caseNames);

// A record its class does not keep: the warning names the first group it does not keep, with its line, and
// says the record is kept but inert. The common group moved for the read is back where it was.
TEST(HostRecordWarnings, NameTheFirstGroupTheClassDoesNotKeep) {
  const std::string dxf = drawingWith(
      "LINE", "100\nAcDbEntity\n100\nAcDbLine\n  8\nRand\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 44\n7.5\n 48\n2.0\n 45\n1\n");
  const std::size_t at = dxf.find("\n 44\n7.5\n");
  const std::size_t line =
      static_cast<std::size_t>(std::count(dxf.begin(), dxf.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 2;
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, dxf, why), Acad::eOk) << why;
  const std::vector<std::string>& warnings = AcDbDatabase::Access::fileKeep(&db).warnings;
  const std::string want =
      "1 LINE record with groups its class does not keep (the first: LINE 7FFF0, at its group 44 "
      "(line " +
      std::to_string(line) + ")), kept as read but inert in the host";
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), want), 1) << want << "\n"
                                                                   << ::testing::PrintToString(warnings);
  std::string again;
  ASSERT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_CURRENT, again, why), Acad::eOk) << why;
  EXPECT_NE(recordText(again, "LINE").find("100\nAcDbLine\n  8\nRand\n 10\n"), std::string::npos)
      << recordText(again, "LINE");
}

}  // namespace
