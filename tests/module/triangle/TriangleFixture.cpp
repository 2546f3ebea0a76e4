/*
 * Builds the shared surface of two faces with its flow arrows and level banding set, and gives the
 * triangle fixture a model-space append that checks the id it gets back.
 */
#include "TriangleFixture.h"

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "DrawingBuilders.h"
#include "EditorHooks.h"
#include "ed/AcApDocManager.h"
#include "rx/AcRxClass.h"

std::unique_ptr<TELKTriangle> makeTwoFaceSurface() {
  auto t = std::make_unique<TELKTriangle>();
  AcGePoint3d a(0, 0, 1), b(0, 2, 2), c(2, 2, 3), d(2, 0, 2);
  t->addFace(a, b, c, 0);
  t->addFace(a, c, d, -5);
  t->setFlowArrows(1);
  t->setFlowArrowSize(2.5);
  t->setFlowArrowColour(0);
  t->setLevelBanding(1);
  t->setLevelBandingHeightRange(0.5, 3.5);
  t->setLevelBandingBandHeight(0.75);
  ArrayClass<short> bands;
  for (short c : {0, 3, -4}) bands.append(c);
  t->setLevelBandingColours(bands);
  return t;
}

AcDbObjectId TriangleTest::addToModelSpace(AcDbEntity* e) {
  AcDbObjectId id = appendToModelSpace(*db_, e);
  // A null id fails the current test without stopping it, and that id is still returned to the
  // caller.
  EXPECT_FALSE(id.isNull());
  return id;
}
