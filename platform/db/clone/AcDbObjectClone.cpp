// The default deepClone and wblockClone of every database object.
//
// Stand-in rules:
// - An object the map holds as cloned already is not cloned again: eOk with a null clone.
// - The clone is made by the object's class, written to a deep-clone filer (type 6) or wblock-clone filer
//   (type 9), rewound and read back by the clone.
// - Placement: a primary entity with a block-record owner is appended to it; a primary symbol-table record
//   with a table owner is added to the table; any other object with an owner object is added to the owner's
//   drawing with that owner; with a drawing as owner (wblockClone) it is added to that drawing and keeps the
//   owner it read, for the translation pass.
// - Objects that the stream names as owned (hard or soft ownership ids) are cloned next, with the clone as
//   owner, not primary; a root or another table's record named so is not (acdbCloneCanOwn), and the
//   translation pass drops that id. Into another drawing, hard pointers are noted in the map; the clone
//   operation resolves the symbol-table records among them (and a wblock follows the other objects).
// - The clone is handed back open for write; the caller closes it.
#include <vector>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbEntity.h"
#include "db/AcDbObject.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSymbolTable.h"
#include "db/clone/AcDbCloneFilers.h"
#include "db/clone/AcDbIdMapping.h"
#include "db/clone/AcDbProxyClone.h"
#include "rx/AcRxClass.h"

namespace {
// A proxy kept from DXF as a TABLE record.
bool isKeptTable(const AcDbObject* obj) {
  const AcDbProxyData* p = acdbProxyData(obj);
  return p != nullptr && p->hasDxf && p->info->dxfName == L"TABLE";
}
}  // namespace

bool acdbCloneCanOwn(AcDbObjectId owner, AcDbObjectId id) {
  AcDbDatabase* db = id.database();
  if (db == nullptr || id == db->namedObjectsDictionaryId()) return false;
  const AcRxClass* cls = id.objectClass();
  if (cls != nullptr && cls->isDerivedFrom(AcDbSymbolTable::desc())) return false;
  const AcDbObject* obj = id.stub()->object;
  if (obj == nullptr) return true;  // not in memory: left to the open that follows
  if (isKeptTable(obj)) return false;
  const AcDbObjectId itsOwner = obj->ownerId();
  const bool record =
      (cls != nullptr && cls->isDerivedFrom(AcDbSymbolTableRecord::desc())) ||
      (!itsOwner.isNull() && itsOwner.stub()->object != nullptr && isKeptTable(itsOwner.stub()->object));
  return !record || itsOwner == owner;
}

AcDbObjectId AcDbIdXlateFiler::translateReadId(const AcDbObjectId& id, AcDbDwgItem::Tag kind) {
  if (id.isNull()) return id;
  const bool ownership = kind == AcDbDwgItem::kHardOwnershipId || kind == AcDbDwgItem::kSoftOwnershipId;
  if (ownership && !source_.isNull() && !acdbCloneCanOwn(source_, id)) return AcDbObjectId::kNull;
  AcDbIdPair pair(id, AcDbObjectId::kNull, false);
  if (map_.compute(pair)) return pair.value();
  AcDbDatabase* dest = nullptr;
  map_.destDb(dest);
  return id.database() == dest ? id : AcDbObjectId::kNull;
}

namespace {

Acad::ErrorStatus placeClone(AcDbObject* clone, AcDbObject* ownerObj, AcDbDatabase* ownerDb, bool isPrimary,
                             bool& ownerXlated) {
  ownerXlated = true;
  if (ownerObj != nullptr) {
    if (isPrimary) {
      auto* btr = AcDbBlockTableRecord::cast(ownerObj);
      auto* ent = AcDbEntity::cast(clone);
      if (btr && ent) return btr->appendAcDbEntity(ent);
      auto* table = AcDbSymbolTable::cast(ownerObj);
      auto* rec = AcDbSymbolTableRecord::cast(clone);
      if (table && rec) return table->add(rec);
    }
    if (Acad::ErrorStatus es = ownerObj->database()->addAcDbObject(clone); es != Acad::eOk) return es;
    clone->setOwnerId(ownerObj->objectId());
    return Acad::eOk;
  }
  ownerXlated = false;
  return ownerDb->addAcDbObject(clone);
}

Acad::ErrorStatus cloneObject(const AcDbObject* src, AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& map,
                              bool isPrimary, bool wblock) {
  clone = nullptr;
  if (src->objectId().isNull()) return Acad::eNotInDatabase;
  AcDbIdPair known(src->objectId(), AcDbObjectId::kNull, false);
  if (map.compute(known) && known.isCloned()) return Acad::eOk;

  AcDbObject* ownerObj = AcDbObject::cast(owner);
  AcDbDatabase* ownerDb = ownerObj ? ownerObj->database() : AcDbDatabase::cast(owner);
  if (ownerDb == nullptr) return Acad::eNoDatabase;
  AcDbDatabase* dest = nullptr;
  if (map.destDb(dest) != Acad::eOk) map.setDestDb(ownerDb);
  AcDbDatabase* orig = nullptr;
  if (map.origDb(orig) != Acad::eOk) map.setOrigDb(src->database());

  const AcRxClass* cls = src->isA();
  AcRxObject* made = cls ? cls->create() : nullptr;
  AcDbObject* c = AcDbObject::cast(made);
  if (c == nullptr) {
    delete made;
    return Acad::eNotApplicable;
  }
  AcDbTapeDwgFiler filer(wblock ? AcDb::kWblockCloneFiler : AcDb::kDeepCloneFiler);
  Acad::ErrorStatus es = src->dwgOut(&filer);
  if (es == Acad::eOk) {
    filer.seek(0, AcDb::kSeekFromStart);
    es = c->dwgIn(&filer);
  }
  bool ownerXlated = true;
  if (es == Acad::eOk) es = placeClone(c, ownerObj, ownerDb, isPrimary, ownerXlated);
  if (es != Acad::eOk) {
    if (c->objectId().isNull()) delete c;
    else {
      c->erase();  // placed but unusable: leave nothing live behind
      c->close();
    }
    return es;
  }
  map.assign(AcDbIdPair(src->objectId(), c->objectId(), true, isPrimary, ownerXlated));

  std::vector<AcDbObjectId> owned;
  for (const AcDbDwgItem& item : filer.items()) {
    if (item.id.isNull() || item.id == src->objectId() || item.id.isErased()) continue;
    if (item.tag == AcDbDwgItem::kHardOwnershipId || item.tag == AcDbDwgItem::kSoftOwnershipId)
      owned.push_back(item.id);
    else if (item.tag == AcDbDwgItem::kHardPointerId && map.isCrossDatabase()) map.noteReference(item.id);
  }
  acdbCloneProxyParts(src, c, map, owned);
  for (const AcDbObjectId& id : owned) {
    if (!acdbCloneCanOwn(src->objectId(), id)) continue;
    AcDbObject* sub = nullptr;
    if (acdbOpenAcDbObject(sub, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbObject* subClone = nullptr;
    if (wblock) sub->wblockClone(c, subClone, map, false);
    else sub->deepClone(c, subClone, map, false);
    if (subClone) subClone->close();
    sub->close();
  }
  clone = c;
  return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus AcDbObject::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        Adesk::Boolean isPrimary) const {
  clone = nullptr;
  if (owner == nullptr) return Acad::eNullObjectPointer;
  return cloneObject(this, owner, clone, idMap, isPrimary, false);
}

Acad::ErrorStatus AcDbObject::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                          Adesk::Boolean isPrimary) const {
  clone = nullptr;
  if (owner == nullptr) return Acad::eNullObjectPointer;
  return cloneObject(this, owner, clone, idMap, isPrimary, true);
}
