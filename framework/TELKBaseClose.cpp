// TELKBase at the close of its entity, at goodbye and at hand-over: pending names are committed and the
// entity's life is announced to the reactor hub and the named notifiers.
#include <cstring>

#include "CTELKARXDatabaseInfo.h"
#include "TELKBase.h"
#include "TELKBaseNames.h"
#include "TELKReactor.h"
#include "db/AcDbEntity.h"

using telkbase::copyField;
using telkbase::duplicateCut;
using telkbase::replacePending;

namespace {
// Either bit counts as announced.
constexpr Adesk::UInt32 kAnnouncedBits = TELKBase::kAnnounced | TELKBase::kAnnouncedMore;
constexpr Adesk::UInt32 kCreatedBits = TELKBase::kCreatedPending | TELKBase::kCreatedRestored;
// These flags are cleared on every close, whether it completes or is cancelled.
constexpr Adesk::UInt32 kCloseClears = TELKBase::kChanged | TELKBase::kIgnoreModified | TELKBase::kPropertyChanged;
}  // namespace

// Reports what happened to the entity first and commits the pending names afterwards, so notifiers
// called here still read the pending values through the getters.
Acad::ErrorStatus TELKBase::subClose() {
  AcDbEntity* e = getEntity();
  const bool isNew = e->isNewObject();
  const bool isErased = e->isErased();
  const bool wasChanged = (stateFlags & kChanged) != 0;

  // An undo over an object with a creation mark turns a pending mark into a restored one.
  if (e->isUndoing() && (stateFlags & kCreatedBits)) {
    stateFlags &= ~Adesk::UInt32(kCreatedPending);
    stateFlags |= kCreatedRestored;
  }
  if (e->isCancelling()) {
    stateFlags &= ~kCloseClears;  // pending names stay pending until a later close
  } else {
    const bool announced = (stateFlags & kAnnouncedBits) != 0;
    const bool loading = (stateFlags & kLoading) != 0;
    // A rename is reported for an existing or already announced entity; a new entity that has not
    // been announced gets only the addition report.
    if ((pendingModel || pendingStringName || pendingDrawingObject) && (!isNew || announced))
      callNotifiers(custRenamed, this);

    // On the first close of a new or unannounced entity that is neither loading nor erased, the
    // addition is reported once and the entity is marked announced, so later closes fall through
    // to the other branches.
    if ((isNew || !announced) && !loading && !isErased) {
      if (notifyEnabled) {
        TELKreact.added(e);
        callNotifiers(custAdded, this);
      }
      stateFlags |= kAnnounced;
      stateFlags &= ~Adesk::UInt32(kAnnouncedMore | kLoading | kCopied);
    } else if (e->isEraseStatusToggled()) {
      if (isErased && !isNew) callNotifiers(custErased, this);
      if (!isErased) callNotifiers(custUnerased, this);
    } else if (loading) {
      if (!(modified & 1) && (stateFlags & (kChanged | kPropertyChanged))) modified |= 1;
      if (notifyEnabled && (stateFlags & kChanged)) {
        TELKreact.loaded(e);
        callNotifiers(custLoaded, this);
      }
      stateFlags |= kAnnounced;
      stateFlags &= ~Adesk::UInt32(kAnnouncedMore | kLoading);
    } else if (wasChanged || (stateFlags & kPropertyChanged)) {
      if (!isErased) {
        if (notifyEnabled) TELKreact.modified(e);
        callNotifiers(custModified, this);
      }
      // Bit 0 of modified is set only when a change flag was up, and it stays set until
      // resetModified.
      if (!(modified & 1) && (stateFlags & (kChanged | kPropertyChanged))) modified |= 1;
    }
    stateFlags &= ~kCloseClears;

    // To commit, the pending model is turned into an index through the entity's database, the
    // names are copied into the fixed fields, and the pending copies are freed.
    if (pendingModel) {
      int index = getCustDatabase()->getDatabase(e->database())->data.getModelIndex(pendingModel);
      modelIndex = telkbase::storedModelIndex(index);
      replacePending(pendingModel, nullptr);
    }
    if (pendingDrawingObject) {
      copyField(drawingObject, kNameSize, pendingDrawingObject);
      replacePending(pendingDrawingObject, nullptr);
    }
    if (pendingStringName) {
      copyField(stringName, kNameSize, pendingStringName);
      replacePending(pendingStringName, nullptr);
    }
  }
  // The notify switch saved when an undo record suspended notifications is restored, and this
  // happens on a cancel as well.
  if (stateFlags & kNotifySuspended) {
    notifyEnabled = (stateFlags & kSavedNotify) ? 1 : 0;
    stateFlags &= ~Adesk::UInt32(kNotifySuspended);
  }
  return Acad::eOk;
}

void TELKBase::goodbye(const AcDbObject*) {
  AcDbEntity* e = getEntity();
  // Only new or announced entities report removal; clearing the bits keeps a second goodbye from
  // reporting again.
  if (!e->isNewObject() && !(stateFlags & kAnnouncedBits)) return;
  stateFlags &= ~kAnnouncedBits;
  if (notifyEnabled) TELKreact.removed(e);
  callNotifiers(custRemoved, this);
}

// When another TELKBase takes over, it receives the announcement bits, any pending names it lacks
// and the committed names. Otherwise, with notifications on, the entity is reported erased and
// removed.
Acad::ErrorStatus TELKBase::subHandOverTo(AcDbObject* newObject) {
  TELKBase* next = cast(newObject);
  if (next != nullptr && next != this) {
    next->stateFlags = (next->stateFlags & ~kAnnouncedBits) | (stateFlags & kAnnouncedBits);
    if (!next->pendingModel && pendingModel) next->pendingModel = duplicateCut(pendingModel, kModelNameSize - 1);
    if (!next->pendingStringName && pendingStringName)
      next->pendingStringName = duplicateCut(pendingStringName, kNameSize - 1);
    if (!next->pendingDrawingObject && pendingDrawingObject)
      next->pendingDrawingObject = duplicateCut(pendingDrawingObject, kNameSize - 1);
    next->modelIndex = modelIndex;
    std::memcpy(next->stringName, stringName, kNameSize);
    std::memcpy(next->drawingObject, drawingObject, kNameSize);
    stateFlags |= kChanged;
  } else if (notifyEnabled) {
    AcDbEntity* e = getEntity();
    TELKreact.erased(e, 1);
    TELKreact.removed(e);
    callNotifiers(custErased, this);
    callNotifiers(custRemoved, this);
  }
  // In both cases this object stops counting as announced, so a later goodbye on an existing
  // object reports nothing.
  stateFlags &= ~kAnnouncedBits;
  return Acad::eOk;
}
