/*
 * Keeps a dictionary's entries in a std::map keyed by the case-folded key, each entry holding the
 * key as spelled and the object id. Lookups, counts and iterators skip entries whose object is
 * erased, so such an entry stays in the map until it is replaced, removed or left out of a file
 * save. setAt adds objects to the database, erases the object it replaces and sets ownership.
 * subErase carries erasing and unerasing to owned entries. Layout files the entries and flags for
 * DWG, while the DXF entry groups are written and read by hand.
 */
#include "db/AcDbDictionary.h"

#include <cwchar>
#include <cwctype>

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "win/CaseFold.h"

ZQ_DB_CLASS(AcDbDictionary, AcDbObject, L"DICTIONARY");

namespace {
// True only for exactly two characters, '*' then a letter: "*S" matches, while "*S1", "*" and "**"
// do not.
bool isAnonymousKey(const std::wstring& key) { return key.size() == 2 && key[0] == L'*' && std::iswalpha(key[1]); }
}  // namespace

AcDbDictionary::AcDbDictionary() = default;
AcDbDictionary::~AcDbDictionary() = default;

// The lookup behind getAt and has: a null key or an erased entry gives null, so callers treat both
// as absent.
const AcDbDictionary::Entry* AcDbDictionary::find(const ACHAR* key) const {
  if (key == nullptr) return nullptr;
  auto it = entries_.find(foldCase(key));
  if (it == entries_.end() || it->second.id.isErased()) return nullptr;
  return &it->second;
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* entryName, AcDbObject*& entryObj, AcDb::OpenMode mode) const {
  entryObj = nullptr;
  AcDbObjectId id;
  // A failed lookup returns before any open is tried, so entryObj stays null.
  if (Acad::ErrorStatus es = getAt(entryName, id); es != Acad::eOk) return es;
  return acdbOpenAcDbObject(entryObj, id, mode);
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* entryName, AcDbObjectId& entryId) const {
  assertReadEnabled();
  entryId = AcDbObjectId::kNull;
  // A null name answers eInvalidKey rather than eKeyNotFound; entryId was already reset to kNull
  // so it is null on every failure.
  if (entryName == nullptr) return Acad::eInvalidKey;
  const Entry* e = find(entryName);
  if (e == nullptr) return Acad::eKeyNotFound;
  entryId = e->id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId objId, ACHAR*& name) const {
  name = nullptr;
  AcString s;
  if (Acad::ErrorStatus es = nameAt(objId, s); es != Acad::eOk) return es;
  // Copies length+1 wide characters so the terminator comes along.
  name = new ACHAR[s.length() + 1];
  std::wmemcpy(name, s.kACharPtr(), s.length() + 1);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId objId, AcString& name) const {
  assertReadEnabled();
  // A linear scan; it answers the key as it was given, not the folded map key, and a null id never
  // matches.
  for (const auto& [folded, e] : entries_)
    if (e.id == objId && !objId.isNull()) {
      name = AcString(e.key);
      return Acad::eOk;
    }
  return Acad::eKeyNotFound;
}

bool AcDbDictionary::has(const ACHAR* entryName) const {
  assertReadEnabled();
  return find(entryName) != nullptr;
}

bool AcDbDictionary::has(AcDbObjectId objId) const {
  assertReadEnabled();
  // Null and erased ids answer false before any scan.
  if (objId.isNull() || objId.isErased()) return false;
  for (const auto& [folded, e] : entries_)
    if (e.id == objId) return true;
  return false;
}

Adesk::UInt32 AcDbDictionary::numEntries() const {
  assertReadEnabled();
  Adesk::UInt32 n = 0;
  for (const auto& [folded, e] : entries_)
    if (!e.id.isErased()) ++n;
  return n;
}

Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* srchKey, AcDbObject* newValue, AcDbObjectId& retObjId) {
  retObjId = AcDbObjectId::kNull;
  // All argument checks come before assertWriteEnabled, so a rejected call changes nothing; an
  // empty key is invalid.
  if (srchKey == nullptr || *srchKey == 0) return Acad::eInvalidKey;
  if (newValue == nullptr) return Acad::eNullObjectPointer;
  AcDbDatabase* db = database();
  if (db == nullptr) return Acad::eNoDatabase;
  if (newValue->database() != nullptr && newValue->database() != db) return Acad::eWrongDatabase;
  if (newValue->database() != nullptr && !newValue->isWriteEnabled()) return Acad::eWasNotOpenForWrite;
  assertWriteEnabled();
  std::wstring key = srchKey;
  if (isAnonymousKey(key)) {
    // Takes the first number whose key is free or holds an erased entry: with "*S1" and "*S2"
    // live, "*S" becomes "*S3".
    for (int n = 1;; ++n) {
      std::wstring candidate = key + std::to_wstring(n);
      auto it = entries_.find(foldCase(candidate));
      if (it == entries_.end() || it->second.id.isErased()) {
        key = candidate;
        break;
      }
    }
  }
  std::wstring folded = foldCase(key);
  auto it = entries_.find(folded);
  // The same object already under this key: nothing is added, erased or re-owned.
  if (it != entries_.end() && !it->second.id.isErased() && !newValue->objectId().isNull() &&
      it->second.id == newValue->objectId()) {
    retObjId = newValue->objectId();
    return Acad::eOk;
  }
  if (newValue->database() == nullptr) {
    // A non-resident object gets its handle here, before the entry is written, so objectId() below
    // is valid.
    if (Acad::ErrorStatus es = db->addAcDbObject(newValue); es != Acad::eOk) return es;
  }
  // The entry that was there is replaced and erased.
  if (it != entries_.end() && !it->second.id.isErased()) {
    AcDbObject* old = nullptr;
    // The replaced object is erased only if it opens for write; either way its entry is
    // overwritten below.
    if (acdbOpenAcDbObject(old, it->second.id, AcDb::kForWrite) == Acad::eOk) {
      old->erase();
      old->close();
    }
  }
  // Also reuses the slot of an erased entry under the same folded key.
  entries_[folded] = Entry{key, newValue->objectId()};
  newValue->setOwnerId(objectId());
  retObjId = newValue->objectId();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
  AcDbObjectId id;
  return remove(key, id);
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& returnId) {
  returnId = AcDbObjectId::kNull;
  if (key == nullptr) return Acad::eInvalidKey;
  assertWriteEnabled();
  auto it = entries_.find(foldCase(key));
  if (it == entries_.end() || it->second.id.isErased()) return Acad::eKeyNotFound;
  // Only the entry goes: the object is neither erased nor given a new owner.
  returnId = it->second.id;
  entries_.erase(it);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId objId) {
  assertWriteEnabled();
  // Removes the first entry in folded-key order holding objId, erased or not; a null id never
  // matches.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second.id == objId && !objId.isNull()) {
      entries_.erase(it);
      return Acad::eOk;
    }
  return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbDictionary::setName(const ACHAR* oldName, const ACHAR* newName) {
  if (oldName == nullptr || newName == nullptr || *newName == 0) return Acad::eInvalidKey;
  assertWriteEnabled();
  auto it = entries_.find(foldCase(oldName));
  if (it == entries_.end() || it->second.id.isErased()) return Acad::eKeyNotFound;
  std::wstring folded = foldCase(newName);
  // A change of case only, such as "abc" to "ABC", keeps the same folded key and skips the
  // duplicate check; an erased entry under the new name is overwritten.
  if (folded != it->first) {
    auto other = entries_.find(folded);
    if (other != entries_.end() && !other->second.id.isErased()) return Acad::eDuplicateKey;
  }
  // The entry is copied before erase because the iterator's node is freed by it.
  Entry e{newName, it->second.id};
  entries_.erase(it);
  entries_[folded] = e;
  return Acad::eOk;
}

void AcDbDictionary::setTreatElementsAsHard(bool doIt) {
  assertWriteEnabled();
  hard_ = doIt;
}

void AcDbDictionary::setMergeStyle(Adesk::Int16 style) {
  assertWriteEnabled();
  merge_ = style;
}

AcDbDictionaryIterator* AcDbDictionary::newIterator() const {
  assertReadEnabled();
  // A snapshot of the live entries in folded-key order; later changes to the dictionary are not
  // seen. The iterator is made with new.
  std::vector<Entry> live;
  for (const auto& [folded, e] : entries_)
    if (!e.id.isErased()) live.push_back(e);
  return new AcDbDictionaryIterator(std::move(live));
}

bool AcDbDictionaryIterator::next() {
  // pos_ stops at the end, so extra calls stay done.
  if (!done()) ++pos_;
  return !done();
}

Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& obj, AcDb::OpenMode mode) const {
  obj = nullptr;
  if (done()) return Acad::eInvalidIndex;
  return acdbOpenAcDbObject(obj, entries_[pos_].id, mode);
}

// Erasing a dictionary erases the entries it owns.
Acad::ErrorStatus AcDbDictionary::subErase(Adesk::Boolean erasing) {
  // Skips entries already in the wanted state; the last argument lets erased objects open, which
  // unerasing needs. Only objects this dictionary owns are erased or unerased.
  for (auto& [folded, e] : entries_) {
    if (e.id.isNull() || e.id.isErased() == static_cast<bool>(erasing)) continue;
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, e.id, AcDb::kForWrite, true) == Acad::eOk) {
      if (obj->ownerId() == objectId()) obj->erase(erasing);
      obj->close();
    }
  }
  return Acad::eOk;
}

// DWG: Int32 count, then per entry the key and the hard-ownership id; Bool hard, Int16 merge style. The
// file filer leaves out erased entries; entries read without a key are dropped.
// DXF: 100 AcDbDictionary, 280 hard-owner flag (when set), 281 merge style, then 3 key and 350 (360 when
// hard) per entry. Reading starts from a soft dictionary with merge style 1; an id without a key before it
// is dropped.
struct AcDbDictionary::Layout {
  using R = AcDbDictionary;
  // One body serves reading and writing; IO::reading picks the branch at compile time.
  template <class IO, class Self>
  static void fields(IO& io, Self& d) {
    auto entry = [](auto& in, auto& e) {
      in.template item<std::wstring>(e.key);
      in.template item<AcDbHardOwnershipId>(e.id);
    };
    if constexpr (IO::reading) {
      // The Int32-counted list is read with entries without a key filtered out; the shared_ptr
      // keeps them alive until the closure handed to adopt replaces entries_. Keys equal after
      // folding keep the last one read.
      auto read = std::make_shared<std::vector<Entry>>(
          io.template readList<Adesk::Int32, Entry>(entry, [](const Entry& e) { return !e.key.empty(); }));
      io.adopt([&d, read] {
        d.entries_.clear();
        for (Entry& e : *read) d.entries_[foldCase(e.key)] = std::move(e);
      });
    } else {
      // Only a file filer drops erased entries; other filers keep them in the state they record.
      bool file = io.filer()->filerType() == AcDb::kFileFiler;
      std::vector<Entry> out;
      for (const auto& [folded, e] : d.entries_)
        if (!file || !e.id.isErased()) out.push_back(e);
      io.template list<Adesk::Int32>(out, entry);
    }
    io.template item<bool>(d.hard_);
    io.template item<Adesk::Int16>(d.merge_);
  }
  static AcDbDxfFieldTable<R> dxf() {
    using F = AcDbDxfFields<R>;
    static const AcDbDxfField<R> rows[] = {
        F::int8<&R::hard_>(280, [](const R& d) { return d.hard_; }),
        F::int8<&R::merge_>(281),
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbDictionary::dwgOutFields(AcDbDwgFiler* filer) const {
  // The base object's fields are filed first, then this Layout.
  return acdbDwgWriteAfter<AcDbObject, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* filer) {
  return acdbDwgReadAfter<AcDbObject, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbDictionary::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDbDictionary");
  acdbDxfWriteFields(filer, *this, Layout::dxf());
  for (const auto& [folded, e] : entries_) {
    if (e.id.isErased()) continue;
    filer->writeString(3, e.key.c_str());
    // Group 360 marks hard ownership, 350 soft, following hard_ for all entries alike.
    filer->writeObjectId(hard_ ? 360 : 350, e.id);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbDictionary")) return Acad::eBadDxfSequence;
  // Starts from a soft dictionary with merge style 1 and no entries, whatever the object held
  // before.
  entries_.clear();
  hard_ = false;
  merge_ = 1;
  std::wstring key;
  bool haveKey = false;
  acdbDxfReadGroups(filer, [&](const AcDbDxfValue& v) {
    if (acdbDxfReadField(*this, Layout::dxf(), v)) return;
    // A group 3 sets the pending key; each id takes it once, so the sequence 3 "A", 3 "B", 350
    // gives only entry "B", and an id with no pending key is ignored.
    if (v.code == 3) {
      key = v.s, haveKey = true;
    } else if ((v.code == 350 || v.code == 360) && haveKey) {
      if (!key.empty()) entries_[foldCase(key)] = Entry{key, v.id};
      haveKey = false;
    }
  });
  // Reaching end of file ends the groups normally and counts as success.
  return filer->filerStatus() == Acad::eEndOfFile ? Acad::eOk : filer->filerStatus();
}
