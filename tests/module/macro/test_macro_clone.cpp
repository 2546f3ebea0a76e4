// Definitions travel with strings cloned into another drawing, copied by name when the clone ends; the host's
// commands run through the command emulators, as the editor reactor sees them.
#include "CaseNames.h"
#include "MacroFixture.h"
#include "Preferences.h"
#include "StyleIdsAtCloneStart.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbUndoManager.h"
#include "ed/HostCommands.h"

namespace {

using edstub::CommandEnd;

class CloneTest : public MacroTest {
 protected:
  // Registers filler_ on the editor, then stores the KERB definition of five triples and looks up
  // the linetype of the same name. The two-point string's segment 0 is given that linetype as its
  // macro id. The string and model space are closed, so each test reopens what it needs by id.
  void SetUp() override {
    MacroTest::SetUp();
    editor_->addReactor(&filler_);
    macro_ = store("KERB", new TELKMacro(triples({0, 0, 3, 100, 0, 2, 50, 0, 3, 50, -20, 2, 100, 0, -1}), 1));
    kerb_ = linetypeId(db_.get(), L"KERB");
    auto* str = new TELKString;
    str->appendPoint({0, 0, 0});
    str->appendPoint({10, 0, 0});
    str->styles.data[0].macroId = kerb_;
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(acdbOpenObject(space, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(space->appendAcDbEntity(string_, str), Acad::eOk);
    str->close();
    space->close();
  }
  // The reactor is taken off the editor before the base fixture tears the editor down.
  void TearDown() override {
    editor_->removeReactor(&filler_);
    MacroTest::TearDown();
  }

  // Gives db's record a model, so that writing it back stores its settings.
  static void giveAModel(AcDbDatabase* db) { custDatabase.getTELKData(db).appendModel("DESIGN"); }
  // Reports whether the drawing's "TelkDict" dictionary holds a "TelkData" entry, which is where
  // the written-back settings are checked for.
  static bool settingsStored(AcDbDatabase* db) {
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return false;
    AcDbObject* telk = nullptr;
    bool stored = false;
    if (nod->getAt(L"TelkDict", telk, AcDb::kForRead) == Acad::eOk) {
      stored = static_cast<AcDbDictionary*>(telk)->has(L"TelkData");
      telk->close();
    }
    nod->close();
    return stored;
  }

  // Each test appends ids to filler_ before running a command; the assertions then show which
  // definitions travel with the clone.
  StyleIdsAtCloneStart filler_;
  AcDbObjectId macro_, kerb_, string_;
};

// The destination is given a model first, so that writing its record back stores settings that
// settingsStored() can see. KERB is listed twice but must arrive as one entry. That entry keeps
// all 15 values and comes with its linetype. clonedStyleIds must be empty once the clone ends, and
// the source must keep its own entry under the same name.
TEST_F(CloneTest, PasteIntoAnotherDrawingCarriesTheDefinitionAndWritesItsRecordBack) {
  AcDbDatabase* dest = newDrawing();
  giveAModel(dest);
  filler_.ids.append(kerb_);
  filler_.ids.append(macro_);
  filler_.ids.append(kerb_);  // listed twice: copied once
  AcDbObjectIdArray ids;
  ids.append(string_);
  ASSERT_EQ(edstub::pasteCommand(ids, dest), Acad::eOk);

  const AcDbObjectId copied = storedId(dest, L"KERB");
  ASSERT_FALSE(copied.isNull());
  TELKMacro* m = nullptr;
  ASSERT_EQ(acdbOpenObject(m, copied, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(m->getMacroDefinition().length(), 15);
  m->close();
  EXPECT_FALSE(linetypeId(dest, L"KERB").isNull());
  EXPECT_TRUE(settingsStored(dest)) << "the destination's record is written back";
  EXPECT_EQ(clonedStyleIds.length(), 0);
  EXPECT_EQ(storedId(db_.get(), L"KERB"), macro_) << "the source keeps its own";
}

TEST_F(CloneTest, WblockGivesTheMacroItsSourceLinetypesName) {
  filler_.ids.append(macro_);
  AcDbObjectIdArray ids;
  ids.append(string_);
  AcDbDatabase* out = nullptr;
  // The wblock output is owned by unique_ptr and also closed through custDatabase, so both the
  // record and the drawing are let go.
  ASSERT_EQ(edstub::wblockCommand(db_.get(), out, ids, AcGePoint3d(0, 0, 0)), Acad::eOk);
  ASSERT_NE(out, nullptr);
  std::unique_ptr<AcDbDatabase> owned(out);
  EXPECT_FALSE(storedId(out, L"KERB").isNull());
  custDatabase.closeDatabase(out);
}

// In the same drawing the KERB entry keeps its id, so no second copy is made, yet the record is
// still written back.
TEST_F(CloneTest, CopyWithinOneDrawingCopiesNothingButWritesItsRecordBack) {
  giveAModel(db_.get());
  filler_.ids.append(macro_);
  AcDbObjectIdArray ids;
  ids.append(string_);
  ASSERT_EQ(edstub::copyCommand(ids, db_.get()), Acad::eOk);
  EXPECT_EQ(storedId(db_.get(), L"KERB"), macro_);
  EXPECT_TRUE(settingsStored(db_.get())) << "the drawing's record is written back";
}

// The snaps are off while TRIM runs and come back however it finishes.
struct TrimCase {
  const char* name;
  CommandEnd end;
};

class TrimSnaps : public MacroTest, public ::testing::WithParamInterface<TrimCase> {};

// Both snaps start on. Inside TRIM the callback sees them off, and after each kind of ending
// (ended, cancelled, failed) they are on again. The lower-case run shows that the name is matched
// by case.
TEST_P(TrimSnaps, AreOffDuringTheCommandAndBackAfter) {
  geompreferences.snap2d = 1;
  geompreferences.geomSnap = 1;
  edstub::runCommand(
      L"TRIM", db_.get(),
      [] {
        EXPECT_EQ(geompreferences.snap2d, 0);
        EXPECT_EQ(geompreferences.geomSnap, 0);
        return Acad::eOk;
      },
      GetParam().end);
  EXPECT_EQ(geompreferences.snap2d, 1);
  EXPECT_EQ(geompreferences.geomSnap, 1);
  edstub::runCommand(L"trim", db_.get(), [] {
    EXPECT_EQ(geompreferences.snap2d, 1) << "a name in lower case is not the command";
    return Acad::eOk;
  });
}

INSTANTIATE_TEST_SUITE_P(Ends, TrimSnaps,
                         ::testing::Values(TrimCase{"ended", CommandEnd::kEnded},
                                           TrimCase{"cancelled", CommandEnd::kCancelled},
                                           TrimCase{"failed", CommandEnd::kFailed}),
                         zqtest::caseNames);

// A paste must add exactly one undo group to the destination, which undo and redo each step
// through once. The list and insert commands must then also succeed against the pasted drawing and
// the source.
TEST_F(CloneTest, CommandsUndoAsOneGroupAndListUnderARead) {
  AcDbDatabase* dest = newDrawing();
  AcDbObjectIdArray ids;
  ids.append(string_);
  const int before = dest->undoManager().numUndoGroups();
  ASSERT_EQ(edstub::pasteCommand(ids, dest), Acad::eOk);
  EXPECT_EQ(dest->undoManager().numUndoGroups(), before + 1);
  EXPECT_EQ(edstub::undoCommand(dest), 1);
  EXPECT_EQ(edstub::redoCommand(dest), 1);
  EXPECT_EQ(edstub::listCommand(string_), Acad::eOk);
  AcDbObjectId block;
  EXPECT_EQ(edstub::insertCommand(dest, block, L"SOURCE", db_.get()), Acad::eOk);
  EXPECT_FALSE(block.isNull());
}

}  // namespace

namespace {

TEST_F(CloneTest, WholeDrawingWblockCarriesOnlyTheListedDefinitions) {
  // The definition makes no clone of its own: while no string uses it, a whole-drawing wblock leaves it out
  // (the stand-in keeps its dictionary entry, without an object) ...
  auto setStyle = [&](AcDbObjectId style) {
    // Opens the string for write to swap segment 0's macro id, then closes it so the next wblock
    // reads the change.
    TELKString* str = nullptr;
    ASSERT_EQ(acdbOpenObject(str, string_, AcDb::kForWrite), Acad::eOk);
    str->styles.data[0].macroId = style;
    str->close();
  };
  // A null id means no string refers to KERB during the first whole-drawing wblock.
  setStyle(AcDbObjectId());
  AcDbDatabase* out = nullptr;
  ASSERT_EQ(edstub::wblockCommand(db_.get(), out), Acad::eOk);
  std::unique_ptr<AcDbDatabase> bare(out);
  EXPECT_TRUE(storedId(out, L"KERB").isNull());
  custDatabase.closeDatabase(out);
  // ... and the reactor copies it when a cloned string lists it, over that empty entry.
  setStyle(kerb_);
  ASSERT_EQ(edstub::wblockCommand(db_.get(), out), Acad::eOk);
  // out is reused for the second wblock. Each result gets its own owner before it is closed.
  std::unique_ptr<AcDbDatabase> carried(out);
  const AcDbObjectId copied = storedId(out, L"KERB");
  ASSERT_FALSE(copied.isNull());
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, copied, AcDb::kForRead), Acad::eOk);
  EXPECT_NE(TELKMacro::cast(obj), nullptr);
  obj->close();
  custDatabase.closeDatabase(out);
}

}  // namespace
