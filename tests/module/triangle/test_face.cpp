// The host's face: corners and edges, both formats, and another program's 3DFACE kept whole.
#include "TriangleFixture.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbFace.h"

TEST_F(TriangleTest, FaceFilesItsCornersAndEdgesInBothFormats) {
  AcDbFace face(AcGePoint3d(0, 0, 1), AcGePoint3d(0, 2, 2), AcGePoint3d(2, 2, 3), true, false, true);
  face.setColorIndex(5);
  AcDbTapeDwgFiler tape;
  ASSERT_EQ(face.dwgOutFields(&tape), Acad::eOk);
  tape.rewind();
  AcDbFace dwg;
  ASSERT_EQ(dwg.dwgInFields(&tape), Acad::eOk);
  AcDbMemoryDxfFiler filer;
  ASSERT_EQ(face.dxfOutFields(&filer), Acad::eOk);
  filer.rewind();
  AcDbFace dxf;
  ASSERT_EQ(dxf.dxfInFields(&filer), Acad::eOk);
  for (const AcDbFace* back : {&dwg, &dxf}) {
    for (Adesk::UInt16 k = 0; k < 4; ++k) {
      AcGePoint3d a, b;
      face.getVertexAt(k, a);
      back->getVertexAt(k, b);
      EXPECT_EQ(a, b) << k;
      Adesk::Boolean va = false, vb = false;
      face.isEdgeVisibleAt(k, va);
      back->isEdgeVisibleAt(k, vb);
      EXPECT_EQ(va, vb) << k;
    }
    EXPECT_EQ(back->colorIndex(), 5);
  }
  AcGePoint3d p;
  EXPECT_EQ(face.getVertexAt(4, p), Acad::eInvalidIndex);
}

// A record with a group the class does not keep (a thickness, say) or edge bits it does not know stays a
// proxy; the face read before keeps its corners.
TEST_F(TriangleTest, AnotherProgramsFaceWithGroupsItDoesNotKeepStaysAProxy) {
  AcDbFace face(AcGePoint3d(1, 1, 1), AcGePoint3d(1, 2, 1), AcGePoint3d(2, 2, 1));
  for (int damage = 0; damage < 2; ++damage) {
    AcDbMemoryDxfFiler filer;
    ASSERT_EQ(face.dxfOutFields(&filer), Acad::eOk);
    if (damage == 0) {
      AcDbDxfValue thickness(39);
      thickness.v[0] = 2.5;
      filer.items().push_back(thickness);
    } else {
      for (AcDbDxfValue& v : filer.items())
        if (v.code == 70) v.i = 16;
    }
    filer.rewind();
    AcDbFace back;
    EXPECT_EQ(back.dxfInFields(&filer), Acad::eMakeMeProxy) << damage;
    AcGePoint3d p;
    back.getVertexAt(0, p);
    EXPECT_EQ(p, AcGePoint3d()) << damage;
  }
}
