#pragma once
// A host with the module's classes registered, its editor reactor on the editor, and one document whose
// drawing is the working one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "EditorReactor.h"
#include "HostFixture.h"
#include "ModuleEditorFixture.h"
#include "TELKMacro.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbLinetypeTable.h"
#include "ed/AcApDocManager.h"
#include "ed/AcEditor.h"

class MacroTest : public zqtest::ModuleEditorTest {
 protected:
  void TearDown() override {
    ModuleEditorTest::TearDown();
    clonedStyleIds.setLogicalLength(0);
  }

  // Stores a definition under name in db (the fixture's drawing when null); its id.
  AcDbObjectId store(const char* name, TELKMacro* macro, AcDbDatabase* db = nullptr) {
    EXPECT_EQ(TELKMacro::addToDictionary(name, macro, db ? db : db_.get()), Acad::eOk);
    AcDbObjectId id = macro->objectId();
    macro->close();
    return id;
  }

  // The object stored under "TelkDict" / "TELKMacro" / name (null id when there is none).
  static AcDbObjectId storedId(AcDbDatabase* db, const ACHAR* name) {
    AcDbObjectId found;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return found;
    AcDbObject* obj = nullptr;
    if (nod->getAt(L"TelkDict", obj, AcDb::kForRead) == Acad::eOk) {
      AcDbObject* inner = nullptr;
      if (static_cast<AcDbDictionary*>(obj)->getAt(L"TELKMacro", inner, AcDb::kForRead) == Acad::eOk) {
        static_cast<AcDbDictionary*>(inner)->getAt(name, found);
        inner->close();
      }
      obj->close();
    }
    nod->close();
    return found;
  }

  static AcDbObjectId linetypeId(AcDbDatabase* db, const ACHAR* name) {
    AcDbObjectId id;
    AcDbLinetypeTable* table = nullptr;
    if (db->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk) return id;
    table->getAt(name, id);
    table->close();
    return id;
  }
};

// Macro triples from a list.
inline AcArray<int> triples(std::initializer_list<int> values) {
  AcArray<int> a;
  for (int v : values) a.append(v);
  return a;
}
inline AcArray<double> dashes(std::initializer_list<double> values) {
  AcArray<double> a;
  for (double v : values) a.append(v);
  return a;
}
