#pragma once
// Test support for the cross sections: the module's classes registered, one drawing, a data object "RUN1"
// with models E (existing) and D (design) at chainages 0, 10 and 20, a style "STD" (E in colour 3, D in
// the section's colour and drawn while dragging, chainage label on) and helpers to add sections.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "TELKXSecData.h"
#include "TELKXSection.h"
#include "TELKXSectionStyle.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbLinetypeTable.h"
#include "ed/AcApDocManager.h"
#include "rx/AcRxDictionary.h"

namespace xsectiontest {

struct Pt {
  double offset, level;
  int flag = 0;  // 0 plain, 1 ends the drawn run, 2 starts the next
};

// The point's plan x and y carry the flag in their signs.
inline AcGePoint3d planPoint(const Pt& p) {
  switch (p.flag) {
    case 1: return AcGePoint3d(-1, 1, p.level);
    case 2: return AcGePoint3d(1, -1, p.level);
    default: return AcGePoint3d(1, 1, p.level);
  }
}

class XSectionTest : public zqtest::ModuleDrawingTest {
 protected:
  // The existing ground is a flat line at level 10, the design a trapezium down to 8.
  static std::vector<Pt> existing() { return {{-10, 10}, {0, 10}, {10, 10}}; }
  static std::vector<Pt> design() { return {{-6, 10}, {-4, 8}, {4, 8}, {6, 10}}; }

  // Adds "RUN1" with both models at each chainage (design first at 10 when designFirst) to db.
  AcDbObjectId makeData(AcDbDatabase* db = nullptr, const char* name = "RUN1") {
    if (db == nullptr) db = db_.get();
    auto* data = new TELKXSecData;
    data->setSectionModel("SECTIONS");
    data->setRefModel("DESIGN");
    data->setRefString("CL01");
    data->setModel("EXIST", "Existing ground", 'E');
    data->setModel("DESIGN", "Design", 'D');
    for (double ch : {0.0, 10.0, 20.0}) {
      data->setChainage(ch);
      data->setModel('E');
      for (const Pt& p : existing()) data->addPoint(planPoint(p), p.offset, "EG");
      data->setModel('D');
      for (const Pt& p : design()) data->addPoint(planPoint(p), p.offset, "DS01");
    }
    EXPECT_EQ(TELKXSecData::addData(data, name, db), Acad::eOk);
    const AcDbObjectId id = data->objectId();
    data->close();
    return id;
  }

  AcDbObjectId linetype(const ACHAR* name, AcDbDatabase* db = nullptr) {
    if (db == nullptr) db = db_.get();
    AcDbLinetypeTable* table = nullptr;
    AcDbObjectId id;
    if (db->getLinetypeTable(table, AcDb::kForRead) == Acad::eOk) {
      table->getAt(name, id);
      table->close();
    }
    return id;
  }

  AcDbObjectId makeStyle(AcDbDatabase* db = nullptr, const char* name = "STD") {
    if (db == nullptr) db = db_.get();
    auto* style = new TELKXSectionStyle;
    style->addStyle('E', 3, linetype(L"BYLAYER", db), 1.0);
    style->addStyle('D', 0, linetype(L"BYLAYER", db), 1.0);
    ArrayClass<TELKXSectionStyle::line> lines = style->getAllStyles();
    lines[1].flag = 1;
    style->setAllStyles(lines);
    style->setDrawChainage(1);
    EXPECT_EQ(TELKXSectionStyle::addStyle(style, name, db), Acad::eOk);
    const AcDbObjectId id = style->objectId();
    style->close();
    return id;
  }

  // A section of data at chainage, appended to model space and closed.
  AcDbObjectId addSection(AcDbObjectId data, AcDbObjectId style, double chainage,
                          const AcGePoint3d& origin = AcGePoint3d(100, 50, 0), AcDbDatabase* db = nullptr) {
    auto* s = new TELKXSection;
    s->setCrossObjectId(data);
    s->setStyleId(style);
    s->setChainage(chainage);
    s->setOrigin(origin);
    return append(s, db);
  }

  AcDbObjectId append(AcDbEntity* e, AcDbDatabase* db = nullptr) {
    if (db == nullptr) db = db_.get();
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, e), Acad::eOk);
    space->close();
    e->close();
    return id;
  }
  template <class T>
  T* open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead, bool erased = false) {
    T* obj = nullptr;
    EXPECT_EQ(acdbOpenObject(obj, id, mode, erased), Acad::eOk);
    return obj;
  }
  // The ids registered at a chainage of a data object.
  std::vector<AcDbObjectId> registered(AcDbObjectId data, double chainage) {
    std::vector<AcDbObjectId> out;
    TELKXSecData* d = open<TELKXSecData>(data, AcDb::kForRead, true);
    if (d == nullptr) return out;
    const int i = d->getChainageIndex(chainage);
    if (i >= 0)
      for (int k = 0; k < d->getChainages()[i].ids.length(); ++k) out.push_back(d->getChainages()[i].ids[k]);
    d->close();
    return out;
  }
};

}  // namespace xsectiontest
