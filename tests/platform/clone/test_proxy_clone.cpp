// Clones of proxies: a COPY of records kept as read within their drawing (the copies keep their record names,
// the records a POLYLINE kept joined to its own take handles of their own, a handle in extended data follows
// the copy); a raw proxy's clone owned where it is placed; ownership ids naming what no clone may own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbProxy.h"
#include "db/clone/AcDbCloneOperations.h"
#include "db/files/DxfText.h"

namespace {

// An R12 drawing with a 2-D polyline (its VERTEX and SEQEND records joined to it) and an MTEXT whose
// extended data names the polyline.
const char* const kDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nPOLYLINE\n5\n20\n8\n0\n66\n1\n70\n0\n10\n0\n20\n0\n30\n0\n"
    "0\nVERTEX\n5\n21\n8\n0\n10\n1\n20\n1\n30\n0\n"
    "0\nVERTEX\n5\n22\n8\n0\n10\n2\n20\n0\n30\n0\n"
    "0\nSEQEND\n5\n23\n8\n0\n"
    "0\nMTEXT\n5\n24\n8\n0\n10\n0\n20\n0\n30\n0\n1\nNote\n1001\nACAD\n1005\n20\n"
    "0\nENDSEC\n0\nEOF\n";

// One DXF record: the value of its 0 group as the name, the first handle group seen, and every
// later group in order (the 0 group itself is not among them).
struct Record {
  std::string name, handle;
  std::vector<std::pair<int, std::string>> groups;
};

// Reads the text as code and value line pairs. A 0 code starts a new record, other codes join the
// latest record, and codes before the first 0 are dropped. Reading stops at the first missing
// line, so a trailing odd line is ignored.
std::vector<Record> recordsOf(const std::string& dxf) {
  std::istringstream in(dxf);
  std::vector<Record> out;
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::stoi(code);
    if (c == 0) out.push_back({value, "", {}});
    else if (!out.empty()) {
      // Either 5 or 105 can give the record's handle, and only the first one seen is kept.
      if ((c == 5 || c == 105) && out.back().handle.empty()) out.back().handle = value;
      out.back().groups.emplace_back(c, value);
    }
  }
  return out;
}

TEST(ProxyClone, ACopyKeepsItsRecordNameAndTakesHandlesOfItsOwn) {
  AcDbDatabase db;
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, kDrawing, why), Acad::eOk) << why;
  AcDbObjectIdArray ids;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  for (const AcDbObjectId& id : ms->entityIds()) ids.append(id);
  ms->close();
  // Model space lists only the POLYLINE and the MTEXT; its VERTEX and SEQEND records are not
  // listed there.
  ASSERT_EQ(ids.length(), 2);
  AcDbIdMapping map;
  // Cloning into the model space the entities came from appends the copies beside them, and map
  // pairs each original with its copy.
  ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);

  std::string dxf;
  ASSERT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  std::map<std::string, int> names;
  std::set<std::string> handles;
  std::vector<std::string> polylines, xdataHandles;
  for (const Record& r : recordsOf(dxf)) {
    ++names[r.name];
    if (!r.handle.empty()) {
      // insert().second is false for a handle already seen, so any handle shared by two records,
      // original or copy, fails here.
      EXPECT_TRUE(handles.insert(r.handle).second) << "handle " << r.handle << " twice";
    }
    if (r.name == "POLYLINE") polylines.push_back(r.handle);
    for (const auto& [c, v] : r.groups)
      if (c == 1005) xdataHandles.push_back(v);
  }
  EXPECT_EQ(names["POLYLINE"], 2);
  // Each polyline has two vertices, so the copy adds two VERTEX records and one SEQEND.
  EXPECT_EQ(names["VERTEX"], 4);
  EXPECT_EQ(names["SEQEND"], 2);
  EXPECT_EQ(names["MTEXT"], 2);
  // No record may be written with an empty name.
  EXPECT_EQ(names[""], 0);
  ASSERT_EQ(polylines.size(), 2u);
  // In write order, each MTEXT's 1005 group equals the handle of the polyline in the same
  // position, so the copied MTEXT names the copied polyline and not the original.
  EXPECT_EQ(xdataHandles, (std::vector<std::string>{polylines[0], polylines[1]}));
}

}  // namespace

namespace {

// A proxy read from items: its common part (an owner, no reactors, no extension dictionary) then rest.
// An entity whose rest is empty fails its entity part and is kept raw.
template <class Proxy>
Proxy* readProxy(AcDbObjectId owner, const std::vector<AcDbObjectId>& hardOwned = {}) {
  AcDbTapeDwgFiler tape(AcDb::kFileFiler);
  tape.writeSoftPointerId(owner);
  tape.writeInt32(0);
  tape.writeHardOwnershipId(AcDbObjectId::kNull);
  for (const AcDbObjectId& id : hardOwned) tape.writeHardOwnershipId(id);
  // The tape is rewound so dwgIn reads what was just written from its start.
  tape.seek(0, AcDb::kSeekFromStart);
  auto* p = new Proxy;
  EXPECT_EQ(p->dwgIn(&tape), Acad::eOk);
  return p;
}

// Appends ent to the block opened for write, then closes the block and ent and returns the new
// entity's id. The EXPECT checks only record a failure, so the test goes on.
AcDbObjectId appendTo(AcDbObjectId blockId, AcDbEntity* ent) {
  AcDbBlockTableRecord* btr = nullptr;
  EXPECT_EQ(acdbOpenObject(btr, blockId, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId id;
  EXPECT_EQ(btr->appendAcDbEntity(id, ent), Acad::eOk);
  btr->close();
  ent->close();
  return id;
}

// True only if the block opens for read and its entity list holds id; a block that cannot be
// opened counts as not listing it.
bool blockLists(AcDbObjectId blockId, AcDbObjectId id) {
  AcDbBlockTableRecord* btr = nullptr;
  if (acdbOpenObject(btr, blockId, AcDb::kForRead) != Acad::eOk) return false;
  const auto& ids = btr->entityIds();
  const bool listed = std::find(ids.begin(), ids.end(), id) != ids.end();
  btr->close();
  return listed;
}

// Looks up id's clone in map; an id with no pair in the map gives kNull.
AcDbObjectId cloneOf(const AcDbIdMapping& map, AcDbObjectId id) {
  AcDbIdPair pair(id, AcDbObjectId::kNull, false);
  return map.compute(pair) ? pair.value() : AcDbObjectId::kNull;
}

// What the raw proxy's owner item names: the named objects dictionary, a dictionary added to the
// drawing but never cloned, or nothing.
enum class RawOwner { kNamedObjects, kLooseObject, kNone };
struct RawOwnerCase {
  const char* name;
  RawOwner owner;
};
class RawProxyOwner : public ::testing::TestWithParam<RawOwnerCase> {};

// Whatever owner its raw items began to name, a raw proxy entity's clone is owned by the block it is
// appended to, within its drawing and in another.
TEST_P(RawProxyOwner, TheCloneIsOwnedByTheBlockItIsAppendedTo) {
  AcDbDatabase db;
  AcDbObjectId rawOwner;
  // For kNone, rawOwner keeps its default-constructed value.
  if (GetParam().owner == RawOwner::kNamedObjects) rawOwner = db.namedObjectsDictionaryId();
  if (GetParam().owner == RawOwner::kLooseObject) {
    auto* loose = new AcDbDictionary;
    // addAcDbObject fills rawOwner with the new dictionary's id; that dictionary is not among the
    // ids cloned below.
    ASSERT_EQ(db.addAcDbObject(rawOwner, loose), Acad::eOk);
    loose->close();
  }
  auto* proxy = readProxy<AcDbProxyEntity>(rawOwner);
  // The proxy was read with nothing after its common part, so it must have been kept raw.
  ASSERT_TRUE(proxy->proxyData().raw);
  AcDbObjectIdArray ids;
  // Appending makes model space the proxy's owner, whatever owner its raw items name.
  ids.append(appendTo(db.modelSpaceId(), proxy));

  AcDbIdMapping copyMap;
  ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), copyMap), Acad::eOk);
  AcDbDatabase dest;
  AcDbIdMapping wblockMap;
  // The same source entity is cloned a second time into another drawing, with kDrcIgnore for
  // records already in dest.
  ASSERT_EQ(db.wblockCloneObjects(ids, dest.modelSpaceId(), wblockMap, AcDb::kDrcIgnore), Acad::eOk);

  // Both clones get the same checks: each stays raw, is owned by the model space it was cloned
  // into, and is listed in that block.
  for (const auto& [map, ms] : {std::pair{&copyMap, db.modelSpaceId()}, std::pair{&wblockMap, dest.modelSpaceId()}}) {
    const AcDbObjectId clone = cloneOf(*map, ids[0]);
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, clone, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(acdbProxyData(obj)->raw);
    EXPECT_EQ(obj->ownerId(), ms);
    obj->close();
    EXPECT_TRUE(blockLists(ms, clone));
  }
}

// The last argument names each instance after its case, for example
// Cases/RawProxyOwner.TheCloneIsOwnedByTheBlockItIsAppendedTo/none.
INSTANTIATE_TEST_SUITE_P(Cases, RawProxyOwner,
                         ::testing::Values(RawOwnerCase{"namedObjectDictionary", RawOwner::kNamedObjects},
                                           RawOwnerCase{"objectNotCloned", RawOwner::kLooseObject},
                                           RawOwnerCase{"none", RawOwner::kNone}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the proxy's one kept ownership item names: one of two tables, the named objects dictionary,
// the layer record 0, the model space record, or a new dictionary that nothing owns.
enum class Owned { kBlockTable, kLayerTable, kNamedObjects, kLayerRecord, kModelSpace, kPlainObject };
struct OwnedCase {
  const char* name;
  Owned owned;
};
class ProxyOwnership : public ::testing::TestWithParam<OwnedCase> {};

// Returns the id the case names. For kPlainObject the switch breaks out and adds a fresh
// dictionary to db, so each call for that case makes a new object.
AcDbObjectId ownedTarget(AcDbDatabase& db, Owned owned) {
  switch (owned) {
    case Owned::kBlockTable: return db.blockTableId();
    case Owned::kLayerTable: return db.layerTableId();
    case Owned::kNamedObjects: return db.namedObjectsDictionaryId();
    case Owned::kLayerRecord: {
      AcDbLayerTable* layers = nullptr;
      AcDbObjectId zero;
      EXPECT_EQ(db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
      // A failed lookup of layer 0 is only flagged by EXPECT, and zero is returned as it stands.
      EXPECT_EQ(layers->getAt(L"0", zero), Acad::eOk);
      layers->close();
      return zero;
    }
    case Owned::kModelSpace: return db.modelSpaceId();
    case Owned::kPlainObject: break;
  }
  auto* dict = new AcDbDictionary;
  AcDbObjectId id;
  EXPECT_EQ(db.addAcDbObject(id, dict), Acad::eOk);
  dict->close();
  return id;
}

// Counts every stub whose object is not erased and whose class is exactly cls; objects of a
// subclass are not counted.
std::size_t objectsOfClass(AcDbDatabase& db, AcRxClass* cls) {
  std::size_t n = 0;
  for (AcDbStub* s : db.stubsInHandleOrder()) n += !AcDbObjectId(s).isErased() && AcDbObjectId(s).objectClass() == cls;
  return n;
}

// A proxy object whose kept items hold an ownership id: a root or another table's record is not cloned as
// its own (the clone's id is dropped), a plain object is, with the clone as its owner. The drawing cloned
// into writes DXF that reads back.
TEST_P(ProxyOwnership, TheCloneOwnsNoRootAndNoRecordOfATable) {
  const Owned owned = GetParam().owned;
  AcDbDatabase db;
  const AcDbObjectId target = ownedTarget(db, owned);
  // The class is taken before cloning so that the counts below compare objects of the target's own
  // class.
  AcRxClass* targetClass = target.objectClass();
  // A proxy object with no owner and one hard-ownership item naming target; unlike the entity
  // above it has items after its common part, so it is not raw.
  AcDbProxyObject* proxy = readProxy<AcDbProxyObject>(AcDbObjectId::kNull, {target});
  ASSERT_FALSE(proxy->proxyData().raw);
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(acdbOpenObject(nod, db.namedObjectsDictionaryId(), AcDb::kForWrite), Acad::eOk);
  AcDbObjectIdArray ids;
  AcDbObjectId id;
  // Setting it under KEPT makes the named objects dictionary the proxy's owner and gives back its
  // id.
  ASSERT_EQ(nod->setAt(L"KEPT", proxy, id), Acad::eOk);
  nod->close();
  proxy->close();
  ids.append(id);

  AcDbDatabase dest;
  const std::size_t before = objectsOfClass(db, targetClass), destBefore = objectsOfClass(dest, targetClass);
  AcDbIdMapping copyMap, wblockMap;
  ASSERT_EQ(db.deepCloneObjects(ids, db.namedObjectsDictionaryId(), copyMap), Acad::eOk);
  ASSERT_EQ(db.wblockCloneObjects(ids, dest.namedObjectsDictionaryId(), wblockMap, AcDb::kDrcIgnore), Acad::eOk);

  const bool plain = owned == Owned::kPlainObject;
  // Only the plain dictionary is cloned along with the proxy that owns it, adding one object in
  // each drawing; a root, a table or a record adds none.
  EXPECT_EQ(objectsOfClass(db, targetClass), before + (plain ? 1 : 0));
  EXPECT_EQ(objectsOfClass(dest, targetClass), destBefore + (plain ? 1 : 0));
  for (const AcDbIdMapping* map : {&copyMap, &wblockMap}) {
    AcDbObject* clone = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(clone, cloneOf(*map, id), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbDwgItem>& items = acdbProxyData(clone)->dwgItems;
    ASSERT_EQ(items.size(), 1u);
    // The clone keeps its one item; its id is the plain object's clone, or kNull for the other
    // cases because their clone ids were dropped.
    EXPECT_EQ(items[0].id, plain ? cloneOf(*map, target) : AcDbObjectId::kNull);
    if (plain) {
      AcDbObject* sub = nullptr;
      ASSERT_EQ(acdbOpenAcDbObject(sub, items[0].id, AcDb::kForRead), Acad::eOk);
      // The cloned sub-object is owned by the proxy's clone, not by the original proxy.
      EXPECT_EQ(sub->ownerId(), clone->objectId());
      sub->close();
    }
    clone->close();
  }
  std::string dxf, why;
  // Writing dest as DXF and reading it into a fresh database checks that the dropped and
  // translated ids still give a drawing that reads back.
  ASSERT_EQ(AcDbDxfText::write(&dest, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  AcDbDatabase again(false, true);
  EXPECT_EQ(AcDbDxfText::read(&again, dxf, why), Acad::eOk) << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProxyOwnership,
                         ::testing::Values(OwnedCase{"blockTable", Owned::kBlockTable},
                                           OwnedCase{"layerTable", Owned::kLayerTable},
                                           OwnedCase{"namedObjectDictionary", Owned::kNamedObjects},
                                           OwnedCase{"layerRecord", Owned::kLayerRecord},
                                           OwnedCase{"modelSpaceRecord", Owned::kModelSpace},
                                           OwnedCase{"plainObject", Owned::kPlainObject}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
