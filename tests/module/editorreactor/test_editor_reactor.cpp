/*
 * Checks how the module's editor reactor answers editor notifications through the module's global
 * state: the working drawing's record (custDatabase.getDatabase(nullptr)), geompreferences,
 * saveInProgress, clonedStyleIds and cloneSourceDatabase. A command start sets one record flag
 * chosen by the command name, and the command's end clears it. TRIM turns the snaps off until its
 * outermost end, even when that end comes in another drawing. ADE commands are counted up and
 * down, and saves, DXF outputs and clones write the record back. The fixture's TearDown resets
 * saveInProgress after each test.
 */
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "EditorReactorFixture.h"
#include "Preferences.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/clone/AcDbIdMapping.h"

namespace {

// Which record flag a command name sets.
enum class Flag { kNone, kTrim, kExtendBreak, kOffset, kExplode, kUpdate, kBhatch };

// Reads the record field for a flag; kNone gives 0, so a command that names no flag expects every
// flag to be 0.
int flagValue(const databaseData_s& rec, Flag f) {
  switch (f) {
    case Flag::kTrim: return rec.trimActive;
    case Flag::kExtendBreak: return rec.extendBreakActive;
    case Flag::kOffset: return rec.offsetActive;
    case Flag::kExplode: return rec.explodeActive;
    case Flag::kUpdate: return rec.updateActive;
    case Flag::kBhatch: return rec.bhatchActive;
    case Flag::kNone: break;
  }
  return 0;
}
// kNone is left out because it has no field of its own.
const Flag kAllFlags[] = {Flag::kTrim, Flag::kExtendBreak, Flag::kOffset, Flag::kExplode, Flag::kUpdate, Flag::kBhatch};

struct CommandCase {
  const wchar_t* name;
  Flag flag;
};

class CommandFlags : public EditorReactorTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandFlags, StartSetsExactlyTheNamedFlagAndTheEndClearsIt) {
  const CommandCase& c = GetParam();
  databaseData_s* rec = custDatabase.getDatabase(nullptr);
  editor_->fireCommandWillStart(c.name);
  // Only the named flag may be 1 while the command runs; every other flag stays 0.
  for (Flag f : kAllFlags) EXPECT_EQ(flagValue(*rec, f), f == c.flag ? 1 : 0) << static_cast<int>(f);
  // None of these names is an ADE command, so the count stays 0.
  EXPECT_EQ(rec->adeCommandCount, 0);
  editor_->fireCommandEnded(c.name);
  for (Flag f : kAllFlags) EXPECT_EQ(flagValue(*rec, f), 0) << static_cast<int>(f);
}

// Names match case-sensitively, except that both "ZQACUPDATE" and "zqacUpdate" set the update
// flag. EXTEND and BREAK share one flag, three names set the explode flag, and a longer name such
// as "ZQACUPDATES" sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, CommandFlags,
    ::testing::Values(CommandCase{L"TRIM", Flag::kTrim}, CommandCase{L"EXTEND", Flag::kExtendBreak},
                      CommandCase{L"BREAK", Flag::kExtendBreak}, CommandCase{L"OFFSET", Flag::kOffset},
                      CommandCase{L"EXPLODE", Flag::kExplode}, CommandCase{L"ZQEXPLODE", Flag::kExplode},
                      CommandCase{L"XYZQEXPLODESTRING", Flag::kExplode}, CommandCase{L"ZQACUPDATE", Flag::kUpdate},
                      CommandCase{L"zqacUpdate", Flag::kUpdate}, CommandCase{L"BHATCH", Flag::kBhatch},
                      CommandCase{L"trim", Flag::kNone}, CommandCase{L"explode", Flag::kNone},
                      CommandCase{L"ZQACUPDATES", Flag::kNone}, CommandCase{L"LINE", Flag::kNone}),
    zqtest::caseNames);

// How a command finishes.
enum class Finish { kEnded, kCancelled, kFailed };
// Indexes by the enum's order, so the array must list the names in the order of Finish.
const char* caseName(Finish f) {
  static const char* const kNames[] = {"ended", "cancelled", "failed"};
  return kNames[static_cast<int>(f)];
}

class SnapsDuringTrim : public EditorReactorTest, public ::testing::WithParamInterface<Finish> {};

TEST_P(SnapsDuringTrim, AreOffWhileItRunsAndComeBackHoweverItFinishes) {
  // Non-zero starting values let the test tell a restore from a reset to zero.
  geompreferences.snap2d = 1;
  geompreferences.geomSnap = 2;
  editor_->fireCommandWillStart(L"TRIM");
  EXPECT_EQ(geompreferences.snap2d, 0);
  EXPECT_EQ(geompreferences.geomSnap, 0);
  switch (GetParam()) {
    case Finish::kEnded: editor_->fireCommandEnded(L"TRIM"); break;
    case Finish::kCancelled: editor_->fireCommandCancelled(L"TRIM"); break;
    case Finish::kFailed: editor_->fireCommandFailed(L"TRIM"); break;
  }
  EXPECT_EQ(geompreferences.snap2d, 1);
  EXPECT_EQ(geompreferences.geomSnap, 2);
  EXPECT_EQ(custDatabase.getDatabase(nullptr)->trimActive, 0);
}

INSTANTIATE_TEST_SUITE_P(Finishes, SnapsDuringTrim,
                         ::testing::Values(Finish::kEnded, Finish::kCancelled, Finish::kFailed), zqtest::caseNames);

TEST_F(EditorReactorTest, NestedAdeCommandsCountUpAndDown) {
  databaseData_s* rec = custDatabase.getDatabase(nullptr);
  editor_->fireCommandWillStart(L"ADEQUERY");
  // A modeless operation counts the same as a command, giving 2.
  editor_->fireModelessOperationWillStart(L"ADEEDIT");
  EXPECT_EQ(rec->adeCommandCount, 2);
  editor_->fireCommandEnded(L"ADEEDIT");
  EXPECT_EQ(rec->adeCommandCount, 1);
  editor_->fireModelessOperationEnded(L"ADEQUERY");
  EXPECT_EQ(rec->adeCommandCount, 0);
  editor_->fireCommandEnded(L"ADEQUERY");  // an end heard twice does not go below nothing
  EXPECT_EQ(rec->adeCommandCount, 0);
}

TEST_F(EditorReactorTest, EachNotificationReachesTheReactorOnce) {
  // The fixture has already added the reactor, so this is a second addition.
  addEditorReactor(editor_);  // a second registration is held once
  databaseData_s* rec = custDatabase.getDatabase(nullptr);
  editor_->fireCommandWillStart(L"ADEQUERY");
  // The count is 1, not 2, because one start is heard once.
  EXPECT_EQ(rec->adeCommandCount, 1);
  editor_->fireCommandEnded(L"ADEQUERY");
}

// Gives db's record a model, so writing it back stores settings and drops the record.
void giveRecordAModel(AcDbDatabase* db) { custDatabase.getDatabase(db)->data.getModelIndex("M"); }

// Returns false if the named objects dictionary cannot be opened; otherwise it reports whether
// that dictionary has a "TelkDict" entry, closing the dictionary first.
bool hasTelkDict(AcDbDatabase* db) {
  AcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return false;
  AcDbObjectId id;
  const bool found = nod->getAt(L"TelkDict", id) == Acad::eOk;
  nod->close();
  return found;
}

// For example, process 1234 and "dwg" give /tmp/zq_editorreactor_1234.dwg; ext is widened one char
// at a time.
std::wstring tempDrawing(const char* ext) {
  return std::wstring(L"/tmp/zq_editorreactor_") + std::to_wstring(::getpid()) + L"." +
         std::wstring(ext, ext + std::char_traits<char>::length(ext));
}

TEST_F(EditorReactorTest, SaveWritesTheRecordBackAndMarksTheSaveUntilItCompletes) {
  // A reactor of the test's own sees saveInProgress at the start of the save.
  struct Probe : AcEditorReactor {
    // -1 tells a reactor that never heard the notification apart from one that saw 0.
    int seenAtBegin = -1;
    void beginSave(AcDbDatabase*, const ACHAR*) override { seenAtBegin = saveInProgress; }
  } probe;
  editor_->addReactor(&probe);
  giveRecordAModel(db_.get());
  const std::wstring path = tempDrawing("dwg");
  ASSERT_EQ(db_->saveAs(path.c_str()), Acad::eOk);
  editor_->removeReactor(&probe);
  // The mark was 1 when the save began and back to 0 after it completed.
  EXPECT_EQ(probe.seenAtBegin, 1);
  EXPECT_EQ(saveInProgress, 0);
  // Writing the record back drops it, and the stored settings show up as TelkDict.
  EXPECT_FALSE(custDatabase.hasRecord(db_.get()));

  EXPECT_TRUE(hasTelkDict(db_.get()));

  // A DXF output marks the save while it runs, and writes the record back as a save does.
  struct DxfProbe : AcEditorReactor {
    int seenAtBegin = -1;
    void beginDxfOut(AcDbDatabase*) override { seenAtBegin = saveInProgress; }
  } dxfProbe;
  editor_->addReactor(&dxfProbe);
  // The save dropped the record, so a new one is made with a model before the DXF output.
  giveRecordAModel(db_.get());
  const std::wstring dxf = tempDrawing("dxf");
  ASSERT_EQ(db_->dxfOut(dxf.c_str()), Acad::eOk);
  editor_->removeReactor(&dxfProbe);
  EXPECT_EQ(dxfProbe.seenAtBegin, 1);
  EXPECT_EQ(saveInProgress, 0);
  EXPECT_FALSE(custDatabase.hasRecord(db_.get()));

  // Reading either file back makes the reader's record.
  for (bool asDxf : {false, true}) {
    auto read = std::make_unique<AcDbDatabase>(false, true);
    // One pass reads the DXF and the other reads the DWG.
    ASSERT_EQ(asDxf ? read->dxfIn(dxf.c_str()) : read->readDwgFile(path.c_str()), Acad::eOk);
    EXPECT_TRUE(custDatabase.hasRecord(read.get())) << asDxf;
    AcDbDatabase* gone = read.get();
    read.reset();  // its destruction drops the record
    EXPECT_FALSE(custDatabase.hasRecord(gone)) << asDxf;
  }
  // The wide paths are narrowed one char at a time, which suits these ASCII paths.
  std::remove(std::string(path.begin(), path.end()).c_str());
  std::remove(std::string(dxf.begin(), dxf.end()).c_str());
}

// A failed save or DXF output is announced as aborted, and the save mark ends with it (while it stays, every
// undo read of a string would drop the string's changed bit).
TEST_F(EditorReactorTest, SaveInProgressEndsWhenASaveOrDxfOutFails) {
  struct Probe : AcEditorReactor {
    std::vector<std::string> heard;
    void abortSave(AcDbDatabase*) override { heard.push_back("abortSave"); }
    void abortDxfOut(AcDbDatabase*) override { heard.push_back("abortDxfOut"); }
    void saveComplete(AcDbDatabase*, const ACHAR*) override { heard.push_back("saveComplete"); }
    void endDxfOut(AcDbDatabase*) override { heard.push_back("endDxfOut"); }
  } probe;
  editor_->addReactor(&probe);
  // The folder does not exist, so both writes fail with eFileAccessErr.
  const std::wstring nowhere = L"/tmp/zq_editorreactor_no_such_folder/x.";
  EXPECT_EQ(db_->saveAs((nowhere + L"dwg").c_str()), Acad::eFileAccessErr);
  EXPECT_EQ(saveInProgress, 0);
  EXPECT_EQ(db_->dxfOut((nowhere + L"dxf").c_str()), Acad::eFileAccessErr);
  EXPECT_EQ(saveInProgress, 0);
  editor_->removeReactor(&probe);
  // Only the two abort notifications are heard, with no saveComplete or endDxfOut.
  EXPECT_EQ(probe.heard, (std::vector<std::string>{"abortSave", "abortDxfOut"}));
}

// A trim that starts in one drawing and ends in another puts back the snaps saved at its start and clears
// the flag where it was set; nested trims, extends and breaks put them back at the outermost end.
TEST_P(SnapsDuringTrim, EndedInAnotherDrawingRestoreWhatTheStartSaved) {
  geompreferences.snap2d = 1;
  geompreferences.geomSnap = 2;
  AcDbDatabase other;
  AcApDocument* docA = acDocManager->document(db_.get());
  // A second document for other, so the current drawing can change while the trim runs.
  AcApDocument* docB = acDocManager->appendDocument(&other, L"Other.dwg");
  auto finish = [&](const ACHAR* cmd) {
    switch (GetParam()) {
      case Finish::kEnded: editor_->fireCommandEnded(cmd); break;
      case Finish::kCancelled: editor_->fireCommandCancelled(cmd); break;
      case Finish::kFailed: editor_->fireCommandFailed(cmd); break;
    }
  };
  editor_->fireCommandWillStart(L"TRIM");
  ASSERT_EQ(acDocManager->setCurDocument(docB), Acad::eOk);
  // The nested EXTEND starts and ends in other while the outer TRIM still holds the snaps.
  editor_->fireCommandWillStart(L"EXTEND");  // nested, in the other drawing
  finish(L"EXTEND");
  EXPECT_EQ(geompreferences.snap2d, 0) << "the trim still runs";
  // The nested command's own flag is cleared at its end.
  EXPECT_EQ(custDatabase.getDatabase(&other)->extendBreakActive, 0);
  finish(L"TRIM");
  EXPECT_EQ(geompreferences.snap2d, 1);
  EXPECT_EQ(geompreferences.geomSnap, 2);
  EXPECT_EQ(custDatabase.getDatabase(db_.get())->trimActive, 0);
  // The trim flag is clear in the drawing where it started and was never set in other.
  EXPECT_EQ(custDatabase.getDatabase(&other)->trimActive, 0);

  // A break whose drawing is destroyed before its end still puts the snaps back.
  editor_->fireCommandWillStart(L"BREAK");
  ASSERT_EQ(acDocManager->setCurDocument(docA), Acad::eOk);
  // other's document is closed and its destruction announced before the BREAK ends.
  acDocManager->closeDocument(docB);
  editor_->fireDatabaseToBeDestroyed(&other);
  finish(L"BREAK");
  EXPECT_EQ(geompreferences.snap2d, 1);
  EXPECT_EQ(geompreferences.geomSnap, 2);
  // The extend/break flag is cleared in the drawing where BREAK started.
  EXPECT_EQ(custDatabase.getDatabase(db_.get())->extendBreakActive, 0);
}

TEST_F(EditorReactorTest, CloneWithinOneDrawingWritesItsRecordBackAndEmptiesTheList) {
  // Once appended, the string belongs to model space; closing it and model space lets the clone
  // open them.
  auto* str = new TELKString();
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  ASSERT_EQ(ms->appendAcDbEntity(id, str), Acad::eOk);
  str->close();
  ms->close();

  giveRecordAModel(db_.get());
  // clonedStyleIds is made non-empty so the test can see the clone empty it.
  clonedStyleIds.append(id);  // as a string's clone member would
  AcDbObjectIdArray ids;
  ids.append(id);
  AcDbIdMapping map;
  // Clones the string into the same drawing's model space.
  ASSERT_EQ(db_->deepCloneObjects(ids, db_->modelSpaceId(), map), Acad::eOk);
  EXPECT_EQ(cloneSourceDatabase, db_.get());
  // The clone empties the list and writes the record back, which drops the record and stores
  // TelkDict.
  EXPECT_EQ(clonedStyleIds.length(), 0);
  EXPECT_FALSE(custDatabase.hasRecord(db_.get()));
  EXPECT_TRUE(hasTelkDict(db_.get()));
}

}  // namespace
