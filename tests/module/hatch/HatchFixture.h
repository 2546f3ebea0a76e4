#pragma once
// A host with the module's classes registered, its editor reactor on the editor, and one document whose
// drawing is the working one; helpers to store and find hatch styles.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "EditorReactor.h"
#include "HostFixture.h"
#include "ModuleEditorFixture.h"
#include "TELKHatch.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "ed/AcApDocManager.h"
#include "ed/AcEditor.h"

class HatchTest : public zqtest::ModuleEditorTest {
 protected:
  void TearDown() override {
    ModuleEditorTest::TearDown();
    clonedStyleIds.setLogicalLength(0);
  }

  static TelkHatchStyle lines(double spacing1, double angle1, double spacing2 = 0, double angle2 = 0) {
    TelkHatchStyle s;
    s.spacing1 = spacing1;
    s.spacing2 = spacing2;
    s.angle1 = angle1;
    s.angle2 = angle2;
    return s;
  }

  // Stores a style in db (the fixture's drawing when null); its id.
  AcDbObjectId store(TELKHatch* hatch, AcDbDatabase* db = nullptr) {
    EXPECT_EQ(TELKHatch::addToDictionary(hatch, db ? db : db_.get()), Acad::eOk);
    AcDbObjectId id = hatch->objectId();
    hatch->close();
    return id;
  }

  // A block named name in db holding nothing; its id.
  static AcDbObjectId addBlock(AcDbDatabase* db, const ACHAR* name) {
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbBlockTableRecord();
    rec->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, rec), Acad::eOk);
    rec->close();
    table->close();
    return id;
  }

  // The "TelkDict" / "TELKHatch" dictionary's entries of db: key and id.
  static std::vector<std::pair<std::wstring, AcDbObjectId>> entries(AcDbDatabase* db) {
    std::vector<std::pair<std::wstring, AcDbObjectId>> out;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return out;
    AcDbObject* telk = nullptr;
    if (nod->getAt(L"TelkDict", telk, AcDb::kForRead) == Acad::eOk) {
      AcDbObject* inner = nullptr;
      if (static_cast<AcDbDictionary*>(telk)->getAt(L"TELKHatch", inner, AcDb::kForRead) == Acad::eOk) {
        AcDbDictionaryIterator* it = static_cast<AcDbDictionary*>(inner)->newIterator();
        for (; it && !it->done(); it->next()) out.emplace_back(it->name(), it->objectId());
        delete it;
        inner->close();
      }
      telk->close();
    }
    nod->close();
    return out;
  }
  static AcDbObjectId storedId(AcDbDatabase* db, const std::wstring& key) {
    for (auto& [k, id] : entries(db))
      if (k == key) return id;
    return AcDbObjectId();
  }

  static std::string testOutput() {
    std::string dir = TestHost::binFolder() + "/../test-output/hatch";
    std::filesystem::create_directories(dir);
    return dir;
  }
};
