// The host's SOLID: its corners, outline and filing in both filers, another program's record, and the fuzz
// seeds of its layout (rewritten by tools/regenerate.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DrawingRoundTrip.h"
#include "FuzzSeeds.h"
#include "HostFixture.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSolid.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"
#include "gi/RecordingDraw.h"
#include "rx/AcRxClass.h"

namespace {

using gistub::Kind;
using gistub::RecordingDraw;

class SolidTest : public ::testing::Test {
 protected:
  // Appends the entity to model space and closes both the entity and model space, so the caller
  // must not use the pointer afterwards; returns the new id.
  AcDbObjectId add(AcDbEntity* e) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
    e->close();
    ms->close();
    return id;
  }
  // Distinct corners with a non-zero z on corner 2, plus a thickness, a tilted normal and colour
  // 100: the values expectSample checks.
  static AcDbSolid* sample() {
    auto* s =
        new AcDbSolid(AcGePoint3d(0, 1, 0), AcGePoint3d(20, 1, 0), AcGePoint3d(0, 18, 2.5), AcGePoint3d(20, 18, 0));
    s->setThickness(1.5);
    s->setNormal(AcGeVector3d(0, 1, 1));
    s->setColorIndex(100);
    return s;
  }
  // The entities of model space, each opened for read (the caller closes them).
  static std::vector<AcDbEntity*> modelSpace(AcDbDatabase& db) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::vector<AcDbEntity*> out;
    // Ids that fail to open are skipped, so the counts the tests check are of entities that
    // opened.
    for (const AcDbObjectId& id : ms->entityIds()) {
      AcDbEntity* e = nullptr;
      if (acdbOpenObject(e, id, AcDb::kForRead) == Acad::eOk) out.push_back(e);
    }
    ms->close();
    return out;
  }
  // Checks corners 2 and 3, thickness, normal and colour; corners 0 and 1 go unchecked. The normal
  // is compared with (0,1,1) made unit length, so it must come back normalised.
  static void expectSample(AcDbEntity* e) {
    auto* s = AcDbSolid::cast(e);
    ASSERT_NE(s, nullptr) << e->isA()->name();
    AcGePoint3d p;
    s->getPointAt(2, p);
    EXPECT_EQ(p, AcGePoint3d(0, 18, 2.5));
    s->getPointAt(3, p);
    EXPECT_EQ(p, AcGePoint3d(20, 18, 0));
    EXPECT_EQ(s->thickness(), 1.5);
    EXPECT_TRUE(s->normal().isEqualTo(AcGeVector3d(0, 1, 1).normal()));
    EXPECT_EQ(s->colorIndex(), 100);
  }

  TestHost host_;
  std::unique_ptr<AcDbDatabase> db_ = std::make_unique<AcDbDatabase>();
};

TEST_F(SolidTest, CornersOutsideZeroToThreeAreRefusedAndTheOutlineRunsZeroOneThreeTwo) {
  AcDbSolid s(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0));
  AcGePoint3d p;
  // Corner indexes run 0 to 3, so 4 is refused for both get and set; a zero normal is refused too.
  EXPECT_EQ(s.getPointAt(4, p), Acad::eInvalidIndex);
  EXPECT_EQ(s.setPointAt(4, p), Acad::eInvalidIndex);
  EXPECT_EQ(s.setNormal(AcGeVector3d(0, 0, 0)), Acad::eInvalidInput);

  RecordingDraw draw;
  s.worldDraw(draw.world());
  ASSERT_EQ(draw.ofKind(Kind::kPolygon).size(), 1u);
  EXPECT_EQ(draw.log.size(), 1u);
  EXPECT_EQ(draw.log[0].traits.fill, kAcGiFillAlways);
  // Corners 0, 1, 2, 3 at (0,0), (1,0), (0,1), (1,1) come out in the order 0, 1, 3, 2. That makes
  // one filled polygon that goes round the square without crossing itself.
  EXPECT_EQ(draw.log[0].points, (std::vector<AcGePoint3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));

  // Three corners: the repeated last corner is drawn once.
  AcDbSolid three(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0));
  RecordingDraw draw3;
  three.worldDraw(draw3.world());
  ASSERT_EQ(draw3.log.size(), 1u);
  // With corner 3 equal to corner 2, the polygon has three points, not four.
  EXPECT_EQ(draw3.log[0].points.size(), 3u);
}

TEST_F(SolidTest, ReadsBackFromBothFilersWhole) {
  add(sample());
  for (const bool dxf : {false, true}) {
    SCOPED_TRACE(dxf ? "dxf" : "sdwg");
    const zqtest::RoundTrip trip = zqtest::roundTrip(
        db_.get(), dxf ? zqtest::DrawingFormat::kDxf : zqtest::DrawingFormat::kSdwg, AcDb::kDHL_CURRENT);
    ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
    if (dxf) {
      // The DXF text must name the entity SOLID on a line of its own.
      EXPECT_NE(trip.bytes.find("SOLID\n"), std::string::npos);
    }
    AcDbDatabase& back = *trip.back;
    const std::vector<AcDbEntity*> es = modelSpace(back);
    ASSERT_EQ(es.size(), 1u);
    expectSample(es[0]);
    for (AcDbEntity* e : es) e->close();
  }
}

TEST_F(SolidTest, AnotherProgramsSolidWithAGroupItDoesNotKeepOrAValueThatMakesNoSolidStaysAProxy) {
  add(sample());
  std::string bytes, why;
  ASSERT_EQ(AcDbDxfText::write(db_.get(), AcDb::kDHL_CURRENT, bytes, why), Acad::eOk) << why;
  // Inserted groups go just after the line holding this subclass marker.
  const std::string marker = "AcDbTrace\n";
  const size_t at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  struct Case {
    const char* name;
    std::string insert;  // groups put after the subclass marker
    bool proxy;
  };
  const Case cases[] = {
      {"kept", "", false},
      {"unknown_group", " 40\n2.0\n", true},
      {"zero_normal", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string edited = bytes;
    // An empty insert leaves the text unchanged for the kept and zero_normal cases.
    edited.insert(at + marker.size(), c.insert);
    if (std::string(c.name) == "zero_normal") {
      const size_t n = edited.find("210\n", at);
      ASSERT_NE(n, std::string::npos);
      const size_t end = edited.find("230\n", n);
      // Everything from the 210 code up to the end of the z value line after 230 becomes three
      // zero groups. The replacement carries no trailing newline because the original newline
      // after the z value stays.
      edited.replace(n, edited.find('\n', end + 4) - n, "210\n0.0\n220\n0.0\n230\n0.0");
    }
    AcDbDatabase back(false, true);
    ASSERT_EQ(AcDbDxfText::read(&back, edited, why), Acad::eOk) << why;
    const std::vector<AcDbEntity*> es = modelSpace(back);
    ASSERT_EQ(es.size(), 1u);
    // An unkept group or a zero normal leaves the record as a proxy; only the plain text reads
    // back as a real solid.
    EXPECT_EQ(es[0]->isKindOf(AcDbProxyEntity::desc()), c.proxy) << es[0]->isA()->name();
    if (!c.proxy) expectSample(es[0]);
    for (AcDbEntity* e : es) e->close();
  }
}

TEST_F(SolidTest, SeedsReadIntoTheClass) {
  // Only when regenerating are the seed files rewritten, from the sample and a three-corner solid;
  // either way the stored files are then read.
  if (zqtest::regenerating()) {
    add(sample());
    add(new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)));
    std::string why;
    ASSERT_TRUE(zqtest::writeSeeds(db_.get(), "host_solid", AcDb::kDHL_CURRENT, why)) << why;
  }
  for (const char* file : {"sdwg/host_solid.sdwg", "dxf/host_solid.dxf"}) {
    SCOPED_TRACE(file);
    const std::string bytes = zqtest::readSeed(file);
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase back(false, true);
    std::string why;
    const bool dxf = std::string(file).starts_with("dxf");
    // The path prefix picks the reader: DXF text or the sdwg container.
    ASSERT_EQ(dxf ? AcDbDxfText::read(&back, bytes, why) : AcDbDwgContainer::read(&back, bytes, why), Acad::eOk) << why;
    const std::vector<AcDbEntity*> es = modelSpace(back);
    ASSERT_EQ(es.size(), 2u);
    expectSample(es[0]);
    // The second, three-corner solid is checked only for its class.
    EXPECT_TRUE(es[1]->isKindOf(AcDbSolid::desc()));
    for (AcDbEntity* e : es) e->close();
  }
}

}  // namespace
