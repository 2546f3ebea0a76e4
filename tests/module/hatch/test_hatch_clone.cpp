// Styles cloned into another drawing: stored there by their own clone (replacing a same-named style), their
// symbol block taken along, and copied once more by the editor reactor only when the clone did not take them.
#include "HatchFixture.h"
#include "StyleIdsAtCloneStart.h"
#include "TELKString.h"
#include "db/clone/AcDbIdMapping.h"
#include "ed/HostCommands.h"

namespace {

// Fixture for cloning styles into other drawings. SetUp puts filler_ on the editor as a reactor,
// adds an empty TREE block and stores the TREES style in the fixture's drawing. That style has
// rows 2 apart, a second spacing of 1, a unit symbol size and TREE as its symbol. TearDown takes
// filler_ off the editor before the base teardown, because filler_ is a member that dies with the
// fixture.
class HatchClone : public HatchTest {
 protected:
  void SetUp() override {
    HatchTest::SetUp();
    editor_->addReactor(&filler_);
    tree_ = addBlock(db_.get(), L"TREE");
    TelkHatchStyle s = lines(2, 0);
    s.symbolId = tree_;
    // The comma operator chains three plain assignments, so all three fields are set.
    s.spacing2 = 1, s.width = 1, s.height = 1;
    hatch_ = store(new TELKHatch("TREES", s));
  }
  void TearDown() override {
    editor_->removeReactor(&filler_);
    HatchTest::TearDown();
  }

  // Returns a null id when the block table does not open; the status of getAt is not checked, so
  // callers test the id with isNull.
  static AcDbObjectId blockNamed(AcDbDatabase* db, const ACHAR* name) {
    AcDbObjectId id;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return id;
    table->getAt(name, id);
    table->close();
    return id;
  }
  // A style that does not open gives a default-constructed style, so a bad id shows up as failed
  // field checks rather than a crash.
  static TelkHatchStyle styleOf(AcDbObjectId id) {
    TELKHatch* h = nullptr;
    TelkHatchStyle s;
    if (acdbOpenObject(h, id, AcDb::kForRead) != Acad::eOk) return s;
    s = h->getHatchDefinition();
    h->close();
    return s;
  }

  // Adds a three-point string to the fixture's model space whose first segment is hatched through
  // style, and returns its id. Both the string and the space are closed, so a later clone or paste
  // can open them.
  AcDbObjectId addString(AcDbObjectId style) {
    auto* str = new TELKString;
    str->appendPoint({0, 0, 0});
    str->appendPoint({10, 0, 0});
    str->appendPoint({10, 10, 0});
    str->styles.data[0].hatching = 1;
    str->styles.data[0].macroId = style;
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    EXPECT_EQ(acdbOpenObject(space, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(space->appendAcDbEntity(id, str), Acad::eOk);
    str->close();
    space->close();
    return id;
  }

  // Ids the tests append for the reactor to copy; tests that loop reset it, since it lives as long
  // as the fixture.
  StyleIdsAtCloneStart filler_;
  AcDbObjectId tree_, hatch_;
};

// The destination already holds a TREES style with rows 9 apart. After the deep clone there is
// still only one entry, it keeps the old id, and the mapping records the source as cloned to it.
// Its contents are the source's (spacing 2), and its symbol points at a TREE block that now exists
// in the destination.
TEST_F(HatchClone, OntoASameNamedStyleLeavesOneEntryMappedAsClonedWithTheBlockThere) {
  AcDbDatabase* dest = newDrawing();
  const AcDbObjectId old = store(new TELKHatch("TREES", lines(9, 0)), dest);
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(hatch_);
  ASSERT_EQ(db_->deepCloneObjects(ids, dest->namedObjectsDictionaryId(), map), Acad::eOk);

  ASSERT_EQ(entries(dest).size(), 1u);
  const AcDbObjectId entry = storedId(dest, L"TREES");
  EXPECT_EQ(entry, old) << "the old entry handed its identity over";
  // A pair keyed by the source id; compute fills in the value and the cloned flag that the mapping
  // recorded.
  AcDbIdPair pair(hatch_, AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pair));
  EXPECT_TRUE(pair.isCloned());
  EXPECT_EQ(pair.value(), entry);
  const TelkHatchStyle s = styleOf(entry);
  EXPECT_EQ(s.spacing1, 2);
  ASSERT_FALSE(blockNamed(dest, L"TREE").isNull()) << "the symbol block went along";
  EXPECT_EQ(s.symbolId, blockNamed(dest, L"TREE"));
}

// Because the destination already has a TREE block, the stored style's symbol points at that
// block, not at a fresh copy of the source's block.
TEST_F(HatchClone, TakesTheDestinationsBlockOfTheSameName) {
  AcDbDatabase* dest = newDrawing();
  const AcDbObjectId theirs = addBlock(dest, L"TREE");
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(hatch_);
  ASSERT_EQ(db_->deepCloneObjects(ids, dest->namedObjectsDictionaryId(), map), Acad::eOk);
  EXPECT_EQ(styleOf(storedId(dest, L"TREES")).symbolId, theirs);
}

// Calls each clone method directly. clone starts as a non-null marker, so a null afterwards must
// have been written by deepClone rather than left as it was. In both cases the style is still
// stored under TREES in the destination.
TEST_F(HatchClone, WblockCloneHandsTheCloneBackAndDeepCloneNull) {
  for (bool wblock : {true, false}) {
    SCOPED_TRACE(wblock ? "wblock" : "deep");
    AcDbDatabase* dest = newDrawing();
    AcDbIdMapping map;
    // Set by hand, because these calls run outside a database-level clone.
    map.setDestDb(dest);
    map.setOrigDb(db_.get());
    TELKHatch* h = nullptr;
    ASSERT_EQ(acdbOpenObject(h, hatch_, AcDb::kForRead), Acad::eOk);
    AcDbObject* clone = reinterpret_cast<AcDbObject*>(1);
    const Acad::ErrorStatus es =
        wblock ? h->wblockClone(dest, clone, map, true) : h->deepClone(nullptr, clone, map, true);
    h->close();
    ASSERT_EQ(es, Acad::eOk);
    const AcDbObjectId entry = storedId(dest, L"TREES");
    ASSERT_FALSE(entry.isNull());
    if (wblock) {
      ASSERT_NE(clone, nullptr);
      EXPECT_EQ(clone->objectId(), entry);
    } else {
      EXPECT_EQ(clone, nullptr);
    }
  }
}

// A clone into the same drawing gets a new id, but the dictionary keeps one entry. Its symbol
// still points at tree_, since no block crosses drawings.
TEST_F(HatchClone, WithinOneDrawingIsTheHostsDefaultCloning) {
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(hatch_);
  ASSERT_EQ(db_->deepCloneObjects(ids, db_->namedObjectsDictionaryId(), map), Acad::eOk);
  AcDbIdPair pair(hatch_, AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pair));
  EXPECT_NE(pair.value(), hatch_);
  EXPECT_EQ(entries(db_.get()).size(), 1u) << "the default clone is not stored under the name";
  EXPECT_EQ(styleOf(pair.value()).symbolId, tree_);
}

// Pastes a string that uses hatch_ into a drawing that already has TREE, with hatch_ listed for
// the reactor twice. The result is one TREES entry with the source's spacing and the destination's
// block, and clonedStyleIds is empty once the paste returns.
TEST_F(HatchClone, APastedStringsStyleEndsAsOneEntry) {
  AcDbDatabase* dest = newDrawing();
  const AcDbObjectId theirs = addBlock(dest, L"TREE");
  const AcDbObjectId str = addString(hatch_);
  filler_.ids.append(hatch_);
  filler_.ids.append(hatch_);  // listed twice: copied once
  AcDbObjectIdArray ids;
  ids.append(str);
  ASSERT_EQ(edstub::pasteCommand(ids, dest), Acad::eOk);
  ASSERT_EQ(entries(dest).size(), 1u);
  const AcDbObjectId entry = storedId(dest, L"TREES");
  EXPECT_EQ(styleOf(entry).spacing1, 2);
  EXPECT_EQ(styleOf(entry).symbolId, theirs);
  EXPECT_EQ(clonedStyleIds.length(), 0);
}

TEST_F(HatchClone, TheReactorLeavesAStyleTheCloneTookAlone) {
  // The style cloned through its own clone (mapped as cloned) and listed for the reactor too: one entry,
  // the mapped one, unchanged by the reactor.
  AcDbDatabase* dest = newDrawing();
  filler_.ids.append(hatch_);
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(hatch_);
  // Running the clone inside a PASTECLIP command lets the editor reactor see the command around
  // it.
  ASSERT_EQ(edstub::runCommand(L"PASTECLIP", dest,
                               [&] { return db_->deepCloneObjects(ids, dest->namedObjectsDictionaryId(), map); }),
            Acad::eOk);
  AcDbIdPair pair(hatch_, AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pair));
  ASSERT_EQ(entries(dest).size(), 1u);
  EXPECT_EQ(storedId(dest, L"TREES"), pair.value());
  ASSERT_FALSE(blockNamed(dest, L"TREE").isNull());
  EXPECT_EQ(styleOf(pair.value()).symbolId, blockNamed(dest, L"TREE")) << "not replaced by the reactor's copy";
}

TEST_F(HatchClone, TheReactorsCopyFindsTheBlockByNameOrClonesIt) {
  // Listed beside a string of no style: the clone never met the style, so the reactor copies it. The
  // source's block holds one entity, which a cloned block brings along.
  {
    // Gives the source's TREE one entity, so a cloned block (one entity) can be told apart from
    // the destination's own empty block (none).
    auto* mark = new TELKString;
    mark->appendPoint({0, 0, 0});
    mark->appendPoint({1, 1, 0});
    AcDbBlockTableRecord* tree = nullptr;
    ASSERT_EQ(acdbOpenObject(tree, tree_, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(tree->appendAcDbEntity(mark), Acad::eOk);
    mark->close();
    tree->close();
  }
  const AcDbObjectId plain = addString(AcDbObjectId());
  for (bool theirs : {true, false}) {
    SCOPED_TRACE(theirs ? "dest has the block" : "dest lacks the block");
    AcDbDatabase* dest = newDrawing();
    const AcDbObjectId block = theirs ? addBlock(dest, L"TREE") : AcDbObjectId();
    // Emptied each pass, so that only hatch_ is listed for this drawing.
    filler_.ids.setLogicalLength(0);
    filler_.ids.append(hatch_);
    AcDbObjectIdArray ids;
    ids.append(plain);
    ASSERT_EQ(edstub::pasteCommand(ids, dest), Acad::eOk);
    const AcDbObjectId entry = storedId(dest, L"TREES");
    ASSERT_FALSE(entry.isNull());
    const AcDbObjectId there = blockNamed(dest, L"TREE");
    ASSERT_FALSE(there.isNull());
    EXPECT_EQ(styleOf(entry).symbolId, there);
    if (theirs) {
      EXPECT_EQ(there, block) << "the destination's own block is kept";
    }
    AcDbBlockTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, there, AcDb::kForRead), Acad::eOk);
    // 0 when the destination's empty block was kept, 1 when the source's block was cloned with its
    // mark.
    EXPECT_EQ(rec->entityIds().size(), theirs ? 0u : 1u) << "a cloned block brings its entities";
    rec->close();
  }
}

}  // namespace

namespace {

// A whole-drawing wblock. The output is held by unique_ptr so that an ASSERT that returns early
// still frees it. It must hold exactly one TREES style with spacing 2 whose symbol is a TREE block
// in the output.
TEST_F(HatchClone, WholeDrawingWblockLeavesOneEntryWithItsBlock) {
  AcDbDatabase* out = nullptr;
  ASSERT_EQ(edstub::wblockCommand(db_.get(), out), Acad::eOk);
  ASSERT_NE(out, nullptr);
  std::unique_ptr<AcDbDatabase> owned(out);
  ASSERT_EQ(entries(out).size(), 1u);
  const TelkHatchStyle s = styleOf(storedId(out, L"TREES"));
  EXPECT_EQ(s.spacing1, 2);
  EXPECT_FALSE(blockNamed(out, L"TREE").isNull());
  EXPECT_EQ(s.symbolId, blockNamed(out, L"TREE"));
  custDatabase.closeDatabase(out);
}

}  // namespace
