/*
 * Tests how an entity's TELKBase part files through DWG and DXF filers, undo records, clones and
 * whole drawing saves. writeLayout builds raw DWG records of each layout version item by item. The
 * parameterised suites feed these records, and hand-built DXF groups, to TELKBase::dwgInFields and
 * dxfInFields to check which items each version carries and which defaults the missing ones get.
 * makeSource gives the round-trip, undo and clone tests one entity whose model C sits at index 2
 * of the drawing's table, and Names compares the committed state before and after. The tests also
 * check which events the subscriber and named notifiers log after loads, undos and clones.
 */
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "CaseNames.h"
#include "TestTELKEntity.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbUndoManager.h"
#include "db/clone/AcDbCloneOperations.h"

using Events = std::vector<std::string>;

namespace {

// The committed state of an entity's TELKBase part.
struct Names {
  int modelIndex;
  std::string model, stringName, drawingObject;
  int windowNumber;
  unsigned long featureType;
  // The full 32-bit modified word; a DXF round trip keeps only its low 16 bits.
  Adesk::UInt32 modified;
  // The defaulted comparison lets EXPECT_EQ compare two snapshots, and PrintTo below makes a
  // mismatch readable.
  bool operator==(const Names&) const = default;
};
[[maybe_unused]] void PrintTo(const Names& n, std::ostream* os) {
  *os << n.modelIndex << " '" << n.model << "' '" << n.stringName << "' '" << n.drawingObject << "' w" << n.windowNumber
      << " f" << n.featureType << " m" << n.modified;
}

// getModel gives the model's name rather than the stored index, and the window number and feature
// type come through their accessors.
Names namesOf(TestTELKEntity* e) {
  return Names{e->modelIndex,     e->getModel(),    e->stringName,        e->drawingObject,
               e->windowNumber(), e->featureType(), e->TELKBase::modified};
}

// A filed TELKBase part of the given layout version, built item by item as a writer of that version did.
void writeLayout(AcDbDwgFiler& f, int version, bool undo = false) {
  // The version is filed as 16 bits, ahead of everything the reader's choices depend on.
  f.writeUInt16(static_cast<Adesk::UInt16>(version));
  // The model index; the layout test expects exactly this 2 back.
  f.writeUInt8(2);
  // Each name field is five bytes: four characters and the terminator.
  f.writeBytes("DO01", 5);
  f.writeBytes("SN01", 5);
  const Adesk::UInt8 word[4] = {0x01, 0x02, 0x00, 0x80};
  // The modified word as four raw bytes; the layout test expects them read back as 0x80000201,
  // lowest byte first.
  f.writeBytes(word, 4);
  if (undo) {
    f.writeUInt8(2);
    f.writeUInt8(1);
  }
  // The window number is written only from version 5 on; older readers give the default of 1.
  if (version > 4) f.writeUInt8(7);
  // The feature type is written only from version 6 on; older readers leave it at 0.
  if (version >= 6) f.writeUInt32(64);
}

}  // namespace

class TELKBaseFiling : public TELKBaseTest {
 protected:
  // An entity of the drawing with the model "C" (third in a table A, B, C), names and values set.
  AcDbObjectId makeSource() {
    // Entering A and B first makes C land at index 2, so an index that is filed but not resolved
    // again would show up.
    models().getModelIndex("A");
    models().getModelIndex("B");
    auto* e = new TestTELKEntity("C", "MC10", "CL01");
    e->value = 12.5;
    // Appended still open, so the feature type, window number and modified word are set before the
    // first close.
    AcDbObjectId id = append(e, nullptr, false);
    e->setFeatureType(16);
    e->setWindowNumber(3);
    // Both 16-bit halves are non-zero, which makes the DXF truncation to the low half visible.
    e->TELKBase::modified = 0x00030001;
    e->close();
    return id;
  }
};

struct DwgLayoutCase {
  int version;
  int windowNumber;  // expected
  unsigned long featureType;
};

class DwgLayouts : public TELKBaseFiling, public ::testing::WithParamInterface<DwgLayoutCase> {};

TEST_P(DwgLayouts, EveryVersionReads) {
  const DwgLayoutCase& tc = GetParam();
  MemoryDwgFiler f(AcDb::kFileFiler);
  writeLayout(f, tc.version);
  f.rewind();
  TestTELKEntity e;
  // Reads only the TELKBase part, since the raw record carries no host data.
  ASSERT_EQ(e.TELKBase::dwgInFields(&f), Acad::eOk);
  // baseVersion is static and records the version of the last record read.
  EXPECT_EQ(TELKBase::baseVersion, tc.version);
  // Every version's reader must consume exactly the items that version wrote.
  EXPECT_EQ(f.remaining(), 0u);
  EXPECT_EQ(e.modelIndex, 2);
  EXPECT_STREQ(e.drawingObject, "DO01");
  EXPECT_STREQ(e.stringName, "SN01");
  EXPECT_EQ(e.TELKBase::modified, 0x80000201u);
  EXPECT_EQ(e.windowNumber_, tc.windowNumber);
  EXPECT_EQ(e.featureType_, tc.featureType);
  // A file filer read marks the object as loading.
  EXPECT_NE(e.stateFlags & TELKBase::kLoading, 0u);  // a file read
}

// Names each case by its version, for example v5.
static std::string caseName(const DwgLayoutCase& c) { return "v" + std::to_string(c.version); }

// Versions 0 and 4 get both defaults, version 5 reads only the window number, and versions 6 and 8
// read both.
INSTANTIATE_TEST_SUITE_P(Versions, DwgLayouts,
                         ::testing::Values(DwgLayoutCase{0, 1, 0}, DwgLayoutCase{4, 1, 0}, DwgLayoutCase{5, 7, 0},
                                           DwgLayoutCase{6, 7, 64}, DwgLayoutCase{8, 7, 64}),
                         zqtest::caseNames);

TEST_F(TELKBaseFiling, ANewerVersionIsAProxyAndAShortRecordAnError) {
  MemoryDwgFiler f(AcDb::kFileFiler);
  // Version 9 is newer than any the reader knows, so it asks to become a proxy while still
  // recording the version it saw.
  writeLayout(f, 9);
  f.rewind();
  TestTELKEntity e;
  EXPECT_EQ(e.TELKBase::dwgInFields(&f), Acad::eMakeMeProxy);
  EXPECT_EQ(TELKBase::baseVersion, 9);

  MemoryDwgFiler shortRecord(AcDb::kFileFiler);
  // Version 8 and an index, then two bytes where five are expected, so the record is cut inside
  // the first name.
  shortRecord.writeUInt16(8);
  shortRecord.writeUInt8(1);
  shortRecord.writeBytes("AB", 2);  // a name field of the wrong length
  shortRecord.rewind();
  TestTELKEntity f2;
  // The fields are preset so that any partial overwrite by the failing read would be seen.
  f2.modelIndex = 3;
  std::strcpy(f2.stringName, "SN99");
  std::strcpy(f2.drawingObject, "DO99");
  f2.windowNumber_ = 4;
  EXPECT_NE(f2.TELKBase::dwgInFields(&shortRecord), Acad::eOk);
  // Nothing of the short record is taken: the index and the names are the object's own.
  EXPECT_EQ(f2.modelIndex, 3);
  EXPECT_STREQ(f2.stringName, "SN99");
  EXPECT_STREQ(f2.drawingObject, "DO99");
  EXPECT_EQ(f2.windowNumber_, 4);

  // A DXF record cut after its names leaves them as they were too.
  AcDbMemoryDxfFiler dxf(AcDb::kFileFiler);
  // A version 8 DXF record that ends after its first name group.
  dxf.writeInt16(70, 8);
  dxf.writeUInt8(280, 1);
  dxf.writeString(1, L"DOXX");
  dxf.rewind();
  EXPECT_NE(f2.TELKBase::dxfInFields(&dxf), Acad::eOk);
  EXPECT_STREQ(f2.drawingObject, "DO99");
}

TEST_F(TELKBaseFiling, TheFileFilerRoundTripsEveryFieldAndTheCurrentLayout) {
  AcDbObjectId id = makeSource();
  TestTELKEntity* e = open(id, AcDb::kForRead);
  Names before = namesOf(e);
  MemoryDwgFiler f(AcDb::kFileFiler);
  ASSERT_EQ(e->dwgOutFields(&f), Acad::eOk);
  e->close();

  // The TELKBase part follows the host entity's items: version, index, the two names, modified, window,
  // feature type.
  std::vector<AcDbDwgItem::Tag> tags;
  for (const AcDbDwgItem& item : f.items()) tags.push_back(item.tag);
  // The last eight items are the seven TELKBase items followed by the entity's double.
  std::vector<AcDbDwgItem::Tag> tail(tags.end() - 8, tags.end());
  EXPECT_EQ(tail, (std::vector<AcDbDwgItem::Tag>{AcDbDwgItem::k16, AcDbDwgItem::k8, AcDbDwgItem::kBytes,
                                                 AcDbDwgItem::kBytes, AcDbDwgItem::kBytes, AcDbDwgItem::k8,
                                                 AcDbDwgItem::k32, AcDbDwgItem::kDouble}));
  // The fourth item from the end is the modified word: makeSource's 0x00030001 files as 01 00 03
  // 00.
  const AcDbDwgItem& word = f.items()[f.items().size() - 4];
  EXPECT_EQ(word.bytes, (std::vector<Adesk::UInt8>{0x01, 0x00, 0x03, 0x00}));  // little-endian

  f.rewind();
  auto* copy = new TestTELKEntity;
  // The copy lives in the drawing and stays open, so dwgInFields runs on a resident object, as a
  // real read does.
  AcDbObjectId copyId = append(copy, nullptr, false);
  ASSERT_EQ(copy->dwgInFields(&f), Acad::eOk);
  EXPECT_EQ(copy->value, 12.5);
  copy->close();
  // Reopened after the close, so the comparison sees committed names.
  TestTELKEntity* c = open(copyId, AcDb::kForRead);
  EXPECT_EQ(namesOf(c), before);
  c->close();
}

struct DxfCase {
  const char* name;
  int version;
  bool wrongNameGroup;  // the string name comes in another group
  int windowNumber;
  unsigned long featureType;
};

class DxfLayouts : public TELKBaseFiling, public ::testing::WithParamInterface<DxfCase> {};

TEST_P(DxfLayouts, EveryVersionReadsOneGroupPerItem) {
  const DxfCase& tc = GetParam();
  AcDbMemoryDxfFiler f(AcDb::kFileFiler);
  // Group 70 carries the version and group 280 the model index, here 4.
  f.writeInt16(70, static_cast<Adesk::Int16>(tc.version));
  f.writeUInt8(280, 4);
  f.writeString(1, L"DO02");
  // The reader takes the string name only from group 1. A code 3 group leaves it empty, and
  // LONGNAME is cut to its first four characters.
  f.writeString(tc.wrongNameGroup ? 3 : 1, L"LONGNAME");
  // Only 16 bits of the modified word travel in DXF.
  f.writeInt16(70, static_cast<Adesk::Int16>(0x8001));
  if (tc.version > 4) f.writeUInt8(280, 9);
  if (tc.version >= 6) f.writeUInt32(90, 2048);
  // A group of the entity's own data follows, to prove the TELKBase reader stops before it.
  f.writeDouble(40, 1.5);  // the entity's own data follows
  f.rewind();
  TestTELKEntity e;
  // The announced flag is preset to check that a file read clears it and sets loading instead.
  e.stateFlags = TELKBase::kAnnounced;
  ASSERT_EQ(e.TELKBase::dxfInFields(&f), Acad::eOk);
  EXPECT_EQ(e.modelIndex, 4);
  EXPECT_STREQ(e.drawingObject, "DO02");
  EXPECT_STREQ(e.stringName, tc.wrongNameGroup ? "" : "LONG");
  EXPECT_EQ(e.TELKBase::modified & 0xFFFF, 0x8001u);
  EXPECT_EQ(e.windowNumber_, tc.windowNumber);
  EXPECT_EQ(e.featureType_, tc.featureType);
  EXPECT_EQ(e.stateFlags & (TELKBase::kAnnounced | TELKBase::kLoading), Adesk::UInt32(TELKBase::kLoading));
  EXPECT_EQ(f.peekCode(), 40);  // nothing of the entity's data was taken
}

INSTANTIATE_TEST_SUITE_P(Versions, DxfLayouts,
                         ::testing::Values(DxfCase{"v4", 4, false, 1, 0}, DxfCase{"v5", 5, false, 9, 0},
                                           DxfCase{"v8", 8, false, 9, 2048}, DxfCase{"v8WrongGroup", 8, true, 9, 2048}),
                         zqtest::caseNames);

TEST_F(TELKBaseFiling, DxfRoundTripAndANewerVersion) {
  AcDbObjectId id = makeSource();
  TestTELKEntity* e = open(id, AcDb::kForRead);
  Names before = namesOf(e);
  // A bag filer write records the object's id in lastBagObject.
  AcDbMemoryDxfFiler bag(AcDb::kBagFiler);
  ASSERT_EQ(e->dxfOutFields(&bag), Acad::eOk);
  EXPECT_EQ(TELKBase::lastBagObject, id);
  AcDbMemoryDxfFiler f(AcDb::kFileFiler);
  ASSERT_EQ(e->TELKBase::dxfOutFields(&f), Acad::eOk);
  e->close();
  std::vector<int> codes;
  for (const AcDbDxfValue& v : f.items()) codes.push_back(v.code);
  // Version, index, the two names, modified, window number and feature type: one group per item.
  EXPECT_EQ(codes, (std::vector<int>{70, 280, 1, 1, 70, 280, 90}));
  f.rewind();
  TestTELKEntity back;
  ASSERT_EQ(back.TELKBase::dxfInFields(&f), Acad::eOk);
  back.modelIndex = back.modelIndex;  // the index is filed, not the name
  EXPECT_EQ(back.modelIndex, before.modelIndex);
  EXPECT_EQ(back.stringName, before.stringName);
  EXPECT_EQ(back.drawingObject, before.drawingObject);
  EXPECT_EQ(back.windowNumber_, before.windowNumber);
  EXPECT_EQ(back.featureType_, before.featureType);
  // Only the low 16 bits survive DXF, so 0x00030001 comes back as 1.
  EXPECT_EQ(back.TELKBase::modified, before.modified & 0xFFFF);

  AcDbMemoryDxfFiler newer(AcDb::kFileFiler);
  // A record that gives only a newer version is turned into a proxy before anything else is read.
  newer.writeInt16(70, 9);
  newer.rewind();
  EXPECT_EQ(back.TELKBase::dxfInFields(&newer), Acad::eMakeMeProxy);
}

TEST_F(TELKBaseFiling, ALoadedEntityAnnouncesLoadedOnlyWhenChanged) {
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    // Written at the current DWG version through a file filer, like a saved drawing.
    MemoryDwgFiler file(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
    {
      TestTELKEntity source;
      // A zero modified word, so a later change is the only thing that can make getModified return
      // 1.
      source.TELKBase::modified = 0;
      source.dwgOutFields(&file);
    }
    // As the drawing reader does: the object under its handle, read through the file filer.
    auto* e = new TestTELKEntity;
    AcDbHandle handle = AcDbDatabase::Access::takeHandle(&db);
    // The object is added under a handle before its fields are read, as the drawing reader does,
    // instead of being appended.
    ASSERT_EQ(AcDbDatabase::Access::addWithHandle(&db, e, handle), Acad::eOk);
    file.rewind();
    ASSERT_EQ(e->dwgInFields(&file), Acad::eOk);
    // Ends the read phase; the object keeps its loading flag until its first close.
    AcDbDatabase::Access::endRead(e);
    clearEvents();
    TestTELKEntity* opened = open(e->objectId());
    // setValue sets the changed flag, and at close that turns the load into a loaded announcement.
    if (changed) opened->setValue(3.0);
    opened->close();
    EXPECT_EQ(events(), changed ? (Events{"loaded", "custLoaded"}) : Events{});
    EXPECT_EQ(e->getModified(), changed ? 1 : 0);
    // In both cases the close clears loading and sets announced, so no later close announces the
    // load again.
    EXPECT_EQ(e->stateFlags & (TELKBase::kAnnounced | TELKBase::kLoading), Adesk::UInt32(TELKBase::kAnnounced));
  }
}

TEST_F(TELKBaseFiling, ACopyGetsTheSourceModelAndFeatureAndFreshNames) {
  AcDbObjectId id = makeSource();
  TestTELKEntity* e = open(id, AcDb::kForRead);
  // clone() gives an object outside any drawing. The window number goes back to 1, the feature
  // type is copied, and the model is carried as a pending name.
  std::unique_ptr<TestTELKEntity> copy(static_cast<TestTELKEntity*>(e->clone()));
  e->close();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->windowNumber_, 1);  // not copied
  EXPECT_EQ(copy->featureType_, 16u);
  EXPECT_STREQ(copy->pendingModel, "C");
  TestTELKEntity* placed = copy.release();
  AcDbObjectId copyId = append(placed);
  TestTELKEntity* c = open(copyId, AcDb::kForRead);
  EXPECT_STREQ(c->getModel(), "C");
  // The pending model C resolves to index 2 again in the same drawing's table.
  EXPECT_EQ(c->modelIndex, 2);
  EXPECT_STREQ(c->stringName, "");
  // The copy gets the fresh names, empty and "....", while the modified word is kept.
  EXPECT_STREQ(c->drawingObject, "....");
  EXPECT_EQ(c->TELKBase::modified, 0x00030001u);
  c->close();
}

TEST_F(TELKBaseFiling, UndoRecordsCarryTheCreationMarkAndCanSuspendNotifications) {
  TestTELKEntity e;
  // Sets the pending creation flag, which the undo write consumes.
  e.setZQCreated();
  MemoryDwgFiler undo(AcDb::kUndoFiler);
  // Turned on only around the write, so this record carries the suspend mark.
  TELKBase::setNoUndoNotify(1);
  ASSERT_EQ(e.TELKBase::dwgOutFields(&undo), Acad::eOk);
  TELKBase::setNoUndoNotify(0);
  // Writing the undo record clears both creation flags.
  EXPECT_EQ(e.stateFlags & (TELKBase::kCreatedPending | TELKBase::kCreatedRestored), 0u);
  const std::vector<AcDbDwgItem>& items = undo.items();
  // Nine items: the seven TELKBase items with the two undo bytes between the modified word and the
  // window number.
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[5].bits, 2u);
  EXPECT_EQ(items[6].bits, 1u);

  undo.rewind();
  TestTELKEntity back;
  ASSERT_EQ(back.notifyEnabled, 1);
  // Reading the record restores the creation mark and suspends the object's notifications.
  ASSERT_EQ(back.TELKBase::dwgInFields(&undo), Acad::eOk);
  EXPECT_EQ(back.isZQCreated(), 1);
  EXPECT_EQ(back.notifyEnabled, 0);
  EXPECT_NE(back.stateFlags & TELKBase::kNotifySuspended, 0u);
  // A second suspending record before the close keeps the saved switch.
  undo.rewind();
  ASSERT_EQ(back.TELKBase::dwgInFields(&undo), Acad::eOk);
  EXPECT_NE(back.stateFlags & TELKBase::kSavedNotify, 0u);
}

TEST_F(TELKBaseFiling, UndoRestoresTheNamesWithoutAnnouncingThem) {
  AcDbObjectId id = makeSource();
  AcDbUndoManager& undo = db.undoManager();
  undo.beginGroup(L"RENAME");
  // The switch must be on when the undo record is taken, which happens at the first setter.
  TELKBase::setNoUndoNotify(1);
  TestTELKEntity* e = open(id);
  e->setValue(1.0);  // the undo record is taken here
  e->setStringName("MC20");
  e->setModel("D");
  e->close();
  TELKBase::setNoUndoNotify(0);
  undo.endGroup();
  e = open(id, AcDb::kForRead);
  EXPECT_STREQ(e->stringName, "MC20");
  EXPECT_STREQ(e->getModel(), "D");
  e->close();

  clearEvents();
  ASSERT_EQ(undo.undo(1), 1);
  e = open(id, AcDb::kForRead);
  EXPECT_STREQ(e->stringName, "MC10");
  EXPECT_STREQ(e->getModel(), "C");
  EXPECT_EQ(e->value, 12.5);
  // The replay's close gives back the notify switch that the record had suspended.
  EXPECT_EQ(e->notifyEnabled, 1);  // given back at the replay's close
  e->close();
  // The hub heard nothing: the undo read restores the names directly, and notifications are suspended
  // by the record until the replay's close.
  Events hub;
  // Keeps only subscriber entries; the named notifier's entries all begin with cust.
  for (const std::string& ev : events())
    if (ev.rfind("cust", 0) != 0) hub.push_back(ev);
  EXPECT_EQ(hub, Events{});
}

TEST_F(TELKBaseFiling, UndoRestoresTheWholeObjectDespiteARenameVetoAndAnnouncesNothing) {
  // This entity is closed without the suspend switch, so only the veto and the direct restore can
  // keep the hub quiet.
  AcDbObjectId id = append(new TestTELKEntity("Road", "MC10", "CL01"));
  AcDbUndoManager& undo = db.undoManager();
  undo.beginGroup(L"RENAME");
  TestTELKEntity* e = open(id);
  e->setValue(1.0);  // the undo record is taken here
  e->setStringName("ZZ99");
  e->setDrawingObject("DD99");
  e->close();
  undo.endGroup();

  EventLog veto;
  // A subscriber that vetoes every rename; the undo read must not ask it.
  veto.vetoNames = 1;
  TELKreact.addReactor(&veto, 1, nullptr);
  clearEvents();
  ASSERT_EQ(undo.undo(1), 1);
  TELKreact.removeReactor(&veto);
  e = open(id, AcDb::kForRead);
  EXPECT_STREQ(e->getStringName(), "MC10");
  EXPECT_STREQ(e->getDrawingObject(), "CL01");
  EXPECT_STREQ(e->getModel(), "Road");
  // The record was taken before setValue, so the value returns to the constructor's 0.
  EXPECT_EQ(e->value, 0.0);
  // Nothing is left pending after the restore, so the next close commits nothing.
  EXPECT_EQ(e->pendingStringName, nullptr);
  EXPECT_EQ(e->pendingDrawingObject, nullptr);
  e->close();
  EXPECT_EQ(veto.events, Events{});
  Events hub;
  for (const std::string& ev : events())
    if (ev.rfind("cust", 0) != 0) hub.push_back(ev);
  EXPECT_EQ(hub, Events{});
}

TEST_F(TELKBaseFiling, DeepCloneWithinADrawingGivesFreshNames) {
  AcDbObjectId id = makeSource();
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(id);
  clearEvents();
  // Cloning within the drawing reuses the same model table.
  ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);
  AcDbIdPair pair(id, AcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  TestTELKEntity* c = open(pair.value(), AcDb::kForRead);
  EXPECT_STREQ(c->getModel(), "C");
  EXPECT_EQ(c->modelIndex, 2);
  EXPECT_EQ(c->featureType(), 16u);
  // A clone within a drawing gets the fresh names.
  EXPECT_STREQ(c->stringName, "");
  EXPECT_STREQ(c->drawingObject, "....");
  EXPECT_EQ(c->value, 12.5);
  c->close();
  // The clone is announced as a new object.
  EXPECT_EQ(events(), (Events{"added", "custAdded"}));
  // A, B and C only: C was found again, not added.
  EXPECT_EQ(models().numModels(), 3);
}

struct CrossCloneCase {
  const char* name;
  bool wblock;
  const char* stringName;  // of the clone
  const char* drawingObject;
};

class CrossClone : public TELKBaseFiling, public ::testing::WithParamInterface<CrossCloneCase> {};

TEST_P(CrossClone, TheModelTravelsByNameIntoTheOtherDrawingsTable) {
  const CrossCloneCase& tc = GetParam();
  AcDbObjectId id = makeSource();
  AcDbDatabase to;
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(id);
  // The wblock case ignores duplicate records.
  Acad::ErrorStatus es = tc.wblock ? db.wblockCloneObjects(ids, to.modelSpaceId(), map, AcDb::kDrcIgnore)
                                   : db.deepCloneObjects(ids, to.modelSpaceId(), map);
  ASSERT_EQ(es, Acad::eOk);
  AcDbIdPair pair(id, AcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  TestTELKEntity* c = open(pair.value(), AcDb::kForRead);
  // C is the first and only entry of the target drawing's table, so its index there is 0.
  EXPECT_EQ(c->modelIndex, 0);
  EXPECT_STREQ(c->getModel(), "C");
  // A deep clone gets fresh names, while a wblock clone keeps the source's.
  EXPECT_STREQ(c->stringName, tc.stringName);
  EXPECT_STREQ(c->drawingObject, tc.drawingObject);
  EXPECT_EQ(c->featureType(), 16u);
  c->close();
  EXPECT_EQ(models(&to).numModels(), 1);
  EXPECT_STREQ(models(&to).getModelName(0), "C");
  // Each extra drawing is closed through the custom database, like the fixture's own.
  getCustDatabase()->closeDatabase(&to);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossClone,
                         ::testing::Values(CrossCloneCase{"deepClone", false, "", "...."},
                                           CrossCloneCase{"wblockClone", true, "MC10", "CL01"}),
                         zqtest::caseNames);

TEST_F(TELKBaseFiling, ACloneOfAnEntityWithoutAModelAddsNoEmptyModel) {
  AcDbObjectId id = append(new TestTELKEntity);
  AcDbDatabase to;
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(id);
  ASSERT_EQ(db.wblockCloneObjects(ids, to.modelSpaceId(), map, AcDb::kDrcIgnore), Acad::eOk);
  AcDbIdPair pair(id, AcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  TestTELKEntity* c = open(pair.value(), AcDb::kForRead);
  // Without a model the index stays at 255, and the copy enters nothing in the target table.
  EXPECT_EQ(c->modelIndex, 255);
  c->close();
  EXPECT_EQ(models(&to).numModels(), 0);
  getCustDatabase()->closeDatabase(&to);
}

// Whole drawings: the entity is saved with the drawing's settings and read back through the file filers.
struct DrawingCase {
  const char* name;
  bool dxf;
  AcDb::AcDbDwgVersion version;
};

class DrawingFiles : public TELKBaseFiling, public ::testing::WithParamInterface<DrawingCase> {};

TEST_P(DrawingFiles, TheEntityAndItsModelSurviveASaveAndARead) {
  const DrawingCase& tc = GetParam();
  AcDbObjectId id = makeSource();
  TestTELKEntity* e = open(id, AcDb::kForRead);
  Names before = namesOf(e);
  e->close();
  // Files go into a test-output folder beside the binaries, one per case.
  std::string dir = TestHost::binFolder() + "/../test-output";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/telkbase_" + tc.name + (tc.dxf ? ".dxf" : ".sdwg");
  std::wstring wpath(path.begin(), path.end());
  // Puts the drawing's settings into the drawing before it is written.
  getCustDatabase()->beginSave(&db);  // as the editor reactor does: the settings go into the drawing
  ASSERT_EQ(tc.dxf ? db.dxfOut(wpath.c_str(), 16, tc.version) : db.saveAs(wpath.c_str(), tc.version), Acad::eOk)
      << db.lastFileError();

  AcDbDatabase back(false, true);
  ASSERT_EQ(tc.dxf ? back.dxfIn(wpath.c_str()) : back.readDwgFile(wpath.c_str()), Acad::eOk) << back.lastFileError();
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  ASSERT_EQ(ids.size(), 1u);
  clearEvents();
  TestTELKEntity* r = open(ids[0]);
  ASSERT_NE(r, nullptr);
  Names read = namesOf(r);
  // DXF keeps only the low 16 bits of the modified word.
  if (tc.dxf) before.modified &= 0xFFFF;  // DXF keeps the low 16 bits
  EXPECT_EQ(read, before);
  EXPECT_EQ(r->value, 12.5);
  // A read drawing's entity is still loading until its first close.
  EXPECT_NE(r->stateFlags & TELKBase::kLoading, 0u);
  r->close();
  EXPECT_TRUE(events().empty());  // loaded unchanged: no event, not announced as added
  // Closing unchanged clears loading and sets announced without a loaded event.
  EXPECT_EQ(r->stateFlags & (TELKBase::kAnnounced | TELKBase::kLoading), Adesk::UInt32(TELKBase::kAnnounced));
  getCustDatabase()->closeDatabase(&back);
}

// Both file formats at two DWG versions each.
INSTANTIATE_TEST_SUITE_P(Formats, DrawingFiles,
                         ::testing::Values(DrawingCase{"sdwg27", false, AcDb::kDHL_1021},
                                           DrawingCase{"sdwg21", false, AcDb::kDHL_1014},
                                           DrawingCase{"dxf27", true, AcDb::kDHL_1021},
                                           DrawingCase{"dxf21", true, AcDb::kDHL_1014}),
                         zqtest::caseNames);
