// AcDbDictionary's wblockClone: a dictionary brought along into another drawing as the owner of a cloned
// object finds its counterpart by key.
//
// Stand-in rules:
// - A dictionary is "brought along" when it is wblock-cloned into another drawing, not as a primary object
//   and not as an entry of its owner's clone (that clone lists its entries through the translation pass).
// - Its counterpart is the entry of its key in the counterpart of its owner (a mapped owner, or an owner
//   dictionary brought along the same way first, up to the named-object dictionary, which maps to the
//   destination's): the destination's own dictionary of that key when there is one (duplicate-record rule
//   "ignore"), else a new empty dictionary with the same flags filed under the key. Either way the pair is
//   not marked cloned: the counterpart holds nothing to translate, and the entries that come along are filed
//   in it by the clone operation.
// - Without such a counterpart (an owner that is no dictionary and is not mapped, a key that names another
//   kind of object) the dictionary is cloned as any object is, entries and all.
#include <string>

#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/clone/AcDbIdMapping.h"

namespace {

bool broughtIntoCounterpart(const AcDbDictionary& dict, AcDbIdMapping& map);

// The counterpart of an owner in the destination: its mapped value, or, for an owner dictionary not yet
// mapped, the counterpart it is brought to.
AcDbObjectId ownerCounterpart(AcDbObjectId ownerId, AcDbIdMapping& map) {
  AcDbIdPair pair(ownerId, AcDbObjectId::kNull, false);
  if (map.compute(pair)) return pair.isCloned() ? AcDbObjectId::kNull : pair.value();
  AcDbObject* owner = nullptr;
  if (acdbOpenAcDbObject(owner, ownerId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId found;
  if (auto* dict = AcDbDictionary::cast(owner); dict && broughtIntoCounterpart(*dict, map)) {
    AcDbIdPair brought(ownerId, AcDbObjectId::kNull, false);
    if (map.compute(brought)) found = brought.value();
  }
  owner->close();
  return found;
}

std::wstring keyInOwner(const AcDbObject& object) {
  AcDbDictionary* owner = nullptr;
  if (acdbOpenObject(owner, object.ownerId(), AcDb::kForRead) != Acad::eOk) return {};
  AcString key;
  const bool named = owner->nameAt(object.objectId(), key) == Acad::eOk;
  owner->close();
  return named ? std::wstring(key.constPtr()) : std::wstring();
}

bool broughtIntoCounterpart(const AcDbDictionary& dict, AcDbIdMapping& map) {
  if (dict.ownerId().isNull()) return false;
  const std::wstring key = keyInOwner(dict);
  if (key.empty()) return false;
  const AcDbObjectId targetId = ownerCounterpart(dict.ownerId(), map);
  AcDbDictionary* target = nullptr;
  if (targetId.isNull() || acdbOpenObject(target, targetId, AcDb::kForRead) != Acad::eOk) return false;
  bool placed = false;
  AcDbObject* entry = nullptr;
  if (target->getAt(key.c_str(), entry, AcDb::kForRead) == Acad::eOk) {
    if (AcDbDictionary::cast(entry)) {
      map.assign(AcDbIdPair(dict.objectId(), entry->objectId(), false));
      placed = true;
    }
    entry->close();
  } else if (target->upgradeOpen() == Acad::eOk) {
    auto* made = new AcDbDictionary;
    made->setTreatElementsAsHard(dict.isTreatElementsAsHard());
    made->setMergeStyle(dict.mergeStyle());
    AcDbObjectId madeId;
    if (target->setAt(key.c_str(), made, madeId) == Acad::eOk) {
      map.assign(AcDbIdPair(dict.objectId(), madeId, false));
      made->close();
      placed = true;
    } else {
      delete made;
    }
  }
  target->close();
  return placed;
}

}  // namespace

Acad::ErrorStatus AcDbDictionary::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                              Adesk::Boolean isPrimary) const {
  clone = nullptr;
  AcDbDatabase* dest = nullptr;
  const bool intoAnother = idMap.destDb(dest) == Acad::eOk && dest != nullptr && dest != database();
  if (intoAnother && !isPrimary) {
    AcDbIdPair self(objectId(), AcDbObjectId::kNull, false);
    if (idMap.compute(self)) {
      if (!self.isCloned()) return Acad::eOk;  // brought along already
    } else {
      AcDbIdPair ownerPair(ownerId(), AcDbObjectId::kNull, false);
      const bool ownerCloned = idMap.compute(ownerPair) && ownerPair.isCloned();
      if (!ownerCloned && broughtIntoCounterpart(*this, idMap)) return Acad::eOk;
    }
  }
  return AcDbObject::wblockClone(owner, clone, idMap, isPrimary);
}
