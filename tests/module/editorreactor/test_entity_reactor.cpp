/*
 * Tests that the entity reactor returned by zqacEntityReactor() turns unappended and reappended
 * calls on a string into removed and added events for reactors registered with TELKreact. The
 * parameterized case shows that the string's notifyEnabled flag decides whether any event is
 * raised. A host entity with no string part raises none. The object map holds exactly one class,
 * derived from AcDbEntityReactor.
 */
#include "CaseNames.h"
#include "EditorReactorFixture.h"
#include "EntityReactor.h"
#include "TELKReactor.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbEntity.h"

namespace {

// Only counts the calls, so each test compares counts before and after the call under test.
struct CountingReactor : TELKStringReactor {
  int addedCount = 0, removedCount = 0;
  void added(AcDbEntity*) override { ++addedCount; }
  void removed(AcDbEntity*) override { ++removedCount; }
};

struct Case {
  const char* name;
  bool notify;
  int expected;  // events per undo or redo
};

class EntityReactorEvents : public EditorReactorTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EditorReactorTest::SetUp();
    // Registered in SetUp and removed in TearDown, so hub_ only hears events raised while a test
    // body runs.
    TELKreact.addReactor(&hub_, 1, nullptr);
  }
  void TearDown() override {
    TELKreact.removeReactor(&hub_);
    EditorReactorTest::TearDown();
  }
  CountingReactor hub_;
};

TEST_P(EntityReactorEvents, UndoAndRedoOfCreationAreRemovedAndAdded) {
  auto* str = new TELKString();
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  ASSERT_EQ(ms->appendAcDbEntity(id, str), Acad::eOk);
  ms->close();
  // Set after the append, and the baseline is taken on the next line, so events from appending do
  // not enter the deltas.
  str->notifyEnabled = GetParam().notify ? 1 : 0;
  const int addedBefore = hub_.addedCount, removedBefore = hub_.removedCount;
  // The undo of a creation: removed rises by 1 when enabled and by 0 when disabled, and added must
  // not move.
  zqacEntityReactor()->unappended(str);
  EXPECT_EQ(hub_.removedCount - removedBefore, GetParam().expected);
  EXPECT_EQ(hub_.addedCount - addedBefore, 0);
  zqacEntityReactor()->reappended(str);
  EXPECT_EQ(hub_.addedCount - addedBefore, GetParam().expected);
  str->notifyEnabled = 0;
  str->close();
}

// Each case pairs the flag with the events expected per call: enabled gives 1, disabled 0.
INSTANTIATE_TEST_SUITE_P(Notify, EntityReactorEvents,
                         ::testing::Values(Case{"enabled", true, 1}, Case{"disabled", false, 0}), zqtest::caseNames);

TEST_F(EditorReactorTest, EntityReactorIgnoresObjectsWithoutTheStringPart) {
  CountingReactor hub;
  TELKreact.addReactor(&hub, 1, nullptr);
  AcDbEntity line;  // a host entity with no string part
  // The entity lives on the stack and is never appended, so both calls must leave the sum of the
  // counts at 0.
  zqacEntityReactor()->unappended(&line);
  zqacEntityReactor()->reappended(&line);
  TELKreact.removeReactor(&hub);
  EXPECT_EQ(hub.addedCount + hub.removedCount, 0);
}

TEST_F(EditorReactorTest, EntityReactorClassIsInTheObjectMap) {
  auto map = objectMapClasses();
  ASSERT_EQ(map.size(), 1u);
  // rxInit runs before desc(), and the class it returns must exist and derive from the entity
  // reactor class.
  map[0].rxInit();
  AcRxClass* cls = map[0].desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(AcDbEntityReactor::desc()));
  EXPECT_TRUE(zqacEntityReactor()->isKindOf(AcDbEntityReactor::desc()));
}

}  // namespace
