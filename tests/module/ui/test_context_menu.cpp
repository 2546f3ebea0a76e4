// The context menu of triangulated surfaces through the host's right-click driver: states over the selection,
// the toggles under the write lock, and the level key with its insert.
#include <cmath>
#include <limits>
#include <memory>

#include "TELKTriangle.h"
#include "UiTestHost.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbSolid.h"
#include "db/AcDbText.h"
#include "ed/AcApDocManager.h"
#include "ed/AcEdUIContext.h"
#include "ed/InsertCommand.h"
#include "ed/PendingCommands.h"
#include "ui/Menu.h"

namespace {

// Command ids of the three menu items, in menu order, as shown in brackets in the menu
// descriptions.
constexpr UINT kFlow = 32768, kBanding = 32769, kKey = 32770;

// Each test gets the UI module loaded into a fresh host and a new document on a new database. The
// lock log and the graphics flush count are cleared, so each test counts from zero.
class ContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.load(ZQ_UI_MODULE));
    db_ = std::make_unique<AcDbDatabase>();
    doc_ = acDocManager->appendDocument(db_.get());
    acDocManager->clearLockLog();
    edstub::resetGraphicsFlushCount();
  }
  void TearDown() override {
    // Documents are closed before the database they were opened on is released.
    acDocManager->closeAll();
    db_.reset();
  }

  // A surface with faces at levels 100 to 150.
  AcDbObjectId addSurface(bool flow, bool banding, double bandHeight = 0.0, const char* model = "Existing Ground",
                          const char* name = "E1") {
    // One face whose corners lie at levels 100, 150 and 120, so the surface spans levels 100 to
    // 150.
    auto* t = new TELKTriangle();
    AcGePoint3d a(0, 0, 100), b(0, 10, 150), c(10, 10, 120);
    t->addFace(a, b, c, 0);
    t->setFlowArrows(flow);
    t->setLevelBanding(banding);
    // The range and band height are set only for a nonzero height; a surface without them is what
    // the banding default test relies on.
    if (bandHeight != 0.0) {
      t->setLevelBandingHeightRange(100, 150);
      t->setLevelBandingBandHeight(bandHeight);
    }
    t->setModel(model);
    t->setStringName(name);
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    // Model space takes the surface; it is closed after the append so later opens by id succeed.
    EXPECT_EQ(ms->appendAcDbEntity(id, t), Acad::eOk);
    t->close();
    ms->close();
    return id;
  }

  static AcDbObjectIdArray selection(std::initializer_list<AcDbObjectId> ids) {
    AcDbObjectIdArray a;
    for (const AcDbObjectId& id : ids) a.append(id);
    return a;
  }

  // Returns the menu the host builds for this selection as one text line per item, with its id and
  // state.
  std::vector<std::wstring> rightClick(std::initializer_list<AcDbObjectId> ids) {
    return uistub::describeMenu(edstub::rightClick(selection(ids)));
  }

  // Returns (flow arrows on, level banding on) as read from the stored surface.
  static std::pair<bool, bool> flags(AcDbObjectId id) {
    TELKTriangle* t = nullptr;
    EXPECT_EQ(acdbOpenObject(t, id, AcDb::kForRead), Acad::eOk);
    const std::pair<bool, bool> f{t->isFlowArrows() != 0, t->isLevelBanding() != 0};
    t->close();
    return f;
  }

  // The live entities of a block, in order.
  std::vector<AcDbEntity*> openBlock(const wchar_t* name) {
    std::vector<AcDbEntity*> out;
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(db_->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId block;
    const bool found = table->getAt(name, block) == Acad::eOk;
    table->close();
    if (!found) return out;
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, block, AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids = record->entityIds();
    record->close();
    for (const AcDbObjectId& id : ids) {
      AcDbEntity* e = nullptr;
      if (acdbOpenObject(e, id, AcDb::kForRead) == Acad::eOk) out.push_back(e);
    }
    return out;
  }
  static void closeAll(const std::vector<AcDbEntity*>& es) {
    for (AcDbEntity* e : es) e->close();
  }

  // Each lock event is written as global/local command name, and each release as "unlock".
  std::vector<std::wstring> lockNames() const {
    std::vector<std::wstring> names;
    for (const DocLockEvent& e : acDocManager->lockLog())
      names.push_back(e.lock ? e.globalCmd + L"/" + e.localCmd : L"unlock");
    return names;
  }

  TestHost host_;
  std::unique_ptr<AcDbDatabase> db_;
  AcApDocument* doc_ = nullptr;
};

TEST_F(ContextMenuTest, OneSurfaceWithFlowArrowsIsCheckedAndChoosingSwitchesThemOffUnderTheLock) {
  const AcDbObjectId id = addSurface(true, false);
  // Flow arrows are on, so that item is checked; banding is off, so the key item is grey.
  EXPECT_EQ(rightClick({id}),
            (std::vector<std::wstring>{L"Show Flow Arrows [32768] checked", L"Show Level Banding [32769]",
                                       L"Insert Level Key [32770] grey"}));
  ASSERT_TRUE(edstub::chooseMenuItem(kFlow));
  EXPECT_EQ(flags(id), std::make_pair(false, false));
  // The toggle runs under one lock named for the property command and releases it, leaving no lock
  // held and one graphics flush.
  EXPECT_EQ(lockNames(), (std::vector<std::wstring>{L"ZQACTRIAPROP/TRIAPROP", L"unlock"}));
  EXPECT_EQ(doc_->lockCount(), 0);
  EXPECT_EQ(edstub::graphicsFlushCount(), 1);

  // Off now: choosing again switches them on.
  EXPECT_EQ(rightClick({id})[0], L"Show Flow Arrows [32768]");
  edstub::chooseMenuItem(kFlow);
  EXPECT_EQ(flags(id), std::make_pair(true, false));
}

TEST_F(ContextMenuTest, AMixedSelectionIsCheckedGreysTheKeyAndSwitchesBothOff) {
  const AcDbObjectId banded = addSurface(false, true, 5.0);
  const AcDbObjectId plain = addSurface(false, false);
  // With the banded surface first in a two-surface selection, banding shows checked and the key
  // stays grey. Choosing banding switches it off on both surfaces.
  EXPECT_EQ(rightClick({banded, plain}),
            (std::vector<std::wstring>{L"Show Flow Arrows [32768]", L"Show Level Banding [32769] checked",
                                       L"Insert Level Key [32770] grey"}));
  edstub::chooseMenuItem(kBanding);
  EXPECT_EQ(flags(banded), std::make_pair(false, false));
  EXPECT_EQ(flags(plain), std::make_pair(false, false));

  // One banded surface alone enables the key.
  rightClick({banded});
  // The banded surface, now off, is switched on again alone; it still has the band height of 5, so
  // the key item is enabled.
  edstub::chooseMenuItem(kBanding);
  EXPECT_EQ(rightClick({banded})[2], L"Insert Level Key [32770]");
}

// With no band height set, switching banding on takes the range from the face levels (100 to 150)
// and splits it into ten bands: (150 - 100) / 10 = 5.
TEST_F(ContextMenuTest, BandingSwitchedOnWithoutABandHeightTakesTheSurfacesLevelsInTenBands) {
  const AcDbObjectId id = addSurface(false, false);
  rightClick({id});
  edstub::chooseMenuItem(kBanding);
  TELKTriangle* t = nullptr;
  ASSERT_EQ(acdbOpenObject(t, id, AcDb::kForRead), Acad::eOk);
  double low = 0, high = 0, height = 0;
  t->getLevelBandingHeightRange(low, high);
  t->getLevelBandingBandHeight(height);
  EXPECT_TRUE(t->isLevelBanding());
  t->close();
  EXPECT_EQ(low, 100.0);
  EXPECT_EQ(high, 150.0);
  EXPECT_EQ(height, 5.0);
}

TEST_F(ContextMenuTest, ObjectsThatAreNoSurfaceAreSkippedAndAFailedLockChangesNothing) {
  const AcDbObjectId id = addSurface(true, false);
  auto* text = new AcDbText(AcGePoint3d(0, 0, 0), L"x");
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId textId;
  ms->appendAcDbEntity(textId, text);
  text->close();
  ms->close();
  // The text's class has no menu of its own: the surface's context answers only for surfaces.
  EXPECT_EQ(edstub::rightClick(selection({textId})), nullptr);

  EXPECT_EQ(rightClick({id, textId})[0], L"Show Flow Arrows [32768] checked");
  // The toggle's lock is made to fail, so the flag stays on and nothing is flushed.
  acDocManager->failNextLock(Acad::eLockViolation);
  edstub::chooseMenuItem(kFlow);
  EXPECT_EQ(flags(id), std::make_pair(true, false));
  EXPECT_EQ(edstub::graphicsFlushCount(), 0);
}

// Range 100 to 150 at height 5 gives ten bands, each a swatch followed by a label, so 20 entities.
// The insert command names the block TK_, the model with blanks as underscores, an underscore,
// then the string name.
TEST_F(ContextMenuTest, TheKeyHasASwatchAndALabelPerBandAndIsInsertedOnce) {
  const AcDbObjectId id = addSurface(false, true, 5.0);
  rightClick({id});
  edstub::chooseMenuItem(kKey);
  EXPECT_EQ(lockNames(), (std::vector<std::wstring>{L"TRIAKEY/TRIAKEY", L"unlock"}));
  EXPECT_EQ(edstub::graphicsFlushCount(), 1);
  ASSERT_EQ(doc_->pending, (std::vector<std::wstring>{L"-insert \"TK_Existing_Ground_E1\"\n"}));

  std::vector<AcDbEntity*> key = openBlock(L"TK_Existing_Ground_E1");
  ASSERT_EQ(key.size(), 20u);
  for (size_t band = 0; band < 10; ++band) {
    SCOPED_TRACE(band);
    auto* solid = AcDbSolid::cast(key[2 * band]);
    auto* label = AcDbText::cast(key[2 * band + 1]);
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(label, nullptr);
    // Worked case: band 0 has y = 18, so its swatch spans y 1 to 18 and its label sits at (30,2).
    // Band 9 has y = 198 and colour (9 % 23) * 10 + 10 = 100.
    const double y = 18.0 + 20.0 * static_cast<double>(band);
    AcGePoint3d p[4];
    for (Adesk::UInt16 i = 0; i < 4; ++i) solid->getPointAt(i, p[i]);
    EXPECT_EQ(p[0], AcGePoint3d(0, y - 17, 0));
    EXPECT_EQ(p[1], AcGePoint3d(20, y - 17, 0));
    EXPECT_EQ(p[2], AcGePoint3d(0, y, 0));
    EXPECT_EQ(p[3], AcGePoint3d(20, y, 0));
    EXPECT_EQ(solid->colorIndex(), (band % 23) * 10 + 10);
    EXPECT_EQ(label->position(), AcGePoint3d(30, y - 16, 0));
    EXPECT_EQ(label->height(), 14.0);
    EXPECT_EQ(label->rotation(), 0.0);
  }
  EXPECT_EQ(AcDbText::cast(key[1])->text(), L"100.00 - 105.00");
  EXPECT_EQ(AcDbText::cast(key[19])->text(), L"145.00 - 150.00");
  EXPECT_EQ(key[18]->colorIndex(), 100);
  closeAll(key);

  // The user places it; the second insert rebuilds the block and sends nothing.
  EXPECT_EQ(edstub::insertPendingAt(doc_, AcGePoint3d(50, 60, 0)), 1);
  rightClick({id});
  edstub::chooseMenuItem(kKey);
  EXPECT_TRUE(doc_->pending.empty());
  key = openBlock(L"TK_Existing_Ground_E1");
  EXPECT_EQ(key.size(), 20u);
  closeAll(key);
}

TEST_F(ContextMenuTest, TheKeyTakesTheSurfacesBandColoursAndItsBandCountIsBounded) {
  const AcDbObjectId id = addSurface(false, true, 5.0);
  TELKTriangle* t = nullptr;
  ASSERT_EQ(acdbOpenObject(t, id, AcDb::kForWrite), Acad::eOk);
  ArrayClass<short> colours;
  // A colour table of two entries sets bands 0 and 1; band 2 falls back to (2 % 23) * 10 + 10 =
  // 30.
  for (short c : {1, 2}) colours.append(c);
  t->setLevelBandingColours(colours);
  t->close();
  rightClick({id});
  edstub::chooseMenuItem(kKey);
  std::vector<AcDbEntity*> key = openBlock(L"TK_Existing_Ground_E1");
  ASSERT_EQ(key.size(), 20u);
  EXPECT_EQ(key[0]->colorIndex(), 1);
  EXPECT_EQ(key[2]->colorIndex(), 2);
  EXPECT_EQ(key[4]->colorIndex(), 30);  // past the table: band 2's own colour
  closeAll(key);

  struct Case {
    const char* name;
    double height;
    size_t entities;
  };
  // A band height of 0 (or not finite) builds an empty key; a tiny one stops at 255 bands. A quotient a few
  // ulps above a whole number is that number.
  for (const Case& c : {Case{"zero", 0.0, 0}, Case{"nan", std::numeric_limits<double>::quiet_NaN(), 0},
                        Case{"tiny", 1e-9, 2 * 255}, Case{"near_whole", 50.0 / 3.0 * (1 - 4e-16), 6}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(acdbOpenObject(t, id, AcDb::kForWrite), Acad::eOk);
    t->setLevelBandingBandHeight(c.height);
    t->close();
    rightClick({id});
    edstub::chooseMenuItem(kKey);
    key = openBlock(L"TK_Existing_Ground_E1");
    EXPECT_EQ(key.size(), c.entities);
    closeAll(key);
  }
}

TEST_F(ContextMenuTest, TheBlockNameKeepsOnlySymbolCharactersAndCutsTheModelName) {
  struct Case {
    const char* name;
    const char* model;
    const char* stringName;
    const wchar_t* command;
  };
  // Blanks, the semicolon and the line break each become an underscore. The model is cut to 28
  // characters: "A model name of more than 28" fills the 28 exactly. The third cut ends in two
  // blanks, and the expected name has no underscores for them.
  const Case cases[] = {
      {"command_breakers", "Ex;ist\nGround", "E 1", L"-insert \"TK_Ex_ist_Ground_E_1\"\n"},
      {"long_model", "A model name of more than 28 characters", "S",
       L"-insert \"TK_A_model_name_of_more_than_28_S\"\n"},
      {"blank_at_cut", "Twenty seven characters ab  xyz", "S", L"-insert \"TK_Twenty_seven_characters_ab_S\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = addSurface(false, true, 5.0, c.model, c.stringName);
    rightClick({id});
    edstub::chooseMenuItem(kKey);
    ASSERT_EQ(doc_->pending.size(), 1u);
    EXPECT_EQ(doc_->pending[0], c.command);
    // Cleared after each case so the next one sees only its own insert command.
    doc_->pending.clear();
  }
}

// One host loads, unloads and reloads the module: each load registers one menu for the surface
// class and each unload removes it. When the host refuses the menu, the load still succeeds with
// only the error printed, and the unload then reports that the menu cannot be removed.
TEST(ContextMenuStart, LoadUnloadLoadGivesOneMenuAndARefusedAddPrintsItsMessageAndStillLoads) {
  TestHost host;
  EXPECT_TRUE(edstub::objectContextMenus().empty());  // the earlier hosts' quits removed theirs
  ASSERT_TRUE(host.load(ZQ_UI_MODULE));
  ASSERT_TRUE(host.unload(L"zqaccustui17.arx"));
  EXPECT_TRUE(edstub::objectContextMenus().empty());
  ASSERT_TRUE(host.load(ZQ_UI_MODULE));
  ASSERT_EQ(edstub::objectContextMenus().size(), 1u);
  EXPECT_STREQ(edstub::objectContextMenus()[0].cls->name(), L"ZQACTriangle");
  // A normal load prints nothing.
  EXPECT_EQ(acutPrintfOutput(), L"");
  ASSERT_TRUE(host.unload(L"zqaccustui17.arx"));

  edstub::refuseContextMenus(true);
  EXPECT_TRUE(host.load(ZQ_UI_MODULE));
  edstub::refuseContextMenus(false);
  EXPECT_EQ(acutPrintfOutput(), L"Error Initalising context menu\n");
  EXPECT_TRUE(edstub::objectContextMenus().empty());
  // The menu the host never took cannot be removed either.
  ASSERT_TRUE(host.unload(L"zqaccustui17.arx"));
  EXPECT_EQ(acutPrintfOutput(), L"Error Initalising context menu\nCan't remove context menu\n");
}

}  // namespace
