/*
 * Builds the drawing fixture. SetUp, or newDrawing for a second drawing, first prepares a database
 * through ModuleDrawingTest. addRecords then fills it with a KERB linetype, a LABELS text style,
 * an empty block and an OBLONG block whose only entity is a three-point string. add puts a test
 * string into model space and returns its id. regen reopens that id for read and hands the entity
 * to gitest::regen, so a string must be added, and thereby closed, before it is regenerated.
 * Database calls are checked with non-fatal EXPECTs, so a failed step is reported and the test
 * goes on.
 */
#include "DrawFixture.h"

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"
#include "ed/AcApDocManager.h"

namespace {

// Opens the table through the member function get and adds a new record named name, after fill
// (when given) has set it up, then closes both. The id returned is the one the table assigned, so
// callers keep it instead of looking the name up again.
template <class Table, class Record>
AcDbObjectId addRecord(AcDbDatabase* db, Acad::ErrorStatus (AcDbDatabase::*get)(Table*&, AcDb::OpenMode),
                       const ACHAR* name, const std::function<void(Record*)>& fill = {}) {
  Table* table = nullptr;
  EXPECT_EQ((db->*get)(table, AcDb::kForWrite), Acad::eOk);
  auto* rec = new Record;
  rec->setName(name);
  if (fill) fill(rec);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, rec), Acad::eOk);
  rec->close();
  table->close();
  return id;
}

}  // namespace

// Appends each point in order to a new string. The caller owns it until it is passed to add, which
// closes it.
TELKString* stringThrough(const std::vector<AcGePoint3d>& points) {
  auto* str = new TELKString;
  for (const AcGePoint3d& p : points) str->appendPoint(p);
  return str;
}

// For example, along(3, 2) gives (0,0,2), (1,0,2) and (2,0,2): unit steps along x at level z.
std::vector<AcGePoint3d> along(int n, double z) {
  std::vector<AcGePoint3d> pts;
  for (int i = 0; i < n; ++i) pts.emplace_back(i, 0, z);
  return pts;
}

void DrawTest::SetUp() {
  ModuleDrawingTest::SetUp();
  // The base setup runs first so that db_ exists before the records are added to it.
  addRecords(db_.get(), refs_);
}

AcDbDatabase* DrawTest::newDrawing(DrawRefs& refs) {
  AcDbDatabase* db = ModuleDrawingTest::newDrawing();
  addRecords(db, refs);
  return db;
}

void DrawTest::addRecords(AcDbDatabase* db, DrawRefs& refs) {
  refs.kerb = addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(db, &AcDbDatabase::getLinetypeTable, L"KERB");
  refs.labels =
      addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db, &AcDbDatabase::getTextStyleTable, L"LABELS");
  refs.emptyBlock = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db, &AcDbDatabase::getBlockTable, L"EMPTY");
  refs.oblongBlock = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db, &AcDbDatabase::getBlockTable, L"OBLONG");
  AcDbBlockTableRecord* block = nullptr;
  // The block table closed the record inside addRecord, so it is reopened here for write to take
  // the outline.
  EXPECT_EQ(acdbOpenObject(block, refs.oblongBlock, AcDb::kForWrite), Acad::eOk);
  TELKString* outline = stringThrough({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}});
  outline->setColorIndex(0);  // by block: shows in the symbol group's colour
  EXPECT_EQ(block->appendAcDbEntity(outline), Acad::eOk);
  // Once appended, the outline belongs to the block. Both are closed so that later opens for read
  // of either succeed.
  outline->close();
  block->close();
}

AcDbObjectId DrawTest::add(TELKString* str, AcDbDatabase* db) {
  // A null db stands for the fixture's own drawing, so a string meant for a second drawing must be
  // given that drawing explicitly.
  if (db == nullptr) db = db_.get();
  AcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  EXPECT_EQ(ms->appendAcDbEntity(id, str), Acad::eOk);
  // The string is closed here, so the caller must reopen it by id before using it again.
  str->close();
  ms->close();
  return id;
}

gitest::RegenResult DrawTest::regen(AcDbObjectId id, const std::vector<gistub::View>& views,
                                    const gitest::RegenOptions& options) {
  AcDbEntity* ent = nullptr;
  EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
  // A failed open has already been reported by the EXPECT above. An empty result is returned
  // rather than regenerating a null entity.
  if (ent == nullptr) return {};
  gitest::RegenResult r = gitest::regen(ent, views, options);
  ent->close();
  return r;
}
