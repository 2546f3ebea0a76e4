// A table kept as read (one the stand-in has no class for) writes its true count of records: as read while
// nothing changed (its groups byte for byte), else the records it holds when written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "DrawingRoundTrip.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbProxy.h"
#include "db/files/DxfText.h"

namespace {

// Another program's drawing with an APPID table of two records, its count as given.
std::string drawing(const char* count) {
  return std::string(
             "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n 70\n") +
         count +
         "\n  0\nAPPID\n  2\nACAD\n 70\n0\n  0\nAPPID\n  2\nZQTEST\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
}

// The groups of the named table's TABLE record, up to its first record.
std::string tableGroups(const std::string& dxf, const std::string& name) {
  const std::string head = "\n  0\nTABLE\n  2\n" + name + "\n";
  const std::size_t at = dxf.find(head);
  if (at == std::string::npos) return {};
  return dxf.substr(at, dxf.find("\n  0\n", at + head.size()) - at);
}

// The value of the count group (70) of those groups, -1 when there is none.
int countOf(const std::string& groups) {
  const std::size_t at = groups.find("\n 70\n");
  return at == std::string::npos ? -1 : std::stoi(groups.substr(at + 5));
}

std::vector<AcDbObjectId> appids(AcDbDatabase& db) {
  std::vector<AcDbObjectId> out;
  for (AcDbStub* s : db.stubsInHandleOrder()) {
    const auto* p = !AcDbObjectId(s).isErased() ? dynamic_cast<const AcDbProxyObject*>(s->object) : nullptr;
    if (p && std::wstring(p->originalDxfName()) == L"APPID") out.push_back(AcDbObjectId(s));
  }
  return out;
}

struct Change {
  const char* name;
  const char* count;  // as the file gives it
  void (*apply)(AcDbDatabase&);
  int expected;  // written
};

class KeptTableCount : public ::testing::TestWithParam<Change> {};

TEST_P(KeptTableCount, IsTheRecordsWritten) {
  const Change& c = GetParam();
  std::string why;
  zqtest::RoundTrip trip;
  // Read from the other program's file and written in the later form: the table as that form keeps it.
  {
    AcDbDatabase db(false, true);
    ASSERT_EQ(AcDbDxfText::read(&db, drawing(c.count), why), Acad::eOk) << why;
    trip = zqtest::roundTrip(&db, zqtest::DrawingFormat::kDxf, AcDb::kDHL_1015);
  }
  ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
  AcDbDatabase& db = *trip.back;
  ASSERT_EQ(appids(db).size(), 2u);
  c.apply(db);
  std::string again;
  ASSERT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_1015, again, why), Acad::eOk) << why;
  const std::string groups = tableGroups(again, "APPID");
  EXPECT_EQ(countOf(groups), c.expected) << groups;
  std::size_t records = 0;
  for (std::size_t at = again.find("\n  0\nAPPID\n"); at != std::string::npos;
       at = again.find("\n  0\nAPPID\n", at + 1))
    ++records;
  EXPECT_EQ(records, static_cast<std::size_t>(c.expected));
  // A table whose count is right and nothing changed keeps its groups as read.
  if (std::string(c.count) == "2" && c.expected == 2) {
    EXPECT_EQ(groups, tableGroups(trip.bytes, "APPID"));
  }
}

void unchanged(AcDbDatabase&) {}

void eraseOne(AcDbDatabase& db) {
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, appids(db).back(), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(obj->erase(), Acad::eOk);
  obj->close();
}

// A third record like the second, under a name of its own.
void addOne(AcDbDatabase& db) {
  AcDbObject* like = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(like, appids(db).back(), AcDb::kForRead), Acad::eOk);
  auto* added = new AcDbProxyObject();
  added->proxyData() = *acdbProxyData(like);
  const AcDbObjectId table = like->ownerId();
  like->close();
  std::vector<AcDbDxfValue> groups = added->proxyData().dxfItems.values();
  for (AcDbDxfValue& v : groups)
    if (v.code == 2) v.s = L"ZQNEU";
  added->proxyData().dxfItems = groups;
  added->setOwnerId(table);
  AcDbObjectId id;
  ASSERT_EQ(db.addAcDbObject(id, added), Acad::eOk);
  added->close();
}

const Change kChanges[] = {
    {"NothingChanged", "2", unchanged, 2},
    {"RecordErased", "2", eraseOne, 1},
    {"RecordAdded", "2", addOne, 3},
    {"FileCountWrong", "7", unchanged, 2},
    {"FileCountBeyond16Bits", "100001", unchanged, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, KeptTableCount, ::testing::ValuesIn(kChanges), zqtest::caseNames);

// A count is a hint: one beyond a 16-bit group (as writers give a table that large) reads, with a warning
// naming the table and the line, for a table of the stand-in's own as for one kept as read. Any other
// 16-bit group beyond its range still refuses the file.
TEST(TableCountHint, BeyondSixteenBitsReadsWithAWarning) {
  const std::string big = "100001";
  std::string dxf = drawing("2");
  const std::string layers = "  0\nTABLE\n  2\nLAYER\n 70\n" + big +
                             "\n  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n"
                             "  6\nCONTINUOUS\n  0\nENDTAB\n";
  dxf.insert(dxf.find("  0\nTABLE\n  2\nAPPID\n"), layers);
  dxf.replace(dxf.find("APPID\n 70\n2\n") + 10, 1, big);
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, dxf, why), Acad::eOk) << why;
  std::vector<std::string> hints;
  for (const std::string& w : AcDbDatabase::Access::fileKeep(&db).warnings)
    if (w.find("count of records \"100001\" beyond a 16-bit group, read past") != std::string::npos) hints.push_back(w);
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[0].rfind("TABLE LAYER", 0), 0u) << hints[0];
  EXPECT_EQ(hints[1].rfind("TABLE APPID", 0), 0u) << hints[1];
  EXPECT_NE(hints[0].find("line 20:"), std::string::npos) << hints[0];

  std::string refused = drawing("2");
  refused.replace(refused.find("ZQTEST\n 70\n0") + 11, 1, big);
  AcDbDatabase other(false, true);
  EXPECT_NE(AcDbDxfText::read(&other, refused, why), Acad::eOk);
  EXPECT_NE(why.find("group 70: value out of range"), std::string::npos) << why;
}

}  // namespace
