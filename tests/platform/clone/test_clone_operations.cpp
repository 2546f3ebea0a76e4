/*
 * Tests copying objects within a drawing and into another, wblock in its three forms, insert, and
 * undo of a copy. The Clone fixture registers the test classes and hooks a reactor to the editor
 * that logs each clone event in order. Its helpers build drawings, and look and cloneOf read back
 * what a copy holds and what the id map paired it with. Each test runs one operation and then
 * checks where the copies sit, which drawing their references point into, the events heard, and
 * that the source is unchanged. Parameterized suites vary what the destination already holds and
 * which wblock form is used.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CaseNames.h"
#include "CloneTestClasses.h"
#include "HostFixture.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbHostHooks.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbUndoManager.h"
#include "db/clone/AcDbCloneOperations.h"
#include "ed/AcEditor.h"
#include "ge/AcGePoint3d.h"

namespace {

// Logs one name per event so tests can compare the whole sequence. lastTo and lastFrom keep
// whatever the most recent begin event passed in. The three beginWblock overloads log different
// names, so the whole-drawing, block and selection forms can be told apart.
struct CloneLog : AcEditorReactor {
  std::vector<std::wstring> events;
  AcDbDatabase* lastTo = nullptr;
  AcDbDatabase* lastFrom = nullptr;
  AcDbObjectId lastBlock;
  void beginDeepClone(AcDbDatabase* to, AcDbIdMapping&) override {
    events.push_back(L"beginDeepClone");
    lastTo = to;
  }
  void beginDeepCloneXlation(AcDbIdMapping&, Acad::ErrorStatus*) override { events.push_back(L"xlation"); }
  void endDeepClone(AcDbIdMapping&) override { events.push_back(L"endDeepClone"); }
  void abortDeepClone(AcDbIdMapping&) override { events.push_back(L"abortDeepClone"); }
  void beginWblock(AcDbDatabase* to, AcDbDatabase* from) override {
    events.push_back(L"beginWblock");
    lastTo = to;
    lastFrom = from;
  }
  void beginWblock(AcDbDatabase* to, AcDbDatabase* from, AcDbObjectId blockId) override {
    events.push_back(L"beginWblock(block)");
    lastTo = to;
    lastFrom = from;
    lastBlock = blockId;
  }
  void beginWblock(AcDbDatabase* to, AcDbDatabase* from, const AcGePoint3d*&) override {
    events.push_back(L"beginWblock(point)");
    lastTo = to;
    lastFrom = from;
  }
  void endWblock(AcDbDatabase*) override { events.push_back(L"endWblock"); }
};

// SetUp registers the classes before any test object is made. It adds the reactor through the
// editor, and TearDown removes it, so the editor never keeps a pointer to a log that has been
// destroyed.
class Clone : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCloneTestClasses();
    acedEditorOrNull()->addReactor(&log);
  }
  void TearDown() override { acedEditorOrNull()->removeReactor(&log); }

  // A null block id means model space. The entity is closed before its block record. The returned
  // id is the one the record assigned on append.
  static AcDbObjectId addEntity(AcDbDatabase& db, double value, AcDbObjectId style = {}, AcDbObjectId other = {},
                                AcDbObjectId block = {}) {
    auto* e = new CloneTestEntity;
    e->value = value;
    e->styleRef = style;
    e->otherRef = other;
    AcDbBlockTableRecord* btr = nullptr;
    EXPECT_EQ(acdbOpenObject(btr, block.isNull() ? db.modelSpaceId() : block, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(btr->appendAcDbEntity(id, e), Acad::eOk);
    e->close();
    btr->close();
    return id;
  }
  // The object is added to the database directly and then given owner as its owner id. It is not
  // made an entry of that owner.
  static AcDbObjectId addObject(AcDbDatabase& db, int value, AcDbObjectId owner) {
    auto* o = new CloneTestObject;
    o->value = value;
    AcDbObjectId id;
    EXPECT_EQ(db.addAcDbObject(id, o), Acad::eOk);
    o->setOwnerId(owner);
    o->close();
    return id;
  }
  // The record is named before the table adds it, so the table sees the name when it files it.
  template <class TABLE, class REC>
  static AcDbObjectId addRecord(AcDbDatabase&, AcDbObjectId tableId, const ACHAR* name, REC* rec) {
    rec->setName(name);
    TABLE* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, tableId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, rec), Acad::eOk);
    rec->close();
    table->close();
    return id;
  }
  static AcDbObjectId addLinetype(AcDbDatabase& db, const ACHAR* name) {
    return addRecord<AcDbLinetypeTable>(db, db.linetypeTableId(), name, new AcDbLinetypeTableRecord);
  }
  static AcDbObjectId addLayer(AcDbDatabase& db, const ACHAR* name, AcDbObjectId linetype) {
    auto* layer = new AcDbLayerTableRecord;
    layer->setLinetypeObjectId(linetype);
    return addRecord<AcDbLayerTable>(db, db.layerTableId(), name, layer);
  }
  static void setLayer(AcDbObjectId entity, AcDbObjectId layer) {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, entity, AcDb::kForWrite), Acad::eOk);
    e->setLayer(layer);
    e->close();
  }
  // Gives the id paired with id in the map, or kNull when the map has no pair for it.
  static AcDbObjectId cloneOf(const AcDbIdMapping& map, AcDbObjectId id) {
    AcDbIdPair p(id, AcDbObjectId::kNull, false);
    return map.compute(p) ? p.value() : AcDbObjectId::kNull;
  }
  static std::vector<AcDbObjectId> entities(AcDbObjectId block) {
    AcDbBlockTableRecord* btr = nullptr;
    EXPECT_EQ(acdbOpenObject(btr, block, AcDb::kForRead), Acad::eOk);
    std::vector<AcDbObjectId> ids = btr->entityIds();
    btr->close();
    return ids;
  }
  // Gives "?" when the id cannot be opened, so a null or foreign id never matches a real name.
  static std::wstring recordName(AcDbObjectId id) {
    AcDbSymbolTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk) return L"?";
    std::wstring name = rec->name();
    rec->close();
    return name;
  }
  struct Seen {
    double value;
    AcDbObjectId style, other, layer, owner;
    std::vector<AcDb::FilerType> reads;
  };
  // If the open fails, the returned Seen is value-initialised, so the checks that follow fail
  // instead of dereferencing null.
  static Seen look(AcDbObjectId id) {
    CloneTestEntity* e = nullptr;
    EXPECT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    if (!e) return {};
    Seen s{e->value, e->styleRef, e->otherRef, e->layerId(), e->ownerId(), e->readTypes};
    e->close();
    return s;
  }

  TestHost host;
  CloneLog log;
};

// first points at second, which is also copied, and third points at outside, which is not. Copying
// all three into the same model space leaves 3 + 3 = 6 entities.
TEST_F(Clone, CopyWithinADrawingRedirectsReferencesInsideTheCopiedSetOnly) {
  AcDbDatabase db;
  AcDbObjectId outside = addObject(db, 7, db.namedObjectsDictionaryId());
  AcDbObjectId second = addEntity(db, 2.0);
  AcDbObjectId first = addEntity(db, 1.0, AcDbObjectId::kNull, second);
  AcDbObjectId third = addEntity(db, 3.0, AcDbObjectId::kNull, outside);

  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(first);
  ids.append(second);
  ids.append(third);
  ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);

  EXPECT_EQ(map.deepCloneContext(), AcDb::kDcCopy);
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"beginDeepClone", L"xlation", L"endDeepClone"}));
  EXPECT_EQ(log.lastTo, &db);
  EXPECT_EQ(entities(db.modelSpaceId()).size(), 6u);
  AcDbObjectId c1 = cloneOf(map, first), c2 = cloneOf(map, second), c3 = cloneOf(map, third);
  ASSERT_FALSE(c1.isNull());
  AcDbIdPair p(first, AcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(p));
  EXPECT_TRUE(p.isCloned());
  EXPECT_TRUE(p.isPrimary());

  Seen s1 = look(c1), s3 = look(c3);
  EXPECT_EQ(s1.value, 1.0);
  EXPECT_EQ(s1.other, c2);       // inside the set: the copy
  EXPECT_EQ(s3.other, outside);  // outside it, in the same drawing: kept
  EXPECT_EQ(s1.owner, db.modelSpaceId());
  // Read from the deep-clone filer, then through the id-translation filer.
  EXPECT_EQ(s1.reads, (std::vector<AcDb::FilerType>{AcDb::kDeepCloneFiler, AcDb::kIdXlateFiler}));
  EXPECT_EQ(look(first).other, second);  // the source is untouched
}

// Only the entity is named, yet its extension dictionary and that dictionary's entry are cloned
// with it. The dictionary's pair is recorded as not primary.
TEST_F(Clone, OwnedObjectsComeAlongWithTheirOwner) {
  AcDbDatabase db;
  AcDbObjectId ent = addEntity(db, 1.0);
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenObject(e, ent, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(e->createExtensionDictionary(), Acad::eOk);
  AcDbObjectId dictId = e->extensionDictionary();
  e->close();
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  auto* item = new CloneTestObject;
  item->value = 42;
  AcDbObjectId itemId;
  ASSERT_EQ(dict->setAt(L"Item", item, itemId), Acad::eOk);
  item->close();
  dict->close();

  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(ent);
  ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);

  AcDbObjectId clone = cloneOf(map, ent);
  AcDbEntity* c = nullptr;
  ASSERT_EQ(acdbOpenObject(c, clone, AcDb::kForRead), Acad::eOk);
  AcDbObjectId cloneDict = c->extensionDictionary();
  c->close();
  EXPECT_EQ(cloneDict, cloneOf(map, dictId));
  ASSERT_FALSE(cloneDict.isNull());
  EXPECT_NE(cloneDict, dictId);
  AcDbIdPair dp(dictId, AcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(dp));
  EXPECT_FALSE(dp.isPrimary());

  AcDbDictionary* cd = nullptr;
  ASSERT_EQ(acdbOpenObject(cd, cloneDict, AcDb::kForRead), Acad::eOk);
  AcDbObjectId cloneItem;
  // Looking up "item" finds the entry filed as "Item", because key lookup here ignores case.
  EXPECT_EQ(cd->getAt(L"item", cloneItem), Acad::eOk);
  EXPECT_EQ(cd->ownerId(), clone);
  cd->close();
  EXPECT_EQ(cloneItem, cloneOf(map, itemId));
  CloneTestObject* ci = nullptr;
  ASSERT_EQ(acdbOpenObject(ci, cloneItem, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(ci->value, 42);
  EXPECT_EQ(ci->ownerId(), cloneDict);
  ci->close();
}

// Into another drawing, records resolve by name: the destination's own when it has one, else a clone. A
// wblock follows the other hard pointers and clones what they reach; a deep clone leaves them null.
struct CrossCase {
  const char* name;
  bool destHasLayer;
  bool wblock;
};

class CrossDrawing : public Clone, public ::testing::WithParamInterface<CrossCase> {};

// The source layer Kerb uses linetype Dashed. The entity's style points at Dashed and its other
// reference at a loose object under the named-object dictionary. The destination layer is named
// "KERB", which shows that records match by name without regard to case.
TEST_P(CrossDrawing, RecordsResolveByNameAndOnlyAWblockFollowsOtherReferences) {
  const CrossCase& tc = GetParam();
  AcDbDatabase from, to;
  AcDbObjectId dashed = addLinetype(from, L"Dashed");
  AcDbObjectId kerb = addLayer(from, L"Kerb", dashed);
  AcDbObjectId loose = addObject(from, 5, from.namedObjectsDictionaryId());
  AcDbObjectId ent = addEntity(from, 9.5, dashed, loose);
  setLayer(ent, kerb);
  AcDbObjectId destKerb;
  if (tc.destHasLayer) destKerb = addLayer(to, L"KERB", to.continuousLinetype());

  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(ent);
  // The wblock form is called with kDrcIgnore; the deep-clone form takes no such argument.
  Acad::ErrorStatus es = tc.wblock ? from.wblockCloneObjects(ids, to.modelSpaceId(), map, AcDb::kDrcIgnore)
                                   : from.deepCloneObjects(ids, to.modelSpaceId(), map);
  ASSERT_EQ(es, Acad::eOk);

  std::vector<AcDbObjectId> inDest = entities(to.modelSpaceId());
  ASSERT_EQ(inDest.size(), 1u);
  Seen s = look(inDest[0]);
  EXPECT_EQ(s.value, 9.5);
  EXPECT_EQ(s.owner, to.modelSpaceId());
  if (tc.wblock) {
    ASSERT_FALSE(s.other.isNull());
    EXPECT_EQ(s.other.database(), &to);
    CloneTestObject* o = nullptr;
    ASSERT_EQ(acdbOpenObject(o, s.other, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(o->value, 5);
    EXPECT_EQ(o->ownerId(), to.namedObjectsDictionaryId()) << "its owner's counterpart";
    o->close();
  } else {
    EXPECT_TRUE(s.other.isNull());  // not a record, not cloned
  }
  ASSERT_FALSE(s.style.isNull());
  EXPECT_EQ(s.style.database(), &to);
  EXPECT_EQ(recordName(s.style), L"Dashed");
  EXPECT_EQ(s.layer.database(), &to);
  // The first filer type logged on the copy shows which kind of clone produced it.
  EXPECT_EQ(s.reads.front(), tc.wblock ? AcDb::kWblockCloneFiler : AcDb::kDeepCloneFiler);
  if (tc.destHasLayer) {
    EXPECT_EQ(s.layer, destKerb);  // the destination keeps its own record
    // The source layer still has a pair in the map, but it is not marked cloned, because it was
    // matched to the destination's record.
    AcDbIdPair p(kerb, AcDbObjectId::kNull, false);
    ASSERT_TRUE(map.compute(p));
    EXPECT_FALSE(p.isCloned());
  } else {
    EXPECT_EQ(recordName(s.layer), L"Kerb");
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, s.layer, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(layer->linetypeObjectId(), s.style);  // the layer's linetype came along and is shared
    layer->close();
  }
  // The source drawing is unchanged.
  EXPECT_EQ(entities(from.modelSpaceId()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossDrawing,
                         ::testing::Values(CrossCase{"deepCloneNewLayer", false, false},
                                           CrossCase{"deepCloneExistingLayer", true, false},
                                           CrossCase{"wblockNewLayer", false, true},
                                           CrossCase{"wblockExistingLayer", true, true}),
                         zqtest::caseNames);

// A wblock follows a hard pointer into the named-object dictionary's tree: the dictionaries above the
// reached object come by key (the destination's own when it has one), the object is filed under its key,
// the pointers it holds are followed in turn (a record still resolves by name), and entries nothing points
// to stay behind.
struct FollowCase {
  const char* name;
  bool destHasApp;
};

// dictionaryAt walks the keys from the named-object dictionary down and creates each dictionary
// that is missing, so calling it twice with the same path gives the same id. keysOf lists keys in
// iterator order, and it and entryOf give nothing when the dictionary cannot be opened.
class FollowIntoDictionaries : public Clone, public ::testing::WithParamInterface<FollowCase> {
 protected:
  // The dictionary at NOD/path... of db, made where missing.
  static AcDbObjectId dictionaryAt(AcDbDatabase& db, std::initializer_list<const ACHAR*> path) {
    AcDbObjectId at = db.namedObjectsDictionaryId();
    for (const ACHAR* key : path) {
      AcDbDictionary* dict = nullptr;
      EXPECT_EQ(acdbOpenObject(dict, at, AcDb::kForWrite), Acad::eOk);
      AcDbObjectId next;
      if (dict->getAt(key, next) != Acad::eOk) {
        auto* made = new AcDbDictionary;
        EXPECT_EQ(dict->setAt(key, made, next), Acad::eOk);
        made->close();
      }
      dict->close();
      at = next;
    }
    return at;
  }
  static AcDbObjectId addEntry(AcDbObjectId dictId, const ACHAR* key, int value, AcDbObjectId hardRef) {
    AcDbDictionary* dict = nullptr;
    EXPECT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    auto* o = new CloneTestObject;
    o->value = value;
    o->hardRef = hardRef;
    AcDbObjectId id;
    EXPECT_EQ(dict->setAt(key, o, id), Acad::eOk);
    o->close();
    dict->close();
    return id;
  }
  static std::vector<std::wstring> keysOf(AcDbObjectId dictId) {
    std::vector<std::wstring> keys;
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk) return keys;
    AcDbDictionaryIterator* it = dict->newIterator();
    for (; !it->done(); it->next()) keys.push_back(it->name());
    delete it;
    dict->close();
    return keys;
  }
  static AcDbObjectId entryOf(AcDbObjectId dictId, const ACHAR* key) {
    AcDbDictionary* dict = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk) return id;
    dict->getAt(key, id);
    dict->close();
    return id;
  }
};

// The chain runs entity to First to Second to linetype Dashed. Unused sits beside them with
// nothing pointing at it. The destination holds its own "DASHED", and in one case its own "App"
// dictionary with a "Mine" entry.
TEST_P(FollowIntoDictionaries, AWblockBringsWhatHardPointersReachUnderTheirKeys) {
  AcDbDatabase from, to;
  const AcDbObjectId dashed = addLinetype(from, L"Dashed");
  const AcDbObjectId destDashed = addLinetype(to, L"DASHED");
  const AcDbObjectId sub = dictionaryAt(from, {L"APP", L"SUB"});
  const AcDbObjectId second = addEntry(sub, L"Second", 2, dashed);
  const AcDbObjectId first = addEntry(sub, L"First", 1, second);
  addEntry(sub, L"Unused", 3, AcDbObjectId::kNull);
  AcDbObjectId destApp;
  if (GetParam().destHasApp) {
    destApp = dictionaryAt(to, {L"App"});
    addEntry(destApp, L"Mine", 9, AcDbObjectId::kNull);
  }
  const AcDbObjectId ent = addEntity(from, 1.0, AcDbObjectId::kNull, first);

  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(ent);
  ASSERT_EQ(from.wblockCloneObjects(ids, to.modelSpaceId(), map, AcDb::kDrcIgnore), Acad::eOk);

  // "APP" also finds a destination dictionary filed as "App", so the top dictionary is matched by
  // key without regard to case.
  const AcDbObjectId app = entryOf(to.namedObjectsDictionaryId(), L"APP");
  ASSERT_FALSE(app.isNull());
  if (GetParam().destHasApp) {
    EXPECT_EQ(app, destApp) << "the destination's own dictionary of the key";
    // The destination keeps its own key spelling "App", and its entry Mine stays in place beside
    // the added SUB.
    EXPECT_EQ(keysOf(app), (std::vector<std::wstring>{L"Mine", L"SUB"}));
  }
  const AcDbObjectId destSub = entryOf(app, L"SUB");
  EXPECT_EQ(keysOf(destSub), (std::vector<std::wstring>{L"First", L"Second"})) << "nothing reaches Unused";
  const AcDbObjectId destFirst = entryOf(destSub, L"First"), destSecond = entryOf(destSub, L"Second");
  EXPECT_EQ(look(entities(to.modelSpaceId()).at(0)).other, destFirst);
  EXPECT_EQ(destFirst, cloneOf(map, first));
  CloneTestObject* o = nullptr;
  ASSERT_EQ(acdbOpenObject(o, destFirst, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(o->value, 1);
  EXPECT_EQ(o->hardRef, destSecond);
  EXPECT_EQ(o->ownerId(), destSub);
  o->close();
  ASSERT_EQ(acdbOpenObject(o, destSecond, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(o->hardRef, destDashed) << "a record resolves by name, not cloned again";
  o->close();
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowIntoDictionaries,
                         ::testing::Values(FollowCase{"newDictionaries", false},
                                           FollowCase{"destinationHasTheTopDictionary", true}),
                         zqtest::caseNames);

// Three refusals are tried. A wblock into the source drawing itself gives eWrongDatabase, a null
// owner gives eNullObjectId, and objects from another drawing give eWrongDatabase. None of them
// adds an entity or sends an event.
TEST_F(Clone, RefusedOperationsChangeNothing) {
  AcDbDatabase db, other;
  AcDbObjectId ent = addEntity(db, 1.0);
  AcDbObjectIdArray ids;
  ids.append(ent);
  AcDbIdMapping same;
  EXPECT_EQ(db.wblockCloneObjects(ids, db.modelSpaceId(), same, AcDb::kDrcIgnore), Acad::eWrongDatabase);
  AcDbIdMapping nullOwner;
  EXPECT_EQ(db.deepCloneObjects(ids, AcDbObjectId::kNull, nullOwner), Acad::eNullObjectId);
  AcDbIdMapping foreign;  // the objects must be this drawing's
  EXPECT_EQ(other.deepCloneObjects(ids, other.modelSpaceId(), foreign), Acad::eWrongDatabase);
  EXPECT_EQ(entities(db.modelSpaceId()).size(), 1u);
  EXPECT_TRUE(entities(other.modelSpaceId()).empty());
  EXPECT_TRUE(log.events.empty());
}

// The trailing true defers id translation, so after the first call the copy of first still points
// at the source's second. The second call, without deferral, translates both copies. Only one
// begin, translation and end are heard for the two calls.
TEST_F(Clone, DeferredTranslationWaitsForTheLastCall) {
  AcDbDatabase db;
  AcDbObjectId second = addEntity(db, 2.0);
  AcDbObjectId first = addEntity(db, 1.0, AcDbObjectId::kNull, second);
  AcDbIdMapping map;
  AcDbObjectIdArray a, b;
  a.append(first);
  b.append(second);
  ASSERT_EQ(db.deepCloneObjects(a, db.modelSpaceId(), map, true), Acad::eOk);
  EXPECT_EQ(look(cloneOf(map, first)).other, second);  // not yet translated
  ASSERT_EQ(db.deepCloneObjects(b, db.modelSpaceId(), map), Acad::eOk);
  EXPECT_EQ(look(cloneOf(map, first)).other, cloneOf(map, second));
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"beginDeepClone", L"xlation", L"endDeepClone"}));
}

// The database library sends its clone events through the hook table only; the editor hears them because
// it installed the hook. With the hook swapped, the editor's reactors hear nothing.
TEST_F(Clone, CloneEventsGoThroughTheHookTable) {
  // heard is static so the hook lambda can reach it without captures. Each entry records the
  // event, its databases, and which of its optional pointers were set.
  struct Heard {
    AcDbCloneEvent event;
    AcDbDatabase *to, *from;
    bool map, block, point, status;
  };
  static std::vector<Heard> heard;
  heard.clear();
  // acdbSetCloneEventHook returns the hook it replaces, and that hook is put back after the two
  // operations. Until then the editor's log must stay empty.
  AcDbCloneEventHook editorHook = acdbSetCloneEventHook([](const AcDbCloneEventInfo& e) {
    heard.push_back(
        {e.event, e.to, e.from, e.map != nullptr, e.blockId != nullptr, e.basePoint != nullptr, e.status != nullptr});
  });
  AcDbDatabase db;
  AcDbObjectIdArray ids;
  ids.append(addEntity(db, 1.0));
  AcDbIdMapping map;
  EXPECT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);
  AcDbDatabase* raw = nullptr;
  EXPECT_EQ(db.wblock(raw, ids, AcGePoint3d(1, 2, 3)), Acad::eOk);
  std::unique_ptr<AcDbDatabase> out(raw);
  acdbSetCloneEventHook(editorHook);

  EXPECT_TRUE(log.events.empty());
  using E = AcDbCloneEvent;
  const AcDbDatabase* o = out.get();
  // The in-drawing copy gives three events. The selection wblock wraps a deep clone into the new
  // drawing between beginWblock, which carries the base point, and endWblock. Only the translation
  // event carries a status, and only the deep-clone events carry the map.
  const std::vector<std::tuple<E, const AcDbDatabase*, const AcDbDatabase*, bool, bool, bool, bool>> want = {
      {E::kBeginDeepClone, &db, nullptr, true, false, false, false},
      {E::kBeginDeepCloneXlation, nullptr, nullptr, true, false, false, true},
      {E::kEndDeepClone, nullptr, nullptr, true, false, false, false},
      {E::kBeginWblock, o, &db, false, false, true, false},
      {E::kBeginDeepClone, o, nullptr, true, false, false, false},
      {E::kBeginDeepCloneXlation, nullptr, nullptr, true, false, false, true},
      {E::kEndDeepClone, nullptr, nullptr, true, false, false, false},
      {E::kEndWblock, o, nullptr, false, false, false, false}};
  ASSERT_EQ(heard.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const Heard& h = heard[i];
    EXPECT_EQ(std::make_tuple(h.event, static_cast<const AcDbDatabase*>(h.to), static_cast<const AcDbDatabase*>(h.from),
                              h.map, h.block, h.point, h.status),
              want[i])
        << "event " << i;
  }

  // Back in place, the editor hears the same operation again.
  AcDbIdMapping again;
  EXPECT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), again), Acad::eOk);
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"beginDeepClone", L"xlation", L"endDeepClone"}));
}

// The self-placing entity's deepClone gives back a null clone. The pointing copy can only reach
// the placed entity through the map. Model space ends with two sources plus two copies, 4 in all.
TEST_F(Clone, AnObjectThatPlacesItsOwnCloneIsTakenFromTheMap) {
  AcDbDatabase db;
  auto* e = new SelfPlacingEntity;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  ASSERT_EQ(ms->appendAcDbEntity(id, e), Acad::eOk);
  e->close();
  ms->close();
  AcDbObjectId pointing = addEntity(db, 1.0, AcDbObjectId::kNull, id);
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(id);
  ids.append(pointing);
  ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);
  AcDbObjectId placed = cloneOf(map, id);
  ASSERT_FALSE(placed.isNull());
  EXPECT_EQ(look(cloneOf(map, pointing)).other, placed);
  EXPECT_EQ(entities(db.modelSpaceId()).size(), 4u);
}

// The whole-drawing wblock copies the Unused layer even though nothing refers to it. It puts the
// paper-space entity in the new paper space. The dictionary's hard pointer to ent is redirected to
// the entity's copy.
TEST_F(Clone, WblockOfTheWholeDrawingCopiesTablesEntitiesAndDictionaries) {
  AcDbDatabase db;
  AcDbObjectId dashed = addLinetype(db, L"Dashed");
  addLayer(db, L"Unused", dashed);
  AcDbObjectId ent = addEntity(db, 4.0, dashed);
  addEntity(db, 5.0, AcDbObjectId::kNull, AcDbObjectId::kNull, db.paperSpaceId());
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* sub = new AcDbDictionary;
  AcDbObjectId subId;
  ASSERT_EQ(nod->setAt(L"TelkDict", sub, subId), Acad::eOk);
  nod->close();
  auto* item = new CloneTestObject;
  item->value = 11;
  item->hardRef = ent;
  AcDbObjectId itemId;
  ASSERT_EQ(sub->setAt(L"TelkData", item, itemId), Acad::eOk);
  item->close();
  sub->close();

  AcDbDatabase* raw = nullptr;
  ASSERT_EQ(db.wblock(raw), Acad::eOk);
  std::unique_ptr<AcDbDatabase> out(raw);
  EXPECT_EQ(log.events,
            (std::vector<std::wstring>{L"beginWblock", L"beginDeepClone", L"xlation", L"endDeepClone", L"endWblock"}));
  EXPECT_EQ(log.lastTo, out.get());
  EXPECT_EQ(log.lastFrom, &db);

  ASSERT_FALSE(out->modelSpaceId().isNull());
  EXPECT_NE(out->modelSpaceId(), db.modelSpaceId());
  std::vector<AcDbObjectId> model = entities(out->modelSpaceId());
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(entities(out->paperSpaceId()).size(), 1u);
  Seen s = look(model[0]);
  EXPECT_EQ(s.value, 4.0);
  EXPECT_EQ(recordName(s.style), L"Dashed");
  EXPECT_EQ(s.style.database(), out.get());
  EXPECT_EQ(recordName(out->continuousLinetype()), L"Continuous");
  EXPECT_EQ(recordName(out->clayer()), L"0");
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(out->getLayerTable(layers), Acad::eOk);
  EXPECT_TRUE(layers->has(L"Unused"));
  layers->close();

  AcDbDictionary* onod = nullptr;
  ASSERT_EQ(out->getNamedObjectsDictionary(onod), Acad::eOk);
  AcDbObjectId osub;
  // The upper-case key finds the entry filed under mixed case, which shows that named-object
  // dictionary lookup ignores case.
  EXPECT_EQ(onod->getAt(L"TELKDICT", osub), Acad::eOk);
  onod->close();
  AcDbDictionary* od = nullptr;
  ASSERT_EQ(acdbOpenObject(od, osub, AcDb::kForRead), Acad::eOk);
  AcDbObjectId oitem;
  EXPECT_EQ(od->getAt(L"TelkData", oitem), Acad::eOk);
  od->close();
  CloneTestObject* oi = nullptr;
  ASSERT_EQ(acdbOpenObject(oi, oitem, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(oi->value, 11);
  EXPECT_EQ(oi->hardRef, model[0]);
  oi->close();
}

// Both the block form and the selection form put their entities in the new drawing's model space,
// two from the block and one from the selection. Passing an entity id where a block is expected
// gives eInvalidInput and leaves raw null.
TEST_F(Clone, WblockOfABlockAndOfASelectionFillModelSpace) {
  AcDbDatabase db;
  auto* btr = new AcDbBlockTableRecord;
  AcDbObjectId block = addRecord<AcDbBlockTable>(db, db.blockTableId(), L"Pit", btr);
  addEntity(db, 1.0, AcDbObjectId::kNull, AcDbObjectId::kNull, block);
  addEntity(db, 2.0, AcDbObjectId::kNull, AcDbObjectId::kNull, block);
  AcDbObjectId loose = addEntity(db, 3.0);

  AcDbDatabase* raw = nullptr;
  ASSERT_EQ(db.wblock(raw, block), Acad::eOk);
  std::unique_ptr<AcDbDatabase> ofBlock(raw);
  EXPECT_EQ(log.events.front(), L"beginWblock(block)");
  EXPECT_EQ(log.lastBlock, block);
  EXPECT_EQ(log.events.back(), L"endWblock");
  EXPECT_EQ(entities(ofBlock->modelSpaceId()).size(), 2u);

  log.events.clear();
  AcDbObjectIdArray ids;
  ids.append(loose);
  ASSERT_EQ(db.wblock(raw, ids, AcGePoint3d(1, 2, 3)), Acad::eOk);
  std::unique_ptr<AcDbDatabase> ofSet(raw);
  EXPECT_EQ(log.events.front(), L"beginWblock(point)");
  std::vector<AcDbObjectId> model = entities(ofSet->modelSpaceId());
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(look(model[0]).value, 3.0);

  EXPECT_EQ(db.wblock(raw, loose), Acad::eInvalidInput);  // not a block
  EXPECT_EQ(raw, nullptr);
}

// Every wblock form gives its new drawing the source's header values.
struct HeaderCase {
  const char* name;
  enum Form { kWhole, kBlock, kSelection } form;
};

class WblockHeader : public Clone, public ::testing::WithParamInterface<HeaderCase> {};

// The header values are set on the source before the wblock, so each form must carry them into the
// new drawing.
TEST_P(WblockHeader, TheNewDrawingTakesTheSourcesHeaderValues) {
  AcDbDatabase db;
  auto* btr = new AcDbBlockTableRecord;
  const AcDbObjectId block = addRecord<AcDbBlockTable>(db, db.blockTableId(), L"Pit", btr);
  addEntity(db, 1.0, AcDbObjectId::kNull, AcDbObjectId::kNull, block);
  AcDbObjectIdArray ids;
  ids.append(addEntity(db, 2.0));
  db.setElevation(3.5);
  db.setPdsize(2.0);
  db.setLunits(4);
  db.setLuprec(2);

  AcDbDatabase* raw = nullptr;
  switch (GetParam().form) {
    case HeaderCase::kWhole: ASSERT_EQ(db.wblock(raw), Acad::eOk); break;
    case HeaderCase::kBlock: ASSERT_EQ(db.wblock(raw, block), Acad::eOk); break;
    case HeaderCase::kSelection: ASSERT_EQ(db.wblock(raw, ids, AcGePoint3d::kOrigin), Acad::eOk); break;
  }
  std::unique_ptr<AcDbDatabase> out(raw);
  EXPECT_EQ(out->elevation(), 3.5);
  EXPECT_EQ(out->pdsize(), 2.0);
  EXPECT_EQ(out->lunits(), 4);
  EXPECT_EQ(out->luprec(), 2);
}

INSTANTIATE_TEST_SUITE_P(Forms, WblockHeader,
                         ::testing::Values(HeaderCase{"wholeDrawing", HeaderCase::kWhole},
                                           HeaderCase{"block", HeaderCase::kBlock},
                                           HeaderCase{"selection", HeaderCase::kSelection}),
                         zqtest::caseNames);

// insert makes a block named Survey that holds the source's model-space entities. The entities'
// linetype is brought along by name. A second insert as "SURVEY" is refused with
// eDuplicateRecordName, because block names compare without case.
TEST_F(Clone, InsertMakesABlockOfTheSourceModelSpace) {
  AcDbDatabase source, db;
  addEntity(source, 1.0, addLinetype(source, L"Hidden"));
  addEntity(source, 2.0);
  AcDbObjectId block;
  ASSERT_EQ(db.insert(block, L"Survey", &source), Acad::eOk);
  EXPECT_EQ(recordName(block), L"Survey");
  std::vector<AcDbObjectId> inBlock = entities(block);
  ASSERT_EQ(inBlock.size(), 2u);
  EXPECT_EQ(recordName(look(inBlock[0]).style), L"Hidden");
  EXPECT_EQ(look(inBlock[0]).owner, block);
  AcDbObjectId again;
  EXPECT_EQ(db.insert(again, L"SURVEY", &source), Acad::eDuplicateRecordName);
}

// The copy is wrapped in an undo group. Undoing that one group erases only the clone and leaves
// the source, and redoing it brings the clone back.
TEST_F(Clone, UndoOfACopyRemovesTheCopies) {
  AcDbDatabase db;
  AcDbObjectId ent = addEntity(db, 1.0);
  AcDbUndoManager& undo = db.undoManager();
  undo.beginGroup(L"COPY");
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(ent);
  ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);
  undo.endGroup();
  AcDbObjectId clone = cloneOf(map, ent);
  ASSERT_FALSE(clone.isErased());
  EXPECT_EQ(undo.undo(1), 1);
  EXPECT_TRUE(clone.isErased());
  EXPECT_FALSE(ent.isErased());
  EXPECT_EQ(undo.redo(1), 1);
  EXPECT_FALSE(clone.isErased());
}

}  // namespace
