// The dictionaries above the cross-section objects: storing them, and cloning them with their owners.
#include "TELKXOwnerDict.h"

#include <string>

#include "StringConv.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/clone/AcDbIdMapping.h"

namespace {

// The sub-dictionary key of dict (open for read), created when missing with dict upgraded to write; null
// when it is neither found nor made, or the entry is no dictionary.
AcDbDictionary* openOrAddDictionary(AcDbDictionary* dict, const wchar_t* key) {
  AcDbObject* found = nullptr;
  // A found entry comes back open for read and the caller must close it; an entry that is not a
  // dictionary is closed here.
  if (dict->getAt(key, found, AcDb::kForRead) == Acad::eOk) {
    if (AcDbDictionary* sub = AcDbDictionary::cast(found)) return sub;
    found->close();
    return nullptr;
  }
  // dict stays open for write after this, and the caller's close covers it.
  if (dict->upgradeOpen() != Acad::eOk) return nullptr;
  auto* sub = new AcDbDictionary();
  AcDbObjectId id;
  // On success the new dictionary belongs to the database and is returned still open, for the
  // caller to close; only when setAt fails is it deleted here.
  if (dict->setAt(key, sub, id) != Acad::eOk) {
    delete sub;
    return nullptr;
  }
  return sub;
}

// Open for read, or null.
AcDbObject* openForRead(AcDbObjectId id) {
  AcDbObject* obj = nullptr;
  if (id.isNull() || acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) return nullptr;
  return obj;
}

}  // namespace

// Files object under name along NOD, TELKDict, dictName, making either dictionary when it is
// missing, and uses the working database when none is given. eNotOpenForWrite comes back when
// either dictionary can't be opened or made, and eNoDatabase when there is no named-object
// dictionary.
Acad::ErrorStatus addToTelkDictionary(AcDbObject* object, const wchar_t* dictName, const char* name, AcDbDatabase* db) {
  if (object == nullptr || name == nullptr) return Acad::eInvalidInput;
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  AcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return Acad::eNoDatabase;
  Acad::ErrorStatus es = Acad::eNotOpenForWrite;
  if (AcDbDictionary* telk = openOrAddDictionary(nod, L"TELKDict")) {
    if (AcDbDictionary* sub = openOrAddDictionary(telk, dictName)) {
      es = sub->upgradeOpen();
      if (es == Acad::eOk) {
        StringConv key(name);
        AcDbObjectId id;
        es = sub->setAt(key.wideText(), object, id);
      }
      // Each level is closed from the inside out, whatever setAt gave.
      sub->close();
    }
    telk->close();
  }
  nod->close();
  return es;
}

// A read-only lookup along the same path. It never creates anything, and any missing or
// non-dictionary level gives the null id.
AcDbObjectId telkDictionaryEntry(const wchar_t* dictName, const char* name, AcDbDatabase* db) {
  if (name == nullptr) return AcDbObjectId::kNull;
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  AcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId result;
  AcDbObject* telk = nullptr;
  if (nod->getAt(L"TELKDict", telk, AcDb::kForRead) == Acad::eOk) {
    AcDbObject* sub = nullptr;
    if (auto* t = AcDbDictionary::cast(telk); t && t->getAt(dictName, sub, AcDb::kForRead) == Acad::eOk) {
      if (auto* s = AcDbDictionary::cast(sub)) {
        StringConv key(name);
        AcDbObjectId id;
        if (s->getAt(key.wideText(), id) == Acad::eOk) result = id;
      }
      // sub is closed whether or not it was a dictionary.
      sub->close();
    }
    telk->close();
  }
  nod->close();
  return result;
}

// The key object is filed under in its owner dictionary, narrowed. It is empty for a null object,
// an unreadable or non-dictionary owner, or no entry.
std::string ownerKeyName(const AcDbObject* object) {
  if (object == nullptr) return {};
  std::string key;
  if (AcDbObject* owner = openForRead(object->ownerId())) {
    AcString name;
    if (auto* dict = AcDbDictionary::cast(owner); dict && dict->nameAt(object->objectId(), name) == Acad::eOk) {
      StringConv conv(name.constPtr());
      key = conv.narrow();
    }
    owner->close();
  }
  return key;
}

// Climbs from object's owner, wblock-cloning each dictionary on the way. It stops at the first
// owner that is null, already mapped, unreadable or not a dictionary.
void wblockCloneOwnerDictionaries(const AcDbObject* object, AcRxObject* owner, AcDbIdMapping& idMap) {
  if (object == nullptr) return;
  AcDbObjectId at = object->ownerId();
  while (!at.isNull()) {
    // Owners the operation maps already (the named-object dictionary maps to the destination's) are not
    // cloned again.
    AcDbIdPair known(at, AcDbObjectId::kNull, false);
    if (idMap.compute(known)) break;
    AcDbObject* ownerObj = openForRead(at);
    if (ownerObj == nullptr) break;
    auto* dict = AcDbDictionary::cast(ownerObj);
    if (dict == nullptr) {
      ownerObj->close();
      break;
    }
    AcDbObject* clone = nullptr;
    dict->wblockClone(owner, clone, idMap, false);
    if (clone) clone->close();
    // The next owner is read before dict is closed.
    at = dict->ownerId();
    dict->close();
  }
}

// When the owner maps to a dictionary that was not cloned, that already holds object's key and
// that does not hold clone, clone is filed there under L"*S".
void fileWblockCloneUnderOwnKey(const AcDbObject* object, AcDbObject* clone, AcDbIdMapping& idMap) {
  if (object == nullptr || clone == nullptr) return;
  // Only a dictionary that maps without being cloned (the destination's own, or one brought along by key) is
  // filed in by the clone operation, which leaves a taken key to the destination's entry.
  AcDbIdPair owner(object->ownerId(), AcDbObjectId::kNull, false);
  // compute fills owner.value() with the mapped id. An unmapped, cloned or null-mapped owner
  // leaves the filing to the clone operation.
  if (object->ownerId().isNull() || !idMap.compute(owner) || owner.isCloned() || owner.value().isNull()) return;
  const std::string key = ownerKeyName(object);
  if (key.empty()) return;
  AcDbObject* counterpart = openForRead(owner.value());
  if (counterpart == nullptr) return;
  StringConv wideKey(key.c_str());
  AcDbObjectId id;
  if (auto* target = AcDbDictionary::cast(counterpart); target && target->has(wideKey.wideText()) &&
                                                        !target->has(clone->objectId()) &&
                                                        target->upgradeOpen() == Acad::eOk)
    target->setAt(L"*S", clone, id);
  counterpart->close();
}

// Recursive: it first gets the owner's counterpart, and at the top an ownerless dictionary stands
// for the destination's named-object dictionary. A dictionary is matched by key in the
// counterpart, found or made there. Any other object is deep-cloned into the counterpart and filed
// under its key, or under L"*S" when the key is empty or taken. destination is left open for the
// caller. For X under key A in NOD, TELKDict, D: NOD maps to the destination's, TELKDict and D are
// found or made there, and X's clone goes in as A.
void cloneIntoOwnerDictionary(const AcDbObject* object, AcDbObject*& destination, AcDbIdMapping& idMap) {
  destination = nullptr;
  if (object == nullptr) return;
  if (object->ownerId().isNull()) {
    AcDbDatabase* dest = nullptr;
    // An ownerless object that is not a dictionary has no counterpart.
    if (AcDbDictionary::cast(object) && idMap.destDb(dest) == Acad::eOk && dest != nullptr) {
      AcDbDictionary* nod = nullptr;
      if (dest->getNamedObjectsDictionary(nod, AcDb::kForRead) == Acad::eOk) destination = nod;
    }
    return;
  }
  AcDbObject* owner = openForRead(object->ownerId());
  if (owner == nullptr) return;
  AcDbObject* counterpart = nullptr;
  // counterpart comes back open, or null, and is closed at the end.
  cloneIntoOwnerDictionary(owner, counterpart, idMap);
  const std::string key = ownerKeyName(object);
  StringConv wideKey(key.c_str());
  if (auto* target = AcDbDictionary::cast(counterpart)) {
    if (AcDbDictionary::cast(object)) {
      AcDbObject* entry = nullptr;
      // An empty key finds nothing and makes nothing, which leaves destination null.
      if (!key.empty() && target->getAt(wideKey.wideText(), entry, AcDb::kForRead) == Acad::eOk) {
        if (AcDbDictionary::cast(entry)) destination = entry;
        else entry->close();  // the key names something else: nothing is filed beneath it
      } else if (!key.empty() && target->upgradeOpen() == Acad::eOk) {
        auto* made = new AcDbDictionary();
        AcDbObjectId id;
        if (target->setAt(wideKey.wideText(), made, id) == Acad::eOk) destination = made;
        else delete made;
      }
    } else {
      AcDbObject* clone = nullptr;
      // deepClone is asked for a primary clone owned by target.
      object->deepClone(target, clone, idMap, true);
      if (clone != nullptr) {
        destination = clone;
        const bool taken = key.empty() || target->has(wideKey.wideText());
        AcDbObjectId id;
        if (target->upgradeOpen() == Acad::eOk) target->setAt(taken ? L"*S" : wideKey.wideText(), clone, id);
      }
    }
  }
  if (counterpart != nullptr) counterpart->close();
  owner->close();
}

void deepCloneWithOwnerDictionaries(const AcDbObjectId& id, AcDbIdMapping& idMap) {
  AcDbIdPair known(id, AcDbObjectId::kNull, false);
  if (id.isNull() || (idMap.compute(known) && known.isCloned())) return;
  AcDbObject* object = openForRead(id);
  if (object == nullptr) return;
  AcDbObject* clone = nullptr;
  cloneIntoOwnerDictionary(object, clone, idMap);
  // destination is closed unless it is the object itself, which is closed next.
  if (clone != nullptr && clone != object) clone->close();
  object->close();
}
