#include "db/AcDbUndoManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbObject.h"
#include "db/AcDbPackedDwgFiler.h"
#include "db/AcDbStableBlocks.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"

struct AcDbUndoManager::Record {
  enum Kind : std::uint8_t { kState, kPartial, kCreate, kReappend, kHandOver };
  Record(Kind k, AcDbStub* s, std::shared_ptr<AcDbDwgFiler> t, bool e, const AcRxClass* c = nullptr, bool list = false)
      : stub(s), tape(std::move(t)), cls(c), kind(k), erased(e), memberList(list) {}

  // Pointers first and the small fields together: a build keeps one record per new object.
  AcDbStub* stub;
  std::shared_ptr<AcDbDwgFiler> tape;  // a tape (partial records) or a packed filer (whole states)
  const AcRxClass* cls;                // a hand-over's: the class of the object that gave the id away
  Kind kind;
  bool erased;
  bool memberList;  // a partial record of member-list changes only (AcDbMemberUndo)
};

struct AcDbUndoManager::Group {
  std::wstring name;
  // Grows without moving what it holds (lastChange points into it): a command's few records take one small
  // block, a build of many entities a few large ones, not strewn among the entities' storage.
  AcDbStableBlocks<Record, 4, 4096> records;
  Record* lastChange = nullptr;  // the last record that is not a creation
  bool closed = false;

  void add(Record r) {
    records.emplace_back(std::move(r));
    if (records.back().kind != Record::kCreate) lastChange = &records.back();
  }
};

AcDbUndoManager::AcDbUndoManager(AcDbDatabase*) {}
AcDbUndoManager::~AcDbUndoManager() = default;

void AcDbUndoManager::clear() {
  undo_.clear();
  redo_.clear();
  groupOpen_ = false;
}

std::size_t AcDbUndoManager::newestGroupItems() const {
  std::size_t n = 0;
  if (!undo_.empty())
    undo_.back()->records.forEach([&n](const Record& r) {
      if (r.tape) n += static_cast<std::size_t>(r.tape->tell() + r.tape->itemsLeft());
    });
  return n;
}

void AcDbMemberUndo::record(AcDbObject* owner, AcRxClass* cls, Op op, AcDbObjectId id, std::size_t index) {
  AcDbDwgFiler* f = AcDbDatabase::Access::memberUndoFiler(owner);
  if (f == nullptr) return;
  if (f->tell() == 0 && f->itemsLeft() == 0) f->writeAddress(cls);
  f->writeInt16(op);
  f->writeHardPointerId(AcDbHardPointerId(id));
  f->writeInt64(static_cast<Adesk::Int64>(index));
}

bool AcDbMemberUndo::apply(AcDbObject* owner, AcRxClass* cls, AcDbDwgFiler* filer, std::vector<AcDbObjectId>& ids) {
  struct Entry {
    Adesk::Int16 op;
    AcDbObjectId id;
    Adesk::Int64 index;
  };
  std::vector<Entry> entries;
  while (filer->itemsLeft() > 0) {
    Entry e{};
    AcDbHardPointerId id;
    filer->readInt16(&e.op);
    filer->readHardPointerId(&id);
    filer->readInt64(&e.index);
    if (filer->filerStatus() != Acad::eOk || (e.op != kAppended && e.op != kRemoved)) return false;
    e.id = id;
    entries.push_back(e);
  }
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    std::size_t at =
        it->index < 0 ? ids.size() : std::min<std::size_t>(static_cast<std::size_t>(it->index), ids.size());
    if (it->op == kAppended) {
      // The id is normally at its index; a list changed under the record is searched.
      if (at >= ids.size() || ids[at] != it->id) {
        auto found = std::find(ids.begin(), ids.end(), it->id);
        if (found == ids.end()) continue;
        at = static_cast<std::size_t>(found - ids.begin());
      }
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
      record(owner, cls, kRemoved, it->id, at);
    } else {
      ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), it->id);
      record(owner, cls, kAppended, it->id, at);
    }
  }
  return true;
}

int AcDbUndoManager::numUndoGroups() const { return static_cast<int>(undo_.size()); }

void AcDbUndoManager::closeImplicit() {
  if (undo_.empty() || undo_.back()->closed) return;
  undo_.back()->closed = true;
  groupOpen_ = false;
  if (undo_.back()->records.empty()) undo_.pop_back();
}

void AcDbUndoManager::beginGroup(const ACHAR* name) {
  if (replaying_) return;
  closeImplicit();
  auto g = std::make_unique<Group>();
  g->name = name ? name : L"";
  undo_.push_back(std::move(g));
  groupOpen_ = true;
}

void AcDbUndoManager::endGroup() {
  if (replaying_ || !groupOpen_) return;
  closeImplicit();
}

AcDbUndoManager::Group& AcDbUndoManager::target() {
  if (replaying_ && replayTarget_) return *replayTarget_;
  redo_.clear();  // a new change after an undo: nothing to redo any more
  if (undo_.empty() || undo_.back()->closed) undo_.push_back(std::make_unique<Group>());
  return *undo_.back();
}

void AcDbUndoManager::recordState(AcDbObject* obj, std::shared_ptr<AcDbDwgFiler> tape, bool erased) {
  if (disabled_ || obj == nullptr || obj->objectId().isNull()) return;
  target().add(Record{Record::kState, obj->objectId().stub(), std::move(tape), erased});
}

AcDbDwgFiler* AcDbUndoManager::newPartialRecord(AcDbObject* obj, bool memberList) {
  if (disabled_ || obj == nullptr || obj->objectId().isNull()) return nullptr;
  Group& group = target();
  AcDbStub* stub = obj->objectId().stub();
  if (memberList && !replaying_) {
    // An earlier open's list record with only creations (the appended objects') after it: undoing its
    // entries together removes the same ids as undoing them open by open, and a build that opens the block
    // once per entity keeps one record, not one per entity.
    const Record* last = group.lastChange;
    if (last != nullptr && last->kind == Record::kPartial && last->memberList && last->stub == stub)
      return last->tape.get();
  }
  std::shared_ptr<AcDbDwgFiler> tape;
  if (memberList) tape = std::make_shared<AcDbPackedDwgFiler>(AcDb::kUndoFiler);
  else tape = std::make_shared<AcDbTapeDwgFiler>(AcDb::kUndoFiler);
  AcDbDwgFiler* raw = tape.get();
  group.add(Record{Record::kPartial, stub, std::move(tape), false, nullptr, memberList});
  return raw;
}

void AcDbUndoManager::recordCreation(AcDbObject* obj) {
  if (disabled_ || obj == nullptr || obj->objectId().isNull()) return;
  target().add(Record{Record::kCreate, obj->objectId().stub(), nullptr, false});
}

void AcDbUndoManager::recordHandOver(AcDbObject* obj, const AcRxClass* cls, std::shared_ptr<AcDbDwgFiler> tape,
                                     bool erased) {
  if (disabled_ || obj == nullptr || obj->objectId().isNull() || cls == nullptr) return;
  target().add(Record{Record::kHandOver, obj->objectId().stub(), std::move(tape), erased, cls});
}

namespace {
template <class F>
void tellReactors(AcDbObject* obj, F f) {
  for (const AcDbObjectId& rid : obj->getPersistentReactors()) {
    if (rid == obj->objectId()) continue;
    AcDbObject* r = nullptr;
    if (acdbOpenAcDbObject(r, rid, AcDb::kForNotify, true) != Acad::eOk) continue;
    f(static_cast<AcDbObject*>(r));
    r->close();
  }
  obj->forEachTransientReactor(f);
}
}  // namespace

namespace {
// Whether p is one of the classes in the class dictionary now (compared by address, never dereferenced).
bool isRegisteredClass(const void* p) {
  AcRxDictionary* classes = acrxGetClassDictionary();
  if (classes == nullptr) return false;
  std::unique_ptr<AcRxDictionaryIterator> it(classes->newIterator());
  for (; !it->done(); it->next())
    if (it->object() == p) return true;
  return false;
}
}  // namespace

// Reads a full-state record into o (open for write) and gives it the recorded erase status.
void AcDbUndoManager::readState(AcDbObject* o, AcDbDwgFiler* tape, bool erased) {
  o->dwgInFields(tape);
  AcDbStub* stub = o->objectId().stub();
  if (stub->erased != erased) {
    stub->erased = erased;
    o->eraseToggled_ = !o->eraseToggled_;
    o->sendErased(erased);
  }
}

// The id's holder reads the recorded state in place when it is of the recorded class; otherwise it hands
// the id to a new object of that class, which reads it, and is deleted. Either way what the holder was is
// recorded for the reverse replay (its state at the write assertion, or the hand-over's own record).
void AcDbUndoManager::replayHandOver(Record& rec) {
  AcDbObject* holder = nullptr;
  if (acdbOpenAcDbObject(holder, AcDbObjectId(rec.stub), AcDb::kForWrite, true) != Acad::eOk) return;
  holder->undoing_ = true;
  rec.tape->seek(0, AcDb::kSeekFromStart);
  rec.tape->resetFilerStatus();
  AcDbObject* restored = holder;
  if (holder->isA() == rec.cls) {
    holder->assertWriteEnabled();
  } else {
    // A class that is no longer registered (its module unloaded) cannot be made: the record is dropped.
    AcRxObject* made = isRegisteredClass(rec.cls) ? rec.cls->create() : nullptr;
    auto* object = dynamic_cast<AcDbObject*>(made);
    if (object == nullptr || holder->handOverTo(object) != Acad::eObjectToBeDeleted) {
      delete made;
      holder->close();
      holder->undoing_ = false;
      return;
    }
    restored = object;
    restored->undoing_ = true;
  }
  readState(restored, rec.tape.get(), rec.erased);
  restored->close();
  restored->undoing_ = false;
  if (restored != holder) delete holder;
}

void AcDbUndoManager::replay(Group& group) {
  group.records.forEachNewestFirst([this](Record& rec) {
    AcDbStub* stub = rec.stub;
    if (stub->pendingRead) AcDbDatabase::Access::readPending(stub);
    AcDbObject* obj = stub->object;
    if (obj == nullptr) return;
    switch (rec.kind) {
      case Record::kState:
      case Record::kPartial: {
        AcDbObject* o = nullptr;
        if (acdbOpenAcDbObject(o, AcDbObjectId(stub), AcDb::kForWrite, true) != Acad::eOk) break;
        o->undoing_ = true;
        rec.tape->seek(0, AcDb::kSeekFromStart);
        rec.tape->resetFilerStatus();
        if (rec.kind == Record::kState) {
          o->assertWriteEnabled();  // the current state becomes the record that reverses this one
          readState(o, rec.tape.get(), rec.erased);
        } else {
          void* cls = nullptr;
          rec.tape->readAddress(&cls);
          // A record of a class that is no longer registered (its module unloaded) is dropped.
          if (cls == nullptr || isRegisteredClass(cls))
            o->applyPartialUndo(rec.tape.get(), static_cast<AcRxClass*>(cls));
        }
        o->close();
        o->undoing_ = false;
        break;
      }
      case Record::kCreate: {
        const bool wasErased = stub->erased;
        stub->erased = true;
        tellReactors(obj, [obj](auto* r) { r->unappended(obj); });
        replayTarget_->add(Record{Record::kReappend, stub, nullptr, wasErased});
        break;
      }
      case Record::kReappend:
        stub->erased = rec.erased;
        tellReactors(obj, [obj](auto* r) { r->reappended(obj); });
        replayTarget_->add(Record{Record::kCreate, stub, nullptr, false});
        break;
      case Record::kHandOver: replayHandOver(rec); break;
    }
  });
}

// Replays the last n groups of from; what the replay records becomes groups of to.
int AcDbUndoManager::replayGroups(std::vector<std::unique_ptr<Group>>& from, std::vector<std::unique_ptr<Group>>& to,
                                  int n) {
  if (replaying_) return 0;
  closeImplicit();
  int done = 0;
  for (; done < n && !from.empty(); ++done) {
    std::unique_ptr<Group> group = std::move(from.back());
    from.pop_back();
    auto reverse = std::make_unique<Group>();
    reverse->name = group->name;
    reverse->closed = true;
    replayTarget_ = reverse.get();
    replaying_ = true;
    replay(*group);
    replaying_ = false;
    replayTarget_ = nullptr;
    to.push_back(std::move(reverse));
  }
  return done;
}

int AcDbUndoManager::undo(int n) { return replayGroups(undo_, redo_, n); }
int AcDbUndoManager::redo(int n) { return replayGroups(redo_, undo_, n); }
