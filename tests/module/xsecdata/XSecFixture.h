#pragma once
// Test support for the cross-section objects: the module's classes registered, one drawing, a sample data
// object (models E "EXISTING" and D "DESIGN", chainages 0 and 20) and small helpers.
#include <gtest/gtest.h>

#include <memory>

#include "ClassList.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "TELKXSecData.h"
#include "TELKXSectionStyle.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "ed/AcApDocManager.h"
#include "rx/AcRxDictionary.h"

namespace xsectest {

// Adds a run of (offset, level) points to model prefix at chainage, x = offset and y = chainage.
inline void addRun(TELKXSecData& d, double chainage, char prefix,
                   std::initializer_list<std::pair<double, double>> pts) {
  d.setChainage(chainage);
  d.setModel(prefix);
  for (const auto& [offset, level] : pts) d.addPoint(AcGePoint3d(offset, chainage, level), offset, "CL");
}

inline void makeSample(TELKXSecData& d) {
  d.setModel("EXISTING", "Existing ground", 'E');
  d.setModel("DESIGN", "Design surface", 'D');
  for (double ch : {0.0, 20.0}) {
    addRun(d, ch, 'E', {{-10, 9}, {0, 10}, {10, 9}});
    addRun(d, ch, 'D', {{-5, 11}, {0, 12}, {5, 11}});
  }
}

class XSecTest : public zqtest::ModuleDrawingTest {
 protected:
  template <class T>
  T* open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead) {
    T* obj = nullptr;
    EXPECT_EQ(acdbOpenObject(obj, id, mode), Acad::eOk);
    return obj;
  }
  // Stores a sample data object under name in db (the fixture's drawing by default) and closes it.
  AcDbObjectId storeSample(const char* name, AcDbDatabase* db = nullptr) {
    auto* d = new TELKXSecData;
    makeSample(*d);
    EXPECT_EQ(TELKXSecData::addData(d, name, db ? db : db_.get()), Acad::eOk);
    const AcDbObjectId id = d->objectId();
    d->close();
    return id;
  }
};

}  // namespace xsectest
