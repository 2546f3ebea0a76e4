// The fuzz targets' reference check: silent on every sound drawing the project keeps, and it names each kind of
// breach, unless a warning of the read names the object.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CaseNames.h"
#include "FuzzHost.h"
#include "ReferenceOracle.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "db/files/DrawingFiles.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"
#include "win/CodePage.h"

namespace {

using fuzzoracle::Fault;

// The host starts once for the whole suite and quits after its last case, so every case shares one
// host with the object module loaded.
class ReferenceOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fuzzhost::start(); }
  static void TearDownTestSuite() { hostQuit(); }
};

// An Xrecord filed in the named-object dictionary under key, open for write (the caller closes it).
AcDbXrecord* storedXrecord(AcDbDatabase* db, const wchar_t* key) {
  // setAt makes the dictionary both own and list the new record, so each case starts from a sound
  // member and breaks only the link it means to.
  AcDbDictionary* nod = nullptr;
  EXPECT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* rec = new AcDbXrecord;
  AcDbObjectId id;
  EXPECT_EQ(nod->setAt(key, rec, id), Acad::eOk);
  nod->close();
  return rec;
}

// The id of a handle no object holds.
AcDbObjectId nothingAt(AcDbDatabase* db) {
  AcDbObjectId id;
  // The id that comes back is not null, yet no object stands behind it, so an owner or pointer set
  // to it reaches kOwnerNotLive or kDangling rather than kNoOwner.
  db->getAcDbObjectId(id, true, AcDbHandle(0x7A5));
  return id;
}

// Each case damages one link of a new drawing and names the single breach the oracle must then
// report.
struct Case {
  const char* name;
  Fault fault;
  AcDbDwgItem::Tag tag;  // kDangling
  // Damages db; answers the object at fault, closed.
  std::function<AcDbObjectId(AcDbDatabase*)> damage;
};

const Case kCases[] = {
    {"OwnedByABlockThatDoesNotListIt", Fault::kOwnerDoesNotList, AcDbDwgItem::kSoftPointerId,
     [](AcDbDatabase* db) {
       // The dictionary still lists the record, but its owner is now model space, which files no
       // id naming it.
       AcDbXrecord* rec = storedXrecord(db, L"A");
       rec->setOwnerId(db->modelSpaceId());
       rec->close();
       return rec->objectId();
     }},
    {"OwnedByNothing", Fault::kNoOwner, AcDbDwgItem::kSoftPointerId,
     [](AcDbDatabase* db) {
       auto* rec = new AcDbXrecord;
       AcDbObjectId id;
       // Added with no owner at all, and it is not a root, so kNoOwner.
       EXPECT_EQ(db->addAcDbObject(id, rec), Acad::eOk);
       rec->close();
       return id;
     }},
    {"OwnedByAHandleNoObjectHolds", Fault::kOwnerNotLive, AcDbDwgItem::kSoftPointerId,
     [](AcDbDatabase* db) {
       AcDbXrecord* rec = storedXrecord(db, L"A");
       rec->setOwnerId(nothingAt(db));
       rec->close();
       return rec->objectId();
     }},
    {"ARootTableWithAnOwner", Fault::kRootOwned, AcDbDwgItem::kSoftPointerId,
     [](AcDbDatabase* db) {
       AcDbLayerTable* layers = nullptr;
       EXPECT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
       // The layer table is a root, so any owner it names is a breach.
       layers->setOwnerId(db->namedObjectsDictionaryId());
       layers->close();
       return db->layerTableId();
     }},
    {"AHardPointerToAHandleNoObjectHolds", Fault::kDangling, AcDbDwgItem::kHardPointerId,
     [](AcDbDatabase* db) {
       AcDbXrecord* rec = storedXrecord(db, L"A");
       resbuf rb{};
       // Group 340 makes the Xrecord file the id as a hard pointer, which is the tag this case
       // expects.
       rb.restype = 340;
       acdbGetAdsName(rb.resval.rlname, nothingAt(db));
       EXPECT_EQ(rec->setFromRbChain(rb), Acad::eOk);
       rec->close();
       return rec->objectId();
     }},
};

class ReferenceOracleBreaches : public ReferenceOracle, public ::testing::WithParamInterface<Case> {};

TEST_P(ReferenceOracleBreaches, AreNamedUnlessAWarningNamesTheObject) {
  const Case& c = GetParam();
  AcDbDatabase db(true, true);
  // A clean start means that any breach found after the damage comes from the damage alone.
  ASSERT_TRUE(fuzzoracle::breaches(&db).empty()) << "a new drawing is sound";
  const AcDbObjectId at = c.damage(&db);
  const std::string handle = winstub::wideToUtf8(at.handle().toString());

  std::vector<fuzzoracle::Breach> found = fuzzoracle::breaches(&db);
  std::string all;
  // Every breach is joined into the failure message, so an unexpected extra one shows up in full.
  for (const fuzzoracle::Breach& b : found) all += fuzzoracle::describe(b) + "\n";
  ASSERT_EQ(found.size(), 1u) << all;
  EXPECT_EQ(found[0].fault, c.fault) << fuzzoracle::describe(found[0]);
  EXPECT_EQ(found[0].object, at.handle());
  if (c.fault == Fault::kDangling) EXPECT_EQ(found[0].tag, c.tag);

  // A handle that only begins or ends as the object's does not excuse it; the object's own does.
  auto& warnings = AcDbDatabase::Access::fileKeep(&db).warnings;
  // The handle with a digit after it and with one before it both form longer hex runs: with handle
  // 2A, these read as 0x2A0 and 0x12A, and neither equals 0x2A.
  warnings.push_back("object XRECORD " + handle + "0: kept as read");
  warnings.push_back("record 1" + handle + " mended");
  EXPECT_EQ(fuzzoracle::breaches(&db).size(), 1u);
  // Only this warning names the handle standing alone, so the breach is passed over.
  warnings.push_back("object XRECORD " + handle + ": kept as read");
  EXPECT_TRUE(fuzzoracle::breaches(&db).empty());
}

// caseNames gives each instance a readable name.
INSTANTIATE_TEST_SUITE_P(Oracle, ReferenceOracleBreaches, ::testing::ValuesIn(kCases), zqtest::caseNames);

// Every drawing the project keeps as golden reads with no breach, in both formats.
TEST_F(ReferenceOracle, FindsNothingInTheGoldenDrawings) {
  namespace fs = std::filesystem;
  // Counting the files read makes an empty or misplaced folder fail instead of passing with
  // nothing checked.
  std::size_t read = 0;
  for (const char* folder : {"tests/data/drawings", "tests/data/drawings/classes"}) {
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(ZQ_SOURCE_DIR) / folder)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".dxf" && ext != ".sdwg") continue;
      std::string bytes, why;
      ASSERT_TRUE(AcDbDrawingFiles::readAll(e.path().string(), bytes, why)) << why;
      AcDbDatabase db(false, true);
      const Acad::ErrorStatus es =
          ext == ".dxf" ? AcDbDxfText::read(&db, bytes, why) : AcDbDwgContainer::read(&db, bytes, why, true);
      ASSERT_EQ(es, Acad::eOk) << e.path() << ": " << why;
      ++read;
      // Each breach is reported as a failure that does not stop the test, so one file reports all
      // of its breaches and the remaining files are still read.
      for (const fuzzoracle::Breach& b : fuzzoracle::breaches(&db))
        ADD_FAILURE() << e.path().filename() << ": " << fuzzoracle::describe(b);
    }
  }
  EXPECT_GT(read, 0u);
}

}  // namespace
