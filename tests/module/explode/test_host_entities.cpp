// The host entities explode makes: their filing in DWG and DXF (a record with a group the class does not
// keep is refused, so the file reader keeps it as a proxy), transforms and extents.
#include <gtest/gtest.h>

#include <cmath>

#include "FiledItems.h"
#include "StringFixture.h"
#include "db/AcDb3dPolyline.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbText.h"

namespace {

using P = AcGePoint3d;

class HostEntityTest : public StringTest {};

template <class E>
void dwgCopy(const E& from, E& to) {
  AcDbTapeDwgFiler tape(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
  ASSERT_EQ(from.dwgOutFields(&tape), Acad::eOk);
  tape.rewind();
  ASSERT_EQ(to.dwgInFields(&tape), Acad::eOk);
  EXPECT_EQ(tape.remaining(), 0u);
}

// Writes from, appends extra groups (by the callback), reads into to; answers the read's status.
template <class E, class Extra>
Acad::ErrorStatus dxfCopy(const E& from, E& to, Extra extra) {
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
  EXPECT_EQ(from.dxfOutFields(&filer), Acad::eOk);
  extra(filer);
  filer.rewind();
  return to.dxfInFields(&filer);
}
template <class E>
Acad::ErrorStatus dxfCopy(const E& from, E& to) {
  return dxfCopy(from, to, [](AcDbDxfFiler&) {});
}

void fillSample(AcDbPolyline& pl) {
  pl.addVertexAt(0, AcGePoint2d(0, 0), 0.5, 0.25, 0.75, 7);
  pl.addVertexAt(1, AcGePoint2d(10, 0));
  pl.addVertexAt(2, AcGePoint2d(10, 5), -1.0);
  pl.setClosed(true);
  pl.setElevation(12.5);
  pl.setThickness(0.5);
  pl.setConstantWidth(0.0);
  pl.setWidthsAt(0, 0.25, 0.75);
  pl.setNormal(AcGeVector3d(0, 0, -1));
  pl.setColorIndex(3);
}

TEST_F(HostEntityTest, PolylineFilesEveryMemberInDwgAndDxf) {
  AcDbPolyline pl, dwg, dxf;
  fillSample(pl);
  dwgCopy(pl, dwg);
  EXPECT_TRUE(zqtest::sameFiledItems(pl, dwg));
  ASSERT_EQ(dxfCopy(pl, dxf), Acad::eOk);
  EXPECT_TRUE(zqtest::sameFiledItems(pl, dxf));
}

TEST_F(HostEntityTest, LineAndTextFileEveryMember) {
  AcDbLine line(P(1, 2, 3), P(4, 5, 6));
  line.setThickness(2);
  line.setNormal(AcGeVector3d(0, 1, 0));
  AcDbLine dwgLine, dxfLine;
  dwgCopy(line, dwgLine);
  ASSERT_EQ(dxfCopy(line, dxfLine), Acad::eOk);
  for (const AcDbLine* l : {&dwgLine, &dxfLine}) {
    EXPECT_EQ(l->startPoint(), line.startPoint());
    EXPECT_EQ(l->endPoint(), line.endPoint());
    EXPECT_EQ(l->thickness(), 2.0);
    EXPECT_EQ(l->normal(), AcGeVector3d(0, 1, 0));
  }

  AcDbText text(P(1, 2, 3), L"Kerb \x00e9", refs_.textStyle, 2.5, 0.75);
  text.setWidthFactor(0.8);
  text.setOblique(0.25);
  text.setDatabaseDefaults(db_.get());
  AcDbText dwgText, dxfText;
  dwgCopy(text, dwgText);
  // The style is filed by name in DXF: the reader looks it up in its own drawing.
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
  filer.setDatabase(db_.get());
  ASSERT_EQ(text.dxfOutFields(&filer), Acad::eOk);
  filer.rewind();
  db_->addAcDbObject(&dxfText);
  ASSERT_EQ(dxfText.dxfInFields(&filer), Acad::eOk);
  for (const AcDbText* t : {&dwgText, &dxfText}) {
    EXPECT_EQ(t->position(), text.position());
    EXPECT_EQ(t->text(), text.text());
    EXPECT_EQ(t->height(), 2.5);
    EXPECT_NEAR(t->rotation(), 0.75, 1e-15);
    EXPECT_EQ(t->widthFactor(), 0.8);
    EXPECT_NEAR(t->oblique(), 0.25, 1e-15);
    EXPECT_EQ(t->textStyle(), refs_.textStyle);
  }
  dxfText.close();
}

// A record written by another program with a group the class does not keep is refused with eMakeMeProxy.
TEST_F(HostEntityTest, DxfRecordWithAGroupTheClassDoesNotKeepIsRefused) {
  AcDbLine line(P(0, 0, 0), P(1, 1, 0)), lineIn;
  EXPECT_EQ(dxfCopy(line, lineIn, [](AcDbDxfFiler& f) { f.writeDouble(44, 1.0); }), Acad::eMakeMeProxy);
  AcDbPolyline pl, plIn;
  fillSample(pl);
  EXPECT_EQ(dxfCopy(pl, plIn, [](AcDbDxfFiler& f) { f.writeInt16(74, 1); }), Acad::eMakeMeProxy);
  // A vertex group before any vertex, and a count that does not match, are damage the class cannot keep.
  AcDbPolyline empty, emptyIn;
  EXPECT_EQ(dxfCopy(empty, emptyIn, [](AcDbDxfFiler& f) { f.writeDouble(42, 1.0); }), Acad::eMakeMeProxy);
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
  ASSERT_EQ(pl.dxfOutFields(&filer), Acad::eOk);
  for (AcDbDxfValue& v : filer.items())
    if (v.code == 90) v.i = 99;
  filer.rewind();
  EXPECT_EQ(plIn.dxfInFields(&filer), Acad::eMakeMeProxy);
  AcDbText text(P(0, 0, 0), L"x"), textIn;
  EXPECT_EQ(dxfCopy(text, textIn, [](AcDbDxfFiler& f) { f.writeInt16(74, 1); }), Acad::eMakeMeProxy);
}

TEST_F(HostEntityTest, ThreeDPolylineFilesInDwgAndExplodesToLines) {
  AcGePoint3dArray pts;
  for (P p : {P(0, 0, 1), P(3, 0, 2), P(3, 4, 3)}) pts.append(p);
  AcDb3dPolyline pl(AcDb::k3dSimplePoly, pts, true);
  AcDb3dPolyline in;
  dwgCopy(pl, in);
  EXPECT_TRUE(in.isClosed());
  EXPECT_EQ(in.vertices(), pts);
  AcDbVoidPtrArray lines;
  ASSERT_EQ(pl.explode(lines), Acad::eOk);
  ASSERT_EQ(lines.length(), 3);
  EXPECT_EQ(static_cast<AcDbLine*>(lines[2])->endPoint(), P(0, 0, 1));
  for (int i = 0; i < lines.length(); ++i) delete static_cast<AcDbEntity*>(lines[i]);
}

// A mirror in plan keeps the normal up and reverses the arcs; a move carries the elevation; a non-uniform
// scale is refused with the polyline unchanged.
TEST_F(HostEntityTest, PolylineTransforms) {
  AcDbPolyline pl;
  pl.addVertexAt(0, AcGePoint2d(0, 0), 1.0);
  pl.addVertexAt(1, AcGePoint2d(2, 0));
  pl.setElevation(5);
  AcDbExtents box;
  ASSERT_EQ(pl.getGeomExtents(box), Acad::eOk);
  EXPECT_NEAR(box.minPoint().y, -1.0, 1e-3) << "the semicircle to the right of the chord";
  ASSERT_EQ(pl.transformBy(AcGeMatrix3d::mirroring(AcGePlane(P(0, 0, 0), AcGeVector3d(0, 1, 0)))), Acad::eOk);
  double bulge = 0;
  pl.getBulgeAt(0, bulge);
  EXPECT_EQ(bulge, -1.0);
  EXPECT_EQ(pl.normal(), AcGeVector3d::kZAxis);
  ASSERT_EQ(pl.getGeomExtents(box), Acad::eOk);
  EXPECT_NEAR(box.maxPoint().y, 1.0, 1e-3);
  ASSERT_EQ(pl.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 2))), Acad::eOk);
  EXPECT_EQ(pl.elevation(), 7.0);
  AcGeMatrix3d stretch;
  stretch.entry[0][0] = 2;
  EXPECT_EQ(pl.transformBy(stretch), Acad::eNotApplicable);
  AcGePoint3d p;
  pl.getPointAt(1, p);
  EXPECT_EQ(p, P(3, 1, 7));
}

}  // namespace
