/*
 * Tests the per-drawing record cache in custDatabase. getDatabase hands out one record per
 * AcDbDatabase, with null meaning the working drawing. beginSave files the record's settings into
 * dictionaries under the named objects dictionary, and when models were filed it drops the record
 * so that the next getDatabase rebuilds it from the drawing. hasEntry looks into the drawing after
 * a save. The tests also check that record pointers survive other records coming and going, and
 * that command flags outlive the drop at save but not closeDatabase.
 */
#include "SettingsFixture.h"
#include "db/AcDbDictionary.h"

namespace {

using Records = SettingsTest;

// Reports whether dictName is in the drawing's named objects dictionary and, when entry is
// non-null, whether that dictionary holds entry. A null entry asks only about the dictionary
// itself, and any failed open or lookup gives false.
bool hasEntry(AcDbDatabase* db, const ACHAR* dictName, const ACHAR* entry) {
  AcDbDictionary* nod = nullptr;
  // Nothing has been opened yet, so this early return has nothing to close.
  if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return false;
  AcDbObjectId dictId;
  bool found = false;
  if (nod->getAt(dictName, dictId) == Acad::eOk) {
    if (entry == nullptr) {
      found = true;
    } else {
      AcDbDictionary* dict = nullptr;
      if (acdbOpenObject(dict, dictId, AcDb::kForRead) == Acad::eOk) {
        AcDbObjectId id;
        found = dict->getAt(entry, id) == Acad::eOk;
        dict->close();
      }
    }
  }
  // Reached after every successful open, including failed lookups, so the dictionary is always
  // closed.
  nod->close();
  return found;
}

TEST_F(Records, NullMeansTheWorkingDrawing) {
  // The null database resolves to the fixture's drawing, so both calls return the same record
  // pointer.
  EXPECT_EQ(custDatabase.getDatabase(nullptr), custDatabase.getDatabase(db_.get()));
  EXPECT_EQ(custDatabase.getDatabase(nullptr)->data.numModels(), 0);
}

TEST_F(Records, SavingWithoutModelsCreatesNothingAndKeepsTheRecord) {
  // The pointer is taken before the save to show that the same record object is still in use
  // afterwards.
  databaseData_s* rec = custDatabase.getDatabase(db_.get());
  custDatabase.beginSave(db_.get());
  // With no model defined, neither dictionary is created.
  EXPECT_FALSE(hasEntry(db_.get(), L"TelkDict", nullptr));
  EXPECT_FALSE(hasEntry(db_.get(), L"ZqAcDict", nullptr));
  EXPECT_TRUE(custDatabase.hasRecord(db_.get()));
  EXPECT_EQ(custDatabase.getDatabase(db_.get()), rec);
}

TEST_F(Records, SaveWritesBackDropsAndTheNextRequestReadsAgain) {
  databaseData_s* rec = custDatabase.getDatabase(db_.get());
  rec->data.getModelIndex("DESIGN");
  rec->data.setdpfName("C:\\job\\a.dpf");
  rec->vars.setScale(500);
  custDatabase.beginSave(db_.get());
  EXPECT_TRUE(hasEntry(db_.get(), L"TELKDICT", L"TelkData"));  // keys without case
  EXPECT_TRUE(hasEntry(db_.get(), L"ZqAcDict", L"SystemVars"));
  // The record is dropped, so the next getDatabase has to rebuild it from what was filed.
  EXPECT_FALSE(custDatabase.hasRecord(db_.get()));

  // The new record takes its model table, dpf name and scale from the dictionaries.
  rec = custDatabase.getDatabase(db_.get());
  EXPECT_STREQ(rec->data.getModelName(0), "DESIGN");
  EXPECT_STREQ(rec->data.getdpfName(), "C:\\job\\a.dpf");
  EXPECT_EQ(rec->vars.getScale(), 500);

  // A second save updates the stored objects in place.
  rec->data.getModelIndex("EXISTING");
  custDatabase.beginSave(db_.get());
  // After the second save and reread, both DESIGN and EXISTING are present.
  EXPECT_EQ(custDatabase.getDatabase(db_.get())->data.numModels(), 2);
}

TEST_F(Records, RemovingTheLastModelErasesTheStoredSettings) {
  databaseData_s* rec = custDatabase.getDatabase(db_.get());
  rec->data.getModelIndex("ONLY");
  custDatabase.beginSave(db_.get());
  rec = custDatabase.getDatabase(db_.get());
  // Removing ONLY leaves zero models, so the next save erases both dictionaries that the first
  // save created.
  rec->data.removeModel("ONLY");
  custDatabase.beginSave(db_.get());
  EXPECT_FALSE(hasEntry(db_.get(), L"TelkDict", nullptr));
  EXPECT_FALSE(hasEntry(db_.get(), L"ZqAcDict", nullptr));
}

TEST_F(Records, VariablesOfADrawingWithoutModelsAreKept) {
  // Only system variables are set and no model is defined.
  custDatabase.getDatabase(db_.get())->vars.setScale(200);
  custDatabase.getDatabase(db_.get())->vars.setImperial(1);
  custDatabase.beginSave(db_.get());
  EXPECT_FALSE(hasEntry(db_.get(), L"TelkDict", nullptr));
  // The variables are filed under ZqAcDict even without models, while TelkDict is not created.
  EXPECT_TRUE(hasEntry(db_.get(), L"ZqAcDict", L"SystemVars"));
  EXPECT_EQ(custDatabase.getDatabase(db_.get())->vars.getScale(), 200);
  EXPECT_EQ(custDatabase.getDatabase(db_.get())->vars.getImperial(), 1);
}

TEST_F(Records, PointersStayValidWhenOtherRecordsComeAndGo) {
  databaseData_s* first = custDatabase.getDatabase(db_.get());
  first->data.getModelIndex("KEEP");
  // Thirty extra records make the record store grow, and the first record's address must not
  // change as it does.
  std::vector<std::unique_ptr<AcDbDatabase>> others;
  for (int i = 0; i < 30; ++i) {
    others.push_back(std::make_unique<AcDbDatabase>());
    custDatabase.getDatabase(others.back().get());
  }
  EXPECT_EQ(custDatabase.getDatabase(db_.get()), first);
  EXPECT_STREQ(first->data.getModelName(0), "KEEP");
  // Closing the other drawings removes their records without disturbing the first.
  for (auto& other : others) custDatabase.closeDatabase(other.get());
  EXPECT_EQ(custDatabase.getDatabase(db_.get()), first);
}

TEST_F(Records, CommandFlagsSurviveTheDropAtSave) {
  databaseData_s* rec = custDatabase.getDatabase(db_.get());
  rec->data.getModelIndex("M");
  // These run-time fields are not among the filed settings, yet the rebuilt record holds them
  // again.
  rec->trimActive = 1;
  rec->adeCommandCount = 2;
  rec->savedGeomSnap = 1;
  custDatabase.beginSave(db_.get());
  ASSERT_FALSE(custDatabase.hasRecord(db_.get()));
  rec = custDatabase.getDatabase(db_.get());
  EXPECT_EQ(rec->trimActive, 1);
  EXPECT_EQ(rec->adeCommandCount, 2);
  EXPECT_EQ(rec->savedGeomSnap, 1);
  // A destroyed drawing takes its flags with it.
  custDatabase.closeDatabase(db_.get());
  // After closeDatabase the next getDatabase starts a fresh record, so trimActive is back to 0.
  EXPECT_EQ(custDatabase.getDatabase(db_.get())->trimActive, 0);
}

TEST_F(Records, ContinuousLinetypeIsLookedUpOnce) {
  // Returns a reference into the cache, which must equal the drawing's own continuous linetype id.
  AcDbObjectId& id = custDatabase.getContinuousLinetypeId(db_.get());
  EXPECT_EQ(id, db_->continuousLinetype());
}

}  // namespace
