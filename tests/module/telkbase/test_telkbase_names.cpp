/*
 * Tests TELKBase's name handling and notification rules through the fixture's entities. Pending
 * names set on an open entity are committed and announced at close, setters cut long values and
 * ignore unchanged ones, and a subscriber can veto a string name. Erase, unerase, cancel, goodbye
 * and hand over must send exactly the events listed. Other tests cover the class registry's lookup
 * and removal, model indices the field cannot hold, the creation, copy and modified flags, copies
 * of pending names and the listing text.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "CaseNames.h"
#include "FakeSuite.h"
#include "TestTELKEntity.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbObject.h"
#include "db/acutPrintf.h"

using Events = std::vector<std::string>;

TEST_F(TELKBaseTest, PendingNamesAreCommittedAndAnnouncedOnceAtClose) {
  auto* e = new TestTELKEntity("Road", "MC10", "CL01");
  AcDbObjectId id = append(e, nullptr, false);
  EXPECT_STREQ(e->getModel(), "Road");
  // Road enters the empty table on this first ask, so it gets index 0.
  EXPECT_EQ(e->getModelIndex(), 0);  // entered in the drawing's table on asking
  int index = -1;
  char name[5], object[5];
  // Before the first close the old names are the defaults: index 255, an empty string name and
  // "....".
  e->getOldNames(index, name, object);
  EXPECT_EQ(index, 255);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(object, "....");
  e->close();
  EXPECT_EQ(events(), (Events{"added", "custAdded"}));  // a new object: no rename announced
  EXPECT_EQ(e->modelIndex, 0);
  EXPECT_STREQ(e->stringName, "MC10");
  EXPECT_STREQ(e->drawingObject, "CL01");
  EXPECT_EQ(e->pendingModel, nullptr);
  EXPECT_EQ(e->stateFlags & TELKBase::kAnnounced, TELKBase::kAnnounced);

  clearEvents();
  e = open(id);
  // The getter sees the pending name, while the stored field keeps the committed one until close.
  e->setStringName("MC11");
  EXPECT_STREQ(e->getStringName(), "MC11");
  EXPECT_STREQ(e->stringName, "MC10");  // still pending
  e->close();
  // The subscriber is asked, then told, then the rename and the modification reach the named
  // notifier and the hub in this order.
  EXPECT_EQ(events(), (Events{"nameChanging MC11", "nameChanged MC11", "custRenamed", "modified", "custModified"}));
  EXPECT_STREQ(e->stringName, "MC11");
  EXPECT_EQ(e->getModified(), 1);
  // The close clears the property changed flag after announcing.
  EXPECT_EQ(e->stateFlags & TELKBase::kPropertyChanged, 0u);

  clearEvents();
  e = open(id);
  // An open and close without a change announces nothing.
  e->close();
  EXPECT_TRUE(events().empty());
}

struct SetterCase {
  const char* name;
  void (*set)(TELKBase*, const char*);
  const char* (*get)(TELKBase*);
  const char* same;
  const char* given;
  const char* stored;  // the committed form
  const char* event;   // what the subscriber hears
};

class Setters : public TELKBaseTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(Setters, SameValueChangesNothingAndANewOneIsCutAndFlagged) {
  const SetterCase& tc = GetParam();
  AcDbObjectId id = append(new TestTELKEntity("Road", "MC10", "CL01"));
  clearEvents();
  TestTELKEntity* e = open(id);
  // Setting the value the object already has sets no flag and sends no event.
  tc.set(e, tc.same);
  EXPECT_EQ(e->stateFlags & TELKBase::kPropertyChanged, 0u);
  EXPECT_TRUE(events().empty());
  // A longer value is cut to the field's width before it is stored.
  tc.set(e, tc.given);
  EXPECT_NE(e->stateFlags & TELKBase::kPropertyChanged, 0u);
  EXPECT_STREQ(tc.get(e), tc.stored);
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().front(), tc.event);
  // Setting the same long value again is no change either.
  clearEvents();
  // The same long value again compares equal after cutting, so nothing is sent.
  tc.set(e, tc.given);
  EXPECT_TRUE(events().empty());
  e->close();
  e = open(id, AcDb::kForRead);
  EXPECT_STREQ(tc.get(e), tc.stored);
  e->close();
}

// Model names keep 32 characters, so 40 are cut to 32; string names and drawing objects keep four.
static const std::string kLongModel(40, 'M');
static const std::string kCutModel(32, 'M');
static const std::string kModelEvent = "modelChanging " + kCutModel;

INSTANTIATE_TEST_SUITE_P(
    Cases, Setters,
    ::testing::Values(SetterCase{"model", [](TELKBase* b, const char* v) { b->setModel(v); },
                                 [](TELKBase* b) { return b->getModel(); }, "Road", kLongModel.c_str(),
                                 kCutModel.c_str(), kModelEvent.c_str()},
                      SetterCase{"stringName", [](TELKBase* b, const char* v) { b->setStringName(v); },
                                 [](TELKBase* b) { return b->getStringName(); }, "MC10", "KERB5", "KERB",
                                 "nameChanging KERB"},
                      SetterCase{"drawingObject", [](TELKBase* b, const char* v) { b->setDrawingObject(v); },
                                 [](TELKBase* b) { return b->getDrawingObject(); }, "CL01", "EDGE99", "EDGE",
                                 "objectChanging EDGE"}),
    zqtest::caseNames);

TEST_F(TELKBaseTest, AVetoedStringNameKeepsTheOldNameAndSetsNoFlag) {
  AcDbObjectId id = append(new TestTELKEntity("Road", "MC10", "CL01"));
  EventLog second;
  second.vetoNames = 1;
  TELKreact.addReactor(&second, 1, nullptr);
  clearEvents();
  TestTELKEntity* e = open(id);
  // The veto leaves the old name in place and sets no flag, so the close sends nothing more.
  e->setStringName("MC99");
  EXPECT_STREQ(e->getStringName(), "MC10");
  EXPECT_EQ(e->stateFlags & TELKBase::kPropertyChanged, 0u);
  e->close();
  TELKreact.removeReactor(&second);
  // Both subscribers were asked; nothing followed.
  EXPECT_EQ(events(), (Events{"nameChanging MC99"}));
  EXPECT_EQ(second.events, (Events{"nameChanging MC99"}));
}

TEST_F(TELKBaseTest, EraseTogglesOfNewAndOfClosedEntities) {
  // Erased before its first close: never announced, no custErased.
  auto* fresh = new TestTELKEntity;
  append(fresh, nullptr, false);
  // Erased before its first close, so nothing had been announced and nothing is.
  fresh->erase();
  fresh->close();
  EXPECT_TRUE(events().empty());

  AcDbObjectId id = append(new TestTELKEntity);
  clearEvents();
  TestTELKEntity* e = open(id);
  e->erase();
  e->close();
  EXPECT_EQ(events(), (Events{"custErased"}));
  clearEvents();
  // The last argument opens the erased object so it can be unerased.
  ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForWrite, true), Acad::eOk);
  e->erase(false);
  e->close();
  EXPECT_EQ(events(), (Events{"custUnerased"}));
}

// An entity erased before its first close was never announced: unerasing it later announces it as added,
// since no subscriber was told of it and "unerased" would name an object nobody knew.
TEST_F(TELKBaseTest, UnerasingANeverAnnouncedEntityAnnouncesItAdded) {
  auto* fresh = new TestTELKEntity;
  AcDbObjectId id = append(fresh, nullptr, false);
  fresh->erase();
  fresh->close();
  ASSERT_TRUE(events().empty());
  TestTELKEntity* e = nullptr;
  ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForWrite, true), Acad::eOk);
  e->erase(false);
  e->close();
  EXPECT_EQ(events(), (Events{"added", "custAdded"}));
  EXPECT_EQ(e->stateFlags & TELKBase::kAnnounced, TELKBase::kAnnounced);
  clearEvents();
  e = open(id);
  e->erase();
  e->close();
  EXPECT_EQ(events(), (Events{"custErased"}));  // announced now, so its erase is too
}

TEST_F(TELKBaseTest, WithNotifyOffOnlyTheNamedNotifiersHear) {
  auto* e = new TestTELKEntity("Road", "MC10", "CL01");
  e->notifyEnabled = 0;
  AcDbObjectId id = append(e);
  EXPECT_TRUE(events().empty());  // custAdded goes with the hub's added
  e = open(id);
  e->setStringName("MC11");
  e->setValue(2.0);
  e->close();
  // Turning notify off silences the hub and its subscriber, but the named notifiers still hear
  // renames, modifications and erases.
  EXPECT_EQ(events(), (Events{"custRenamed", "custModified"}));
  clearEvents();
  e = open(id);
  e->erase();
  e->close();
  EXPECT_EQ(events(), (Events{"custErased"}));
}

TEST_F(TELKBaseTest, ObjectsOfAnotherDrawingReachNoNotifier) {
  AcDbDatabase other;
  append(new TestTELKEntity("Road", "MC10", "CL01"), &other);
  // The named notifier ignores a drawing that is not the working one, while the subscriber hears
  // every drawing.
  EXPECT_EQ(events(), (Events{"added"}));  // the hub's subscriber asked for every drawing
  getCustDatabase()->closeDatabase(&other);
}

TEST_F(TELKBaseTest, CancelAnnouncesNothingAndGivesBackTheNamesOfTheOpensStart) {
  AcDbObjectId id = append(new TestTELKEntity("Road", "MC10", "CL01"));
  TestTELKEntity* e = open(id);
  e->setStringName("MC12");
  clearEvents();
  // Cancelling after a pending rename restores the open's start state and announces nothing.
  e->cancel();
  // The cancel restores the state of the open's start through the undo filer: the committed names, with
  // nothing left pending; neither the read nor the close part of the cancel announced anything.
  EXPECT_EQ(events(), Events{});
  EXPECT_STREQ(e->stringName, "MC10");
  EXPECT_EQ(e->pendingStringName, nullptr);
  e = open(id);
  e->close();
  EXPECT_STREQ(e->stringName, "MC10");
  EXPECT_EQ(events(), Events{});
}

TEST_F(TELKBaseTest, GoodbyeAnnouncesTheRemovalOfAnnouncedObjectsOnly) {
  {
    AcDbDatabase gone;
    // The doomed drawing is made the working one so that its objects reach the named notifier.
    acdbHostApplicationServices()->setWorkingDatabase(&gone);
    append(new TestTELKEntity, &gone);
    clearEvents();
    // Closing the drawing says goodbye to its announced entity, which announces the removal.
    getCustDatabase()->closeDatabase(&gone);
  }
  EXPECT_EQ(events(), (Events{"removed", "custRemoved"}));
  // Restores the fixture's drawing, since the other one is gone.
  acdbHostApplicationServices()->setWorkingDatabase(&db);
}

TEST_F(TELKBaseTest, HandOverToAnotherTELKBaseEntityPassesTheNames) {
  AcDbObjectId id = append(new TestTELKEntity("Road", "MC10", "CL01"));
  TestTELKEntity* e = open(id);
  e->setDrawingObject("NEW1");
  auto* next = new TestTELKEntity;
  clearEvents();
  // The hand over moves the announced state to the new object, so neither side sends events.
  ASSERT_EQ(e->handOverTo(next), Acad::eObjectToBeDeleted);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(next->stateFlags & TELKBase::kAnnounced, TELKBase::kAnnounced);
  EXPECT_EQ(e->stateFlags & (TELKBase::kAnnounced | TELKBase::kAnnouncedMore), 0u);
  // The old object keeps its changed flag.
  EXPECT_NE(e->stateFlags & TELKBase::kChanged, 0u);
  EXPECT_STREQ(next->stringName, "MC10");
  // The pending drawing object travels with the hand over and is committed at the new object's
  // close.
  EXPECT_STREQ(next->getDrawingObject(), "NEW1");
  EXPECT_EQ(next->modelIndex, e->modelIndex);
  delete e;
  next->close();
  EXPECT_STREQ(next->drawingObject, "NEW1");
}

TEST_F(TELKBaseTest, HandOverToAPlainEntityAnnouncesErasedAndRemoved) {
  AcDbObjectId id = append(new TestTELKEntity);
  TestTELKEntity* e = open(id);
  auto* plain = new PlainTestEntity;
  clearEvents();
  ASSERT_EQ(e->handOverTo(plain), Acad::eObjectToBeDeleted);
  // A plain entity cannot take the TELKBase part, so the object is announced as erased and
  // removed.
  EXPECT_EQ(events(), (Events{"erased", "removed", "custErased", "custRemoved"}));
  delete e;
  plain->close();
}

TEST_F(TELKBaseTest, TheRegistryFindsDerivedClassesAndKeepsOneEntryPerClass) {
  auto* derived = new TestTELKDerived;
  AcDbObjectId id = append(derived);
  auto* plain = new PlainTestEntity;
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
  // Found through TestTELKEntity's registry entry, although only the base class was registered.
  EXPECT_EQ(TELKBase::cast(obj), static_cast<TELKBase*>(derived));
  obj->close();
  EXPECT_EQ(TELKBase::cast(plain), nullptr);
  EXPECT_EQ(TELKBase::cast(nullptr), nullptr);
  delete plain;

  int before = TELKBase::baseClasses.length();
  // Registering a class twice keeps one entry.
  TELKBase::AddTELKBaseClass(TestTELKEntity::desc(), &testTELKBaseOf);
  EXPECT_EQ(TELKBase::baseClasses.length(), before);
  TELKBase::AddTELKBaseClass(PlainTestEntity::desc(), &testTELKBaseOf);
  // Removal fills the gap with the last entry, so PlainTestEntity ends up in the removed slot.
  TELKBase::RemoveTELKBaseClass(TestTELKEntity::desc());  // the last entry moves into its place
  EXPECT_EQ(TELKBase::baseClasses.length(), before);
  EXPECT_EQ(TELKBase::baseClasses.data[before - 1].cls, PlainTestEntity::desc());
  TELKBase::RemoveTELKBaseClass(PlainTestEntity::desc());
  // Removing a class that is not registered leaves the registry unchanged.
  TELKBase::RemoveTELKBaseClass(PlainTestEntity::desc());  // not there: nothing
  EXPECT_EQ(TELKBase::baseClasses.length(), before - 1);
  // Registers TestTELKEntity again so that TearDown finds it to remove.
  TELKBase::AddTELKBaseClass(TestTELKEntity::desc(), &testTELKBaseOf);
}

TEST_F(TELKBaseTest, ModelIndicesTheFieldCannotHoldNameNoModel) {
  TELKData& table = models();
  // M0 to M254 fill indices 0 to 254, so the next model gets 255, which the field reserves for no
  // model.
  for (int i = 0; i < 255; ++i) table.getModelIndex(("M" + std::to_string(i)).c_str());
  AcDbObjectId id = append(new TestTELKEntity("Beyond", "MC10", "CL01"));
  TestTELKEntity* e = open(id, AcDb::kForRead);
  EXPECT_EQ(e->modelIndex, 255);  // table index 255: not wrapped onto another model
  EXPECT_STREQ(e->getModel(), "");
  e->close();
  e = open(id);
  // Indices outside 0..254, such as 300 and -1, are stored as 255 rather than wrapped.
  e->setModelIndex(300);
  EXPECT_EQ(e->modelIndex, 255);
  e->setModelIndex(-1);
  EXPECT_EQ(e->modelIndex, 255);
  e->setModelIndex(7);
  EXPECT_STREQ(e->getModel(), "M7");
  e->close();
}

TEST_F(TELKBaseTest, ALongModelNameMapsToOneTableEntry) {
  // Two names that share their first 32 characters are cut to the same key and share one table
  // entry.
  AcDbObjectId a = append(new TestTELKEntity(kLongModel.c_str(), "A", "...."));
  AcDbObjectId b = append(new TestTELKEntity((kLongModel + "xyz").c_str(), "B", "...."));
  EXPECT_EQ(models().numModels(), 1);
  EXPECT_EQ(open(a, AcDb::kForRead)->modelIndex, 0);
  open(a, AcDb::kForRead)->close();
  open(a, AcDb::kForRead)->close();
  TestTELKEntity* e = open(b, AcDb::kForRead);
  EXPECT_EQ(e->modelIndex, 0);
  EXPECT_EQ(e->getModel(), kCutModel);
  e->close();
}

TEST_F(TELKBaseTest, CreationMarkAndFlagQueries) {
  TestTELKEntity e;
  EXPECT_EQ(e.isZQCreated(), 0);
  // Only the restored flag makes isZQCreated return 1.
  e.stateFlags = TELKBase::kCreatedRestored;
  EXPECT_EQ(e.isZQCreated(), 1);
  // setZQCreated replaces all flags with the pending one, which stays unrestored until an undo
  // record carries it.
  e.setZQCreated();
  EXPECT_EQ(e.stateFlags, Adesk::UInt32(TELKBase::kCreatedPending));
  EXPECT_EQ(e.isZQCreated(), 0);
  // setCopied(3) makes isCopied return 1, and setCopied(2) makes it return 0.
  e.setCopied(3);
  EXPECT_EQ(e.isCopied(), 1);
  e.setCopied(2);
  EXPECT_EQ(e.isCopied(), 0);
  e.TELKBase::modified = 0x10001;
  e.stateFlags |= TELKBase::kChanged | TELKBase::kPropertyChanged;
  // resetModified clears the low 16 bits and the changed flag but leaves the high half and the
  // property changed flag.
  e.resetModified();
  EXPECT_EQ(e.TELKBase::modified, 0x10000u);
  EXPECT_EQ(e.getModified(), 0);
  EXPECT_EQ(e.stateFlags & TELKBase::kChanged, 0u);
  e.resetModifiedNotify();
  EXPECT_EQ(e.stateFlags & TELKBase::kPropertyChanged, 0u);
  EXPECT_EQ(e.saveImagesByDefault(), 1);
}

TEST_F(TELKBaseTest, CopiesOwnTheirPendingNames) {
  TestTELKEntity a("Road", "MC10", "CL01");
  a.stateFlags = 0x88;
  TestTELKEntity b;
  // Assigning the TELKBase part duplicates the pending strings into separate buffers and copies
  // the flags.
  static_cast<TELKBase&>(b) = a;
  ASSERT_NE(b.pendingModel, a.pendingModel);
  EXPECT_STREQ(b.pendingModel, "Road");
  EXPECT_EQ(b.stateFlags, 0x88u);
  // A minimal TELKBase without an entity, to test the copy constructor on its own.
  struct Bare : TELKBase {
    using TELKBase::TELKBase;
    const AcDbEntity* getEntity() const override { return nullptr; }
    AcDbEntity* getEntity() override { return nullptr; }
  };
  Bare source("Road", "MC10", "CL01");
  source.notifyEnabled = 1;
  Bare c(source);
  EXPECT_NE(c.pendingStringName, source.pendingStringName);
  EXPECT_STREQ(c.pendingStringName, "MC10");
  EXPECT_EQ(c.notifyEnabled, 1);
}

struct ListCase {
  unsigned long featureType;
  int text;
};

class Listing : public TELKBaseTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(Listing, PrintsTheNamesAndTheFeatureTypeText) {
  // The listing looks its labels and feature texts up by these ids in the fake suite.
  FakeSuite suite;
  suite.setText(15168, "Model");
  suite.setText(15127, "String");
  suite.setText(15126, "Object");
  suite.setText(13851, "Feature:");
  suite.setText(GetParam().text, "T" + std::to_string(GetParam().text));
  AcDbObjectId id = append(new TestTELKEntity("Road", "MC10", "CL01"));
  TestTELKEntity* e = open(id);
  e->setFeatureType(GetParam().featureType);
  e->close();
  e = open(id, AcDb::kForRead);
  acutPrintfClear();
  e->list();
  e->close();
  // Each label is padded to a fixed width before the colon and the value.
  std::wstring expected =
      L"Model                    : Road\nString                   : MC10\n"
      L"Object                   : CL01\nFeature: T" +
      std::to_wstring(GetParam().text) + L"\n";
  EXPECT_EQ(acutPrintfOutput(), expected);
}

// Names each case by its feature type, for example type64.
static std::string caseName(const ListCase& c) { return "type" + std::to_string(c.featureType); }

// Feature types 3 and 1 << 20 both expect the same text id.
INSTANTIATE_TEST_SUITE_P(FeatureTypes, Listing,
                         ::testing::Values(ListCase{0, 4148}, ListCase{1, 2704}, ListCase{64, 10084},
                                           ListCase{131072, 15684}, ListCase{3, 13763}, ListCase{1u << 20, 13763}),
                         zqtest::caseNames);
