/*
 * Keeps a drawing's objects behind stubs. Each stub holds its database, its handle, a registry
 * serial and its object, which stays null while the handle is only referenced. byHandle_ finds
 * stubs by handle value, and handseed_ is kept above every handle a stub was made for. New objects
 * enter through addAcDbObject at the seed; readers enter objects through Access, using
 * addWithHandle, or addToStub on stubs that getAcDbObjectId made ahead of time, and then setRoots
 * and findStandardRecords. destroyAll tells every reactor goodbye before deleting anything, and
 * the root and current-record ids that the getters and setters use come from buildDefaultDrawing
 * or from a reader.
 */
#include "db/AcDbDatabase.h"

#include <algorithm>
#include <vector>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbHostHooks.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolTable.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbUndoManager.h"

ZQ_DB_ABSTRACT_CLASS(AcDbDatabase, AcRxObject);

AcDbDatabase::AcDbDatabase(bool buildDefault, bool noDocument)
    : undo_(std::make_unique<AcDbUndoManager>(this)), noDocument_(noDocument) {
  if (buildDefault) buildDefaultDrawing();
}

AcDbDatabase::~AcDbDatabase() {
  // The hook runs first, while every object is still alive.
  acdbCallDatabaseDestroyHook(this);
  destroyAll();
}

namespace {
// f on each object in turn. Both walks of a close read every object, far out of the caches in a large
// drawing: while one is handled, the memory of one some places ahead is asked for, its first 900 bytes (the
// object, and the blocks its constructor mostly allocated right after it, which its delete frees). A
// prefetch of memory that is not the object's own is harmless.
template <class F>
void walkPrefetching(const std::vector<AcDbObject*>& objects, F f) {
  constexpr std::size_t kAhead = 8;
  // 14 cache lines of 64 bytes prefetch 896 bytes, about the 900 the comment above plans for; the
  // last eight objects get no prefetch.
  constexpr int kLines = 14;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i + kAhead < objects.size()) {
      const char* ahead = reinterpret_cast<const char*>(objects[i + kAhead]);
      for (int line = 0; line < kLines; ++line) __builtin_prefetch(ahead + 64 * line);
    }
    f(objects[i]);
  }
}
}  // namespace

void AcDbDatabase::destroyAll() {
  acdbCallIdsGoingListeners(this);
  undo_->clear();
  // With the reader gone and every pendingRead flag cleared below, readPending does nothing for
  // these stubs during teardown.
  pendingReader_ = nullptr;
  std::vector<AcDbObject*> objects;
  std::vector<AcDbStub*> withoutObject;
  objects.reserve(stubs_.size());
  stubs_.forEach([&](AcDbStub& s) {
    s.pendingRead = false;
    if (s.object) objects.push_back(s.object);
    else withoutObject.push_back(&s);
  });
  // Everyone hears goodbye before anything is deleted.
  walkPrefetching(objects, [this](AcDbObject* obj) {
    obj->goodbye(obj);
    // Persistent reactors are told only when they live in this database, have an object and are
    // not the object itself, which has already been told at the line above.
    for (const AcDbObjectId& rid : obj->persistentReactors_)
      if (AcDbStub* rs = rid.stub(); rs && rs->database == this && rs->object && rs->object != obj)
        rs->object->goodbye(obj);
    obj->forEachTransientReactor([obj](AcDbObjectReactor* r) { r->goodbye(obj); });
  });
  // A stub leaves the registry as its object goes, while it is in the cache (a second walk of every stub
  // would read them all again from memory in a large drawing).
  walkPrefetching(objects, [](AcDbObject* obj) {
    // The stub drops its object and the object drops its id before the delete, so a lookup through
    // the stub during the destructor finds no object.
    AcDbStub* stub = obj->id_.stub();
    stub->object = nullptr;
    obj->id_ = AcDbObjectId::kNull;
    delete obj;
    AcDbStubRegistry::leave(stub);
  });
  for (AcDbStub* s : withoutObject) AcDbStubRegistry::leave(s);
  // Stubs made while the objects went (none, unless a destructor made one): every stub leaves, again.
  if (stubs_.size() != objects.size() + withoutObject.size())
    stubs_.forEach([](AcDbStub& s) { AcDbStubRegistry::leave(&s); });
  // byHandle_ is emptied too, so getAcDbObjectId can make fresh stubs afterwards.
  stubs_.clear();
  byHandle_.clear();
}

void AcDbDatabase::clearContents() {
  destroyAll();
  // Handles restart at 1 and every root, standard-record and current id goes null; nothing here
  // rebuilds the tables.
  handseed_ = AcDbHandle(1);
  nod_ = blockTable_ = layerTable_ = linetypeTable_ = textStyleTable_ = AcDbObjectId::kNull;
  byLayer_ = byBlock_ = continuous_ = modelSpace_ = paperSpace_ = AcDbObjectId::kNull;
  clayer_ = celtype_ = textstyle_ = AcDbObjectId::kNull;
  fileKeep_.reset();
}

// Callers look the handle up in byHandle_ first. The seed moves past h only when h reaches it:
// with the seed at 0x20, a stub for 0x50 moves it to 0x51, while a stub for 0x10 leaves it
// unchanged.
AcDbStub* AcDbDatabase::makeStub(const AcDbHandle& h) {
  AcDbStub* s = &stubs_.emplace_back();
  s->database = this;
  s->handle = h;
  s->serial = AcDbStubRegistry::enter(s);
  byHandle_.set(h.value(), s);
  if (h.value() >= handseed_.value()) handseed_ = AcDbHandle(h.value() + 1);
  return s;
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObject* obj) {
  AcDbObjectId id;
  return addAcDbObject(id, obj);
}

// On success the object comes back open for write with isNew_ set, so the caller must close it, as
// addRoot does below. id stays null on every failure.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* obj) {
  id = AcDbObjectId::kNull;
  if (obj == nullptr) return Acad::eNullObjectPointer;
  if (!obj->id_.isNull()) return Acad::eAlreadyInDb;
  // Skip handles that a read made stubs for (referenced, not yet defined).
  while (byHandle_.contains(handseed_.value())) ++handseed_;
  AcDbStub* s = makeStub(handseed_);
  s->object = obj;
  obj->id_ = AcDbObjectId(s);
  obj->isNew_ = true;
  obj->opens_.push_back(AcDb::kForWrite);
  ++obj->writeOpens_;
  obj->beginWriteOpen();
  id = obj->id_;
  if (undo_->isUndoRecording()) undo_->recordCreation(obj);
  acdbCallWriteOpenHook(obj);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& h,
                                                Adesk::UInt32) {
  id = AcDbObjectId::kNull;
  if (h.isNull()) return Acad::eInvalidInput;
  if (AcDbStub* s = byHandle_.find(h.value())) {
    id = AcDbObjectId(s);
    return Acad::eOk;
  }
  if (!createIfNotFound) return Acad::eUnknownHandle;
  // The new stub has no object until addToStub fills it, and making it also raises the seed.
  id = AcDbObjectId(makeStub(h));
  return Acad::eOk;
}

std::vector<AcDbStub*> AcDbDatabase::stubsInHandleOrder() const {
  // Stubs are made mostly in handle order (new objects take the seed; a read makes them in file order, and
  // files list their records in a few ascending runs): each run is merged into the runs before it, unless
  // those merges would move more than a sort (many long runs are sorted whole).
  std::vector<AcDbStub*> out;
  out.reserve(stubs_.size());
  stubs_.forEach([&out](const AcDbStub& s) { out.push_back(const_cast<AcDbStub*>(&s)); });
  auto byValue = [](const AcDbStub* a, const AcDbStub* b) { return a->handle.value() < b->handle.value(); };
  const auto first = out.begin(), last = out.end();
  std::size_t moves = 0;
  // moves adds, for each further run, the length of the sorted prefix it would be merged into.
  // Example: 1000 stubs in ten runs of 100 give 200 + 300 + … + 1000 = 5400, well under 20 × 1000,
  // so the runs are merged.
  for (auto at = std::is_sorted_until(first, last, byValue); at != last;) {
    at = std::is_sorted_until(at, last, byValue);
    moves += static_cast<std::size_t>(at - first);
  }
  if (moves > 20 * out.size()) {
    std::sort(first, last, byValue);
  } else {
    for (auto at = std::is_sorted_until(first, last, byValue); at != last;) {
      const auto next = std::is_sorted_until(at, last, byValue);
      // [first, at) is already sorted; the next run [at, next) is merged into it.
      std::inplace_merge(first, at, next, byValue);
      at = next;
    }
  }
  return out;
}

template <class T>
static Acad::ErrorStatus openRoot(AcDbObjectId id, T*& out, AcDb::OpenMode mode) {
  return acdbOpenObject(out, id, mode);
}
Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& t, AcDb::OpenMode m) {
  return openRoot(blockTable_, t, m);
}
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& t, AcDb::OpenMode m) {
  return openRoot(layerTable_, t, m);
}
Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& t, AcDb::OpenMode m) {
  return openRoot(linetypeTable_, t, m);
}
Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& t, AcDb::OpenMode m) {
  return openRoot(textStyleTable_, t, m);
}
Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& d, AcDb::OpenMode m) {
  return openRoot(nod_, d, m);
}

namespace {
// False for an id with no class, a class not derived from cls, or an erased object.
bool isKind(AcDbObjectId id, AcRxClass* cls) {
  AcRxClass* c = id.objectClass();
  return c && c->isDerivedFrom(cls) && !id.isErased();
}
}  // namespace

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId id) {
  // A rejected id leaves the current value as it was.
  if (id.database() != this || !isKind(id, AcDbLayerTableRecord::desc())) return Acad::eInvalidInput;
  clayer_ = id;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabase::setCeltype(AcDbObjectId id) {
  if (id.database() != this || !isKind(id, AcDbLinetypeTableRecord::desc())) return Acad::eInvalidInput;
  celtype_ = id;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId id) {
  if (id.database() != this || !isKind(id, AcDbTextStyleTableRecord::desc())) return Acad::eInvalidInput;
  textstyle_ = id;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabase::setLunits(Adesk::Int16 v) {
  // Both bounds are inclusive; any other value is refused and the setting is unchanged.
  if (v < 1 || v > 5) return Acad::eInvalidInput;
  lunits_ = v;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDatabase::setLuprec(Adesk::Int16 v) {
  if (v < 0 || v > 8) return Acad::eInvalidInput;
  luprec_ = v;
  return Acad::eOk;
}

void AcDbDatabase::buildDefaultDrawing() {
  // The default drawing is not something to undo.
  bool recording = undo_->isUndoRecording();
  undo_->disableUndoRecording(true);
  // addAcDbObject leaves the object open for write, and close ends that open; the status it
  // returns is not checked.
  auto addRoot = [this](AcDbObject* obj, AcDbObjectId& id) {
    addAcDbObject(id, obj);
    obj->close();
  };
  auto* blocks = new AcDbBlockTable;
  auto* layers = new AcDbLayerTable;
  auto* styles = new AcDbTextStyleTable;
  auto* ltypes = new AcDbLinetypeTable;
  auto* nod = new AcDbDictionary;
  addRoot(blocks, blockTable_);
  addRoot(layers, layerTable_);
  addRoot(styles, textStyleTable_);
  addRoot(ltypes, linetypeTable_);
  addRoot(nod, nod_);

  auto addRecord = [](AcDbObjectId tableId, AcDbSymbolTableRecord* rec, const ACHAR* name, AcDbObjectId& id) {
    rec->setName(name);
    AcDbSymbolTable* table = nullptr;
    acdbOpenObject(table, tableId, AcDb::kForWrite);
    table->add(id, rec);
    rec->close();
    table->close();
  };
  // The linetypes are made first because layer 0 takes the id of Continuous.
  addRecord(linetypeTable_, new AcDbLinetypeTableRecord, L"ByBlock", byBlock_);
  addRecord(linetypeTable_, new AcDbLinetypeTableRecord, L"ByLayer", byLayer_);
  auto* continuous = new AcDbLinetypeTableRecord;
  continuous->setComments(L"Solid line");
  addRecord(linetypeTable_, continuous, L"Continuous", continuous_);
  auto* layer0 = new AcDbLayerTableRecord;
  layer0->setLinetypeObjectId(continuous_);
  addRecord(layerTable_, layer0, L"0", clayer_);
  addRecord(textStyleTable_, new AcDbTextStyleTableRecord, L"Standard", textstyle_);
  addRecord(blockTable_, new AcDbBlockTableRecord, ACDB_MODEL_SPACE, modelSpace_);
  addRecord(blockTable_, new AcDbBlockTableRecord, ACDB_PAPER_SPACE, paperSpace_);
  celtype_ = byLayer_;
  // Passing !recording turns recording back on only if it was on before this method.
  undo_->disableUndoRecording(!recording);
}

Acad::ErrorStatus AcDbDatabase::Access::addWithHandle(AcDbDatabase* db, AcDbObject* obj, const AcDbHandle& h) {
  if (db == nullptr || obj == nullptr || h.isNull()) return Acad::eInvalidInput;
  if (!obj->id_.isNull()) return Acad::eAlreadyInDb;
  AcDbStub* s = db->byHandle_.find(h.value());
  // A stub made earlier for a referenced handle is reused; otherwise a new one is made, which also
  // raises the seed.
  return addToStub(db, obj, s ? s : db->makeStub(h));
}

Acad::ErrorStatus AcDbDatabase::Access::addToStub(AcDbDatabase* db, AcDbObject* obj, AcDbStub* s) {
  if (db == nullptr || obj == nullptr || s == nullptr || s->database != db || s->handle.isNull())
    return Acad::eInvalidInput;
  if (!obj->id_.isNull()) return Acad::eAlreadyInDb;
  // A stub that already holds an object refuses a second one.
  if (s->object != nullptr) return Acad::eHandleExists;
  s->object = obj;
  // A symbol table record read into a table's list changes what its names find; no other object does.
  if (obj->isKindOf(AcDbSymbolTableRecord::desc())) AcDbSymbolTable::recordNamesChanged();
  obj->id_ = AcDbObjectId(s);
  obj->isNew_ = false;
  // The object is entered open for write, like a new one, but with isNew_ false; endRead later
  // clears these open counts.
  obj->opens_.push_back(AcDb::kForWrite);
  ++obj->writeOpens_;
  obj->beginWriteOpen();
  obj->stateTaken_ = true;  // reading is not a change to record
  return Acad::eOk;
}

void acdbOpenStateViolation(const AcDbObject* obj, const char* what);

void AcDbDatabase::Access::assertMemberChange(AcDbObject* obj) {
  // An object not yet in a database may change freely; one in a database must be open for write,
  // and the change marks it modified.
  if (obj->id_.isNull()) return;
  if (obj->writeOpens_ == 0) acdbOpenStateViolation(obj, "write");
  obj->modified_ = true;
}

AcDbDwgFiler* AcDbDatabase::Access::memberUndoFiler(AcDbObject* obj) { return obj->partialUndoFiler(true); }

void AcDbDatabase::Access::endRead(AcDbObject* obj) {
  obj->opens_.clear();
  obj->readOpens_ = obj->writeOpens_ = obj->notifyOpens_ = 0;
  obj->beginWriteOpen();
}

void AcDbDatabase::Access::dropRead(AcDbObject* obj) {
  // The stub is detached only if it still points at this object, so one that another object now
  // fills is left alone.
  if (AcDbStub* s = obj->id_.stub(); s && s->object == obj) s->object = nullptr;
  obj->id_ = AcDbObjectId::kNull;
  endRead(obj);
}

void AcDbDatabase::Access::setRoots(AcDbDatabase* db, AcDbObjectId nod, AcDbObjectId blocks, AcDbObjectId layers,
                                    AcDbObjectId linetypes, AcDbObjectId styles) {
  db->nod_ = nod;
  db->blockTable_ = blocks;
  db->layerTable_ = layers;
  db->linetypeTable_ = linetypes;
  db->textStyleTable_ = styles;
}

// A missing table or name leaves a null id. The current layer, linetype and style are filled only
// when still null, so values already set are kept.
void AcDbDatabase::Access::findStandardRecords(AcDbDatabase* db) {
  auto find = [](AcDbObjectId tableId, const ACHAR* name) {
    AcDbSymbolTable* table = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) == Acad::eOk) {
      table->getAt(name, id);
      table->close();
    }
    return id;
  };
  db->byBlock_ = find(db->linetypeTable_, L"ByBlock");
  db->byLayer_ = find(db->linetypeTable_, L"ByLayer");
  db->continuous_ = find(db->linetypeTable_, L"Continuous");
  db->modelSpace_ = find(db->blockTable_, ACDB_MODEL_SPACE);
  db->paperSpace_ = find(db->blockTable_, ACDB_PAPER_SPACE);
  if (db->clayer_.isNull()) db->clayer_ = find(db->layerTable_, L"0");
  if (db->celtype_.isNull()) db->celtype_ = db->byLayer_;
  if (db->textstyle_.isNull()) db->textstyle_ = find(db->textStyleTable_, L"Standard");
}

void AcDbDatabase::Access::setHandseed(AcDbDatabase* db, AcDbHandle seed) {
  // The seed only moves up, so handles already given out are never reused.
  if (seed.value() > db->handseed_.value()) db->handseed_ = seed;
}

void AcDbDatabase::Access::reserveStubs(AcDbDatabase*, std::size_t n) { AcDbStubRegistry::reserve(n); }

void AcDbDatabase::Access::readPending(AcDbStub* stub) {
  if (stub == nullptr || !stub->pendingRead) return;
  // The flag is cleared before the reader runs, so a nested call for the same stub returns at
  // once.
  stub->pendingRead = false;
  AcDbDatabase* db = stub->database;
  if (db && db->pendingReader_) db->pendingReader_(stub);
}
