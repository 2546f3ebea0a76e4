// The host's multiple insert: its grid drawn and exploded cell by cell, counts it refuses, its filing in both
// formats and through WBLOCK with its block, and the fuzz seeds of its layout (rewritten by
// tools/regenerate.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DrawingRoundTrip.h"
#include "FuzzSeeds.h"
#include "HostFixture.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbLine.h"
#include "db/AcDbMInsertBlock.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSymbolNames.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"
#include "gi/RecordingDraw.h"
#include "rx/AcRxClass.h"

namespace {

using gistub::Kind;
using gistub::RecordingDraw;

class MInsertBlockTest : public ::testing::Test {
 protected:
  // Builds the block PIT holding one line from (0,0,0) to (1,0,0); `table->add` fills `pit_`,
  // which `sample` and the tests use.
  void SetUp() override {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db_->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* pit = new AcDbBlockTableRecord;
    pit->setName(L"PIT");
    ASSERT_EQ(table->add(pit_, pit), Acad::eOk);
    // The table is closed first; the new record stays open for write after `add`, so the line can
    // still be appended through it.
    table->close();
    AcDbObjectId line;
    ASSERT_EQ(pit->appendAcDbEntity(line, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))), Acad::eOk);
    // The line was passed as an unnamed pointer, so it is closed through the object its id's stub
    // points to.
    line.stub()->object->close();
    pit->close();
  }
  // Appends a caller-made entity to model space, closes both, and answers the entity's id.
  AcDbObjectId add(AcDbEntity* e) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
    e->close();
    ms->close();
    return id;
  }
  // Three columns four apart, two rows five apart, the grid turned a quarter and scaled twice.
  AcDbMInsertBlock* sample() const {
    // The caller owns the returned object until it is passed to `add`.
    auto* m = new AcDbMInsertBlock(AcGePoint3d(10, 0, 0), pit_, 3, 2, 4, 5);
    m->setRotation(M_PI / 2);
    m->setScaleFactors(AcGeScale3d(2, 2, 1));
    m->setColorIndex(3);
    return m;
  }
  // Static so it can read any database, including one read back from a file; the null checks are
  // there because a failing EXPECT does not stop the test.
  static std::vector<AcDbObjectId> modelSpace(AcDbDatabase& db) {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::vector<AcDbObjectId> ids = ms ? ms->entityIds() : std::vector<AcDbObjectId>();
    if (ms) ms->close();
    return ids;
  }
  // The sample as read back: its grid, placement and a block named PIT holding the line.
  static void expectSample(AcDbObjectId id) {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    auto* m = AcDbMInsertBlock::cast(e);
    ASSERT_NE(m, nullptr) << e->isA()->name();
    EXPECT_EQ(m->columns(), 3);
    EXPECT_EQ(m->rows(), 2);
    EXPECT_EQ(m->columnSpacing(), 4);
    EXPECT_EQ(m->rowSpacing(), 5);
    EXPECT_EQ(m->position(), AcGePoint3d(10, 0, 0));
    EXPECT_NEAR(m->rotation(), M_PI / 2, 1e-12);
    // Only the x scale is checked; the sample sets x and y to 2 and z to 1.
    EXPECT_EQ(m->scaleFactors().sx, 2);
    EXPECT_EQ(m->colorIndex(), 3);
    // The block is found by name as well as by id, so a round trip must keep the name PIT.
    EXPECT_EQ(acdbSymbolName(m->blockTableRecord(), L""), L"PIT");
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, m->blockTableRecord(), AcDb::kForRead), Acad::eOk);
    // The block came along with exactly one entity, its line.
    EXPECT_EQ(block->entityIds().size(), 1u);
    block->close();
    e->close();
  }
  // The cells' positions: (c, r) at the position plus the quarter-turned (4c, 5r).
  static std::vector<AcGePoint3d> cells() {
    // Row-major order, rows outer and columns inner, which is the order the drawing and explode
    // checks expect. The quarter turn maps (x, y) to (−y, x), so cell (c, r) sits at (10 − 5r,
    // 4c); cell (2, 1) gives (5, 8). The scale of 2 does not widen the spacing.
    std::vector<AcGePoint3d> out;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) out.emplace_back(10 - 5.0 * r, 4.0 * c, 0);
    return out;
  }

  TestHost host_;
  std::unique_ptr<AcDbDatabase> db_ = std::make_unique<AcDbDatabase>();
  AcDbObjectId pit_;
};

TEST_F(MInsertBlockTest, DrawsAndExplodesEveryCellOfItsGrid) {
  const AcDbObjectId id = add(sample());
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);

  RecordingDraw draw;
  e->worldDraw(draw.world());
  const std::vector<const gistub::Primitive*> lines = draw.ofKind(Kind::kPolyline);
  // One polyline per cell: 3 columns × 2 rows = 6.
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k);
    // The block's unit line, scaled twice and turned a quarter, from each cell's corner.
    ASSERT_EQ(lines[k]->model.size(), 2u);
    EXPECT_TRUE(lines[k]->model[0].isEqualTo(cells()[k]));
    // The unit line (1, 0), scaled by 2, becomes (2, 0), and a quarter turn makes it (0, 2).
    EXPECT_TRUE(lines[k]->model[1].isEqualTo(cells()[k] + AcGeVector3d(0, 2, 0)));
  }

  AcDbVoidPtrArray parts;
  // `explode` hands back new entities that the caller owns; each one is taken into a unique_ptr so
  // it is freed.
  ASSERT_EQ(e->explode(parts), Acad::eOk);
  e->close();
  ASSERT_EQ(parts.length(), 6);
  for (int k = 0; k < parts.length(); ++k) {
    SCOPED_TRACE(k);
    std::unique_ptr<AcDbEntity> part(static_cast<AcDbEntity*>(parts[k]));
    auto* ref = AcDbBlockReference::cast(part.get());
    ASSERT_NE(ref, nullptr);
    // The cast would also accept a subclass, so `isA` is compared exactly to require a plain block
    // reference.
    EXPECT_EQ(ref->isA(), AcDbBlockReference::desc()) << "a plain insert per cell";
    EXPECT_TRUE(ref->position().isEqualTo(cells()[static_cast<std::size_t>(k)]));
    EXPECT_EQ(ref->blockTableRecord(), pit_);
    EXPECT_EQ(ref->scaleFactors().sx, 2);
    EXPECT_NEAR(ref->rotation(), M_PI / 2, 1e-12);
    EXPECT_EQ(ref->colorIndex(), 3);
  }
}

// Counts outside 1-32767 and spacings that are not finite are refused by the setters, and a count below one
// by the tape reader (the grid left as it was).
TEST_F(MInsertBlockTest, RefusesCountsBelowOneAndSpacingsThatAreNotFinite) {
  // A 2 × 2 grid with spacing 1; each refused setter below must leave it as it is.
  AcDbMInsertBlock m(AcGePoint3d(0, 0, 0), pit_, 2, 2, 1, 1);
  EXPECT_EQ(m.setColumns(0), Acad::eInvalidInput);
  EXPECT_EQ(m.setRows(32768), Acad::eInvalidInput);
  EXPECT_EQ(m.setColumnSpacing(NAN), Acad::eInvalidInput);
  EXPECT_EQ(m.setRowSpacing(INFINITY), Acad::eInvalidInput);
  EXPECT_EQ(m.columns(), 2);
  EXPECT_EQ(m.rows(), 2);

  // A source with 7 columns, so the columns item can be found by its value and then zeroed.
  AcDbMInsertBlock source(AcGePoint3d(5, 5, 0), pit_, 7, 1, 3, 0);
  AcDbTapeDwgFiler tape;
  ASSERT_EQ(source.dwgOutFields(&tape), Acad::eOk);
  std::vector<AcDbDwgItem>& items = tape.items();
  // The last Int16 item is the rows, the one before it the columns.
  auto rows =
      std::find_if(items.rbegin(), items.rend(), [](const AcDbDwgItem& it) { return it.tag == AcDbDwgItem::k16; });
  ASSERT_NE(rows, items.rend());
  const auto columns = std::next(rows);
  // In reverse order, the next item is the one written just before the rows, which must be the
  // columns, value 7.
  ASSERT_EQ(columns->tag, AcDbDwgItem::k16);
  ASSERT_EQ(columns->bits, 7u);
  columns->bits = 0;
  // Rewound so that `dwgInFields` reads the altered tape from its start.
  tape.rewind();
  EXPECT_EQ(m.dwgInFields(&tape), Acad::eInvalidInput);
  // The refused read leaves `m` with its own 2 columns and spacing 1, not the source's 7 and 3.
  EXPECT_EQ(m.columns(), 2);
  EXPECT_EQ(m.columnSpacing(), 1);
}

TEST_F(MInsertBlockTest, ReadsBackWholeFromBothFormatsAndThroughWblockWithItsBlock) {
  add(sample());
  AcDbObjectIdArray ids;
  for (const AcDbObjectId& id : modelSpace(*db_)) ids.append(id);
  AcDbDatabase* raw = nullptr;
  // WBLOCK copies the model-space entities into a new database; the block PIT must travel with the
  // insert.
  ASSERT_EQ(db_->wblock(raw, ids, AcGePoint3d(0, 0, 0)), Acad::eOk);
  std::unique_ptr<AcDbDatabase> written(raw);
  // Two sources × two formats × two versions: eight round trips, each checked the same way.
  for (AcDbDatabase* source : {db_.get(), written.get()})
    for (const bool dxf : {false, true})
      for (const AcDb::AcDbDwgVersion ver : {AcDb::kDHL_1014, AcDb::kDHL_CURRENT}) {
        SCOPED_TRACE(std::string(source == db_.get() ? "drawing " : "wblock ") + (dxf ? "dxf " : "sdwg ") +
                     std::to_string(static_cast<int>(ver)));
        const zqtest::RoundTrip trip =
            zqtest::roundTrip(source, dxf ? zqtest::DrawingFormat::kDxf : zqtest::DrawingFormat::kSdwg, ver);
        ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
        if (dxf) {
          // In DXF the entity is written as INSERT (group code 0) and is marked with the
          // AcDbMInsertBlock subclass (group code 100).
          EXPECT_NE(trip.bytes.find("\n  0\nINSERT\n"), std::string::npos);
          EXPECT_NE(trip.bytes.find("\n100\nAcDbMInsertBlock\n"), std::string::npos);
        }
        const std::vector<AcDbObjectId> back = modelSpace(*trip.back);
        ASSERT_EQ(back.size(), 1u);
        expectSample(back[0]);
      }
}

TEST_F(MInsertBlockTest, SeedsWriteWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  add(sample());
  // A second insert at the edges of what the setters accept: 1 column, 32767 rows, spacing 0 and a
  // negative spacing, since only spacings that are not finite are refused.
  add(new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), pit_, 1, 32767, 0, -1.5));
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(db_.get(), "host_minsert", AcDb::kDHL_CURRENT, why)) << why;
}

TEST_F(MInsertBlockTest, SeedsReadIntoTheClass) {
  for (const char* file : {"sdwg/host_minsert.sdwg", "dxf/host_minsert.dxf"}) {
    SCOPED_TRACE(file);
    const std::string bytes = zqtest::readSeed(file);
    ASSERT_FALSE(bytes.empty());
    // Each seed is read into a new database of its own.
    AcDbDatabase back(false, true);
    std::string why;
    // The format is chosen from the seed's path prefix.
    const bool dxf = std::string(file).starts_with("dxf");
    ASSERT_EQ(dxf ? AcDbDxfText::read(&back, bytes, why) : AcDbDwgContainer::read(&back, bytes, why), Acad::eOk) << why;
    const std::vector<AcDbObjectId> ids = modelSpace(back);
    ASSERT_EQ(ids.size(), 2u);
    expectSample(ids[0]);
    // Only the class of the edge-case insert is checked.
    EXPECT_EQ(ids[1].objectClass(), AcDbMInsertBlock::desc());
  }
}

}  // namespace
