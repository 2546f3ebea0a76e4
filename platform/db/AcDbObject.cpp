/*
 * Implements the open and close state machine that every database object shares, along with
 * notification, erase, hand-over, reactors, the extension dictionary and the base filing.
 * acdbOpenAcDbObject pushes each mode onto opens_ and bumps the matching counter; close(),
 * cancel() and the upgrade and downgrade calls act only on the most recent entry. Within a write
 * open, assertWriteEnabled marks the object modified and takes one full-state snapshot, which
 * becomes the undo record and is what cancel() reads back. beginWriteOpen resets this per-open
 * state at both ends of every write open. endWriteOpen sends the modified and objectClosed
 * notifications after the counters have dropped.
 */
#include "db/AcDbObject.h"

#include <algorithm>
#include <utility>

#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbHostHooks.h"
#include "db/AcDbPackedDwgFiler.h"
#include "db/AcDbSymbolTable.h"
#include "db/AcDbUndoManager.h"

ZQ_DB_ABSTRACT_CLASS(AcDbObject, AcRxObject);

void acdbOpenStateViolation(const AcDbObject* obj, const char* what);

namespace {
// A read open fails with eAtMaxReaders once readOpens_ reaches this count, so at most 256 read
// opens can be held at once.
constexpr int kMaxReaders = 256;

// Runs f(reactorObject) for each persistent reactor, each opened for notify and closed after the call.
template <class F>
void forEachPersistentReactor(const AcDbObject* notifier, const AcDbObjectIdArray& ids, F f) {
  // Callers pass a copy of the id list, so the walk does not depend on the notifier's own list
  // staying unchanged during the calls.
  for (const AcDbObjectId& rid : ids) {
    // An object listed as its own persistent reactor is skipped, so it is never opened and
    // notified about itself.
    if (rid == notifier->objectId()) continue;
    AcDbObject* r = nullptr;
    // openErased is true, so erased reactors are still told; a reactor that cannot be opened (for
    // example, one with no resident object) is skipped without error.
    if (acdbOpenAcDbObject(r, rid, AcDb::kForNotify, true) != Acad::eOk) continue;
    f(r);
    r->close();
  }
}
}  // namespace

AcDbObject::AcDbObject() = default;

AcDbObject::~AcDbObject() {
  // A resident object deleted directly leaves its stub without an object rather than dangling.
  if (AcDbStub* s = id_.stub(); s && s->object == this) s->object = nullptr;
}

AcDbDatabase* AcDbObject::database() const { return id_.database(); }

Acad::ErrorStatus AcDbObject::getAcDbHandle(AcDbHandle& h) const {
  h = id_.handle();
  return Acad::eOk;
}

// recordModified is true, so the close still sends modified; autoUndo is false, so this assertion
// does not send the snapshot to the undo list, although a later assertion in the same open still
// can.
Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId ownerId) {
  assertWriteEnabled(false, true);
  ownerId_ = ownerId;
  return Acad::eOk;
}

bool AcDbObject::isErased() const { return id_.isErased(); }

void AcDbObject::assertReadEnabled() const {
  // An object with a null id is outside a database and is never checked; inside one, any open mode
  // (read, notify or write) counts as readable.
  if (!id_.isNull() && opens_.empty()) acdbOpenStateViolation(this, "read");
}

void AcDbObject::assertNotifyEnabled() const {
  // The object's own notification also counts as notify-enabled, even when it holds no notify
  // open.
  if (!id_.isNull() && notifyOpens_ == 0 && !notifying_) acdbOpenStateViolation(this, "notify");
}

void AcDbObject::assertWriteEnabled(Adesk::Boolean autoUndo, Adesk::Boolean recordModified) {
  if (id_.isNull()) return;  // an object outside a database is the caller's to change
  if (writeOpens_ == 0) acdbOpenStateViolation(this, "write");
  // This is set before the re-entry guard, so an assertion made while a snapshot is written or
  // restored still marks the object modified.
  if (recordModified) modified_ = true;
  // cancel() sets inAssertion_ around its restore, and recordState runs inside this guard, so the
  // filing calls made there start no second snapshot or undo record.
  if (inAssertion_) return;
  inAssertion_ = true;
  // There is one snapshot per write open, because beginWriteOpen clears stateTaken_. A new object
  // gets none, since it has no earlier state to go back to.
  if (!stateTaken_) {
    stateTaken_ = true;
    if (!isNew_) recordState();
  }
  // The snapshot is sent at most once per open, and only when it exists. Example: the first
  // assertion passes autoUndo false and only takes the snapshot; a later default assertion then
  // sends it.
  if (autoUndo && snapshot_ && !undoRecorded_) {
    undoRecorded_ = true;
    AcDbDatabase* db = database();
    if (db && db->undoManager().isUndoRecording()) db->undoManager().recordState(this, snapshot_, snapshotErased_);
  }
  inAssertion_ = false;
}

namespace {
// A filer for the whole state of obj: packed, except for a proxy, whose reading keeps the items of a tape.
std::shared_ptr<AcDbDwgFiler> newUndoState(const AcDbObject* obj) {
  if (obj->isAProxy()) return std::make_shared<AcDbTapeDwgFiler>(AcDb::kUndoFiler, AcDb::kDHL_CURRENT);
  return std::make_shared<AcDbPackedDwgFiler>(AcDb::kUndoFiler, AcDb::kDHL_CURRENT);
}
}  // namespace

void AcDbObject::recordState() {
  // A shared pointer is used because the undo manager may keep the same filer as its record while
  // cancel() still reads it.
  snapshot_ = newUndoState(this);
  // Erase status lives on the stub, not in the filed fields, so it is saved beside the snapshot
  // and cancel() puts it back.
  snapshotErased_ = isErased();
  dwgOutFields(snapshot_.get());
  // The filer is rewound so that cancel() or undo reads the state from its start.
  snapshot_->seek(0, AcDb::kSeekFromStart);
}

void AcDbObject::beginWriteOpen() {
  // This runs at the start and end of every write open, so flags from one open never leak into the
  // next. partialFiler_ is only forgotten here, because its undo record owns it.
  modified_ = false;
  eraseToggled_ = false;
  stateTaken_ = false;
  undoRecorded_ = false;
  snapshot_.reset();
  partialFiler_ = nullptr;
}

void AcDbObject::endWriteOpen() {
  // This is captured first because beginWriteOpen clears modified_; the reset happens before
  // notifying, so a reactor that reopens the object begins a fresh write open.
  bool wasModified = modified_;
  beginWriteOpen();
  if (wasModified) sendModified();
  // Every write close sends objectClosed to the transient reactors, whether or not anything
  // changed; persistent reactors never get it.
  forEachTransientReactor([this](AcDbObjectReactor* r) { r->objectClosed(id_); });
}

// While an object sends a notification it refuses write opens (eWasNotifying), so a reactor cannot change
// it and set off the same notification again. A send inside another leaves the outer one's flag as it was.
void AcDbObject::sendModified() {
  // The outer flag is saved so that a nested send does not clear notifying_ while an enclosing
  // send is still running.
  const bool outer = std::exchange(notifying_, true);
  // This copy is what the persistent walk iterates.
  AcDbObjectIdArray ids = persistentReactors_;
  forEachPersistentReactor(this, ids, [this](AcDbObject* r) { r->modified(this); });
  forEachTransientReactor([this](AcDbObjectReactor* r) { r->modified(this); });
  notifying_ = outer;
}

void AcDbObject::sendErased(bool erasing) {
  const bool outer = std::exchange(notifying_, true);
  AcDbObjectIdArray ids = persistentReactors_;
  // The same flag handling and reactor order as sendModified apply: persistent reactors first,
  // then transient ones.
  forEachPersistentReactor(this, ids, [this, erasing](AcDbObject* r) { r->erased(this, erasing); });
  forEachTransientReactor([this, erasing](AcDbObjectReactor* r) { r->erased(this, erasing); });
  notifying_ = outer;
}

Acad::ErrorStatus AcDbObject::close() {
  if (id_.isNull()) return Acad::eOk;
  // An object in a database that holds no open answers eInvalidOpenState and changes nothing.
  if (opens_.empty()) return Acad::eInvalidOpenState;
  // subClose runs while the mode is still pushed, so the subclass still sees its open. Its status
  // is returned, but it does not stop the close.
  Acad::ErrorStatus es = subClose();
  AcDb::OpenMode mode = opens_.back();
  opens_.pop_back();
  bool wasNew = isNew_;
  // Any first close ends "new", whatever its mode. A new object opened for read, then closed, then
  // opened for write, is no longer new at that write close.
  isNew_ = false;
  switch (mode) {
    case AcDb::kForRead: --readOpens_; break;
    case AcDb::kForNotify: --notifyOpens_; break;
    case AcDb::kForWrite:
      --writeOpens_;
      // The first write close of a new object counts as modified even without a write assertion,
      // so its reactors hear of it.
      if (wasNew) modified_ = true;
      endWriteOpen();
      break;
    default: break;
  }
  return es;
}

Acad::ErrorStatus AcDbObject::cancel() {
  if (id_.isNull()) return Acad::eOk;
  if (opens_.empty()) return Acad::eInvalidOpenState;
  // Cancelling a read or notify open is just a close.
  if (opens_.back() != AcDb::kForWrite) return close();
  // isCancelling() is true for subClose and for the fields restore below.
  cancelling_ = true;
  subClose();
  // Without a snapshot there is nothing to restore: either no write assertion happened in this
  // open, or the object was new.
  if (snapshot_) {
    snapshot_->seek(0, AcDb::kSeekFromStart);
    // Errors left on the filer from earlier reads are cleared so they cannot fail this restore.
    snapshot_->resetFilerStatus();
    inAssertion_ = true;  // the restore is not a change of its own
    dwgInFields(snapshot_.get());
    inAssertion_ = false;
    if (AcDbStub* s = id_.stub()) s->erased = snapshotErased_;
  }
  cancelling_ = false;
  // Unlike close(), cancel sends no modified or objectClosed notification and ignores subClose's
  // status; beginWriteOpen then drops the snapshot.
  opens_.pop_back();
  --writeOpens_;
  isNew_ = false;
  beginWriteOpen();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (opens_.empty()) return Acad::eInvalidOpenState;
  // This is a reference, so the top entry becomes kForWrite in place, and the later close() then
  // decrements writeOpens_.
  AcDb::OpenMode& top = opens_.back();
  if (top == AcDb::kForWrite) return Acad::eOk;
  if (top == AcDb::kForNotify) return Acad::eWasOpenForNotify;
  // The checks run in order. Example: an object opened for read twice answers eHadMultipleReaders;
  // one opened for write and then for read answers eWasOpenForWrite.
  if (writeOpens_ > 0) return Acad::eWasOpenForWrite;
  if (readOpens_ > 1) return Acad::eHadMultipleReaders;
  if (notifying_) return Acad::eWasNotifying;
  top = AcDb::kForWrite;
  --readOpens_;
  ++writeOpens_;
  beginWriteOpen();
  acdbCallWriteOpenHook(this);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (opens_.empty() || opens_.back() != AcDb::kForWrite) return Acad::eWasNotOpenForWrite;
  // The same open stays on the stack as a read open. Pending modified notifications go out now, as
  // at a write close, but objectClosed does not, because the object is still open.
  opens_.back() = AcDb::kForRead;
  --writeOpens_;
  ++readOpens_;
  bool wasModified = modified_;
  beginWriteOpen();
  if (wasModified) sendModified();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::upgradeFromNotify(Adesk::Boolean& wasWritable) {
  wasWritable = false;
  if (opens_.empty()) return Acad::eInvalidOpenState;
  if (opens_.back() == AcDb::kForWrite) {
    // The caller passes wasWritable back to downgradeToNotify, which then leaves the open for
    // write.
    wasWritable = true;
    return Acad::eOk;
  }
  if (opens_.back() != AcDb::kForNotify) return Acad::eInvalidOpenState;
  // Unlike upgradeOpen, other read opens do not block this upgrade.
  if (writeOpens_ > 0) return Acad::eWasOpenForWrite;
  if (notifying_) return Acad::eWasNotifying;
  opens_.back() = AcDb::kForWrite;
  --notifyOpens_;
  ++writeOpens_;
  beginWriteOpen();
  acdbCallWriteOpenHook(this);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeToNotify(Adesk::Boolean wasWritable) {
  if (wasWritable) return Acad::eOk;
  if (opens_.empty() || opens_.back() != AcDb::kForWrite) return Acad::eWasNotOpenForWrite;
  opens_.back() = AcDb::kForNotify;
  --writeOpens_;
  ++notifyOpens_;
  // No modified notification is sent here: beginWriteOpen discards modified_.
  beginWriteOpen();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::subOpen(AcDb::OpenMode) { return Acad::eOk; }
Acad::ErrorStatus AcDbObject::subClose() { return Acad::eOk; }
Acad::ErrorStatus AcDbObject::subErase(Adesk::Boolean) { return Acad::eOk; }
Acad::ErrorStatus AcDbObject::subHandOverTo(AcDbObject*) { return Acad::eOk; }

// The base object ignores every notification it gets as a persistent reactor; subclasses override
// the ones they need.
void AcDbObject::cancelled(const AcDbObject*) {}
void AcDbObject::copied(const AcDbObject*, const AcDbObject*) {}
void AcDbObject::erased(const AcDbObject*, Adesk::Boolean) {}
void AcDbObject::goodbye(const AcDbObject*) {}
void AcDbObject::openedForModify(const AcDbObject*) {}
void AcDbObject::modified(const AcDbObject*) {}
void AcDbObject::modifiedXData(const AcDbObject*) {}
void AcDbObject::unappended(const AcDbObject*) {}
void AcDbObject::reappended(const AcDbObject*) {}
void AcDbObject::objectClosed(const AcDbObjectId) {}

Acad::ErrorStatus AcDbObject::erase(Adesk::Boolean erasing) {
  if (id_.isNull()) return Acad::eNotInDatabase;
  assertWriteEnabled();
  // Repeating the current state changes nothing: erasing an erased object answers eWasErased, and
  // unerasing a live one answers eOk.
  if (isErased() == static_cast<bool>(erasing)) return erasing ? Acad::eWasErased : Acad::eOk;
  // subErase can refuse before anything changes.
  if (Acad::ErrorStatus es = subErase(erasing); es != Acad::eOk) return es;
  id_.stub()->erased = erasing;
  // The flag flips on each change, so an erase followed by an unerase within one open leaves it
  // false.
  eraseToggled_ = !eraseToggled_;
  // The extension dictionary is owned: it follows its owner's erase status.
  if (!extDict_.isNull()) {
    AcDbObject* dict = nullptr;
    // openErased is true because, on unerase, the dictionary is itself erased. If the dictionary
    // cannot be opened, the owner's erase still stands.
    if (acdbOpenAcDbObject(dict, extDict_, AcDb::kForWrite, true) == Acad::eOk) {
      dict->erase(erasing);
      dict->close();
    }
  }
  sendErased(erasing);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::handOverTo(AcDbObject* newObj, Adesk::Boolean keepXData, Adesk::Boolean keepExtDict) {
  (void)keepXData;  // the stand-in keeps no extended data
  // The checks run in this order, and any failure leaves both objects as they were.
  if (newObj == nullptr || newObj == this) return Acad::eInvalidInput;
  if (!newObj->id_.isNull()) return Acad::eAlreadyInDb;
  if (id_.isNull()) return Acad::eNotInDatabase;
  if (writeOpens_ == 0) return Acad::eWasNotOpenForWrite;
  // The hand-over is recorded for undo with this object's class and state as they are before it (a new
  // object's creation record undoes it already). This object is deleted next, so the record takes over its
  // large point arrays once the hand-over has succeeded rather than copying them (AcDbPackedDwgFiler.h):
  // subHandOverTo may copy those arrays to newObj but leaves them as they are.
  AcDbDatabase* db = database();
  std::shared_ptr<AcDbDwgFiler> state;
  AcDbPackedDwgFiler* packed = nullptr;
  // A new object's hand-over is not recorded, and neither is one made while undo is off.
  if (!isNew_ && db != nullptr && db->undoManager().isUndoRecording()) {
    state = newUndoState(this);
    packed = dynamic_cast<AcDbPackedDwgFiler*>(state.get());
    if (packed) packed->lendRuns(true);
    dwgOutFields(state.get());
    if (packed) packed->lendRuns(false);
    state->seek(0, AcDb::kSeekFromStart);
  }
  // On failure the function returns before takeLentRuns, so the arrays stay with this object and
  // nothing is recorded.
  if (Acad::ErrorStatus es = subHandOverTo(newObj); es != Acad::eOk) return es;
  if (packed) packed->takeLentRuns();
  if (state) db->undoManager().recordHandOver(this, isA(), std::move(state), isErased());
  AcDbStub* stub = id_.stub();
  // From here on, opening by this id reaches newObj.
  stub->object = newObj;
  AcDbSymbolTable::recordNamesChanged();  // a record's place may go to one of another name
  newObj->id_ = id_;
  newObj->ownerId_ = ownerId_;
  newObj->persistentReactors_ = persistentReactors_;
  newObj->reactors_ = reactors_;
  AcDbObjectId oldDict = extDict_;
  if (keepExtDict) newObj->extDict_ = extDict_;
  // The new object takes over this object's opens.
  newObj->opens_ = opens_;
  newObj->readOpens_ = readOpens_;
  newObj->writeOpens_ = writeOpens_;
  newObj->notifyOpens_ = notifyOpens_;
  newObj->isNew_ = isNew_;
  // stateTaken_ is true because the hand-over record already holds the earlier state, so newObj's
  // first write assertion takes no snapshot. modified_ makes its close send modified.
  newObj->stateTaken_ = true;
  newObj->modified_ = true;
  // With a null id, this object's close() does nothing, and the caller deletes it.
  id_ = AcDbObjectId::kNull;
  ownerId_ = AcDbObjectId::kNull;
  extDict_ = AcDbObjectId::kNull;
  persistentReactors_.setLogicalLength(0);
  reactors_.clear();
  opens_.clear();
  readOpens_ = writeOpens_ = notifyOpens_ = 0;
  // This is opened without openErased, so an already erased dictionary is left as it is.
  if (!keepExtDict && !oldDict.isNull()) {
    AcDbObject* dict = nullptr;
    if (acdbOpenAcDbObject(dict, oldDict, AcDb::kForWrite) == Acad::eOk) {
      dict->erase();
      dict->close();
    }
  }
  // This is the success status, and it tells the caller to delete this object.
  return Acad::eObjectToBeDeleted;
}

void AcDbObject::addReactor(AcDbObjectReactor* reactor) {
  // Null reactors and reactors already attached are ignored.
  if (reactor && std::find(reactors_.begin(), reactors_.end(), reactor) == reactors_.end())
    reactors_.push_back(reactor);
}
void AcDbObject::removeReactor(AcDbObjectReactor* reactor) {
  // Removing a reactor that is not attached does nothing.
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), reactor), reactors_.end());
}

Acad::ErrorStatus AcDbObject::addPersistentReactor(AcDbObjectId objId) {
  if (objId.isNull()) return Acad::eNullObjectId;
  // autoUndo is true, so undo can restore the list, but recordModified is false, so adding a
  // reactor alone sends no modified notification at close.
  assertWriteEnabled(true, false);
  if (!persistentReactors_.contains(objId)) persistentReactors_.append(objId);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId objId) {
  // The write assertion and its snapshot happen even when the id turns out to be absent.
  assertWriteEnabled(true, false);
  int i = persistentReactors_.find(objId);
  if (i < 0) return Acad::eKeyNotFound;
  persistentReactors_.removeAt(i);
  return Acad::eOk;
}
bool AcDbObject::hasPersistentReactor(AcDbObjectId objId) const { return persistentReactors_.contains(objId); }

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
  AcDbDatabase* db = database();
  if (db == nullptr) return Acad::eNoDatabase;
  assertWriteEnabled();
  // An erased dictionary is replaced by a new one; a live one answers eAlreadyInDb.
  if (!extDict_.isNull() && !extDict_.isErased()) return Acad::eAlreadyInDb;
  auto* dict = new AcDbDictionary();
  AcDbObjectId dictId;
  if (Acad::ErrorStatus es = db->addAcDbObject(dictId, dict); es != Acad::eOk) {
    // The database did not take the dictionary, so it is deleted here.
    delete dict;
    return es;
  }
  // The new dictionary is still open, as the close below shows; its owner becomes this object
  // while it is open.
  dict->setOwnerId(id_);
  dict->setTreatElementsAsHard(true);
  dict->close();
  extDict_ = dictId;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::releaseExtensionDictionary() {
  assertWriteEnabled();
  if (extDict_.isNull()) return Acad::eOk;
  AcDbDictionary* dict = nullptr;
  // openErased lets an erased dictionary still be released.
  if (Acad::ErrorStatus es = acdbOpenObject(dict, extDict_, AcDb::kForWrite, true); es != Acad::eOk) return es;
  // A dictionary that holds entries is kept, along with its id, and the call answers
  // eNotApplicable.
  if (dict->numEntries() > 0) {
    dict->close();
    return Acad::eNotApplicable;
  }
  if (!dict->isErased()) dict->erase();
  dict->close();
  extDict_ = AcDbObjectId::kNull;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::dwgIn(AcDbDwgFiler* filer) {
  if (filer == nullptr) return Acad::eInvalidInput;
  Acad::ErrorStatus es = dwgInFields(filer);
  // The fields' own error wins; otherwise the filer's status reports failures the fields did not
  // return. The other three wrappers follow the same pattern.
  return es != Acad::eOk ? es : filer->filerStatus();
}
Acad::ErrorStatus AcDbObject::dwgOut(AcDbDwgFiler* filer) const {
  if (filer == nullptr) return Acad::eInvalidInput;
  Acad::ErrorStatus es = dwgOutFields(filer);
  return es != Acad::eOk ? es : filer->filerStatus();
}
Acad::ErrorStatus AcDbObject::dxfIn(AcDbDxfFiler* filer) {
  if (filer == nullptr) return Acad::eInvalidInput;
  Acad::ErrorStatus es = dxfInFields(filer);
  return es != Acad::eOk ? es : filer->filerStatus();
}
Acad::ErrorStatus AcDbObject::dxfOut(AcDbDxfFiler* filer) const {
  if (filer == nullptr) return Acad::eInvalidInput;
  Acad::ErrorStatus es = dxfOutFields(filer);
  return es != Acad::eOk ? es : filer->filerStatus();
}

// Base DWG part: owner (soft pointer), Int32 count and that many persistent reactors (soft pointers), the
// extension dictionary (hard ownership). The copy filer carries none of it.
struct AcDbObject::Layout {
  // The same template both reads and writes; the IO type decides the direction.
  template <class IO, class Self>
  static void fields(IO& io, Self& o) {
    // A copy through the copy filer therefore never carries the owner, the reactors or the
    // extension dictionary.
    if (io.filer()->filerType() == AcDb::kCopyFiler) return;
    io.template item<AcDbSoftPointerId>(o.ownerId_);
    // The list is filed as an Int32 count followed by that many soft pointer ids.
    io.template list<Adesk::Int32>(o.persistentReactors_,
                                   [](auto& in, auto& r) { in.template item<AcDbSoftPointerId>(r); });
    io.template item<AcDbHardOwnershipId>(o.extDict_);
  }
};

Acad::ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteFields<Layout>(filer, *this);
}

Acad::ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* filer) {
  // For a resident, non-new object, the write assertion takes the undo snapshot before the read
  // overwrites any field.
  assertWriteEnabled();
  return acdbDwgReadFields<Layout>(filer, *this);
}

// Base DXF part, file filer only: the reactor and extension-dictionary groups and the owner.
Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (filer->filerType() != AcDb::kFileFiler) return filer->filerStatus();
  AcDbObjectIdArray live;
  for (const AcDbObjectId& r : persistentReactors_)
    if (!r.isNull() && !r.isErased()) live.append(r);
  if (!live.isEmpty()) {
    filer->writeString(102, L"{ACAD_REACTORS");
    for (const AcDbObjectId& r : live) filer->writeObjectId(330, r);
    filer->writeString(102, L"}");
  }
  if (!extDict_.isNull() && !extDict_.isErased()) {
    filer->writeString(102, L"{ACAD_XDICTIONARY");
    filer->writeObjectId(360, extDict_);
    filer->writeString(102, L"}");
  }
  // The owner is written last and always, even when it is null.
  filer->writeObjectId(330, ownerId_);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (filer->filerType() != AcDb::kFileFiler) return filer->filerStatus();
  AcDbObjectIdArray reactors;
  AcDbObjectId dict;
  AcDbDxfValue v;
  while (filer->peekCode() == 102) {
    filer->readValue(v);
    // A group must open with "{"; any other 102 value answers eBadDxfSequence.
    if (v.s.empty() || v.s[0] != L'{') return Acad::eBadDxfSequence;
    std::wstring group = v.s;
    // Everything up to the closing "}"; the host keeps reactors and the extension dictionary.
    while (filer->readValue(v) == Acad::eOk && !(v.code == 102 && v.s == L"}")) {
      if (group == L"{ACAD_REACTORS" && v.code == 330 && !v.id.isNull()) reactors.append(v.id);
      if (group == L"{ACAD_XDICTIONARY" && v.code == 360) dict = v.id;
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  }
  // The owner group is optional; without it, ownerId_ keeps its value.
  if (filer->peekCode() == 330) {
    filer->readValue(v);
    ownerId_ = v.id;
  }
  // The reactor list and the dictionary are replaced even when the record had none. Example: a
  // record without these groups leaves the object with no persistent reactors and no dictionary.
  persistentReactors_ = reactors;
  extDict_ = dict;
  return filer->filerStatus();
}

// The base class ignores partial undo records.
Acad::ErrorStatus AcDbObject::applyPartialUndo(AcDbDwgFiler*, AcRxClass*) { return Acad::eOk; }

AcDbDwgFiler* AcDbObject::undoFiler() { return partialUndoFiler(false); }

AcDbDwgFiler* AcDbObject::partialUndoFiler(bool packed) {
  AcDbDatabase* db = database();
  // The result is null outside a database, when the object is not open for write, or when undo is
  // not recording.
  if (db == nullptr || writeOpens_ == 0 || !db->undoManager().isUndoRecording()) return nullptr;
  // One record is made per write open; beginWriteOpen forgets it, so the next open starts a new
  // record.
  if (partialFiler_ == nullptr) partialFiler_ = db->undoManager().newPartialRecord(this, packed);
  return partialFiler_;
}

Acad::ErrorStatus AcDbObject::getClassID(_GUID*) const { return Acad::eNotApplicable; }

AcRxObject* AcDbObject::clone() const {
  // The object's runtime class must create an AcDbObject. The copy is outside any database and is
  // deleted here if copying fails.
  const AcRxClass* cls = isA();
  AcDbObject* copy = cls ? dynamic_cast<AcDbObject*>(cls->create()) : nullptr;
  if (copy == nullptr) return nullptr;
  if (copy->copyFrom(this) != Acad::eOk) {
    delete copy;
    return nullptr;
  }
  return copy;
}

Acad::ErrorStatus AcDbObject::copyFrom(const AcRxObject* other) {
  const auto* src = dynamic_cast<const AcDbObject*>(other);
  // The classes must match exactly; an object of a derived or base class answers eWrongObjectType.
  if (src == nullptr || src->isA() != isA()) return Acad::eWrongObjectType;
  // The copy filer skips the base fields, so the target keeps its own owner, reactors and
  // dictionary.
  AcDbTapeDwgFiler filer(AcDb::kCopyFiler);
  src->dwgOutFields(&filer);
  filer.rewind();
  Acad::ErrorStatus es = dwgInFields(&filer);
  return es != Acad::eOk ? es : filer.filerStatus();
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenAcDbObject(obj, id, mode, openErased, nullptr);
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased,
                                     const AcRxClass* cls) {
  // On every failure, obj stays null.
  obj = nullptr;
  if (id.isNull()) return Acad::eNullObjectId;
  AcDbStub* stub = id.stub();
  // An object whose read is still pending is loaded before any check.
  if (stub->pendingRead) AcDbDatabase::Access::readPending(stub);
  AcDbObject* o = stub->object;
  // A stub with no resident object answers eUnknownHandle.
  if (o == nullptr) return Acad::eUnknownHandle;
  if (stub->erased && !openErased) return Acad::eWasErased;
  // The class check runs before any count changes, so a mismatch opens nothing.
  if (cls != nullptr && !o->isKindOf(cls)) return Acad::eNotThatKindOfClass;
  switch (mode) {
    case AcDb::kForRead:
      if (o->readOpens_ >= kMaxReaders) return Acad::eAtMaxReaders;
      ++o->readOpens_;
      break;
    case AcDb::kForWrite:
      // The write check comes before the read check, so an object open for both answers
      // eWasOpenForWrite.
      if (o->writeOpens_ > 0) return Acad::eWasOpenForWrite;
      if (o->readOpens_ > 0) return Acad::eWasOpenForRead;
      if (o->notifying_) return Acad::eWasNotifying;
      ++o->writeOpens_;
      o->beginWriteOpen();
      break;
    case AcDb::kForNotify: ++o->notifyOpens_; break;
    default: return Acad::eInvalidOpenState;
  }
  o->opens_.push_back(mode);
  // subOpen runs with the mode already pushed, so the subclass sees its open. If it refuses, the
  // push and the count are undone.
  if (Acad::ErrorStatus es = o->subOpen(mode); es != Acad::eOk) {
    o->opens_.pop_back();
    if (mode == AcDb::kForRead) --o->readOpens_;
    else if (mode == AcDb::kForWrite) --o->writeOpens_;
    else --o->notifyOpens_;
    return es;
  }
  if (mode == AcDb::kForWrite) {
    // The write hook and openedForModify run only after subOpen has accepted; openedForModify
    // reaches transient reactors only.
    acdbCallWriteOpenHook(o);
    o->forEachTransientReactor([o](AcDbObjectReactor* r) { r->openedForModify(o); });
  }
  obj = o;
  return Acad::eOk;
}
