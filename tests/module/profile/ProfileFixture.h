#pragma once
// Test support for the profiles: the module's classes registered, one drawing, and the sample profile of
// three VIPs (0, 10), (100, 12), (200, 10) with a curve of 50 at the middle one, in the plain frame.
#include <gtest/gtest.h>

#include <memory>

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "TELKQVAlign.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "ed/AcApDocManager.h"
#include "rx/AcRxDictionary.h"

namespace profiletest {

inline AcGePoint2dArray points(std::initializer_list<AcGePoint2d> list) {
  AcGePoint2dArray a;
  for (const AcGePoint2d& p : list) a.append(p);
  return a;
}
inline AcGeDoubleArray lengths(std::initializer_list<double> list) {
  AcGeDoubleArray a;
  for (double v : list) a.append(v);
  return a;
}
inline ArrayClass<TELKQVAlign::ChainageTable> table(std::initializer_list<TELKQVAlign::ChainageTable> rows) {
  ArrayClass<TELKQVAlign::ChainageTable> t;
  for (const auto& r : rows) t.append(r);
  return t;
}

// The sample profile: grades 0.02 and -0.02 either side of a 50 curve; origin (0, 0), datum 0, scale 1.
inline void makeSample(TELKQVAlign& p, double middleCurve = 50) {
  p.setVips(points({{0, 10}, {100, 12}, {200, 10}}));
  p.setVcls(lengths({0, middleCurve, 0}));
  p.setDatm(0);
  p.setScale(1);
  p.setOrigin(AcGePoint2d(0, 0));
}

class ProfileTest : public zqtest::ModuleDrawingTest {
 protected:
  // Appends e to model space and closes it.
  AcDbObjectId append(AcDbEntity* e) {
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, e), Acad::eOk);
    space->close();
    e->close();
    return id;
  }
  template <class T>
  T* open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead) {
    T* obj = nullptr;
    EXPECT_EQ(acdbOpenObject(obj, id, mode), Acad::eOk);
    return obj;
  }
};

}  // namespace profiletest
