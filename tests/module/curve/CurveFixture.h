#pragma once
// A host with the object module and its editor reactor, one document whose drawing is the working one, and
// strings built from point lists into its model space. The null level of the preferences is set per test.
#include <gtest/gtest.h>

#include <memory>

#include "CTELKARXDatabaseInfo.h"
#include "ModuleEditorFixture.h"
#include "Preferences.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace zqtest {

// A string of points in segment 0 (not in a drawing), with a feature type.
inline std::unique_ptr<TELKString> makeString(std::initializer_list<AcGePoint3d> points,
                                              unsigned long featureType = 1) {
  auto s = std::make_unique<TELKString>();
  for (const AcGePoint3d& p : points) s->appendPoint(p);
  s->setFeatureType(featureType);
  return s;
}

class CurveTest : public ModuleEditorTest {
 protected:
  void SetUp() override {
    ModuleEditorTest::SetUp();
    savedNullLevel_ = getGeompreferences()->nullLevel;
    TELKString::endTrimCommand();
  }
  void TearDown() override {
    TELKString::endTrimCommand();
    getGeompreferences()->nullLevel = savedNullLevel_;
    ModuleEditorTest::TearDown();
  }

  // The same string added to model space and closed.
  AcDbObjectId addString(std::unique_ptr<TELKString> s) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, s.get()), Acad::eOk);
    ms->close();
    s.release()->close();
    return id;
  }
  // Segment 0's stored vertices of a string in the drawing (empty when it does not open).
  static AcGePoint3dArray verticesOf(AcDbObjectId id) {
    AcGePoint3dArray out;
    TELKString* s = nullptr;
    if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk) return out;
    s->getVertices(out);
    s->close();
    return out;
  }
  static AcArray<int> breaksOf(AcDbObjectId id) {
    AcArray<int> out;
    TELKString* s = nullptr;
    if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk) return out;
    out = s->getDiscontinuities();
    s->close();
    return out;
  }
  // The strings of model space, in order.
  AcDbObjectIdArray stringsInModelSpace() const {
    AcDbObjectIdArray ids;
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return ids;
    const std::vector<AcDbObjectId> all = ms->entityIds();
    ms->close();
    for (const AcDbObjectId& id : all) {
      TELKString* s = nullptr;
      if (acdbOpenObject(s, id, AcDb::kForRead) == Acad::eOk) {
        ids.append(id);
        s->close();
      }
    }
    return ids;
  }

  double savedNullLevel_ = 0.0;
};

inline void expectPoint(const AcGePoint3d& got, const AcGePoint3d& want, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace zqtest
