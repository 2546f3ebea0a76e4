// The entity base: its common properties and their filing, setPropertiesFrom through the setters, the
// listing header, and extents.
#include <gtest/gtest.h>

#include "DbTestClasses.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/acutPrintf.h"

namespace {

class EntityFixture : public ::testing::Test {
 protected:
  // SetUp registers the test classes before any entity is created. It then adds two layers:
  // "Hidden" is flagged hidden and "Survey" is plain. Their ids are kept in hiddenLayer and
  // surveyLayer so the tests can compare against them.
  void SetUp() override {
    registerTestClasses();
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    auto* hidden = new AcDbLayerTableRecord;
    hidden->setName(L"Hidden");
    hidden->setIsHidden(true);
    // add fills hiddenLayer through its out parameter, and the record is closed once it is in the
    // table; the same order is used for "Survey" just below.
    layers->add(hiddenLayer, hidden);
    hidden->close();
    auto* survey = new AcDbLayerTableRecord;
    survey->setName(L"Survey");
    layers->add(surveyLayer, survey);
    survey->close();
    layers->close();
  }
  // Opens model space for write, appends a new ZqTestEntity and closes model space again. The
  // entity is left open for write, so every caller must close it. EXPECT is used rather than
  // ASSERT because gtest's ASSERT macros need a function that returns void.
  ZqTestEntity* append() {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* ent = new ZqTestEntity;
    EXPECT_EQ(ms->appendAcDbEntity(ent), Acad::eOk);
    ms->close();
    return ent;  // open for write
  }
  AcDbDatabase db;
  // Filled by SetUp through the layer table's add, so each test gets the ids of its own fixture's
  // database.
  AcDbObjectId hiddenLayer, surveyLayer;
};

TEST_F(EntityFixture, AppendGivesTheCurrentLayerAndSettersCheckTheirValues) {
  ZqTestEntity* ent = append();
  // A freshly appended entity takes the database's current layer, the ByLayer linetype and model
  // space as its owner.
  EXPECT_EQ(ent->layerId(), db.clayer());
  EXPECT_EQ(ent->linetypeId(), db.byLayerLinetype());
  EXPECT_EQ(ent->ownerId(), db.modelSpaceId());
  EXPECT_EQ(ent->setLayer(L"survey"), Acad::eOk) << "layer names compare without case";
  EXPECT_EQ(ent->layerId(), surveyLayer);
  // A hidden layer is refused by the plain call and accepted once both extra arguments are true;
  // an unknown name gives eKeyNotFound instead.
  EXPECT_EQ(ent->setLayer(L"Hidden"), Acad::eInvalidInput);
  EXPECT_EQ(ent->setLayer(L"Hidden", true, true), Acad::eOk);
  EXPECT_EQ(ent->setLayer(L"Nowhere"), Acad::eKeyNotFound);
  EXPECT_EQ(ent->setLinetype(L"CONTINUOUS"), Acad::eOk);
  // Each out-of-range value is refused with eInvalidInput: a zero linetype scale, a line weight of
  // -7 and a color index of 300.
  EXPECT_EQ(ent->setLinetypeScale(0.0), Acad::eInvalidInput);
  EXPECT_EQ(ent->setLineWeight(static_cast<AcDb::LineWeight>(-7)), Acad::eInvalidInput);
  EXPECT_EQ(ent->setColorIndex(300), Acad::eInvalidInput);
  // layer() hands back a new array that the caller must free with delete[].
  ACHAR* name = ent->layer();
  EXPECT_STREQ(name, L"Hidden");
  delete[] name;
  ent->close();
}

TEST_F(EntityFixture, PropertiesCopyAndFileInBothForms) {
  ZqTestEntity* src = append();
  src->setLayer(surveyLayer);
  src->setLinetype(db.continuousLinetype());
  src->setColorIndex(3);
  src->setLinetypeScale(2.5);
  src->setLineWeight(AcDb::kLnWt050);
  src->setVisibility(AcDb::kInvisible);
  ZqTestEntity* dst = append();
  // All six properties set on src above must arrive on dst through setPropertiesFrom.
  EXPECT_EQ(dst->setPropertiesFrom(src), Acad::eOk);
  EXPECT_EQ(dst->layerId(), surveyLayer);
  EXPECT_EQ(dst->linetypeId(), db.continuousLinetype());
  EXPECT_EQ(dst->colorIndex(), 3);
  EXPECT_EQ(dst->linetypeScale(), 2.5);
  EXPECT_EQ(dst->lineWeight(), AcDb::kLnWt050);
  EXPECT_EQ(dst->visibility(), AcDb::kInvisible);

  // The bag filer records groups in order, so the codes list shows the entity's common groups
  // first and then the test class's own marker and groups (the second 100, then 70 and 10).
  AcDbMemoryDxfFiler dxf(AcDb::kBagFiler);
  ASSERT_EQ(src->dxfOutFields(&dxf), Acad::eOk);
  std::vector<int> codes;
  for (const AcDbDxfValue& v : dxf.items()) codes.push_back(v.code);
  EXPECT_EQ(codes, (std::vector<int>{100, 8, 6, 62, 370, 48, 60, 100, 70, 10})) << "no owner groups off the file filer";

  // Round trip through a DWG file filer at version kDHL_1014. dst's layer is first reset to the
  // current layer, so the layer check after dwgInFields passes only if the read restored
  // surveyLayer.
  MemoryDwgFiler dwg(AcDb::kFileFiler, AcDb::kDHL_1014);
  ASSERT_EQ(src->dwgOutFields(&dwg), Acad::eOk);
  dwg.rewind();
  ASSERT_EQ(dst->setLayer(db.clayer()), Acad::eOk);
  ASSERT_EQ(dst->dwgInFields(&dwg), Acad::eOk);
  EXPECT_EQ(dst->layerId(), surveyLayer);
  // Zero items left shows dwgInFields consumed exactly what dwgOutFields wrote.
  EXPECT_EQ(dwg.remaining(), 0u);
  src->close();
  dst->close();
}

TEST_F(EntityFixture, ListPrintsTheHeaderBlock) {
  ZqTestEntity* ent = append();
  ent->setLayer(surveyLayer);
  // Clears the captured print output so the searches below see only what list() printed.
  acutPrintfClear();
  ent->list();
  std::wstring out = acutPrintfOutput();
  EXPECT_NE(out.find(L"ZQTESTENTITY"), std::wstring::npos) << std::string(out.begin(), out.end());
  EXPECT_NE(out.find(L"Layer: \"Survey\""), std::wstring::npos);
  EXPECT_NE(out.find(L"Space: Model space"), std::wstring::npos);
  // The handle appears in its toString form after "Handle = ".
  EXPECT_NE(out.find(L"Handle = " + ent->objectId().handle().toString()), std::wstring::npos);
  ent->close();
}

TEST(Extents, EmptyUntilAPointAndTransformedByTheirCorners) {
  // A default-constructed extents is empty until its first point. Adding an empty extents leaves
  // the box unchanged: after (1,2,3) and (-1,5,0), min is (-1,2,0) and max is (1,5,3).
  AcDbExtents e;
  EXPECT_TRUE(e.isEmpty());
  e.addPoint(AcGePoint3d(1, 2, 3));
  EXPECT_FALSE(e.isEmpty());
  e.addExt(AcDbExtents());
  e.addPoint(AcGePoint3d(-1, 5, 0));
  EXPECT_EQ(e.minPoint(), AcGePoint3d(-1, 2, 0));
  EXPECT_EQ(e.maxPoint(), AcGePoint3d(1, 5, 3));
  // Corners with min above max in x (1 > 0) are refused, and the earlier box stays. Translating by
  // 10 in x then moves min.x from -1 to 9.
  EXPECT_EQ(e.set(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 1)), Acad::eInvalidExtents);
  e.transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
  EXPECT_EQ(e.minPoint(), AcGePoint3d(9, 2, 0));
}

}  // namespace
