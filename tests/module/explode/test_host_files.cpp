// The host entities in whole drawings: DXF (LINE, LWPOLYLINE, POLYLINE with VERTEX and SEQEND, TEXT) and the
// stand-in's container keep every member; a record another program wrote with a group the class does not
// keep stays a proxy and is written back as it was read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "DrawingBuilders.h"
#include "FuzzSeeds.h"
#include "StringFixture.h"
#include "db/AcDb3dPolyline.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbProxy.h"
#include "db/AcDbText.h"

namespace {

using P = AcGePoint3d;

// Reads the whole file in binary mode, so the text is compared byte for byte with no line-ending
// translation.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Writes in binary mode, so the "\n" group separators put in by the second test reach the file
// exactly as inserted.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class HostFileTest : public StringTest {
 protected:
  // Builds four model-space entities whose order matters, because expectSameEntities checks them
  // by index 0 to 3: the line, the closed lightweight polyline, the closed 3D polyline and the
  // text.
  void SetUp() override {
    StringTest::SetUp();
    appendToModelSpace(*db_, new AcDbLine(P(1, 2, 3), P(4, 5, 6)));
    auto* pl = new AcDbPolyline;
    // Only the first vertex gets a bulge (0.5); expectSameEntities reads it back at index 0.
    pl->addVertexAt(0, AcGePoint2d(0, 0), 0.5);
    pl->addVertexAt(1, AcGePoint2d(10, 0));
    pl->addVertexAt(2, AcGePoint2d(10, 5));
    pl->setElevation(2.5);
    pl->setClosed(true);
    appendToModelSpace(*db_, pl);
    AcGePoint3dArray pts;
    for (P p : {P(0, 0, 1), P(3, 0, 2), P(3, 4, 3)}) pts.append(p);
    // The test below looks for VERTEX and SEQEND in the DXF; of the four entities, this 3D
    // polyline is the one written as POLYLINE with vertex records.
    appendToModelSpace(*db_, new AcDb3dPolyline(AcDb::k3dSimplePoly, pts, true));
    appendToModelSpace(*db_, new AcDbText(P(1, 1, 0), L"Label", refs_.textStyle, 2.0, 0.5));
  }

  // The entities of db's model space, in order.
  static std::vector<AcDbObjectId> modelSpace(AcDbDatabase& db) {
    AcDbBlockTableRecord* ms = nullptr;
    // EXPECT rather than ASSERT because ASSERT cannot return a value; a failed open gives an empty
    // list, and the caller's size check then fails.
    EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::vector<AcDbObjectId> ids = ms ? ms->entityIds() : std::vector<AcDbObjectId>();
    if (ms) ms->close();
    return ids;
  }

  // Each entity is closed before the next is opened. An ASSERT failure here returns only from this
  // helper, but the failure still marks the test.
  void expectSameEntities(AcDbDatabase& back) {
    const std::vector<AcDbObjectId> ids = modelSpace(back);
    ASSERT_EQ(ids.size(), 4u);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, ids[0], AcDb::kForRead), Acad::eOk);
    auto* line = AcDbLine::cast(e);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->endPoint(), P(4, 5, 6));
    e->close();
    ASSERT_EQ(acdbOpenAcDbEntity(e, ids[1], AcDb::kForRead), Acad::eOk);
    auto* pl = AcDbPolyline::cast(e);
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->numVerts(), 3u);
    // Compared exactly: 0.5 and 2.5 are exact in binary, so both round trips must give them back
    // unchanged.
    EXPECT_EQ(pl->vertices()[0].bulge, 0.5);
    EXPECT_TRUE(pl->isClosed());
    EXPECT_EQ(pl->elevation(), 2.5);
    e->close();
    ASSERT_EQ(acdbOpenAcDbEntity(e, ids[2], AcDb::kForRead), Acad::eOk);
    auto* pl3 = AcDb3dPolyline::cast(e);
    ASSERT_NE(pl3, nullptr);
    ASSERT_EQ(pl3->numVerts(), 3);
    EXPECT_EQ(pl3->vertices()[2], P(3, 4, 3));
    EXPECT_TRUE(pl3->isClosed());
    e->close();
    ASSERT_EQ(acdbOpenAcDbEntity(e, ids[3], AcDb::kForRead), Acad::eOk);
    auto* t = AcDbText::cast(e);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), L"Label");
    // Rotation is compared within 1e-15 rather than exactly.
    EXPECT_NEAR(t->rotation(), 0.5, 1e-15);
    e->close();
  }
};

TEST_F(HostFileTest, DxfAndContainerKeepEveryEntity) {
  const std::string dxf = stringTestOutput() + "/host_entities.dxf";
  const std::string sdwg = stringTestOutput() + "/host_entities.sdwg";
  ASSERT_EQ(db_->dxfOut(wideOf(dxf).c_str()), Acad::eOk);
  ASSERT_EQ(db_->saveAs(wideOf(sdwg).c_str()), Acad::eOk);
  const std::string text = readText(dxf);
  EXPECT_NE(text.find("VERTEX"), std::string::npos);
  EXPECT_NE(text.find("SEQEND"), std::string::npos);
  // Two fresh databases, one per format, so each read is checked on its own.
  AcDbDatabase fromDxf(false, true), fromSdwg(false, true);
  ASSERT_EQ(fromDxf.dxfIn(wideOf(dxf).c_str()), Acad::eOk);
  expectSameEntities(fromDxf);
  ASSERT_EQ(fromSdwg.readDwgFile(wideOf(sdwg).c_str()), Acad::eOk);
  expectSameEntities(fromSdwg);
  // Written again, the DXF is the same text: the vertex records keep their handles.
  const std::string again = stringTestOutput() + "/host_entities_again.dxf";
  // The database read from the DXF is written again; identical text shows that entity order,
  // values and handles all come through the read.
  ASSERT_EQ(fromDxf.dxfOut(wideOf(again).c_str()), Acad::eOk);
  EXPECT_EQ(readText(again), text);
}

// Another program's records: a LINE with a group the class does not keep, a VERTEX with its own colour. Each
// stays a proxy and is written back as read.
TEST_F(HostFileTest, RecordsWithGroupsTheClassDoesNotKeepStayProxies) {
  const std::string dxf = stringTestOutput() + "/host_entities_foreign.dxf";
  // Starts from the host's own DXF and edits its text to imitate a record from another program.
  ASSERT_EQ(db_->dxfOut(wideOf(dxf).c_str()), Acad::eOk);
  std::string text = readText(dxf);
  const std::string lineMark = "AcDbLine\n";
  const std::size_t atLine = text.find(lineMark);
  ASSERT_NE(atLine, std::string::npos);
  // Adds group 44 with value 7.5 just after the first "AcDbLine" subclass marker, so only the LINE
  // entity gets it.
  text.insert(atLine + lineMark.size(), " 44\n7.5\n");
  const std::string vertexMark = "AcDb3dPolylineVertex\n";
  const std::size_t atVertex = text.find(vertexMark);
  ASSERT_NE(atVertex, std::string::npos);
  // Adds colour group 62 to the first vertex only; that is enough for the whole 3D polyline
  // (entity 2) to be expected as a proxy.
  text.insert(atVertex + vertexMark.size(), " 62\n3\n");
  writeText(dxf, text);

  AcDbDatabase back(false, true);
  ASSERT_EQ(back.dxfIn(wideOf(dxf).c_str()), Acad::eOk);
  const std::vector<AcDbObjectId> ids = modelSpace(back);
  ASSERT_EQ(ids.size(), 4u);
  // Only the two edited entities, the line (0) and the 3D polyline (2), must be proxies; entities
  // 1 and 3 are not checked.
  for (int k : {0, 2}) {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, ids[k], AcDb::kForRead), Acad::eOk);
    EXPECT_NE(dynamic_cast<AcDbProxyEntity*>(e), nullptr) << "entity " << k;
    e->close();
  }
  const std::string again = stringTestOutput() + "/host_entities_foreign_again.dxf";
  ASSERT_EQ(back.dxfOut(wideOf(again).c_str()), Acad::eOk);
  const std::string out = readText(again);
  EXPECT_NE(out.find(" 44\n7.5\n"), std::string::npos);
  // The vertex's colour must still follow its subclass marker directly, exactly where it was
  // inserted.
  EXPECT_NE(out.find("AcDb3dPolylineVertex\n 62\n3\n"), std::string::npos);
}

// The fuzz seeds of the four classes' layouts: written when asked, read back into the classes.
TEST_F(HostFileTest, SeedsWriteWhenAsked) {
  // Seed files are written only in regenerating runs; any other run skips this test.
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(db_.get(), "host_entities", AcDb::kDHL_CURRENT, why)) << why;
}

// Reads the stored seeds for both formats and expects the same four entities that SetUp builds, so
// the seeds must be regenerated whenever SetUp changes.
TEST_F(HostFileTest, SeedsReadIntoTheClasses) {
  for (bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "dxf" : "sdwg");
    const std::string bytes = zqtest::readSeed(dxf ? "dxf/host_entities.dxf" : "sdwg/host_entities.sdwg");
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase back(false, true);
    std::string why;
    // The seed bytes go straight to the format readers, with no file path involved; why carries
    // the reader's message on failure.
    ASSERT_EQ(dxf ? AcDbDxfText::read(&back, bytes, why) : AcDbDwgContainer::read(&back, bytes, why), Acad::eOk) << why;
    expectSameEntities(back);
  }
}

}  // namespace
