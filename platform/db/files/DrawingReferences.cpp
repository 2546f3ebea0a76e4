// Owners, ownership lists and references that resolve to nothing, mended after a read.
#include "db/files/DrawingReferences.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbEntity.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSymbolNames.h"
#include "db/AcDbSymbolTable.h"
#include "db/AcDbText.h"
#include "db/AcDbTextStyleTable.h"
#include "db/files/BlockCycles.h"
#include "rx/AcRxClass.h"

namespace AcDbDrawingReferences {

namespace {

std::string narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  return s;
}
std::string hex(AcDbHandle h) { return narrow(h.toString()); }

// Whether obj is a proxy of a record of that DXF name.
bool isProxyOf(const AcDbObject* obj, const wchar_t* dxfName) {
  const AcDbProxyData* p = acdbProxyData(obj);
  return p != nullptr && p->info->dxfName == dxfName;
}

// Whether a reference names no object: a handle of the drawing that holds none.
bool dangling(AcDbObjectId id) { return !id.isNull() && id.stub()->object == nullptr && !id.stub()->pendingRead; }
AcDbObject* objectOf(AcDbObjectId id) { return id.isNull() ? nullptr : id.stub()->object; }

const char* kindName(AcDbDwgItem::Tag t) {
  switch (t) {
    case AcDbDwgItem::kHardOwnershipId: return "hard owner";
    case AcDbDwgItem::kSoftOwnershipId: return "soft owner";
    case AcDbDwgItem::kHardPointerId: return "hard pointer";
    default: return "soft pointer";
  }
}

// Opens obj for read as a reader does: the open ends without subClose, so an object's first close after its
// read (where some classes announce themselves) is still the caller's.
AcDbObject* openForPass(AcDbObject* obj) {
  AcDbObject* open = nullptr;
  return acdbOpenAcDbObject(open, obj->objectId(), AcDb::kForRead, true) == Acad::eOk ? open : nullptr;
}
void endForPass(AcDbObject* open) { AcDbDatabase::Access::endRead(open); }

// The items obj files (as a file filer, ids as themselves); empty when it cannot be opened or written.
std::vector<AcDbDwgItem> filedItems(AcDbObject* obj) {
  AcDbObject* open = openForPass(obj);
  if (open == nullptr) return {};
  AcDbDatabase* db = obj->database();
  AcDbTapeDwgFiler tape(AcDb::kFileFiler, db ? db->originalFileVersion() : AcDb::kDHL_CURRENT);
  const bool wrote = open->dwgOutFields(&tape) == Acad::eOk;
  endForPass(open);
  return wrote ? std::move(tape.items()) : std::vector<AcDbDwgItem>();
}

// The ids holder files, its own owner (the first item) left out.
std::unordered_set<AcDbStub*> referencesOf(AcDbObject* holder) {
  std::unordered_set<AcDbStub*> out;
  const std::vector<AcDbDwgItem> items = filedItems(holder);
  for (std::size_t k = 1; k < items.size(); ++k)
    if (AcDbDwgItem::isId(items[k].tag) && !items[k].id.isNull()) out.insert(items[k].id.stub());
  return out;
}

// A dictionary's entries as filed (null and unresolved ones included), in key order.
std::vector<AcDbDictionary::Entry> entriesOf(AcDbDictionary* dict) {
  std::vector<AcDbDictionary::Entry> out;
  AcDbObject* open = openForPass(dict);
  if (open == nullptr) return out;
  std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
  for (; !it->done(); it->next()) out.push_back({it->name(), it->objectId()});
  endForPass(open);
  return out;
}

// The change f makes to obj, in a write open ended as a reader ends its own: no notification, no undo.
void change(AcDbObject* obj, const std::function<void(AcDbObject*)>& f) {
  AcDbObject* open = nullptr;
  if (acdbOpenAcDbObject(open, obj->objectId(), AcDb::kForWrite, true) != Acad::eOk) return;
  f(open);
  AcDbDatabase::Access::endRead(open);
}

// Warnings of one kind: the first ones named, the rest counted.
class Named {
 public:
  Named(std::vector<std::string>& out, std::string more) : out_(out), more_(std::move(more)) {}
  ~Named() {
    if (beyond_) out_.push_back(std::to_string(beyond_) + " " + more_);
  }
  Named(const Named&) = delete;
  Named& operator=(const Named&) = delete;
  template <class Message>
  void warn(Message message) {
    constexpr std::size_t kNamed = 20;
    if (named_ < kNamed) out_.push_back(message()), ++named_;
    else ++beyond_;
  }

 private:
  std::vector<std::string>& out_;
  std::string more_;
  std::size_t named_ = 0, beyond_ = 0;
};

// The objects of a database in memory, in handle order.
std::vector<AcDbObject*> liveObjects(AcDbDatabase* db) {
  std::vector<AcDbObject*> out;
  for (AcDbStub* s : db->stubsInHandleOrder())
    if (s->object != nullptr && !s->erased) out.push_back(s->object);
  return out;
}

// The mending of owners and of the lists of tables and blocks (see the header).
class OwnershipPass {
 public:
  OwnershipPass(AcDbDatabase* db, std::vector<std::string>& warnings)
      : db_(db),
        owners_(warnings, "more record(s) whose owners were mended so"),
        lists_(warnings, "more ownership entries mended so") {}

  void run() {
    objects_ = liveObjects(db_);
    if (const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db_))
      for (const AcDbKeptSection& section : keep->sections)
        for (const AcDbObjectId& r : section.records) keptRecords_.insert(r.stub());
    for (AcDbObjectId t : {db_->blockTableId(), db_->layerTableId(), db_->linetypeTableId(), db_->textStyleTableId()})
      if (auto* table = AcDbSymbolTable::cast(objectOf(t))) roots_.push_back(table);
    listHolders();
    for (AcDbObject* obj : objects_) mendExtensionDictionary(obj);
    for (AcDbObject* obj : objects_) mendOwner(obj);
    for (AcDbObject* obj : objects_)
      if (!obj->ownerId().isNull()) owned_[obj->ownerId().stub()].push_back(obj);
    for (AcDbObject* holder : holders_) mendList(holder);
    for (AcDbObject* obj : objects_)
      if (auto* d = AcDbDictionary::cast(obj)) mendEntries(d);
    // What a dropped entry leaves owned by a dictionary that no longer lists it is given an owner again, and
    // the lists take it in.
    if (!unlisted_.empty()) {
      for (AcDbObject* obj : unlisted_) {
        if (!AcDbEntity::cast(obj)) {
          mendOwner(obj);
          continue;
        }
        // An entity, a proxy's too: a dictionary cannot hold it.
        AcDbObject* listing = listedIn(obj);
        AcDbObject* home = AcDbBlockTableRecord::cast(listing) ? listing : objectOf(db_->modelSpaceId());
        if (home == nullptr) continue;
        owners_.warn([&] {
          return label(obj) + ": owner " + label(objectOf(obj->ownerId())) + " cannot hold it; given " + label(home);
        });
        setOwner(obj, home->objectId());
      }
      owned_.clear();
      for (AcDbObject* obj : objects_)
        if (!obj->ownerId().isNull()) owned_[obj->ownerId().stub()].push_back(obj);
      for (AcDbObject* holder : holders_) mendList(holder);
    }
    for (AcDbObject* obj : objects_)
      if (auto* e = AcDbEntity::cast(obj); e && !obj->isAProxy()) mendEntityRecords(e);
    warnBlockCycles();
    enterGivenNod();
  }

 private:
  // Where each record and entity is listed (the first table or block listing it), and each object in the
  // first dictionary listing it.
  void listHolders() {
    for (AcDbObject* obj : objects_) {
      const std::vector<AcDbObjectId>* ids = nullptr;
      if (auto* t = AcDbSymbolTable::cast(obj)) ids = &t->recordIds();
      else if (auto* b = AcDbBlockTableRecord::cast(obj)) ids = &b->entityIds();
      if (ids != nullptr) {
        holders_.push_back(obj);
        for (AcDbObjectId id : *ids)
          if (id != obj->objectId()) listedIn_[id.stub()].push_back(obj);
      } else if (auto* d = AcDbDictionary::cast(obj)) {
        for (const AcDbDictionary::Entry& e : entriesOf(d))
          if (!e.id.isNull() && e.id != obj->objectId()) listers_[e.id.stub()].push_back(obj);
      }
    }
  }
  // The first table or block listing obj, and whether holder lists it.
  AcDbObject* listedIn(const AcDbObject* obj) const {
    auto at = listedIn_.find(obj->objectId().stub());
    return at == listedIn_.end() ? nullptr : at->second.front();
  }
  bool listedBy(const AcDbObject* obj, const AcDbObject* holder) const {
    auto at = listedIn_.find(obj->objectId().stub());
    return at != listedIn_.end() && std::find(at->second.begin(), at->second.end(), holder) != at->second.end();
  }

  std::string homeName(const AcDbObject* home) const {
    std::string name = label(home);
    if (auto* btr = AcDbBlockTableRecord::cast(home)) name += " (" + narrow(btr->nameText()) + ")";
    return name;
  }
  // What is wrong with owner as obj's: "" when it can hold it.
  static std::string wrongOwner(const AcDbObject* obj, AcDbObjectId owner) {
    if (owner.isNull()) return " names no owner";
    if (owner == obj->objectId()) return " names itself as its owner";
    if (dangling(owner)) return ": owner " + hex(owner.handle()) + " resolves to no record";
    return "";
  }
  // Why dictionary dict cannot be obj's extension dictionary ("" when it can): it is the named-object
  // dictionary, or its owner agrees with another claim to it (its owner's extension dictionary, or a
  // dictionary listing it).
  std::string claimedElsewhere(const AcDbObject* obj, const AcDbObject* dict) const {
    if (dict->objectId() == db_->namedObjectsDictionaryId()) return " is the named-object dictionary";
    const AcDbObject* owner = objectOf(dict->ownerId());
    if (owner == nullptr || owner == obj || owner == dict) return "";
    if (owner->extensionDictionary() == dict->objectId()) return " is the extension dictionary of " + label(owner);
    const auto listers = listers_.find(dict->objectId().stub());
    if (listers != listers_.end() &&
        std::find(listers->second.begin(), listers->second.end(), owner) != listers->second.end())
      return " is listed by its owner " + label(owner);
    return "";
  }
  // An extension dictionary that is the object itself, names nothing held, is no dictionary or is claimed
  // elsewhere is replaced by the one dictionary naming the object as its owner that no dictionary lists and
  // no other object has as its extension dictionary, else dropped.
  void mendExtensionDictionary(AcDbObject* obj) {
    const AcDbObjectId ext = obj->extensionDictionary();
    if (ext.isNull()) return;
    std::string what;
    if (ext == obj->objectId()) what = "is the object itself";
    else if (dangling(ext)) what = hex(ext.handle()) + " resolves to no record";
    else if (!AcDbDictionary::cast(objectOf(ext))) what = label(objectOf(ext)) + " is no dictionary";
    else if (std::string elsewhere = claimedElsewhere(obj, objectOf(ext)); !elsewhere.empty())
      what = label(objectOf(ext)) + elsewhere;
    else return;
    if (!unclaimedFound_) {
      unclaimedFound_ = true;
      std::unordered_set<AcDbStub*> extensions;
      for (AcDbObject* o : objects_)
        if (!o->extensionDictionary().isNull()) extensions.insert(o->extensionDictionary().stub());
      for (AcDbObject* o : objects_)
        if (AcDbDictionary::cast(o) && !o->ownerId().isNull() && !listers_.count(o->objectId().stub()) &&
            !extensions.count(o->objectId().stub()))
          unclaimed_[o->ownerId().stub()].push_back(o);
    }
    AcDbObjectId found;
    if (auto at = unclaimed_.find(obj->objectId().stub()); at != unclaimed_.end() && at->second.size() == 1)
      found = at->second.front()->objectId();
    if (found.isNull()) {
      owners_.warn([&] { return label(obj) + ": its extension dictionary " + what + "; dropped"; });
    } else {
      owners_.warn([&] {
        return label(obj) + ": its extension dictionary " + what + "; set to " + label(objectOf(found)) +
               ", which names it as its owner";
      });
    }
    change(obj, [ext, found](AcDbObject* o) {
      // The base part as the object files it (owner, reactors, extension dictionary last), read back with the
      // dictionary mended.
      AcDbTapeDwgFiler base(AcDb::kFileFiler);
      if (o->AcDbObject::dwgOutFields(&base) != Acad::eOk || base.items().empty()) return;
      AcDbDwgItem& last = base.items().back();
      if (last.tag != AcDbDwgItem::kHardOwnershipId || last.id != ext) return;
      last.id = found;
      base.rewind();
      o->AcDbObject::dwgInFields(&base);
    });
  }

  void setOwner(AcDbObject* obj, AcDbObjectId owner) {
    change(obj, [owner](AcDbObject* o) { o->setOwnerId(owner); });
  }

  void mendOwner(AcDbObject* obj) {
    const AcDbObjectId owner = obj->ownerId();
    // A table has no owner (one of a kind the drawing lacks is a proxy).
    if (AcDbSymbolTable::cast(obj) || isProxyOf(obj, L"TABLE")) {
      if (!owner.isNull()) {
        std::string wrong = wrongOwner(obj, owner);
        if (wrong.empty()) wrong = " names " + label(objectOf(owner)) + " as its owner";
        owners_.warn([&] { return label(obj) + wrong + "; a table has none (0)"; });
        setOwner(obj, AcDbObjectId());
      }
      return;
    }
    if (obj->objectId() == db_->namedObjectsDictionaryId()) {
      if (!owner.isNull()) {
        owners_.warn([&] {
          return label(obj) + ": the named-object dictionary names " + hex(owner.handle()) +
                 " as its owner; it has none (0)";
        });
        setOwner(obj, AcDbObjectId());
      }
      return;
    }
    if (AcDbSymbolTableRecord::cast(obj)) return mendRecordOwner(obj, owner);
    if (AcDbEntity::cast(obj)) return mendEntityOwner(obj, owner);
    mendObjectOwner(obj, owner);
  }

  // A table record belongs to the drawing's table of its kind.
  void mendRecordOwner(AcDbObject* obj, AcDbObjectId owner) {
    auto home = std::find_if(roots_.begin(), roots_.end(),
                             [obj](AcDbSymbolTable* t) { return t->recordClass() && obj->isKindOf(t->recordClass()); });
    if (home == roots_.end() || owner == (*home)->objectId()) return;
    std::string wrong = wrongOwner(obj, owner);
    const std::string kind = narrow((*home)->tableName());
    if (owner == obj->objectId()) wrong = ": owner itself is not its " + kind + " table";
    else if (wrong.empty()) wrong = ": owner " + label(objectOf(owner)) + " is not its " + kind + " table";
    owners_.warn([&] { return label(obj) + wrong + "; set to " + homeName(*home); });
    setOwner(obj, (*home)->objectId());
  }

  // An entity belongs to a block record or to an object that refers to it; else to the block listing it, or
  // model space.
  void mendEntityOwner(AcDbObject* obj, AcDbObjectId owner) {
    AcDbObject* listing = listedIn(obj);
    AcDbObject* home = AcDbBlockTableRecord::cast(listing) ? listing : objectOf(db_->modelSpaceId());
    std::string wrong = wrongOwner(obj, owner);
    if (wrong.empty()) {
      AcDbObject* o = objectOf(owner);
      if (o == nullptr || obj->isAProxy() || o->isAProxy()) return;  // what a proxy holds is not known
      if (AcDbBlockTableRecord::cast(o)) {
        if (listing != nullptr && !listedBy(obj, o) && AcDbBlockTableRecord::cast(listing))
          owners_.warn([&] {
            return label(obj) + " stands in the block of " + homeName(listing) + " but names " + homeName(o) +
                   " as its owner; kept there";
          });
        return;
      }
      if (refersTo(o, obj)) return;
      wrong = ": owner " + label(o) + " holds no entities";
    }
    if (home == nullptr) return;
    owners_.warn([&] { return label(obj) + wrong + "; given " + homeName(home); });
    setOwner(obj, home->objectId());
  }

  // An object belongs to the object whose extension dictionary it is, to a dictionary listing it or to an
  // object that refers to it; else to the dictionary listing it, the object whose extension dictionary it is,
  // or the named-object dictionary (which then lists it).
  void mendObjectOwner(AcDbObject* obj, AcDbObjectId owner) {
    std::string wrong = wrongOwner(obj, owner);
    auto listers = listers_.find(obj->objectId().stub());
    AcDbObject* extended = extendedBy(obj);
    // The records of a section kept as read stand in no block: what they own goes to the named-object
    // dictionary, as after a DXF read.
    const bool ownerKept = keptRecords_.count(owner.stub()) != 0 && keptRecords_.count(obj->objectId().stub()) == 0;
    if (wrong.empty() && ownerKept) wrong = ": owner " + label(objectOf(owner)) + " is kept as read";
    if (wrong.empty()) {
      AcDbObject* o = objectOf(owner);
      if (o == nullptr || o->isAProxy()) return;  // what a proxy holds is not known
      if (o->extensionDictionary() == obj->objectId()) return;
      if (AcDbDictionary::cast(o)) {
        if (listers != listers_.end() &&
            std::find(listers->second.begin(), listers->second.end(), o) != listers->second.end())
          return;
        wrong = ": owner " + label(o) + " does not list it";
      } else if (refersTo(o, obj)) {
        return;
      } else {
        wrong = ": owner " + label(o) + " does not refer to it";
      }
    }
    if (ownerKept) listers = listers_.end(), extended = nullptr;
    if (listers != listers_.end()) {
      AcDbObject* home = listers->second.front();
      owners_.warn([&] { return label(obj) + wrong + "; given " + label(home) + ", which lists it"; });
      return setOwner(obj, home->objectId());
    }
    if (extended) {
      owners_.warn(
          [&] { return label(obj) + wrong + "; given " + label(extended) + ", whose extension dictionary it is"; });
      return setOwner(obj, extended->objectId());
    }
    AcDbObject* nod = objectOf(db_->namedObjectsDictionaryId());
    if (nod == nullptr) return;
    owners_.warn([&] {
      return label(obj) + wrong + "; no dictionary lists it, given the named-object dictionary " +
             hex(nod->objectId().handle());
    });
    setOwner(obj, nod->objectId());
    givenNod_.push_back(obj);
  }
  // The objects given the named-object dictionary join it under keys of their own ("*R1", "*R2", ...), so
  // the drawing written and read again holds the mend.
  void enterGivenNod() {
    if (givenNod_.empty()) return;
    change(objectOf(db_->namedObjectsDictionaryId()), [this](AcDbObject* o) {
      auto* nod = AcDbDictionary::cast(o);
      if (nod == nullptr) return;
      for (AcDbObject* obj : givenNod_) {
        AcDbObject* open = nullptr;
        if (nod->has(obj->objectId()) || acdbOpenAcDbObject(open, obj->objectId(), AcDb::kForWrite, true) != Acad::eOk)
          continue;
        AcDbObjectId entered;
        nod->setAt(L"*R", open, entered);
        AcDbDatabase::Access::endRead(open);
      }
    });
  }
  // Whether holder refers to obj among what it files (each holder walked once).
  bool refersTo(AcDbObject* holder, const AcDbObject* obj) {
    auto at = references_.find(holder->objectId().stub());
    if (at == references_.end()) at = references_.emplace(holder->objectId().stub(), referencesOf(holder)).first;
    return at->second.count(obj->objectId().stub()) != 0;
  }
  AcDbObject* extendedBy(const AcDbObject* dict) {
    if (!AcDbDictionary::cast(dict)) return nullptr;
    if (!extendedFound_) {
      extendedFound_ = true;
      for (AcDbObject* o : objects_)
        if (!o->extensionDictionary().isNull()) extended_.try_emplace(o->extensionDictionary().stub(), o);
    }
    auto at = extended_.find(dict->objectId().stub());
    return at == extended_.end() ? nullptr : at->second;
  }

  // What an entity names of the tables: a layer that is no layer record becomes layer 0, a linetype that is
  // no linetype record ByLayer; a block reference naming no block record is warned of.
  void mendEntityRecords(AcDbEntity* e) {
    AcDbObject* open = openForPass(e);
    if (open == nullptr) return;
    const AcDbObjectId layer = e->layerId(), linetype = e->linetypeId();
    auto* ref = AcDbBlockReference::cast(e);
    const AcDbObjectId block = ref ? ref->blockTableRecord() : AcDbObjectId();
    auto* text = AcDbText::cast(e);
    const AcDbObjectId style = text ? text->textStyle() : AcDbObjectId();
    endForPass(open);
    auto wrong = [&](AcDbObjectId id, AcRxClass* cls, const char* what) -> std::string {
      AcDbObject* o = objectOf(id);
      if (o != nullptr && o->isKindOf(cls)) return "";
      return std::string(": its ") + what + " " +
             (id.isNull()    ? std::string("is none")
              : o == nullptr ? hex(id.handle()) + " resolves to no record"
                             : homeName(o) + " is no " + what);
    };
    if (const std::string w = wrong(layer, AcDbLayerTableRecord::desc(), "layer"); !w.empty()) {
      const AcDbObjectId zero = acdbLayerByName(db_, L"0");
      if (!zero.isNull()) {
        owners_.warn([&] { return label(e) + w + "; set to 0"; });
        change(e, [zero](AcDbObject* o) { AcDbEntity::cast(o)->setLayer(zero, false, true); });
      }
    }
    if (!linetype.isNull())
      if (const std::string w = wrong(linetype, AcDbLinetypeTableRecord::desc(), "linetype"); !w.empty()) {
        const AcDbObjectId byLayer = db_->byLayerLinetype();
        if (!byLayer.isNull()) {
          owners_.warn([&] { return label(e) + w + "; set to ByLayer"; });
          change(e, [byLayer](AcDbObject* o) { AcDbEntity::cast(o)->setLinetype(byLayer, false); });
        }
      }
    if (!style.isNull())
      if (const std::string w = wrong(style, AcDbTextStyleTableRecord::desc(), "text style"); !w.empty()) {
        const AcDbObjectId standard = acdbTextStyleByName(db_, L"Standard");
        owners_.warn([&] { return label(e) + w + (standard.isNull() ? "; set to none" : "; set to Standard"); });
        change(e, [standard](AcDbObject* o) { AcDbText::cast(o)->setTextStyle(standard); });
      }
    if (ref)
      if (const std::string w = wrong(block, AcDbBlockTableRecord::desc(), "block"); !w.empty())
        owners_.warn([&] { return label(e) + w + "; kept"; });
  }

  // Blocks that insert themselves, directly or through other blocks: a warning per cycle naming its blocks, as
  // a DXF read gives it (drawing stops at the cycle, each block drawn once).
  void warnBlockCycles() {
    AcDbBlockCycles::Inserts inserts;
    std::vector<AcDbStub*> blocks;
    for (AcDbObject* holder : holders_) {
      auto* btr = AcDbBlockTableRecord::cast(holder);
      if (btr == nullptr) continue;
      blocks.push_back(btr->objectId().stub());
      for (AcDbObjectId id : btr->entityIds()) {
        auto* ref = AcDbBlockReference::cast(objectOf(id));
        if (ref == nullptr || openForPass(ref) == nullptr) continue;
        const AcDbObjectId to = ref->blockTableRecord();
        endForPass(ref);
        if (AcDbBlockTableRecord::cast(objectOf(to))) inserts[btr->objectId().stub()].push_back(to.stub());
      }
    }
    auto name = [](AcDbStub* s) { return narrow(AcDbBlockTableRecord::cast(s->object)->nameText()); };
    for (const std::string& w : AcDbBlockCycles::warnings(blocks, inserts, name)) lists_.warn([&] { return w; });
  }

  // A dictionary's entries name objects it owns: one naming a table, a table record or an entity, or an object
  // another owns, is dropped. (Entries naming nothing or the dictionary itself are mendUnresolved's.)
  void mendEntries(AcDbDictionary* dict) {
    for (const AcDbDictionary::Entry& e : entriesOf(dict)) {
      AcDbObject* o = objectOf(e.id);
      if (o == nullptr || o == dict || e.id.isErased()) continue;
      std::string why;
      if (AcDbSymbolTable::cast(o) || AcDbSymbolTableRecord::cast(o) || AcDbEntity::cast(o) || isProxyOf(o, L"TABLE"))
        why = ", which a dictionary cannot hold";
      else if (o->ownerId() != dict->objectId())
        why = ", which " + (objectOf(o->ownerId()) ? label(objectOf(o->ownerId())) : std::string("another")) + " owns";
      if (why.empty()) continue;
      lists_.warn(
          [&] { return label(dict) + ": entry \"" + narrow(e.key) + "\" names " + label(o) + why + "; dropped"; });
      change(dict, [&e](AcDbObject* d) { AcDbDictionary::cast(d)->remove(e.key.c_str()); });
      if (o->ownerId() == dict->objectId()) unlisted_.push_back(o);
    }
  }

  // The list of a table or block: what it owns and can hold, in its order, then what it owns but did not list
  // in handle order among them.
  void mendList(AcDbObject* holder) {
    auto* table = AcDbSymbolTable::cast(holder);
    auto* block = AcDbBlockTableRecord::cast(holder);
    const std::vector<AcDbObjectId>& ids = table ? table->recordIds() : block->entityIds();
    auto fits = [&](const AcDbObject* o) {
      return table ? table->recordClass() && o->isKindOf(table->recordClass()) : AcDbEntity::cast(o) != nullptr;
    };
    std::vector<AcDbObjectId> kept;
    kept.reserve(ids.size());
    std::unordered_set<AcDbStub*> seen;
    bool changed = false;
    for (AcDbObjectId id : ids) {
      AcDbObject* o = objectOf(id);
      std::string why;
      if (id.isNull() || (o == nullptr && id.isErased())) {
        // (An erased entry stays as it is: the file filer leaves it out.)
        if (!id.isNull()) kept.push_back(id);
        continue;
      }
      if (o == nullptr) why = ": entry " + hex(id.handle()) + " resolves to no record";
      else if (o == holder) why = " lists itself";
      else if (!fits(o)) why = " lists " + label(o) + ", which it cannot hold";
      else if (o->ownerId() != holder->objectId())
        why = " lists " + label(o) + ", which " + (objectOf(o->ownerId()) ? label(objectOf(o->ownerId())) : "another") +
              " owns";
      else if (!seen.insert(id.stub()).second) why = " lists " + label(o) + " twice";
      if (why.empty()) {
        kept.push_back(id);
        continue;
      }
      changed = true;
      lists_.warn([&] { return homeName(holder) + why + "; dropped"; });
    }
    // What it owns but did not list, found among the objects in handle order.
    std::vector<AcDbObjectId> joined;
    if (auto owned = owned_.find(holder->objectId().stub()); owned != owned_.end())
      for (AcDbObject* o : owned->second)
        if (o != holder && fits(o) && !seen.count(o->objectId().stub())) joined.push_back(o->objectId());
    for (AcDbObjectId id : joined)
      lists_.warn([&] {
        return homeName(objectOf(id)) + " is missing from the list of its owner " + homeName(holder) + "; joined to it";
      });
    if (!joined.empty()) {
      // Each goes before the first entry of a higher handle (joined is in handle order, so their places are too).
      std::vector<AcDbObjectId> merged;
      merged.reserve(kept.size() + joined.size());
      auto j = joined.begin();
      for (AcDbObjectId k : kept) {
        for (; j != joined.end() && j->handle().value() < k.handle().value(); ++j) merged.push_back(*j);
        merged.push_back(k);
      }
      merged.insert(merged.end(), j, joined.end());
      kept = std::move(merged);
      changed = true;
    }
    if (!changed) return;
    if (table) table->setRecordIdsFromFile(std::move(kept));
    else block->setEntityIdsFromFile(std::move(kept));
  }

  AcDbDatabase* db_;
  Named owners_, lists_;
  std::vector<AcDbObject*> objects_, holders_;
  std::unordered_set<const AcDbStub*> keptRecords_;  // the records of sections kept as read
  std::vector<AcDbObject*> givenNod_;
  std::vector<AcDbObject*> unlisted_;  // objects a dropped dictionary entry left unlisted                // objects
                                       // given the named-object dictionary, entered at the end
  std::vector<AcDbSymbolTable*> roots_;
  std::unordered_map<AcDbStub*, std::vector<AcDbObject*>> listedIn_;  // record or entity -> tables, blocks
  std::unordered_map<AcDbStub*, std::vector<AcDbObject*>> listers_;   // object -> the dictionaries listing it
  std::unordered_map<AcDbStub*, AcDbObject*> extended_;
  bool extendedFound_ = false;
  // Dictionaries that no dictionary lists and no object has as its extension dictionary, by owner.
  std::unordered_map<AcDbStub*, std::vector<AcDbObject*>> unclaimed_;
  bool unclaimedFound_ = false;
  std::unordered_map<AcDbStub*, std::vector<AcDbObject*>> owned_;
  std::unordered_map<AcDbStub*, std::unordered_set<AcDbStub*>>
      references_;  // holder -> what it files  // owner -> what it owns, in handle order
};

}  // namespace

std::string label(const AcDbObject* obj) {
  if (obj == nullptr) return "nothing";
  std::wstring name;
  if (const AcDbProxyData* p = acdbProxyData(obj)) name = p->info->dxfName;
  else if (auto* t = AcDbSymbolTable::cast(obj)) name = std::wstring(L"TABLE ") + t->tableName();
  else if (obj->isA()->dxfName()) name = obj->isA()->dxfName();
  if (name.empty()) name = obj->isA()->name();
  return narrow(name) + " " + hex(obj->objectId().handle());
}

std::vector<Unresolved> unresolved(AcDbDatabase* db) {
  std::vector<Unresolved> out;
  for (AcDbObject* obj : liveObjects(db)) {
    std::unordered_set<AcDbStub*> entries;  // a dictionary's, told as entries
    if (auto* d = AcDbDictionary::cast(obj))
      for (const AcDbDictionary::Entry& e : entriesOf(d))
        if (e.id.isNull() || dangling(e.id)) {
          out.push_back({obj->objectId(), AcDbDwgItem::kHardOwnershipId, 0, true, e.key, e.id.handle()});
          if (!e.id.isNull()) entries.insert(e.id.stub());
        }
    const std::vector<AcDbDwgItem> items = filedItems(obj);
    for (std::size_t k = 0; k < items.size(); ++k)
      if (AcDbDwgItem::isId(items[k].tag) && dangling(items[k].id) && !entries.count(items[k].id.stub()))
        out.push_back({obj->objectId(), items[k].tag, k, false, {}, items[k].id.handle()});
  }
  return out;
}

std::string describe(const Unresolved& u) {
  const std::string holder = label(objectOf(u.holder));
  if (u.entry)
    return holder + ": entry \"" + narrow(u.key) + "\" names " +
           (u.missing.isNull() ? std::string("nothing (0)") : hex(u.missing) + ", which the drawing does not hold");
  return holder + ": " + kindName(u.kind) + " (item " + std::to_string(u.item) + ") names " + hex(u.missing) +
         ", which the drawing does not hold";
}

void mendOwnership(AcDbDatabase* db, std::vector<std::string>& warnings) {
  OwnershipPass pass(db, warnings);
  pass.run();
}

void mendUnresolved(AcDbDatabase* db, std::vector<std::string>& warnings) {
  const std::vector<AcDbObject*> objects = liveObjects(db);
  // Only a drawing naming a handle it does not hold, or holding a dictionary, needs the walk below.
  bool named = false;
  for (AcDbStub* s : db->stubsInHandleOrder()) named = named || dangling(AcDbObjectId(s));
  Named refs(warnings, "more reference(s) that resolve to no object");
  for (AcDbObject* obj : objects) {
    auto* d = AcDbDictionary::cast(obj);
    if (d == nullptr) continue;
    for (const AcDbDictionary::Entry& e : entriesOf(d)) {
      if (!e.id.isNull() && !dangling(e.id) && e.id != obj->objectId()) continue;
      if (e.id == obj->objectId())
        refs.warn(
            [&] { return label(obj) + ": entry \"" + narrow(e.key) + "\" names the dictionary itself; dropped"; });
      else
        refs.warn([&] {
          return describe({obj->objectId(), AcDbDwgItem::kHardOwnershipId, 0, true, e.key, e.id.handle()}) +
                 "; dropped";
        });
      change(obj, [&e](AcDbObject* o) { AcDbDictionary::cast(o)->remove(e.key.c_str()); });
    }
  }
  if (!named) return;
  for (const Unresolved& u : unresolved(db)) refs.warn([&] { return describe(u) + "; kept"; });
}

}  // namespace AcDbDrawingReferences
