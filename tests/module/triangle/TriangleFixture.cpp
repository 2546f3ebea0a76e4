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

void expectSameSurface(const TELKTriangle& a, const TELKTriangle& b, bool withFaces) {
  if (withFaces) {
    ASSERT_EQ(a.vertices.length(), b.vertices.length());
    for (int i = 0; i < a.vertices.length(); ++i) EXPECT_EQ(a.vertices[i], b.vertices[i]) << "vertex " << i;
    ASSERT_EQ(a.faceColours.length(), b.faceColours.length());
    for (int i = 0; i < a.faceColours.length(); ++i) EXPECT_EQ(a.faceColours[i], b.faceColours[i]) << "face " << i;
  }
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_EQ(a.flowArrowSize, b.flowArrowSize);
  EXPECT_EQ(a.flowArrowColour, b.flowArrowColour);
  EXPECT_EQ(a.bandLow, b.bandLow);
  EXPECT_EQ(a.bandHigh, b.bandHigh);
  EXPECT_EQ(a.bandHeight, b.bandHeight);
  ASSERT_EQ(a.bandColours.length(), b.bandColours.length());
  for (int i = 0; i < a.bandColours.length(); ++i) EXPECT_EQ(a.bandColours[i], b.bandColours[i]) << "band " << i;
}

AcDbObjectId TriangleTest::addToModelSpace(AcDbEntity* e) {
  AcDbObjectId id = appendToModelSpace(*db_, e);
  EXPECT_FALSE(id.isNull());
  return id;
}
