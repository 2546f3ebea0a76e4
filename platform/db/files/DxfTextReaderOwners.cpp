// Owners: mended where they cannot hold their records, and the records joined to their containers.
#include "db/files/DxfTextReader.h"

#include <set>

#include "db/files/BlockCycles.h"

namespace AcDbDxfTextReading {

namespace {

// The place of a record's owner group in its values: the first group after its leading 102 groups when that
// is a 330 (as the object's base class reads it), else where one would go, with found false.
std::size_t ownerGroupAt(const std::vector<AcDbDxfValue>& items, bool& found) {
  std::size_t k = 0;
  while (k < items.size() && items[k].code == 102 && !items[k].s.empty() && items[k].s[0] == L'{') {
    while (++k < items.size() && !(items[k].code == 102 && items[k].s == L"}")) {
    }
    if (k < items.size()) ++k;
  }
  found = k < items.size() && items[k].code == 330;
  return k;
}

bool isDictionaryRecord(const std::wstring& type) { return type == L"DICTIONARY" || type == L"ACDBDICTIONARYWDFLT"; }

// The group codes of pointers and ownership ids (a record's own owner and reactors, 330, are not among them).
bool isReferenceCode(int c) { return (c >= 340 && c <= 369) || (c >= 390 && c <= 399) || c == 480 || c == 481; }

}  // namespace

AcDbObjectId ownerGroup(const std::vector<AcDbDxfValue>& items) {
  bool found;
  const std::size_t k = ownerGroupAt(items, found);
  return found ? items[k].id : AcDbObjectId();
}

std::size_t setOwnerGroup(std::vector<AcDbDxfValue>& items, AcDbObjectId owner) {
  bool found;
  const std::size_t k = ownerGroupAt(items, found);
  if (found) {
    items[k].id = owner;
  } else if (!owner.isNull()) {
    AcDbDxfValue v(330);
    v.id = owner;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(k), std::move(v));
    return k;
  }
  return SIZE_MAX;
}

// The owner a record keeps: the one it names where that can hold it, else its home, with a warning naming
// the record. A table record belongs to the table of its record type (some writers name another table); an
// entity to a block record, an INSERT or POLYLINE (its attributes, vertices and SEQEND) or a record that
// refers to it, else to the block it stands in (ENTITIES: model space, paper space for 67 1), and one naming
// another block record than its block's stays there, with a warning; an object to a dictionary or a record
// that refers to it (a dictionary: that lists it), else to the dictionary that lists it (the named-object
// dictionary when none does, which then enters it). A record of no table's type standing in a table is no
// record the table can hold: its space takes an entity, the named-object dictionary anything else. The named-object
// dictionary has none. A table record or entity naming no owner takes its table or block silently, as R12 and some
// writers leave them.
AcDbObjectId Reader::soundOwner(std::size_t index, AcDbObjectId named, const std::vector<AcDbDxfValue>& items) {
  const Record& r = records_[index];
  // Most entities name the block they stand in, or model or paper space.
  if (r.entitySection && !named.isNull() &&
      (named == r.container || (r.inEntities && (named == modelSpace_ || named == paperSpace_))))
    return named;
  const Adesk::UInt64 self = r.handle.value();
  if (!r.entitySection && !r.inTables && r.handle == nod_.handle()) {
    if (!named.isNull())
      warnOwner([&] {
        return label(index) + ": the named-object dictionary names " + hex(named.handle()) +
               " as its owner; it has none (0)";
      });
    return AcDbObjectId();
  }
  const std::size_t of = named.isNull() ? kNoRecord : recordOf(named.handle().value());
  const bool dangling = !named.isNull() && of == kNoRecord && named.stub()->object == nullptr;
  const bool itself = !named.isNull() && named.handle().value() == self;
  auto homeName = [&](AcDbObjectId home) {
    const std::size_t h = recordOf(home.handle().value());
    if (h == kNoRecord) return hex(home.handle());
    std::string name;
    for (std::size_t k = records_[h].begin; k < records_[h].end && name.empty(); ++k)
      if (code(k) == 2 && records_[h].type == L"BLOCK_RECORD") name = " (" + shown(value(k).s) + ")";
    return label(h) + name;
  };
  if (r.inTables) {
    AcDbObjectId home = r.container;
    const auto t = tables_.find(r.type.str());
    if (t != tables_.end() && !t->second.isNull()) home = t->second;
    // A table of a damaged name keeps its records: the writer names it after their kind.
    auto ofKnownKind = [&](AcDbObjectId table) {
      static const std::set<std::wstring> kKinds{L"VPORT", L"LTYPE", L"LAYER",    L"STYLE",       L"VIEW",
                                                 L"UCS",   L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"};
      for (const auto& [name, id] : tables_)
        if (id == table) return kKinds.count(name) > 0;
      return false;
    };
    // (A record between tables stands in none: the same holds for it.)
    if (t == tables_.end() && !nod_.isNull() && (r.container.isNull() || ofKnownKind(r.container))) {
      // An entity goes to its space, anything else to the named-object dictionary.
      auto has = [&](int c, auto is) {
        return std::any_of(items.begin(), items.end(), [&](const AcDbDxfValue& v) { return v.code == c && is(v); });
      };
      const bool entity = has(100, [](const AcDbDxfValue& v) { return v.s == L"AcDbEntity"; });
      const bool paper = entity && has(67, [](const AcDbDxfValue& v) { return v.i == 1; });
      AcDbObjectId given = paper && !paperSpace_.isNull() ? paperSpace_ : modelSpace_;
      if (!entity || given.isNull()) given = nod_;
      warnOwner([&] {
        const std::string in = r.container.isNull() ? std::string(" stands in TABLES outside any table")
                                                    : " stands in " + homeName(r.container) + ", which holds no " +
                                                          shown(r.type.str()) + " records";
        return label(index) + in + "; given " +
               (given == nod_ ? "the named-object dictionary " + hex(nod_.handle()) : homeName(given));
      });
      if (given == nod_) givenNod_.push_back(index);
      return given;
    }
    if (named.isNull() || named == home || home.isNull()) return home.isNull() ? named : home;
    if (dangling) ++unresolvedOwners_;
    else
      warnOwner([&] {
        return label(index) + ": owner " + (itself ? "itself" : label(of)) + " is not its " + shown(r.type.str()) +
               " table; set to " + homeName(home);
      });
    return home;
  }
  if (r.entitySection) {
    // An entity of BLOCKS outside any block stands in no block: it goes to its space, as one of ENTITIES.
    const bool loose = !r.inEntities && r.container.isNull();
    // Found only when needed (an ENTITIES record's looks at its groups).
    auto homeOf = [&] {
      if (!r.container.isNull() || (!r.inEntities && !loose)) return r.container;
      const bool paper =
          std::any_of(items.begin(), items.end(), [](const AcDbDxfValue& v) { return v.code == 67 && v.i == 1; });
      const AcDbObjectId model = modelSpace_.isNull() ? blockRecordNamed(L"*MODEL_SPACE") : modelSpace_;
      const AcDbObjectId paperSpace = paperSpace_.isNull() ? blockRecordNamed(L"*PAPER_SPACE") : paperSpace_;
      return paper && !paperSpace.isNull() ? paperSpace : model;
    };
    if (loose && (named.isNull() || dangling)) {
      const AcDbObjectId home = homeOf();
      if (home.isNull()) return named;
      warnOwner([&] {
        return label(index) + " stands in BLOCKS outside any block and " +
               (dangling ? "its owner " + hex(named.handle()) + " resolves to no record"
                         : std::string("names no owner")) +
               "; given " + homeName(home);
      });
      return home;
    }
    if (named.isNull() || dangling) {
      unresolvedOwners_ += dangling;
      const AcDbObjectId home = homeOf();
      return home.isNull() ? named : home;
    }
    const Record* o = of == kNoRecord ? nullptr : &records_[of];
    const bool holds = o == nullptr || o->type == L"BLOCK_RECORD" ||
                       (o->entitySection && (o->type == L"INSERT" || o->type == L"POLYLINE")) ||
                       holdsReference(of, self);
    const AcDbObjectId home = itself || !holds || (!r.inEntities && !loose) ? homeOf() : AcDbObjectId();
    if (home.isNull()) return named;
    if (itself || !holds) {
      warnOwner([&] {
        return label(index) + (itself ? " names itself as its owner" : ": owner " + label(of) + " holds no entities") +
               "; given " + homeName(home);
      });
      return home;
    }
    if (!r.inEntities && o && o->type == L"BLOCK_RECORD" && named != home)
      warnOwner([&] {
        return label(index) + " stands in the block of " + homeName(home) + " but names " + homeName(named) +
               " as its owner; kept there";
      });
    return named;
  }
  std::string wrong;
  if (named.isNull()) wrong = " names no owner";
  else if (dangling) wrong = ": owner " + hex(named.handle()) + " resolves to no record";
  else if (itself) wrong = " names itself as its owner";
  else if (of != kNoRecord && records_[of].inKept && !r.inKept) wrong = ": owner " + label(of) + " is kept as read";
  else if (of != kNoRecord && isDictionaryRecord(records_[of].type.str()) && !dictionaryRefersTo(of, self))
    wrong = ": owner " + label(of) + " does not list it";
  else if (of != kNoRecord && !isDictionaryRecord(records_[of].type.str()) && !holdsReference(of, self))
    wrong = ": owner " + label(of) + " does not refer to it";
  if (wrong.empty()) return named;
  AcDbObjectId home = listingDictionary(self);
  if (!home.isNull()) {
    warnOwner([&] { return label(index) + wrong + "; given " + homeName(home) + ", which lists it"; });
  } else {
    home = nod_;
    givenNod_.push_back(index);
    warnOwner([&] {
      return label(index) + wrong + "; no dictionary lists it, given the named-object dictionary " + hex(nod_.handle());
    });
  }
  return home;
}

// A dictionary's entries naming no record (a 3 group and the 350 or 360 after it, past its AcDbDictionary
// marker, as the class pairs them): both groups dropped before the record is read, a warning each. Left
// in, the entry would be written back naming nothing.
void Reader::dropEntriesNamingNothing(std::size_t index) {
  const Record& r = records_[index];
  bool own = false;
  std::size_t key = SIZE_MAX;
  for (std::size_t k = r.begin; k < r.end; ++k) {
    if (continues(k) || r.skips(k) || isDropped(k)) continue;
    const int c = code(k);
    if (c == 100 && !own) {
      own = textIs(k, L"AcDbDictionary");
    } else if (own && c == 3) {
      key = k;
    } else if (own && (c == 350 || c == 360) && key != SIZE_MAX) {
      const Adesk::UInt64 h = handleAt(k);
      if (!holdsRecord(h)) {
        entriesDropped_.insert(key);
        entriesDropped_.insert(k);
        references_.warn([&] {
          return label(index) + ": entry \"" + shown(value(key).s) + "\" names " +
                 (h == 0 ? std::string("nothing (0)") : hex(AcDbHandle(h)) + ", which the drawing does not hold") +
                 "; dropped";
        });
      }
      key = SIZE_MAX;
    }
  }
}

// The record's references (its values as made from its lines) naming a handle no record has are read as
// null, with a warning each naming the group and the handle: an id group, which any save writes as 0 then,
// and a handle group of 320-329 or extended data's 1005, which would be written naming nothing. Its owner
// group is left to soundOwner. A reference to a record still to be read, or being read, holds.
void Reader::nullUnheldReferences(std::size_t index, std::vector<AcDbDxfValue>& items) {
  auto unheld = [&](const AcDbDxfValue& v) {
    if (v.kind != AcDbGroupKind::kId || v.id.isNull()) return false;
    const AcDbStub* s = v.id.stub();
    return s->object == nullptr && !s->pendingRead && !knownHandle(s->handle.value());
  };
  auto handleGroup = [](const AcDbDxfValue& v) {
    return v.kind == AcDbGroupKind::kHandle && ((v.code >= 320 && v.code <= 329) || v.code == 1005);
  };
  // A null id made from a line that is not 0 named a handle at or above 2^63 that no record has.
  auto mayBeUnheld = [&](const AcDbDxfValue& v) {
    return v.kind == AcDbGroupKind::kId ? v.id.isNull() || unheld(v)
                                        : handleGroup(v) && v.handle != 0 && !knownHandle(v.handle);
  };
  if (std::none_of(items.begin(), items.end(), mayBeUnheld)) return;
  const Record& r = records_[index];
  bool found = false;
  const std::size_t owner = r.type == L"TABLE" ? SIZE_MAX : ownerGroupAt(items, found);
  std::size_t made = 0;
  for (std::size_t k = r.begin; k < r.end && made < items.size(); ++k) {
    if (continues(k) || r.skips(k) || isDropped(k)) continue;
    AcDbDxfValue& v = items[made++];
    if ((found && made - 1 == owner) || !mayBeUnheld(v)) continue;
    Adesk::UInt64 named = 0;
    if (v.kind == AcDbGroupKind::kHandle) named = hasRecordHandle(v.handle) ? 0 : v.handle;
    else named = v.id.isNull() ? handleAt(k) : v.id.handle().value();
    if (named == 0) continue;
    references_.warn([&] {
      return label(index) + ": " + groupNamed(k) + " names " + hex(AcDbHandle(named)) +
             ", which the drawing does not hold; read as 0";
    });
    nullReference(v);
    nulled_.insert(k);
  }
}

void Reader::nullReference(AcDbDxfValue& v) {
  if (v.kind == AcDbGroupKind::kId) {
    v.id = AcDbObjectId();
  } else {
    v.handle = 0;
    v.s = L"0";
  }
}

// Whether a record of the file gives itself handle h: one listed, or one listed with another (a block's BLOCK
// and ENDBLK, a polyline's vertices and SEQEND), those found when first asked.
bool Reader::hasRecordHandle(Adesk::UInt64 h) {
  if (knownHandle(h)) return true;
  if (!innerHandlesListed_) {
    innerHandlesListed_ = true;
    for (std::size_t k = 0; k < lines_.size(); ++k)
      if ((code(k) == 5 || code(k) == 105) && (k == 0 || code(k - 1) != 9)) innerHandles_.push_back(handleAt(k));
    std::sort(innerHandles_.begin(), innerHandles_.end());
  }
  return std::binary_search(innerHandles_.begin(), innerHandles_.end(), h);
}

// Whether record rec refers to handle h by a pointer or ownership group (not its own owner or reactors).
bool Reader::holdsReference(std::size_t rec, Adesk::UInt64 h) {
  const Record& r = records_[rec];
  for (std::size_t k = r.begin; k < r.end; ++k) {
    const int c = code(k);
    if (isReferenceCode(c) && handleAt(k) == h) return true;
  }
  return false;
}

// Whether the dictionary of record rec lists handle h (or refers to it otherwise), the references of every
// dictionary listed when first asked (a dictionary owns many records, each asking).
bool Reader::dictionaryRefersTo(std::size_t rec, Adesk::UInt64 h) {
  if (!dictionaryRefsFound_) {
    dictionaryRefsFound_ = true;
    for (const Record& r : records_)
      if (isDictionaryRecord(r.type.str()))
        for (std::size_t k = r.begin; k < r.end; ++k)
          if (isReferenceCode(code(k))) dictionaryRefs_.emplace(handleAt(k), r.handle.value());
  }
  return dictionaryRefs_.count({h, records_[rec].handle.value()}) != 0;
}

// The dictionary whose entries (350, 360) list handle h, listed for every entry when first asked (a damaged
// file's question).
AcDbObjectId Reader::listingDictionary(Adesk::UInt64 h) {
  if (!listedByFound_) {
    listedByFound_ = true;
    for (const Record& r : records_)
      if (isDictionaryRecord(r.type.str()))
        for (std::size_t k = r.begin; k < r.end; ++k)
          if (const int c = code(k); c == 350 || c == 360)
            if (const Adesk::UInt64 entry = handleAt(k); entry != r.handle.value() && entry != 0)
              listedBy_.emplace(entry, r.handle.value());
  }
  AcDbObjectId id;
  if (auto d = listedBy_.find(h); d != listedBy_.end()) db_->getAcDbObjectId(id, true, AcDbHandle(d->second));
  return id;
}

// The block record of an upper-case name, the records listed by name when first asked.
AcDbObjectId Reader::blockRecordNamed(const std::wstring& upper) {
  if (!blockRecordsListed_) {
    blockRecordsListed_ = true;
    for (const Record& r : records_)
      if (r.type == L"BLOCK_RECORD") {
        blockRecordHandles_.insert(r.handle.value());
        for (std::size_t k = r.begin; k < r.end; ++k)
          if (code(k) == 2) {
            blockRecords_.emplace(upperCase(value(k).s), r.handle);
            break;
          }
      }
  }
  AcDbObjectId id;
  if (auto b = blockRecords_.find(upper); b != blockRecords_.end()) db_->getAcDbObjectId(id, true, b->second);
  return id;
}

bool Reader::isBlockRecord(AcDbObjectId id) {
  blockRecordNamed(L"");
  return !id.isNull() && blockRecordHandles_.count(id.handle().value()) != 0;
}

// A block record its class refused, when a BLOCK of the sections read is its block: made anew in the block
// table from its name (the BLOCK's when it names none), so its block keeps its entities and the inserts naming it
// find it; its other groups are dropped, with a warning naming the record. Null (the record kept as a proxy)
// when no BLOCK is its block or nothing names it.
AcDbObject* Reader::rebuiltBlockRecord(const Record& r, const AcDbMemoryDxfFiler& filer) {
  const AcDbObjectId self(r.stub);
  const auto b = std::find_if(blocks_.begin(), blocks_.end(), [&](const BlockInfo& b) { return b.owner == self; });
  const auto table = tables_.find(L"BLOCK_RECORD");
  if (b == blocks_.end() || table == tables_.end() || table->second.isNull()) return nullptr;
  std::wstring name;
  for (const AcDbDxfValue& v : filer.items())
    if (v.code == 2) {
      name = v.s;
      break;
    }
  if (name.empty()) name = b->name;
  if (name.empty()) return nullptr;
  AcDbMemoryDxfFiler made(AcDb::kFileFiler, ver_);
  made.setDatabase(db_);
  auto add = [&](int c) -> AcDbDxfValue& { return made.items().emplace_back(c); };
  add(330).id = table->second;
  add(100).s = L"AcDbSymbolTableRecord";
  add(100).s = L"AcDbBlockTableRecord";
  add(2).s = name;
  auto* btr = new AcDbBlockTableRecord();
  if (AcDbDatabase::Access::addToStub(db_, btr, r.stub) != Acad::eOk) {
    delete btr;
    return nullptr;
  }
  if (btr->dxfInFields(&made) != Acad::eOk || made.filerStatus() != Acad::eOk) {
    AcDbDatabase::Access::dropRead(btr);
    delete btr;
    return nullptr;
  }
  valueWarnings_.push_back("object " + unread_.back() + "; rebuilt from its name (" + shown(name) +
                           ") and its BLOCK, its other groups dropped");
  unread_.pop_back();
  return btr;
}

void Reader::attach(AcDbObjectId owner, AcDbObjectId child, std::size_t index) {
  AcDbObject* o = owner.stub()->object;
  AcDbObject* c = child.stub()->object;
  if (o == nullptr || c == nullptr) return;
  if (o != joinMemo_.owner || owner.stub() != joinMemo_.stub) {
    joinMemo_.stub = owner.stub();
    joinMemo_.owner = o;
    joinMemo_.table = dynamic_cast<AcDbSymbolTable*>(o);
    joinMemo_.block = joinMemo_.table ? nullptr : dynamic_cast<AcDbBlockTableRecord*>(o);
  }
  AcDbSymbolTable* table = joinMemo_.table;
  AcDbBlockTableRecord* btr = joinMemo_.block;
  bool fits = table ? c->isKindOf(table->recordClass()) : btr && c->isKindOf(AcDbEntity::desc());
  // A container read from the file starts with no members; each record joins one at most once.
  if (!fits || joined_[index]) return;
  joined_[index] = true;
  if (table) table->attachFromFile(child, false);
  else btr->attachFromFile(child, false);
}

// Blocks that insert themselves, directly or through other blocks: a warning per cycle naming its blocks
// (drawing stops at the cycle, each block drawn once).
void Reader::warnBlockCycles() {
  AcDbBlockCycles::Inserts inserts;
  std::vector<AcDbStub*> blocks;  // in file order, so the warnings are
  for (const BlockInfo& b : blocks_) {
    auto* btr = b.owner.stub() ? AcDbBlockTableRecord::cast(b.owner.stub()->object) : nullptr;
    if (btr == nullptr) continue;
    blocks.push_back(b.owner.stub());
    for (const AcDbObjectId& e : btr->entityIds())
      if (auto* ref = e.stub() ? AcDbBlockReference::cast(e.stub()->object) : nullptr)
        if (AcDbStub* to = ref->blockTableRecord().stub(); to && AcDbBlockTableRecord::cast(to->object))
          inserts[b.owner.stub()].push_back(to);
  }
  auto name = [](AcDbStub* s) { return shown(AcDbBlockTableRecord::cast(s->object)->nameText()); };
  for (std::string& w : AcDbBlockCycles::warnings(blocks, inserts, name)) valueWarnings_.push_back(std::move(w));
}

void Reader::attachAll() {
  for (const Join& j : attach_) attach(j.owner, j.child, j.index);
}

// The records given the named-object dictionary join it under keys of their own ("*R1", "*R2", ...), so the
// drawing written and read again holds the mend. Once its groups as read are kept: it writes itself anew.
void Reader::enterGivenNod() {
  AcDbDictionary* nod = nullptr;
  if (givenNod_.empty() || acdbOpenObject(nod, nod_, AcDb::kForWrite) != Acad::eOk) return;
  for (std::size_t index : givenNod_) {
    const AcDbObjectId id(records_[index].stub);
    AcDbObject* obj = nullptr;
    if (records_[index].stub == nullptr || acdbOpenAcDbObject(obj, id, AcDb::kForWrite) != Acad::eOk) continue;
    AcDbObjectId entered;
    if (obj->ownerId() == nod_ && !nod->has(id)) nod->setAt(L"*R", obj, entered);
    obj->close();
  }
  nod->close();
}

}  // namespace AcDbDxfTextReading
