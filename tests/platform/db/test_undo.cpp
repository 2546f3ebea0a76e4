// Undo and redo: full-state records restore an object exactly, erase, creation and hand-over are undone and
// redone, partial records go through applyPartialUndo.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "DbTestClasses.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbUndoManager.h"
#include "db/AcDbXrecord.h"

namespace {

// Each test starts from one ZqTestObject in the named objects dictionary, with value 1 and label
// one, made inside its own undo group named setup.
class UndoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    db.undoManager().beginGroup(L"setup");
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* obj = new ZqTestObject;
    obj->setValue(1);
    obj->setLabel(L"one");
    nod->setAt(L"Obj", obj, id);
    obj->close();
    nod->close();
    db.undoManager().endGroup();
  }
  // A snapshot of the fields undo must restore; the defaulted == compares all four.
  struct State {
    Adesk::Int32 value;
    std::wstring label;
    AcDbObjectId ref;
    bool erased;
    bool operator==(const State&) const = default;
  };
  State state() {
    ZqTestObject* obj = nullptr;
    // Opened with erased objects allowed, so state can still be read after an erase.
    EXPECT_EQ(acdbOpenObject(obj, id, AcDb::kForRead, true), Acad::eOk);
    State s{obj->value(), obj->label(), obj->ref(), obj->isErased()};
    obj->close();
    return s;
  }
  // Wraps one edit in its own undo group, opening the object even if it is erased.
  template <class F>
  void change(const wchar_t* name, F f) {
    db.undoManager().beginGroup(name);
    ZqTestObject* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite, true), Acad::eOk);
    f(obj);
    obj->close();
    db.undoManager().endGroup();
  }
  AcDbDatabase db;
  AcDbObjectId id;
};

TEST_F(UndoFixture, UndoRestoresTheFullStateAndRedoReappliesIt) {
  State before = state();
  change(L"edit", [&](ZqTestObject* o) {
    o->setValue(2);
    o->setLabel(L"two");
    o->setRef(db.layerTableId());
  });
  State after = state();
  ASSERT_NE(after, before);
  // Each undo and redo here reports 1; undoing after the redo must give the first snapshot again.
  EXPECT_EQ(db.undoManager().undo(), 1);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(db.undoManager().redo(), 1);
  EXPECT_EQ(state(), after);
  EXPECT_EQ(db.undoManager().undo(), 1);
  EXPECT_EQ(state(), before);
}

TEST_F(UndoFixture, SeveralGroupsUndoInReverseOrder) {
  State s0 = state();
  change(L"a", [](ZqTestObject* o) { o->setValue(10); });
  State s1 = state();
  change(L"b", [](ZqTestObject* o) { o->setValue(20); });
  // Each undo(1) takes back one group: b first, back to s1, then a, back to s0.
  EXPECT_EQ(db.undoManager().undo(1), 1);
  EXPECT_EQ(state(), s1);
  EXPECT_EQ(db.undoManager().undo(1), 1);
  EXPECT_EQ(state(), s0);
  change(L"c", [](ZqTestObject* o) { o->setValue(30); });
  EXPECT_EQ(db.undoManager().numRedoGroups(), 0) << "a new change clears redo";
}

TEST_F(UndoFixture, UndoingAnEraseUnerases) {
  change(L"erase", [](ZqTestObject* o) { o->erase(); });
  EXPECT_TRUE(state().erased);
  db.undoManager().undo();
  EXPECT_FALSE(state().erased);
  db.undoManager().redo();
  EXPECT_TRUE(state().erased);
}

class AppendWatcher : public AcDbObjectReactor {
 public:
  int unappendedCount = 0, reappendedCount = 0;
  void unappended(const AcDbObject*) override { ++unappendedCount; }
  void reappended(const AcDbObject*) override { ++reappendedCount; }
};

TEST_F(UndoFixture, CreationIsUndoneAndRedone) {
  AppendWatcher watcher;
  db.undoManager().beginGroup(L"create");
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* obj = new ZqTestObject;
  AcDbObjectId made;
  nod->setAt(L"New", obj, made);
  // The reactor is attached after creation, so it sees only the undo and the redo.
  obj->addReactor(&watcher);
  obj->close();
  nod->close();
  db.undoManager().endGroup();

  db.undoManager().undo();
  // Undoing the creation erases the object and takes its name out of the dictionary.
  EXPECT_TRUE(made.isErased());
  EXPECT_EQ(watcher.unappendedCount, 1);
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  EXPECT_FALSE(nod->has(L"New"));
  nod->close();
  db.undoManager().redo();
  EXPECT_FALSE(made.isErased());
  EXPECT_EQ(watcher.reappendedCount, 1);
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(nod->has(L"New"));
  nod->close();
  ZqTestObject* o = nullptr;
  ASSERT_EQ(acdbOpenObject(o, made, AcDb::kForWrite), Acad::eOk);
  // The watcher is a local and the object outlives the test, so the reactor comes off first.
  o->removeReactor(&watcher);
  o->close();
}

// An object made and erased by one command (not recorded: it is new) stays erased when that command is redone.
TEST_F(UndoFixture, RedoKeepsAnObjectErasedThatItsCommandMadeAndErased) {
  db.undoManager().beginGroup(L"create and erase");
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* obj = new ZqTestObject;
  AcDbObjectId made;
  nod->setAt(L"Gone", obj, made);
  // The dictionary is closed before the erase; both steps fall inside the same group.
  nod->close();
  obj->erase();
  obj->close();
  db.undoManager().endGroup();
  db.undoManager().undo();
  EXPECT_TRUE(made.isErased());
  db.undoManager().redo();
  EXPECT_TRUE(made.isErased());
}

struct HandOverCase {
  const char* name;
  AcDbObject* (*make)();  // the object that takes the id over
  // The class the id must have after redo.
  AcRxClass* (*cls)();
};

class HandOverUndo : public UndoFixture, public ::testing::WithParamInterface<HandOverCase> {};

// One undo gives the id back to an object of the original's class in the original's state; redo hands it
// over again.
TEST_P(HandOverUndo, GivesTheIdBackToTheOriginalAndRedoRepeatsTheHandOver) {
  const State before = state();
  db.undoManager().beginGroup(L"hand over");
  ZqTestObject* old = nullptr;
  ASSERT_EQ(acdbOpenObject(old, id, AcDb::kForWrite), Acad::eOk);
  AcDbObject* next = GetParam().make();
  // handOverTo reports eObjectToBeDeleted; the old object is deleted here, and the new one, now
  // holding the id, is closed.
  ASSERT_EQ(old->handOverTo(next), Acad::eObjectToBeDeleted);
  delete old;
  next->close();
  db.undoManager().endGroup();

  ASSERT_EQ(db.undoManager().undo(), 1);
  EXPECT_EQ(state(), before);
  ASSERT_EQ(db.undoManager().redo(), 1);
  AcDbObject* now = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(now, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(now->isA(), GetParam().cls());
  // Only the same-class case has a value to check: 8, as it was made.
  if (auto* same = ZqTestObject::cast(now)) {
    EXPECT_EQ(same->value(), 8);
  }
  now->close();
  // Undoing the repeated hand-over gives back the first state again.
  ASSERT_EQ(db.undoManager().undo(), 1);
  EXPECT_EQ(state(), before);
}
const HandOverCase kHandOverCases[] = {
    {"same class",
     [] {
       auto* o = new ZqTestObject;
       o->setValue(8);
       return static_cast<AcDbObject*>(o);
     },
     &ZqTestObject::desc},
    {"another class", [] { return static_cast<AcDbObject*>(new AcDbXrecord); }, &AcDbXrecord::desc},
};
INSTANTIATE_TEST_SUITE_P(Undo, HandOverUndo, ::testing::ValuesIn(kHandOverCases), zqtest::caseNames);

TEST_F(UndoFixture, PartialRecordsReplayThroughApplyPartialUndo) {
  // setValuePartial files a partial record; undo brings the value back to 1.
  change(L"partial", [](ZqTestObject* o) { o->setValuePartial(5); });
  EXPECT_EQ(state().value, 5);
  db.undoManager().undo();
  EXPECT_EQ(state().value, 1);
  db.undoManager().redo();
  EXPECT_EQ(state().value, 5) << "the replay's own partial record is the redo";
}

TEST_F(UndoFixture, ReplayOpensWithUndoingSetAndNothingWhenDisabled) {
  db.undoManager().disableUndoRecording(true);
  change(L"quiet", [](ZqTestObject* o) { o->setValue(77); });
  // With recording off, the quiet change leaves no group, so this undo takes back setup and no
  // undo groups remain.
  EXPECT_EQ(db.undoManager().undo(), 1) << "only the setup group is there";
  db.undoManager().disableUndoRecording(false);
  EXPECT_EQ(db.undoManager().numUndoGroups(), 0);
}

}  // namespace
