/*
 * Defines a named hatch style object, holding a name and a TelkHatchStyle, and covers how it is
 * stored in a drawing, cloned into another drawing and filed. Styles sit under their name in a
 * TELKHatch dictionary inside a TELKDict dictionary of the named objects dictionary; store()
 * creates both levels when they are missing and puts the style in place of any entry with the same
 * name. Cloning into a different drawing copies the object through a tape filer and stores the
 * copy under the destination's dictionaries, so a name already there is taken over instead of
 * duplicated. Filing uses one field list for DWG and DXF, for both reading and writing, and writes
 * the no-symbol style as the style's own id, which is turned back on read.
 */
#include "TELKHatch.h"

#include <cstring>

#include "StringConv.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/clone/AcDbIdMapping.h"
#include "filing/Layout.h"
#include "rx/AcRxClass.h"

using zqfiling::IdKind;
using zqfiling::Take;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKHatch, L"ZQACHatch", L"ZQACHATCH", L"TELKHatch", L"TELKCUST", L"AcDbObject",
                           L"AcDbObject", 0)

AcDbObjectId telkNoSymbolId() {
  // A stub of no drawing whose serial is 1, which no object ever has.
  static AcDbStub none = [] {
    AcDbStub s;
    s.serial = 1;
    return s;
  }();
  return AcDbObjectId(&none);
}

TELKHatch::TELKHatch() = default;

TELKHatch::TELKHatch(const char* hatchName, TelkHatchStyle hatchStyle) : style(hatchStyle) { setName(hatchName); }

// Only the name, style and legacy flag are copied; the base is default-constructed, so the copy is
// not in any database.
TELKHatch::TELKHatch(const TELKHatch& other) : AcDbObject() {
  std::memcpy(name, other.name, sizeof name);
  style = other.style;
  legacyFormat = other.legacyFormat;
}

// Assignment keeps this object's own id and database and takes only the hatch fields.
TELKHatch& TELKHatch::operator=(const TELKHatch& other) {
  if (this != &other) {
    std::memcpy(name, other.name, sizeof name);
    style = other.style;
    legacyFormat = other.legacyFormat;
  }
  return *this;
}

TELKHatch::~TELKHatch() = default;

TelkHatchStyle TELKHatch::getHatchDefinition() const {
  assertReadEnabled();
  return style;
}

void TELKHatch::setHatchDefinition(TelkHatchStyle hatchStyle) {
  assertWriteEnabled();
  style = hatchStyle;
}

const char* TELKHatch::getName() const { return name; }

// Zero-fills the buffer and copies at most one byte less than its size, so the name always ends in
// zero and a longer text is cut short; a null text leaves the name empty.
void TELKHatch::setName(const char* text) {
  std::memset(name, 0, sizeof name);
  if (text != nullptr) std::memcpy(name, text, strnlen(text, sizeof name - 1));
}

// ---- Storing a style ----

namespace {

// A dictionary open for the store: opened here and closed at the end, or one the caller holds open already
// (a clone's owner), used as it is and left open.
class OpenDict {
 public:
  OpenDict() = default;
  OpenDict(const OpenDict&) = delete;
  OpenDict& operator=(const OpenDict&) = delete;
  ~OpenDict() { reset(); }
  AcDbDictionary* get() const { return dict_; }
  void reset() {
    // Only a dictionary this holder opened itself is closed; an adopted held one stays open for
    // its caller.
    if (dict_ && mine_) dict_->close();
    dict_ = nullptr;
  }
  void adopt(AcDbDictionary* d, bool mine) {
    reset();
    dict_ = d;
    mine_ = mine;
  }
  // When held is the very object id names, it is already open by the caller, so it is used in
  // place and upgraded to write if needed; any other dictionary is opened for write and closed
  // later by this holder.
  Acad::ErrorStatus open(const AcDbObjectId& id, AcDbObject* held) {
    if (held != nullptr && !id.isNull() && held->objectId() == id) {
      auto* d = AcDbDictionary::cast(held);
      if (d == nullptr) return Acad::eWrongObjectType;
      adopt(d, false);
      return held->isWriteEnabled() ? Acad::eOk : d->upgradeOpen();
    }
    AcDbDictionary* d = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(d, id, AcDb::kForWrite);
    if (es == Acad::eOk) adopt(d, true);
    return es;
  }

 private:
  AcDbDictionary* dict_ = nullptr;
  bool mine_ = false;
};

// The dictionary under key in parent (open for write), made when missing.
Acad::ErrorStatus subDictionary(AcDbDictionary* parent, const ACHAR* key, AcDbObject* held, OpenDict& out) {
  AcDbObjectId id;
  // An existing entry goes through open(), so held may be that entry; a missing one is created and
  // added, and if adding fails the new dictionary, never in the database, is deleted.
  if (parent->getAt(key, id) == Acad::eOk) return out.open(id, held);
  auto* dict = new AcDbDictionary();
  Acad::ErrorStatus es = parent->setAt(key, dict, id);
  if (es != Acad::eOk) {
    delete dict;
    return es;
  }
  out.adopt(dict, true);  // added: open for write
  return es;
}

}  // namespace

Acad::ErrorStatus TELKHatch::addToDictionary(TELKHatch*& hatch, AcDbDatabase* db) { return store(hatch, db, nullptr); }

Acad::ErrorStatus TELKHatch::store(TELKHatch* hatch, AcDbDatabase* db, AcDbObject* held) {
  // A null db means the working database.
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || hatch == nullptr) return Acad::eNullObjectPointer;
  // Entries are keyed by the widened name, so two styles with the same name share one entry.
  StringConv wide(hatch->name);
  const ACHAR* key = wide.wideText();

  OpenDict nod, telk, hatches;
  Acad::ErrorStatus es = nod.open(db->namedObjectsDictionaryId(), held);
  if (es != Acad::eOk) return es;
  if ((es = subDictionary(nod.get(), L"TELKDict", held, telk)) != Acad::eOk) return es;
  // Each parent is closed as soon as its child is open, so at most two dictionaries of the chain
  // are open at once.
  nod.reset();
  if ((es = subDictionary(telk.get(), L"TELKHatch", held, hatches)) != Acad::eOk) return es;
  telk.reset();

  AcDbObject* old = nullptr;
  bool handedOver = false;
  // An entry already under the key is opened for write so the new style can take its place.
  if (hatches.get()->getAt(key, old, AcDb::kForWrite) == Acad::eOk) {
    if (old == hatch) {
      handedOver = true;  // already the entry
      es = Acad::eOk;
    } else if (old->handOverTo(hatch, true, true) == Acad::eObjectToBeDeleted) {
      delete old;
      handedOver = true;
      es = Acad::eOk;
    } else {
      old->close();  // the hand-over failed: the entry is closed and replaced below
    }
  }
  // A new name, or an entry that would not hand over, is set under the key; the style is then in
  // the database and still open for the caller to close.
  if (!handedOver) {
    AcDbObjectId id;
    es = hatches.get()->setAt(key, hatch, id);
  }
  return es;
}

// ---- Cloning ----

Acad::ErrorStatus TELKHatch::cloneInto(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap, bool wblock) const {
  // A style the map already shows as cloned is not copied twice, and clone is left as it was.
  AcDbIdPair known(objectId(), AcDbObjectId::kNull, false);
  if (idMap.compute(known) && known.isCloned()) return Acad::eOk;
  AcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  if (dest == nullptr) return Acad::eNoDatabase;

  // The copy is created through this object's own class, so a derived class produces its own kind.
  TELKHatch* copy = TELKHatch::cast(isA() ? isA()->create() : nullptr);
  if (copy == nullptr) return Acad::eOutOfMemory;
  clone = copy;
  AcDbTapeDwgFiler filer(wblock ? AcDb::kWblockCloneFiler : AcDb::kDeepCloneFiler);
  // Writing this object to a tape filer and reading it back into the copy carries over every filed
  // field.
  Acad::ErrorStatus es = dwgOut(&filer);
  if (es == Acad::eOk) {
    filer.seek(0, AcDb::kSeekFromStart);
    es = copy->dwgIn(&filer);
  }
  // The symbol block is resolved in the destination (by name, or cloned there) with the clone's references.
  if (telkIsNoSymbol(style.symbolId)) copy->style.symbolId = telkNoSymbolId();
  else if (!style.symbolId.isNull() && style.symbolId.database() != dest) idMap.noteReference(style.symbolId);
  // owner is passed as the held object: when it is the destination's open dictionary, store uses
  // it in place rather than opening it again.
  if (es == Acad::eOk) es = store(copy, dest, AcDbObject::cast(owner));
  // A copy that store never put in the database is deleted; one already in it is only closed.
  if (es != Acad::eOk) {
    clone = nullptr;
    if (copy->objectId().isNull()) delete copy;
    else copy->close();
    return es;
  }
  const AcDbObjectId copyId = copy->objectId();
  copy->close();
  // The recorded pair lets later lookups through the map find the copy.
  idMap.assign(AcDbIdPair(objectId(), copyId, true));
  return Acad::eOk;
}

namespace {
// owner is the clone of the dictionary that holds the style: the dictionary is cloned along with its
// entries (a whole-drawing wblock), and the host's cloning puts the style under its key there.
bool ownerIsMyDictionarysClone(const AcDbObject& self, AcRxObject* owner, AcDbIdMapping& idMap) {
  auto* dict = AcDbDictionary::cast(owner);
  if (dict == nullptr || self.ownerId().isNull()) return false;
  // The map gives the id this style's owner was cloned to, which must be owner's own id.
  AcDbIdPair pair(self.ownerId(), AcDbObjectId::kNull, false);
  return idMap.compute(pair) && pair.value() == dict->objectId();
}
}  // namespace

Acad::ErrorStatus TELKHatch::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                       Adesk::Boolean isPrimary) const {
  clone = nullptr;
  AcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  // The host's cloning handles a copy within one drawing, a map with no destination, and an owner
  // dictionary that is itself being cloned; only a copy into another drawing goes through
  // cloneInto, which replaces a same-named style there.
  if (dest == nullptr || dest == database() || ownerIsMyDictionarysClone(*this, owner, idMap))
    return AcDbObject::deepClone(owner, clone, idMap, isPrimary);
  Acad::ErrorStatus es = cloneInto(owner, clone, idMap, false);
  // cloneInto has already stored and closed the copy, so no clone pointer is returned to this
  // caller.
  clone = nullptr;
  return es;
}

Acad::ErrorStatus TELKHatch::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                         Adesk::Boolean isPrimary) const {
  clone = nullptr;
  AcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  // With no destination in the map, it is taken from owner, either a database or an object's
  // database, and written into the map only when it differs from this style's drawing.
  if (dest == nullptr) {
    if (AcDbDatabase* ownerDb = AcDbDatabase::cast(owner)) dest = ownerDb;
    else if (AcDbObject* ownerObj = AcDbObject::cast(owner)) dest = ownerObj->database();
    if (dest != nullptr && dest != database()) idMap.setDestDb(dest);
  }
  if (dest == nullptr || dest == database() || ownerIsMyDictionarysClone(*this, owner, idMap))
    return AcDbObject::wblockClone(owner, clone, idMap, isPrimary);
  return cloneInto(owner, clone, idMap, true);
}

// ---- Filing ----

// Layout (DWG width | DXF group); version 1 is written and read:
//   100 "ZQACHatch" ("TELKHatch" before the 2000 format; DXF only; a reader takes either)
//   version UInt16 | 70 (not read while legacyFormat is set)
//   name 11 bytes as stored | 1
//   symbolId hard pointer | 340 (the style's own id for the symbol style without a symbol)
//   spacing1, spacing2, width, height, angle1, angle2 double | 40 each
template <class F, class Self>
void TELKHatch::fields(F& f, Self& self, const AcDbObjectId& symbolOut, bool legacy) {
  // One list serves reading and writing, DWG and DXF, so its order is the filed order for every
  // direction.
  f.subclass(classNames(), zqfiling::Marker::kEither);
  // Legacy data has no version field; writers always pass false, so it is always written.
  if (!legacy) {
    Adesk::UInt16 version = kVersion;
    f.version(version, W::kUInt16, 70, int(kVersion), Take::kAny);
  }
  f.fixedText(self.name, 1, Take::kAny);
  // On write the id comes from symbolOut, so the filed value can differ from symbolId without
  // changing the object.
  if constexpr (F::kReading) f.id(self.style.symbolId, IdKind::kHardPointer, 340, Take::kAny);
  else f.id(symbolOut, IdKind::kHardPointer, 340, Take::kAny);
  f.num(self.style.spacing1, W::kDouble, 40, Take::kAny);
  f.num(self.style.spacing2, W::kDouble, 40, Take::kAny);
  f.num(self.style.width, W::kDouble, 40, Take::kAny);
  f.num(self.style.height, W::kDouble, 40, Take::kAny);
  f.num(self.style.angle1, W::kDouble, 40, Take::kAny);
  f.num(self.style.angle2, W::kDouble, 40, Take::kAny);
}

namespace {
template <class Out>
Acad::ErrorStatus writeHatch(const TELKHatch& hatch, Out out) {
  // The no-symbol style is filed as this style's own id, so the file holds an id of a real object.
  const AcDbObjectId symbol = telkIsNoSymbol(hatch.style.symbolId) ? hatch.objectId() : hatch.style.symbolId;
  TELKHatch::fields(out, hatch, symbol, false);
  return out.status();
}
}  // namespace

template <class In>
Acad::ErrorStatus TELKHatch::readFrom(In in) {
  // Fields are read into a separate object seeded with the current name and style, and the second
  // step copies the result into this one.
  TELKHatch read;
  std::memcpy(read.name, name, sizeof name);
  read.style = style;
  const bool legacy = legacyFormat != 0;
  // The legacy flag applies to one read only and is cleared before that read.
  legacyFormat = 0;
  return zqfiling::readThenAdopt(
      in, read, [&](In& f, TELKHatch& r) { fields(f, r, AcDbObjectId::kNull, legacy); },
      [&](TELKHatch& r) {
        std::memcpy(name, r.name, sizeof name);
        // The last byte is set to zero so that a name read to the full width still ends.
        name[kNameSize - 1] = '\0';
        style = r.style;
        // The own id written by writeHatch turns back into the no-symbol id; this needs the object
        // to have an id already.
        if (!objectId().isNull() && style.symbolId == objectId()) style.symbolId = telkNoSymbolId();
      });
}

Acad::ErrorStatus TELKHatch::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base fields come first, and a failure there stops before any of this class's fields.
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  return es != Acad::eOk ? es : writeHatch(*this, zqfiling::DwgOut(filer));
}

Acad::ErrorStatus TELKHatch::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  return es != Acad::eOk ? es : readFrom(zqfiling::DwgIn(filer));
}

Acad::ErrorStatus TELKHatch::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  return es != Acad::eOk ? es : writeHatch(*this, zqfiling::DxfOut(filer));
}

Acad::ErrorStatus TELKHatch::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  return es != Acad::eOk ? es : readFrom(zqfiling::DxfIn(filer));
}
