/*
 * Implements the base symbol table and its records. The table keeps an ordered list of record ids
 * and answers name lookups through a case-folded index from each name to positions in that list.
 * The index is rebuilt at the next lookup once a global rename counter has moved past the epoch it
 * was built at. add() checks and appends a record and keeps the index current, while undo,
 * cancelled opens, file reads and attaches mark the index stale. Records refuse names with control
 * characters and bump the counter when a resident record changes name. The iterator opens records
 * from the id list it is handed.
 */
#include "db/AcDbSymbolTable.h"

#include <algorithm>
#include <cwchar>

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbUndoManager.h"
#include "win/CaseFold.h"

ZQ_DB_CLASS(AcDbSymbolTable, AcDbObject, nullptr);
ZQ_DB_ABSTRACT_CLASS(AcDbSymbolTableRecord, AcDbObject);

namespace {
// Resolves an id to its in-memory record and reads a pending stub in first. It gives null for an
// id with no stub or whose object is not a symbol-table record.
const AcDbSymbolTableRecord* recordOf(const AcDbObjectId& id) {
  AcDbStub* s = id.stub();
  if (s == nullptr) return nullptr;
  if (s->pendingRead) AcDbDatabase::Access::readPending(s);
  // By the class tree, not a dynamic_cast (a name lookup asks for every candidate).
  return AcDbSymbolTableRecord::cast(s->object);
}
// Refuses characters below 0x20 and 0x7f; an empty name passes here, so emptiness is checked
// against allowsEmptyNames elsewhere. E.g. L"A\tB" fails at the tab. Callers must not pass null.
bool validName(const ACHAR* name) {
  for (const ACHAR* p = name; *p; ++p)
    if (*p < 0x20 || *p == 0x7f) return false;
  return true;
}
}  // namespace

AcDbSymbolTable::AcDbSymbolTable() = default;
AcDbSymbolTable::~AcDbSymbolTable() = default;

// Any symbol-table record fits the base table; typed tables narrow this, and add() checks against
// it.
AcRxClass* AcDbSymbolTable::recordClass() const { return AcDbSymbolTableRecord::desc(); }

namespace {
// How often a record in a database changed its name (or an object replaced another under its id).
Adesk::UInt64 recordNameEpoch = 0;
}  // namespace

// One counter shared by every table in every database, so a single bump makes each table rebuild
// at its next find.
void AcDbSymbolTable::recordNamesChanged() { ++recordNameEpoch; }

// Returns the first live record, in table order, whose name matches without case, skipping except.
// If none is live and getErased is set, it returns the first erased match; otherwise null. An
// empty name never matches.
AcDbObjectId AcDbSymbolTable::find(const std::wstring& name, bool getErased, AcDbObjectId except) const {
  if (name.empty()) return AcDbObjectId::kNull;
  if (nameIndexEpoch_ != recordNameEpoch) {
    nameIndex_.clear();
    // The cached candidates point into the map just cleared, so they must be forgotten.
    lastFound_.candidates = nullptr;
    // Positions go in ascending, so each bucket lists its records in table order; records that
    // don't resolve are left out.
    nameIndex_.reserve(records_.size());
    for (std::size_t k = 0; k < records_.size(); ++k)
      if (const AcDbSymbolTableRecord* rec = recordOf(records_[k])) nameIndex_[foldCase(rec->nameText())].push_back(k);
    // Reading pending records above may have counted as renames: the index is of the names as they are now.
    nameIndexEpoch_ = recordNameEpoch;
  }
  const std::vector<std::size_t>* candidates = lastFound_.candidates;
  // The cache is keyed by the exact spelling asked for: asking "Walls" after "WALLS" goes through
  // the map again, though it reaches the same bucket.
  if (candidates == nullptr || name != lastFound_.name) {
    auto it = nameIndex_.find(foldCase(name));
    // No bucket means no record has this name in any case, live or erased.
    if (it == nameIndex_.end()) return AcDbObjectId::kNull;
    candidates = lastFound_.candidates = &it->second;
    lastFound_.name = name;
  }
  // The candidates in table order, each checked as the scan of the whole list did.
  AcDbObjectId erasedMatch;
  for (std::size_t k : *candidates) {
    // A position past the current end of the list is passed over.
    if (k >= records_.size()) continue;
    const AcDbObjectId& id = records_[k];
    if (id == except) continue;
    const AcDbSymbolTableRecord* rec = recordOf(id);
    // The current name is compared again, so a record whose name no longer matches is passed over.
    if (rec == nullptr || !equalNoCase(rec->nameText(), name)) continue;
    if (!id.isErased()) return id;
    // Only the first erased match is kept, and a live match later in the list still wins. E.g.
    // [erased "A", live "a"] returns the live one even with getErased.
    if (getErased && erasedMatch.isNull()) erasedMatch = id;
  }
  return erasedMatch;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* entryName, AcDbObjectId& recordId, bool getErasedRecord) const {
  assertReadEnabled();
  // recordId is nulled first so it is null on every failure.
  recordId = AcDbObjectId::kNull;
  if (entryName == nullptr) return Acad::eInvalidInput;
  recordId = find(entryName, getErasedRecord);
  // An empty name also ends in eKeyNotFound, since find returns null for it.
  return recordId.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* entryName, AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode,
                                         bool openErasedRec) const {
  rec = nullptr;
  AcDbObjectId id;
  if (Acad::ErrorStatus es = getAt(entryName, id, openErasedRec); es != Acad::eOk) return es;
  AcDbObject* obj = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(obj, id, mode, openErasedRec, AcDbSymbolTableRecord::desc());
  // rec takes obj whatever status the open returned.
  rec = static_cast<AcDbSymbolTableRecord*>(obj);
  return es;
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
  assertReadEnabled();
  // A null name gives false; erased records don't count.
  return name && !find(name, false).isNull();
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
  assertReadEnabled();
  // A linear scan of the id list, not the name index; a null or erased id is never reported
  // present.
  if (id.isNull() || id.isErased()) return false;
  for (const AcDbObjectId& r : records_)
    if (r == id) return true;
  return false;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* rec) {
  AcDbObjectId id;
  return add(id, rec);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& recordId, AcDbSymbolTableRecord* rec) {
  // Nulled first so every refusal leaves the caller a null id.
  recordId = AcDbObjectId::kNull;
  if (rec == nullptr) return Acad::eNullObjectPointer;
  AcDbDatabase* db = database();
  if (db == nullptr) return Acad::eNoDatabase;
  // A record of another class than the table holds is refused.
  if (!rec->isKindOf(recordClass())) return Acad::eWrongObjectType;
  // Only an object in no database yet can be added.
  if (rec->database() != nullptr) return Acad::eAlreadyInDb;
  if (rec->nameText().empty() && !allowsEmptyNames()) return Acad::eInvalidSymbolTableName;
  // Only the list grows: the undo record is the one added id, not a snapshot of the whole list.
  AcDbDatabase::Access::assertMemberChange(this);
  // The duplicate check comes before the record enters the database, so a refused name leaves no
  // object and no undo entry.
  if (!find(rec->nameText(), false).isNull()) return Acad::eDuplicateRecordName;
  if (Acad::ErrorStatus es = db->addAcDbObject(recordId, rec); es != Acad::eOk) return es;
  rec->setOwnerId(objectId());
  // Logs the position the id is about to take, which is records_.size() before the push, so undo
  // can remove exactly that entry.
  AcDbMemberUndo::record(this, AcDbSymbolTable::desc(), AcDbMemberUndo::kAppended, recordId, records_.size());
  // A current index gets the new position at once; a stale one picks it up at its rebuild. E.g.
  // with 3 records the new one is entered as position 3 under its folded name.
  if (nameIndexEpoch_ == recordNameEpoch) nameIndex_[foldCase(rec->nameText())].push_back(records_.size());
  lastFound_.candidates = nullptr;
  records_.push_back(recordId);
  // Only a table with an id tracks adds for a cancelled open to remove.
  if (!objectId().isNull()) openAdds_.push_back(recordId);
  // Called last, once the record is listed and owned by this table.
  recordAdded(rec);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* cls) {
  // Undo entries of other classes go to the base object; only this class's entries edit the id
  // list.
  if (cls != AcDbSymbolTable::desc()) return AcDbObject::applyPartialUndo(filer, cls);
  AcDbDatabase::Access::assertMemberChange(this);
  // Undo may remove or restore ids anywhere, so the index's positions can't be trusted.
  nameIndexStale();
  return AcDbMemberUndo::apply(this, AcDbSymbolTable::desc(), filer, records_) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbSymbolTable::subOpen(AcDb::OpenMode mode) {
  // Each write open starts a fresh list of adds; a read open leaves it alone.
  if (mode == AcDb::kForWrite) openAdds_.clear();
  return AcDbObject::subOpen(mode);
}

Acad::ErrorStatus AcDbSymbolTable::subClose() {
  // A cancelled open removes the ids it added; a completed one just forgets them.
  if (isCancelling()) dropOpenAdds();
  else openAdds_.clear();
  return AcDbObject::subClose();
}

// A cancelled open leaves the list as it was: the ids added during it go (a snapshot taken after them
// restores them, so the restore drops them again).
void AcDbSymbolTable::dropOpenAdds() {
  // Removing ids shifts later positions, so the index goes stale if anything may be removed.
  if (!openAdds_.empty()) nameIndexStale();
  // Newest add first, each searched from the end of the list. E.g. records_ [A,B,C,D] with
  // openAdds_ [C,D] loses D, then C, leaving [A,B].
  for (auto it = openAdds_.rbegin(); it != openAdds_.rend(); ++it) {
    auto found = std::find(records_.rbegin(), records_.rend(), *it);
    // std::next(found).base() is the forward iterator to the element the reverse iterator found.
    if (found != records_.rend()) records_.erase(std::next(found).base());
  }
}

void AcDbSymbolTable::recordAdded(AcDbSymbolTableRecord*) {}

void AcDbSymbolTable::attachFromFile(AcDbObjectId recordId, bool check) {
  // With check, an id already listed is ignored, so attaching twice keeps one entry; without it
  // the caller must ensure the id is new.
  if (check && std::find(records_.begin(), records_.end(), recordId) != records_.end()) return;
  nameIndexStale();
  records_.push_back(recordId);
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& it, bool atBeginning, bool skipDeleted) const {
  assertReadEnabled();
  // The iterator is allocated with new and the caller owns it.
  it = new AcDbSymbolTableIterator(records_, atBeginning, skipDeleted);
  return Acad::eOk;
}

// DWG: the owned records. DXF: 100 AcDbSymbolTable and 70 with the number of live records; the records
// follow as records of their own.
struct AcDbSymbolTable::Layout {
  template <class IO, class Self>
  static void fields(IO& io, Self& t) {
    // DWG stores every id, erased ones included.
    acdbDwgOwnedIds(io, t.records_);
  }
  static AcDbDxfFieldTable<AcDbSymbolTable> dxf() {
    static const AcDbDxfField<AcDbSymbolTable> rows[] = {
        {70,
         [](const AcDbSymbolTable& t, AcDbDxfFiler* f, int c) {
           Adesk::Int16 n = 0;
           for (const AcDbObjectId& id : t.records_)
             if (!id.isErased()) ++n;
           // The count skips erased ids, so it can be smaller than recordIds().size().
           f->writeInt16(c, n);
         }},
    };
    // rows is static, so the returned view outlives the call.
    return rows;
  }
};

Acad::ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const {
  return acdbDwgWriteAfter<AcDbObject, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer) {
  // The read replaces records_, so the index is marked stale before it.
  nameIndexStale();
  Acad::ErrorStatus es = acdbDwgReadAfter<AcDbObject, Layout>(*this, filer);
  if (isCancelling()) dropOpenAdds();
  return es;
}

Acad::ErrorStatus AcDbSymbolTable::dxfOutFields(AcDbDxfFiler* filer) const {
  return acdbDxfWriteAfter<AcDbObject>(*this, filer, L"AcDbSymbolTable", Layout::dxf());
}

Acad::ErrorStatus AcDbSymbolTable::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  // The table's subclass marker must come next, or the sequence is refused.
  if (!filer->atSubclassData(L"AcDbSymbolTable")) return Acad::eBadDxfSequence;
  acdbDxfReadFields(filer, *this, Layout::dxf());
  // In a file the records follow and attach themselves; other filers carry no records.
  if (filer->filerType() == AcDb::kFileFiler) records_.clear();
  // The list may have been read or cleared, so the index is marked stale in every case.
  nameIndexStale();
  return filer->filerStatus();
}

AcDbSymbolTableRecord::AcDbSymbolTableRecord() = default;
AcDbSymbolTableRecord::~AcDbSymbolTableRecord() = default;

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
  assertReadEnabled();
  name = new ACHAR[name_.size() + 1];
  // size()+1 copies the terminating zero too; e.g. a one-letter name takes two ACHARs.
  std::wmemcpy(name, name_.c_str(), name_.size() + 1);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
  assertReadEnabled();
  // The pointer aims into name_ and lasts only until the name changes or the record is destroyed.
  name = name_.c_str();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSymbolTableRecord::getName(AcString& name) const {
  assertReadEnabled();
  name = AcString(name_);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
  // A null name, or one with control characters, is refused before the write check.
  if (name == nullptr || !validName(name)) return Acad::eInvalidInput;
  assertWriteEnabled();
  // A record in a table keeps the table's names unique.
  if (AcDbStub* s = ownerId().stub(); s && !objectId().isNull()) {
    if (auto* table = dynamic_cast<AcDbSymbolTable*>(s->object)) {
      if (*name == 0 && !table->allowsEmptyNames()) return Acad::eInvalidSymbolTableName;
      // find leaves out this record's own id, so renaming "Wall" to "WALL" succeeds.
      if (!table->find(name, false, objectId()).isNull()) return Acad::eDuplicateRecordName;
    }
  }
  name_ = name;
  // Only a record with an id bumps the counter; a record outside a database is in no index.
  if (!objectId().isNull()) AcDbSymbolTable::recordNamesChanged();
  return Acad::eOk;
}

// DWG: name and Int16 flags; a name with control characters refuses the record. DXF: the common groups.
struct AcDbSymbolTableRecord::Layout {
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<std::wstring>(
        r.name_, [](const std::wstring& s) { return s; },
        [&io](const std::wstring& s) {
          // A name read with control characters makes the filer refuse the whole record.
          io.refuseUnless(validName(s.c_str()));
          return s;
        });
    io.template item<Adesk::Int16>(r.flags_);
  }
  static AcDbDxfFieldTable<AcDbSymbolTableRecord> dxf() {
    using F = AcDbDxfFields<AcDbSymbolTableRecord>;
    static const AcDbDxfField<AcDbSymbolTableRecord> rows[] = {
        {2, [](const AcDbSymbolTableRecord& r, AcDbDxfFiler* f, int c) { f->writeString(c, r.name_.c_str()); },
         [](AcDbSymbolTableRecord& r, const AcDbDxfValue& v) {
           // An invalid name from DXF is ignored, and the previous name stays.
           if (!validName(v.s.c_str())) return;
           r.name_ = v.s;
           // As in setName, only a record with an id bumps the counter.
           if (!r.objectId().isNull()) AcDbSymbolTable::recordNamesChanged();
         }},
        F::int16<&AcDbSymbolTableRecord::flags_>(70),
    };
    return rows;
  }
};

std::span<const AcDbDxfField<AcDbSymbolTableRecord>> AcDbSymbolTableRecord::commonDxfFields() { return Layout::dxf(); }

Acad::ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  return acdbDwgWriteAfter<AcDbObject, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  // Counted as a rename before the read, since the read may bring any name into a resident record.
  if (!objectId().isNull()) AcDbSymbolTable::recordNamesChanged();
  return acdbDwgReadAfter<AcDbObject, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  // Only the subclass marker is written here.
  filer->writeString(100, L"AcDbSymbolTableRecord");
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbSymbolTableRecord")) return Acad::eBadDxfSequence;
  return filer->filerStatus();
}

AcDbSymbolTableIterator::~AcDbSymbolTableIterator() = default;

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  id = current();
  // id gets current() even when done, so the status must be checked before id is used.
  return done() ? Acad::eInvalidIndex : Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode,
                                                     bool openErasedRec) const {
  rec = nullptr;
  // The done check keeps pos_ inside ids_ before it is indexed.
  if (done()) return Acad::eInvalidIndex;
  AcDbObject* obj = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(obj, ids_[pos_], mode, openErasedRec, AcDbSymbolTableRecord::desc());
  rec = static_cast<AcDbSymbolTableRecord*>(obj);
  return es;
}

Acad::ErrorStatus AcDbSymbolTableIterator::seek(AcDbObjectId id) {
  // A linear search that stops at the first position holding id; on a miss pos_ stays where it
  // was.
  for (std::size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) {
      pos_ = static_cast<int>(i);
      return Acad::eOk;
    }
  return Acad::eKeyNotFound;
}
