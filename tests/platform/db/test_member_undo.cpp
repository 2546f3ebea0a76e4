// Undo of member lists: appending to a block record or adding to a symbol table records the one id that
// changed, not a snapshot of the list; undo and redo restore the list exactly, with appends and erases
// mixed, and a cancelled open drops what it appended.
#include <gtest/gtest.h>

#include <vector>

#include "DbTestClasses.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbPackedDwgFiler.h"
#include "db/AcDbUndoManager.h"

namespace {

class MemberUndo : public ::testing::Test {
 protected:
  // Registers the test classes before each test so that ZqTestEntity can be created and appended;
  // each test gets its own fresh `db`.
  void SetUp() override { registerTestClasses(); }

  // Appends one entity to model space in a group of its own; answers its id.
  AcDbObjectId appendOne(double x) {
    // Each call is its own undo group, so `undo(1)` takes back exactly this one append; the
    // undo-and-redo test relies on that to step through its states one at a time.
    db.undoManager().beginGroup(L"append");
    AcDbBlockTableRecord* ms = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* e = new ZqTestEntity;
    e->setPosition(AcGePoint3d(x, 0, 0));
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
    // The entity is closed before the block and the group ends last, so the block's list change is
    // complete when the group is closed.
    e->close();
    ms->close();
    db.undoManager().endGroup();
    return id;
  }
  void eraseOne(AcDbObjectId id) {
    // A group of its own here too, so one undo step restores the entity to not erased.
    db.undoManager().beginGroup(L"erase");
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(e->erase(), Acad::eOk);
    e->close();
    db.undoManager().endGroup();
  }
  // One row of a block's list: the id, and whether it was erased when the list was read. The
  // defaulted `==` compares both fields, so a comparison catches a changed list and a changed
  // erase state alike.
  struct Entry {
    AcDbObjectId id;
    bool erased;
    bool operator==(const Entry&) const = default;
  };
  // Reads model space in list order, erased entities included (their ids stay listed, marked by
  // `isErased`), so both the order and the erase flags of two snapshots can be compared.
  std::vector<Entry> modelSpace() {
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::vector<Entry> out;
    for (const AcDbObjectId& id : ms->entityIds()) out.push_back({id, id.isErased()});
    ms->close();
    return out;
  }

  AcDbDatabase db;
};

TEST_F(MemberUndo, TheRecordOfOneAppendDoesNotGrowWithTheBlock) {
  appendOne(0);
  // The item count of the newest group, measured while the block holds one entity.
  const std::size_t first = db.undoManager().newestGroupItems();
  // With recording off, the 10000 appends make no group of their own; they only grow the block
  // before the second measured append.
  db.undoManager().disableUndoRecording(true);
  {
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    for (int i = 0; i < 10000; ++i) {
      auto* e = new ZqTestEntity;
      ASSERT_EQ(ms->appendAcDbEntity(e), Acad::eOk);
      e->close();
    }
    ms->close();
  }
  db.undoManager().disableUndoRecording(false);
  // This append lands in a block of 10001 entities. Its group must hold as many items as the first
  // one did, which holds only if the record keeps the one appended id and not a copy of the whole
  // list.
  appendOne(1);
  EXPECT_EQ(db.undoManager().newestGroupItems(), first);
  // The count must also be small in absolute terms, not merely equal.
  EXPECT_LT(first, 40u);
}

// A block's list changes are kept packed: a thousand appends in one open take about 21 bytes each.
TEST_F(MemberUndo, AppendsOfOneOpenAreRecordedPacked) {
  db.undoManager().beginGroup(L"many");
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  for (int i = 0; i < 1000; ++i) {
    auto* e = new ZqTestEntity;
    ASSERT_EQ(ms->appendAcDbEntity(e), Acad::eOk);
    e->close();
  }
  // While the block is still open, its pending undo record is reachable through `undoFiler`; the
  // test needs it to be a packed filer.
  auto* packed = dynamic_cast<AcDbPackedDwgFiler*>(ms->undoFiler());
  ASSERT_NE(packed, nullptr);
  // One leading item plus three per append: 1 + 3 × 1000 = 3001 items.
  EXPECT_EQ(packed->itemCount(), 1u + 3 * 1000);
  // At most 9 bytes of header plus 21 per append: 9 + 21 × 1000 = 21009 bytes.
  EXPECT_LE(packed->byteSize(), 9u + 21 * 1000);
  ms->close();
  db.undoManager().endGroup();
}

TEST_F(MemberUndo, UndoAndRedoOfAppendsAndErasesAreExact) {
  // `states[0]` is the list before any change; one snapshot is pushed after each of the five
  // groups below, giving six states.
  std::vector<std::vector<Entry>> states{modelSpace()};
  AcDbObjectId a = appendOne(1);
  states.push_back(modelSpace());
  AcDbObjectId b = appendOne(2);
  states.push_back(modelSpace());
  eraseOne(a);
  states.push_back(modelSpace());
  appendOne(3);
  states.push_back(modelSpace());
  eraseOne(b);
  states.push_back(modelSpace());
  // Erased entities stay in the list, so three appends give three more rows, even though two of
  // them are erased.
  ASSERT_EQ(states.back().size(), states.front().size() + 3);

  // Starts at `states.size() - 2`, which is 4: the first undo returns to the state before the last
  // erase, and the loop ends at the start state, step 0.
  for (int step = static_cast<int>(states.size()) - 2; step >= 0; --step) {
    ASSERT_EQ(db.undoManager().undo(1), 1);
    EXPECT_EQ(modelSpace(), states[step]) << "after undoing to step " << step;
  }
  // Redo walks forward from state 1 to state 5, one group at a time.
  for (std::size_t step = 1; step < states.size(); ++step) {
    ASSERT_EQ(db.undoManager().redo(1), 1);
    EXPECT_EQ(modelSpace(), states[step]) << "after redoing to step " << step;
  }
  // Undone appends leave their entities erased, as creation's undo does.
  ASSERT_EQ(db.undoManager().undo(5), 5);
  // Once all five groups are undone, the appends of `a` and `b` are undone too, so both ids read
  // as erased.
  EXPECT_TRUE(a.isErased());
  EXPECT_TRUE(b.isErased());
}

TEST_F(MemberUndo, SeveralAppendsInOneOpenUndoAsOneGroup) {
  std::vector<Entry> before = modelSpace();
  // The three appends and the origin change share one group, so a single undo must take back all
  // of them together.
  db.undoManager().beginGroup(L"three");
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  for (int i = 0; i < 3; ++i) {
    auto* e = new ZqTestEntity;
    ASSERT_EQ(ms->appendAcDbEntity(e), Acad::eOk);
    e->close();
  }
  ms->setOrigin(AcGePoint3d(5, 5, 0));  // a full-state change after the appends, in the same open
  ms->close();
  db.undoManager().endGroup();
  std::vector<Entry> after = modelSpace();
  ASSERT_EQ(db.undoManager().undo(1), 1);
  EXPECT_EQ(modelSpace(), before);
  ASSERT_EQ(db.undoManager().redo(1), 1);
  EXPECT_EQ(modelSpace(), after);
}

// Opens of one command that each append an entity (a builder that opens the block per entity) share one
// record; with an erase between them they do not; undo and redo are exact either way.
TEST_F(MemberUndo, AppendsOfSuccessiveOpensShareOneRecord) {
  // The same builder runs twice on one database, so the second pass starts from the list the first
  // pass left.
  for (bool eraseBetween : {false, true}) {
    SCOPED_TRACE(eraseBetween ? "an erase between the opens" : "appends only");
    std::vector<Entry> before = modelSpace();
    db.undoManager().beginGroup(L"builder");
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 3; ++i) {
      AcDbBlockTableRecord* ms = nullptr;
      ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
      auto* e = new ZqTestEntity;
      AcDbObjectId id;
      ASSERT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
      e->close();
      ms->close();
      ids.push_back(id);
      // The erase comes after the first append's open has closed and before the next open, inside
      // the same group.
      if (eraseBetween && i == 0) {
        AcDbEntity* first = nullptr;
        ASSERT_EQ(acdbOpenObject(first, id, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(first->erase(), Acad::eOk);
        first->close();
      }
    }
    db.undoManager().endGroup();
    if (!eraseBetween) {
      // 1 + 3 × 3 = 10 items, the same three items per append as in the packed record, so the
      // three opens share one record.
      EXPECT_EQ(db.undoManager().newestGroupItems(), 1u + 3 * 3) << "one record of three entries";
    }
    std::vector<Entry> after = modelSpace();
    ASSERT_EQ(after.size(), before.size() + 3);
    ASSERT_EQ(db.undoManager().undo(1), 1);
    EXPECT_EQ(modelSpace(), before);
    // Undo leaves every appended entity erased, including the one that was already erased in the
    // second pass.
    for (const AcDbObjectId& id : ids) EXPECT_TRUE(id.isErased());
    ASSERT_EQ(db.undoManager().redo(1), 1);
    EXPECT_EQ(modelSpace(), after);
  }
}

TEST_F(MemberUndo, SymbolTableAddsUndoAndRedo) {
  // Snapshot of the layer table's records in list order, with their erase flags, built in the same
  // way as `modelSpace`.
  auto names = [&] {
    AcDbLayerTable* t = nullptr;
    EXPECT_EQ(db.getLayerTable(t, AcDb::kForRead), Acad::eOk);
    std::vector<Entry> out;
    for (const AcDbObjectId& id : t->recordIds()) out.push_back({id, id.isErased()});
    t->close();
    return out;
  };
  std::vector<Entry> before = names();
  db.undoManager().beginGroup(L"layers");
  AcDbLayerTable* t = nullptr;
  ASSERT_EQ(db.getLayerTable(t, AcDb::kForWrite), Acad::eOk);
  // Both records are added in one open of the table, inside one group.
  for (const wchar_t* n : {L"A", L"B"}) {
    auto* rec = new AcDbLayerTableRecord;
    rec->setName(n);
    ASSERT_EQ(t->add(rec), Acad::eOk);
    rec->close();
  }
  t->close();
  db.undoManager().endGroup();
  std::vector<Entry> after = names();
  ASSERT_EQ(after.size(), before.size() + 2);
  ASSERT_EQ(db.undoManager().undo(1), 1);
  EXPECT_EQ(names(), before);
  ASSERT_EQ(db.undoManager().redo(1), 1);
  EXPECT_EQ(names(), after);
}

TEST_F(MemberUndo, CancelDropsWhatTheOpenAppended) {
  // One entity is appended first, so the block is not empty and `before` holds a real row.
  appendOne(1);
  std::vector<Entry> before = modelSpace();
  // The second pass changes the block's full state after the append, so cancel must also undo a
  // change made after the append was recorded.
  for (bool laterSnapshot : {false, true}) {
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* e = new ZqTestEntity;
    ASSERT_EQ(ms->appendAcDbEntity(e), Acad::eOk);
    e->close();
    if (laterSnapshot) ms->setOrigin(AcGePoint3d(1, 2, 3));
    // The appended entity was already closed when the block's open is cancelled; the list must
    // still come back without it.
    ASSERT_EQ(ms->cancel(), Acad::eOk);
    EXPECT_EQ(modelSpace(), before) << (laterSnapshot ? "with" : "without") << " a snapshot after the append";
  }
}

}  // namespace
