// Menus from resources, object context menus and the right-click driver, pending insert commands.
#include <gtest/gtest.h>

#include <memory>

#include "HostFixture.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbLine.h"
#include "ed/AcApDocManager.h"
#include "ed/AcEdUIContext.h"
#include "ed/PendingCommands.h"
#include "ui/Menu.h"
#include "win/Resources.h"

namespace {

// A fixed handle that keys the menu templates the fixture registers and removes.
HINSTANCE testInstance() { return reinterpret_cast<HINSTANCE>(0x6160); }

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Template 7 has two top-level entries: the popup Top, holding item 11 and the popup Inner
    // with item 12, and item 13.
    uistub::registerMenuTemplate(
        testInstance(), 7, {{0, L"Top", {{11, L"One", {}}, {0, L"Inner", {{12, L"Two", {}}}}}}, {13, L"Three", {}}});
  }
  void TearDown() override { uistub::unregisterMenuTemplates(testInstance()); }
};

TEST_F(MenuTest, LoadedMenusAnswerByPositionAndByCommandThroughSubmenus) {
  // The live menu count is taken first, so the test can show at the end that destroying the top
  // menu freed every submenu.
  const int before = uistub::liveMenuCount();
  HMENU menu = LoadMenuW(testInstance(), MAKEINTRESOURCEW(7));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(LoadMenuW(testInstance(), MAKEINTRESOURCEW(8)), nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  // A popup has no command id and answers -1, and so does a position past the end.
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1));  // a popup
  EXPECT_EQ(GetMenuItemID(menu, 1), 13u);
  EXPECT_EQ(GetMenuItemID(menu, 2), static_cast<UINT>(-1));

  // CheckMenuItem finds 12 through two levels of submenus and returns the previous state: 0 the
  // first time, MF_CHECKED the second.
  EXPECT_EQ(CheckMenuItem(menu, 12, MF_BYCOMMAND | MF_CHECKED), 0u);
  EXPECT_EQ(CheckMenuItem(menu, 12, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
  EnableMenuItem(menu, 11, MF_BYCOMMAND | MF_GRAYED);
  // An id found nowhere returns -1, and a position that does not exist cannot be modified.
  EXPECT_EQ(CheckMenuItem(menu, 99, MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_FALSE(ModifyMenuW(menu, 5, MF_BYPOSITION, 1, L"x"));

  // A text cut to the buffer stays terminated and the length is the whole text's.
  wchar_t buf[3] = {L'x', L'x', L'x'};
  // "Three" has 5 characters, and a buffer of 3 keeps "Th" and the terminator.
  EXPECT_EQ(GetMenuStringW(menu, 1, buf, 3, MF_BYPOSITION), 5);
  EXPECT_STREQ(buf, L"Th");

  EXPECT_EQ(uistub::describeMenu(menu), (std::vector<std::wstring>{L"Top", L"  One [11] grey", L"  Inner",
                                                                   L"    Two [12] checked", L"Three [13]"}));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_EQ(uistub::liveMenuCount(), before);
  EXPECT_FALSE(IsMenu(menu));
}

TEST_F(MenuTest, CMenuLoadsFromTheCurrentResourceModuleAndFreesItsSubmenusOnce) {
  const int before = uistub::liveMenuCount();
  {
    CMenu menu;
    // LoadMenu looks only in the current resource module. It fails until testInstance is pushed,
    // and the loaded menu outlives the pop.
    EXPECT_FALSE(menu.LoadMenu(7));  // the host executable has no menu 7
    acDocManager->pushResourceHandle(testInstance());
    EXPECT_TRUE(menu.LoadMenu(7));
    acDocManager->popResourceHandle();
    CMenu* top = menu.GetSubMenu(0);
    ASSERT_NE(top, nullptr);
    // Asking for the same submenu twice returns the same wrapper, and position 1 is a plain item
    // with no submenu.
    EXPECT_EQ(menu.GetSubMenu(0), top);
    EXPECT_EQ(menu.GetSubMenu(1), nullptr);
    EXPECT_TRUE(top->ModifyMenu(0, MF_BYPOSITION | MF_STRING, 11, L"Uno"));
    wchar_t text[16];
    top->GetMenuString(11, text, 16, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"Uno");
    // Three live handles: the menu, Top and Inner. When menu leaves scope the count returns to its
    // start, each freed once.
    EXPECT_EQ(uistub::liveMenuCount(), before + 3);
  }
  EXPECT_EQ(uistub::liveMenuCount(), before);
}

// A context that answers a menu of its own and records what it is asked.
struct Context : AcEdUIContext {
  // Each context owns its own popup and destroys it in its destructor.
  HMENU menu = CreatePopupMenu();
  std::vector<Adesk::UInt32> commands;
  const AcRxClass* askedFor = nullptr;
  int selected = 0;
  ~Context() override { DestroyMenu(menu); }
  // Records the class it was asked for and how many objects were selected, then offers its menu.
  void* getMenuContext(const AcRxClass* cls, const AcDbObjectIdArray& ids) override {
    askedFor = cls;
    selected = ids.length();
    return menu;
  }
  void onCommand(Adesk::UInt32 id) override { commands.push_back(id); }
};

class RightClickTest : public ::testing::Test {
 protected:
  // Each test gets a new database in a document of its own, holding one line in model space whose
  // id is kept in line_.
  void SetUp() override {
    db_ = std::make_unique<AcDbDatabase>();
    doc_ = acDocManager->appendDocument(db_.get());
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    ms->appendAcDbEntity(line_, line);
    line->close();
    ms->close();
  }
  void TearDown() override {
    // Documents are closed before the database they were appended with is destroyed.
    acDocManager->closeAll();
    db_.reset();
  }
  TestHost host_;
  std::unique_ptr<AcDbDatabase> db_;
  AcApDocument* doc_ = nullptr;
  AcDbObjectId line_;
};

TEST_F(RightClickTest, TheContextOfTheNearestRegisteredClassAnswersAndGetsTheChosenCommand) {
  Context entityMenu, lineMenu;
  // The same class and context pair can be added only once.
  ASSERT_TRUE(acedAddObjectContextMenu(AcDbEntity::desc(), &entityMenu, nullptr));
  EXPECT_FALSE(acedAddObjectContextMenu(AcDbEntity::desc(), &entityMenu, nullptr));  // the pair is held once
  AcDbObjectIdArray ids;
  ids.append(line_);
  // The line has no context of its own, so the entity context answers. It is still asked with the
  // line's own class and a selection of one.
  EXPECT_EQ(edstub::rightClick(ids), entityMenu.menu);
  EXPECT_EQ(entityMenu.askedFor, AcDbLine::desc());
  EXPECT_EQ(entityMenu.selected, 1);

  // A context on AcDbLine is nearer than the one on AcDbEntity, so it now answers, and the chosen
  // item goes only to it.
  ASSERT_TRUE(acedAddObjectContextMenu(AcDbLine::desc(), &lineMenu, nullptr));
  EXPECT_EQ(edstub::rightClick(ids), lineMenu.menu);
  EXPECT_TRUE(edstub::chooseMenuItem(5));
  EXPECT_EQ(lineMenu.commands, std::vector<Adesk::UInt32>{5});
  EXPECT_TRUE(entityMenu.commands.empty());

  EXPECT_TRUE(acedRemoveObjectContextMenu(AcDbLine::desc(), &lineMenu));
  // Removing a pair twice fails the second time. Once every context is gone, neither a selection
  // nor an empty one gets a menu.
  EXPECT_FALSE(acedRemoveObjectContextMenu(AcDbLine::desc(), &lineMenu));
  EXPECT_FALSE(edstub::chooseMenuItem(5));  // the menu shown went with its context
  EXPECT_TRUE(acedRemoveObjectContextMenu(AcDbEntity::desc(), &entityMenu));
  EXPECT_EQ(edstub::rightClick(ids), nullptr);
  EXPECT_EQ(edstub::rightClick(AcDbObjectIdArray()), nullptr);
}

TEST_F(RightClickTest, PendingInsertsPlaceABlockReferenceAndEverythingElseIsConsumed) {
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db_->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
  auto* block = new AcDbBlockTableRecord();
  block->setName(L"KEY");
  AcDbObjectId blockId;
  ASSERT_EQ(table->add(blockId, block), Acad::eOk);
  block->close();
  table->close();

  // Six strings are queued. runPending reports that two of them placed references at the given
  // point, and the queue is emptied of all six either way.
  for (const wchar_t* text : {L"-insert KEY\n", L"-INSERT \"key\"\n", L"-insert MISSING\n", L"-insert KEY",
                              L"-insert KEY;_erase\n", L"line 0,0 1,1\n"})
    acDocManager->sendStringToExecute(doc_, text, true, false, false);
  EXPECT_EQ(edstub::runPending(doc_, AcGePoint3d(5, 6, 0)), 2);
  EXPECT_TRUE(doc_->pending.empty());

  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForRead), Acad::eOk);
  const std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  // The line was appended first, so ids[2] is the last reference placed and must point at KEY at
  // (5,6,0).
  ASSERT_EQ(ids.size(), 3u);  // the line and two references
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, ids[2], AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(ref->blockTableRecord(), blockId);
  EXPECT_EQ(ref->position(), AcGePoint3d(5, 6, 0));
  ref->close();
}

TEST(GraphicsFlush, IsCounted) {
  // The counter is reset so that the count is exactly the two calls below.
  edstub::resetGraphicsFlushCount();
  acedUpdateDisplay();
  acedUpdateDisplay();
  EXPECT_EQ(edstub::graphicsFlushCount(), 2);
}

}  // namespace
