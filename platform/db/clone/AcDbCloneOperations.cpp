#include "db/clone/AcDbCloneOperations.h"

#include <string>
#include <vector>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbEntity.h"
#include "db/AcDbHostHooks.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbObject.h"
#include "db/AcDbSymbolTable.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbUndoManager.h"
#include "db/clone/AcDbCloneFilers.h"
#include "db/clone/AcDbProxyClone.h"
#include "ge/AcGePoint3d.h"
#include "rx/AcRxClass.h"

namespace {

// A write open of an owner: our own, or the caller's when it holds the object open for write already.
class OwnerOpen {
 public:
  Acad::ErrorStatus open(AcDbObjectId id) {
    Acad::ErrorStatus es = acdbOpenAcDbObject(obj_, id, AcDb::kForWrite);
    if (es == Acad::eOk) {
      mine_ = true;
      return es;
    }
    if (es == Acad::eWasOpenForWrite && id.stub() && id.stub()->object) {
      obj_ = id.stub()->object;
      return Acad::eOk;
    }
    obj_ = nullptr;
    return es;
  }
  ~OwnerOpen() {
    if (mine_ && obj_) obj_->close();
  }
  AcDbObject* get() const { return obj_; }

 private:
  AcDbObject* obj_ = nullptr;
  bool mine_ = false;
};

AcDbDatabase* destOf(const AcDbIdMapping& map) {
  AcDbDatabase* db = nullptr;
  map.destDb(db);
  return db;
}

bool isMapped(const AcDbIdMapping& map, AcDbObjectId id) {
  AcDbIdPair p(id, AcDbObjectId::kNull, false);
  return map.compute(p);
}

AcDbObjectId mappedValue(const AcDbIdMapping& map, AcDbObjectId id) {
  AcDbIdPair p(id, AcDbObjectId::kNull, false);
  return map.compute(p) ? p.value() : AcDbObjectId::kNull;
}

void mapExisting(AcDbIdMapping& map, AcDbObjectId from, AcDbObjectId to) {
  if (from.isNull() || to.isNull() || isMapped(map, from)) return;
  map.assign(AcDbIdPair(from, to, false));
}

void mapRoots(AcDbIdMapping& map, AcDbDatabase* from, AcDbDatabase* to) {
  mapExisting(map, from->blockTableId(), to->blockTableId());
  mapExisting(map, from->layerTableId(), to->layerTableId());
  mapExisting(map, from->linetypeTableId(), to->linetypeTableId());
  mapExisting(map, from->textStyleTableId(), to->textStyleTableId());
  mapExisting(map, from->namedObjectsDictionaryId(), to->namedObjectsDictionaryId());
  mapExisting(map, from->modelSpaceId(), to->modelSpaceId());
  mapExisting(map, from->paperSpaceId(), to->paperSpaceId());
}

Acad::ErrorStatus cloneSet(const AcDbObjectIdArray& ids, AcDbObject* owner, AcDbIdMapping& map, bool wblock) {
  for (const AcDbObjectId& id : ids) {
    if (id.isNull()) continue;
    AcDbIdPair known(id, AcDbObjectId::kNull, false);
    if (map.compute(known) && known.isCloned()) continue;
    AcDbObject* src = nullptr;
    if (acdbOpenAcDbObject(src, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbObject* clone = nullptr;
    Acad::ErrorStatus es = wblock ? src->wblockClone(owner, clone, map, true) : src->deepClone(owner, clone, map, true);
    if (clone) clone->close();
    src->close();
    if (es != Acad::eOk) return es;
  }
  return Acad::eOk;
}

// A symbol-table record referenced from another drawing: the destination's record of its name, or a clone
// of it in the destination's table.
void resolveRecord(AcDbIdMapping& map, AcDbObjectId id) {
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) return;
  auto* rec = AcDbSymbolTableRecord::cast(obj);
  AcDbObjectId destTableId = rec ? mappedValue(map, rec->ownerId()) : AcDbObjectId::kNull;
  OwnerOpen table;
  if (!destTableId.isNull() && table.open(destTableId) == Acad::eOk) {
    if (auto* t = AcDbSymbolTable::cast(table.get())) {
      AcDbObjectId found;
      if (t->getAt(rec->name(), found) == Acad::eOk) {
        map.assign(AcDbIdPair(id, found, false));
      } else {
        AcDbObject* clone = nullptr;
        rec->wblockClone(t, clone, map, true);
        if (clone) clone->close();
      }
    }
  }
  obj->close();
}

// An object other than a record or an entity that a wblock reaches by a hard pointer: cloned through its own
// wblockClone (which may bring its owners along), then its owner, when that is a dictionary the object's
// clone did not bring, is brought along by key. The clone is filed in its owner's counterpart later.
void followReference(AcDbIdMapping& map, AcDbObject* obj) {
  if (acdbResolveKeptRecord(map, obj)) return;
  AcDbObject* clone = nullptr;
  obj->wblockClone(destOf(map), clone, map, false);
  if (clone) clone->close();
  AcDbIdPair pair(obj->objectId(), AcDbObjectId::kNull, false);
  if (!map.compute(pair) || !pair.isCloned() || obj->ownerId().isNull() || isMapped(map, obj->ownerId())) return;
  AcDbObject* owner = nullptr;
  if (acdbOpenAcDbObject(owner, obj->ownerId(), AcDb::kForRead) != Acad::eOk) return;
  if (AcDbDictionary::cast(owner)) {
    AcDbObject* ownerClone = nullptr;
    owner->wblockClone(destOf(map), ownerClone, map, false);
    if (ownerClone) ownerClone->close();
  }
  owner->close();
}

// A reference into the source drawing: a symbol-table record resolves by name; in a wblock any other
// object but an entity is followed.
void resolveReference(AcDbIdMapping& map, AcDbObjectId id) {
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) return;
  const bool record = AcDbSymbolTableRecord::cast(obj) != nullptr;
  const bool followed = !record && map.isWblock() && AcDbEntity::cast(obj) == nullptr;
  if (followed) followReference(map, obj);
  obj->close();
  if (record) resolveRecord(map, id);
}

void resolveReferences(AcDbIdMapping& map) {
  AcDbDatabase* dest = destOf(map);
  // Each round may note further references (a layer's linetype, a followed object's records); the rounds
  // end when none are new.
  for (int round = 0; round < 1000; ++round) {
    std::vector<AcDbObjectId> refs = map.takeReferences();
    if (refs.empty()) break;
    for (const AcDbObjectId& id : refs)
      if (!id.isNull() && !id.isErased() && id.database() != dest && !isMapped(map, id)) resolveReference(map, id);
  }
}

// The key of id in its owner when that owner is a dictionary holding it; empty otherwise.
std::wstring keyInDictionary(AcDbObjectId ownerId, AcDbObjectId id) {
  AcDbDictionary* dict = nullptr;
  if (ownerId.isNull() || acdbOpenObject(dict, ownerId, AcDb::kForRead) != Acad::eOk) return {};
  AcString key;
  const bool named = dict->nameAt(id, key) == Acad::eOk;
  dict->close();
  return named ? std::wstring(key.constPtr()) : std::wstring();
}

// Into another drawing, a clone whose source lies in a dictionary that maps to a dictionary of the
// destination that was not cloned (the named-object dictionary, or one brought along by key) is filed
// there under its source key; a cloned dictionary lists its entries through the translation pass instead.
// A key the destination holds already is left to the destination's own entry, and the clone stays where it
// was placed.
void fileInOwnerCounterparts(AcDbIdMapping& map) {
  // A copy: filing a clone may add pairs to the map while they are walked.
  const std::vector<AcDbIdPair> pairs = map.pairs();  // NOLINT(performance-unnecessary-copy-initialization)
  for (const AcDbIdPair& p : pairs) {
    if (!p.isCloned() || p.value().isNull()) continue;
    AcDbObject* src = nullptr;
    if (acdbOpenAcDbObject(src, p.key(), AcDb::kForRead, true) != Acad::eOk) continue;
    const AcDbObjectId ownerId = src->ownerId();
    src->close();
    AcDbIdPair owner(ownerId, AcDbObjectId::kNull, false);
    if (ownerId.isNull() || !map.compute(owner) || owner.isCloned() || owner.value().isNull()) continue;
    if (!ownerId.objectClass() || !ownerId.objectClass()->isDerivedFrom(AcDbDictionary::desc())) continue;
    const std::wstring key = keyInDictionary(ownerId, p.key());
    if (key.empty()) continue;
    OwnerOpen target;
    if (target.open(owner.value()) != Acad::eOk) continue;
    auto* dict = AcDbDictionary::cast(target.get());
    if (dict == nullptr || dict->has(p.value()) || dict->has(key.c_str())) continue;
    AcDbObject* clone = nullptr;
    if (acdbOpenAcDbObject(clone, p.value(), AcDb::kForWrite) != Acad::eOk) continue;
    AcDbObjectId filed;
    dict->setAt(key.c_str(), clone, filed);
    clone->close();
  }
}

void translate(AcDbIdMapping& map) {
  std::vector<AcDbIdPair> pairs = map.pairs();
  for (const AcDbIdPair& p : pairs) {
    if (!p.isCloned() || p.value().isNull()) continue;
    AcDbObject* clone = nullptr;
    if (acdbOpenAcDbObject(clone, p.value(), AcDb::kForWrite, true) != Acad::eOk) continue;
    AcDbIdXlateFiler filer(map, p.key());
    if (clone->dwgOut(&filer) == Acad::eOk) {
      filer.seek(0, AcDb::kSeekFromStart);
      clone->dwgIn(&filer);
      acdbProxyCloneTranslated(clone, p.key(), map);
    }
    clone->close();
  }
}

void begin(AcDbIdMapping& map, AcDbDatabase* to) {
  if (map.hasBegun()) return;
  map.setBegun(true);
  acdbCallCloneEventHook({.event = AcDbCloneEvent::kBeginDeepClone, .to = to, .map = &map});
}

Acad::ErrorStatus finish(AcDbIdMapping& map, Acad::ErrorStatus es) {
  if (es == Acad::eOk) {
    resolveReferences(map);
    if (map.isCrossDatabase()) fileInOwnerCounterparts(map);
    Acad::ErrorStatus xlate = Acad::eOk;
    acdbCallCloneEventHook({.event = AcDbCloneEvent::kBeginDeepCloneXlation, .map = &map, .status = &xlate});
    translate(map);
    acdbCallCloneEventHook({.event = AcDbCloneEvent::kEndDeepClone, .map = &map});
  } else {
    acdbCallCloneEventHook({.event = AcDbCloneEvent::kAbortDeepClone, .map = &map});
  }
  map.setBegun(false);
  return es;
}

// The common frame of deepCloneObjects and wblockCloneObjects.
Acad::ErrorStatus cloneObjects(AcDbDatabase* from, const AcDbObjectIdArray& ids, AcDbObjectId ownerId,
                               AcDbIdMapping& map, bool wblock, bool deferXlation) {
  if (ownerId.isNull()) return Acad::eNullObjectId;
  AcDbDatabase* to = ownerId.database();
  for (const AcDbObjectId& id : ids)
    if (!id.isNull() && id.database() != from) return Acad::eWrongDatabase;
  AcDbDatabase* orig = nullptr;
  if (map.origDb(orig) == Acad::eOk && orig != from && map.numPairs() > 0) return Acad::eWrongDatabase;
  if (map.setDestDb(to) != Acad::eOk) return Acad::eWrongDatabase;
  map.setOrigDb(from);
  begin(map, to);
  if (to != from) mapRoots(map, from, to);
  OwnerOpen owner;
  Acad::ErrorStatus es = owner.open(ownerId);
  if (es == Acad::eOk) es = cloneSet(ids, owner.get(), map, wblock);
  if (deferXlation && es == Acad::eOk) return es;
  return finish(map, es);
}

AcDbObjectIdArray entitiesOf(AcDbObjectId blockId) {
  AcDbObjectIdArray ids;
  AcDbBlockTableRecord* btr = nullptr;
  if (acdbOpenObject(btr, blockId, AcDb::kForRead) != Acad::eOk) return ids;
  for (const AcDbObjectId& id : btr->entityIds())
    if (!id.isErased()) ids.append(id);
  btr->close();
  return ids;
}

void endWblock(AcDbDatabase* out, Acad::ErrorStatus es) {
  acdbCallCloneEventHook(
      {.event = es == Acad::eOk ? AcDbCloneEvent::kEndWblock : AcDbCloneEvent::kAbortWblock, .to = out});
}

// The header values a wblock's new drawing takes from its source (so that, for one, markers sized by the
// point size keep their size).
void copyHeaderValues(const AcDbDatabase* from, AcDbDatabase* to) {
  to->setElevation(from->elevation());
  to->setPdsize(from->pdsize());
  to->setLunits(from->lunits());
  to->setLuprec(from->luprec());
}

// Entities into the model space of a new default drawing with the source's header values, between
// beginWblock (of a block when blockId is given, else of entities from a base point) and endWblock.
Acad::ErrorStatus wblockEntities(AcDbDatabase* from, AcDbDatabase*& out, const AcDbObjectIdArray& ids,
                                 const AcDbObjectId* blockId, const AcGePoint3d* base) {
  out = new AcDbDatabase(true, true);
  copyHeaderValues(from, out);
  out->undoManager().disableUndoRecording(true);
  acdbCallCloneEventHook(
      {.event = AcDbCloneEvent::kBeginWblock, .to = out, .from = from, .blockId = blockId, .basePoint = base});
  AcDbIdMapping map;
  map.setDeepCloneContext(AcDb::kDcWblock);
  Acad::ErrorStatus es = cloneObjects(from, ids, out->modelSpaceId(), map, true, false);
  endWblock(out, es);
  out->undoManager().disableUndoRecording(false);
  return es;
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner, AcDbIdMapping& idMap,
                                                 bool deferXlation) {
  if (!idMap.hasBegun()) idMap.setDeepCloneContext(owner.database() == this ? AcDb::kDcCopy : AcDb::kDcInsert);
  return cloneObjects(this, ids, owner, idMap, false, deferXlation);
}

Acad::ErrorStatus AcDbDatabase::wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                                   AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                                   bool deferXlation) {
  if (owner.database() == this) return Acad::eWrongDatabase;
  if (!idMap.hasBegun()) {
    idMap.setDeepCloneContext(AcDb::kDcWblkObjects);
    idMap.setDuplicateRecordCloning(drc);
  }
  return cloneObjects(this, ids, owner, idMap, true, deferXlation);
}

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& out, AcDbObjectId blockId) {
  out = nullptr;
  if (blockId.database() != this || !blockId.objectClass() ||
      !blockId.objectClass()->isDerivedFrom(AcDbBlockTableRecord::desc()))
    return Acad::eInvalidInput;
  return wblockEntities(this, out, entitiesOf(blockId), &blockId, nullptr);
}

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& out, const AcDbObjectIdArray& ids, const AcGePoint3d& base) {
  out = nullptr;
  return wblockEntities(this, out, ids, nullptr, &base);
}

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& out) {
  // Every owned object, from the roots down, into an empty drawing whose roots are the clones.
  out = new AcDbDatabase(false, true);
  out->undoManager().disableUndoRecording(true);
  acdbCallCloneEventHook({.event = AcDbCloneEvent::kBeginWblock, .to = out, .from = this});
  AcDbIdMapping map;
  map.setDeepCloneContext(AcDb::kDcWblock);
  map.setOrigDb(this);
  map.setDestDb(out);
  begin(map, out);
  Acad::ErrorStatus es = Acad::eOk;
  const AcDbObjectId roots[] = {linetypeTable_, layerTable_, textStyleTable_, blockTable_, nod_};
  for (const AcDbObjectId& root : roots) {
    AcDbObject* src = nullptr;
    if (acdbOpenAcDbObject(src, root, AcDb::kForRead) != Acad::eOk) continue;
    AcDbObject* clone = nullptr;
    es = src->wblockClone(out, clone, map, true);
    if (clone) clone->close();
    src->close();
    if (es != Acad::eOk) break;
  }
  if (es == Acad::eOk) {
    Access::setRoots(out, mappedValue(map, nod_), mappedValue(map, blockTable_), mappedValue(map, layerTable_),
                     mappedValue(map, linetypeTable_), mappedValue(map, textStyleTable_));
    Access::setHeaderIds(out, mappedValue(map, clayer_), mappedValue(map, celtype_), mappedValue(map, textstyle_));
  }
  es = finish(map, es);
  if (es == Acad::eOk) {
    Access::findStandardRecords(out);
    copyHeaderValues(this, out);
  }
  endWblock(out, es);
  out->undoManager().disableUndoRecording(false);
  return es;
}

Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const ACHAR* name, AcDbDatabase* source) {
  blockId = AcDbObjectId::kNull;
  if (source == nullptr || source == this) return Acad::eInvalidInput;
  if (name == nullptr || *name == L'\0') return Acad::eInvalidInput;
  AcDbBlockTable* table = nullptr;
  if (Acad::ErrorStatus es = getBlockTable(table, AcDb::kForWrite); es != Acad::eOk) return es;
  if (table->has(name)) {
    table->close();
    return Acad::eDuplicateRecordName;
  }
  auto* btr = new AcDbBlockTableRecord;
  Acad::ErrorStatus es = btr->setName(name);
  if (es == Acad::eOk) es = table->add(blockId, btr);
  table->close();
  if (es != Acad::eOk) {
    delete btr;
    return es;
  }
  btr->close();
  AcDbIdMapping map;
  return source->deepCloneObjects(entitiesOf(source->modelSpaceId()), blockId, map);
}
