// TELKBase's part of its entity's DWG and DXF records, its part in copies and undo records, and the model
// carried by name into another drawing's model table when the entity is cloned there.
//
// Layout (DWG width | DXF group; no subclass marker), version 8 written, 0 to 8 read:
//   copy, deep-clone and wblock-clone filers (DWG): the source's address only
//   version UInt16 | 70, model index UInt8 | 280, drawing object 5 bytes | 1, string name 5 bytes | 1
//   modified: DWG 4 bytes little-endian | DXF 70, its low 16 bits
//   undo filer only: creation mark UInt8 (2 or 0), noUndoNotify UInt8
//   window number UInt8 | 280 (from version 5), feature type UInt32 | 90 (from version 6)
// A DXF reader takes each group whatever its code and uses a value only from the expected group.
#include <climits>
#include <cstring>
#include <string>

#include "CTELKARXDatabaseInfo.h"
#include "TELKBase.h"
#include "TELKBaseNames.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbEntity.h"
#include "db/clone/AcDbIdMapping.h"
#include "filing/Layout.h"

using telkbase::duplicateCut;
using telkbase::replacePending;
using zqfiling::Take;
using zqfiling::W;

namespace {

// What a TELKBase record carries: taken from the object to write, read afresh and then adopted.
struct BaseRecord {
  Adesk::UInt16 version = TELKBase::kFilingVersion;
  Adesk::UInt8 modelIndex = TELKBase::kNoModel;
  char drawingObject[TELKBase::kNameSize] = {};
  char stringName[TELKBase::kNameSize] = {};
  Adesk::UInt32 modified = 0;
  Adesk::UInt8 mark = 0;     // undo records: 2 while the creation mark is pending
  Adesk::UInt8 suspend = 0;  // undo records: noUndoNotify
  Adesk::UInt8 window = 1;
  Adesk::UInt32 feature = 0;
  const void* source = nullptr;  // the address filers: the source's TELKBase
};

BaseRecord recordOf(const TELKBase& b) {
  BaseRecord r;
  r.modelIndex = b.modelIndex;
  std::memcpy(r.drawingObject, b.drawingObject, TELKBase::kNameSize);
  std::memcpy(r.stringName, b.stringName, TELKBase::kNameSize);
  r.modified = b.modified;
  r.mark =
      (b.stateFlags & (TELKBase::kCreatedPending | TELKBase::kCreatedRestored)) == TELKBase::kCreatedPending ? 2 : 0;
  r.suspend = TELKBase::noUndoNotify;
  r.window = static_cast<Adesk::UInt8>(b.windowNumber_);
  r.feature = b.featureType_;
  r.source = &b;
  return r;
}

template <class F>
void fields(F& f, BaseRecord& r) {
  if (F::kDwg && f.carriesAddress()) {
    f.address(r.source);
    return;
  }
  f.version(r.version, W::kUInt16, 70, INT_MAX, Take::kAny);
  if constexpr (F::kReading) {
    if (!f.ok()) return;
    TELKBase::baseVersion = r.version;
    if (r.version > TELKBase::kFilingVersion) return f.fail(Acad::eMakeMeProxy);
  }
  f.num(r.modelIndex, W::kUInt8, 280, Take::kAny);
  f.fixedText(r.drawingObject, 1, Take::kAny);
  f.fixedText(r.stringName, 1, Take::kAny);
  if constexpr (F::kDwg) {
    Adesk::UInt8 word[4] = {Adesk::UInt8(r.modified), Adesk::UInt8(r.modified >> 8), Adesk::UInt8(r.modified >> 16),
                            Adesk::UInt8(r.modified >> 24)};
    f.bytes(word, sizeof word);
    r.modified = Adesk::UInt32(word[0]) | Adesk::UInt32(word[1]) << 8 | Adesk::UInt32(word[2]) << 16 |
                 Adesk::UInt32(word[3]) << 24;
  } else {
    Adesk::UInt16 low = static_cast<Adesk::UInt16>(r.modified & 0xFFFF);
    f.num(low, W::kNone, 70, Take::kAny);
    r.modified = (r.modified & 0xFFFF0000u) | low;
  }
  if (f.undo()) {
    f.num(r.mark, W::kUInt8, zqfiling::kNoGroup);
    f.num(r.suspend, W::kUInt8, zqfiling::kNoGroup);
  }
  if (r.version > 4) f.num(r.window, W::kUInt8, 280, Take::kAny);
  if (r.version >= 6) f.num(r.feature, W::kUInt32, 90, Take::kAny);
}

// Runs f with notifyEnabled held at 0.
template <class F>
void withoutNotify(int& notifyEnabled, F f) {
  int keep = notifyEnabled;
  notifyEnabled = 0;
  f();
  notifyEnabled = keep;
}

}  // namespace

Acad::ErrorStatus TELKBase::dwgOutFields(AcDbDwgFiler* filer) const {
  getEntity()->assertReadEnabled();
  BaseRecord r = recordOf(*this);
  zqfiling::DwgOut out(filer);
  fields(out, r);
  // The creation mark travels in the undo record; the object itself forgets it (the entity is not const).
  if (out.undo()) const_cast<TELKBase*>(this)->stateFlags &= ~Adesk::UInt32(kCreatedPending | kCreatedRestored);
  return Acad::eOk;
}

Acad::ErrorStatus TELKBase::dwgInFields(AcDbDwgFiler* filer) {
  AcDbEntity* e = getEntity();
  e->assertWriteEnabled();
  const AcDb::FilerType type = filer->filerType();
  if (type == AcDb::kFileFiler) stateFlags |= kLoading;
  if (type == AcDb::kCopyFiler || type == AcDb::kDeepCloneFiler) stateFlags |= kCopied;

  zqfiling::DwgIn in(filer);
  BaseRecord read = recordOf(*this);
  read.source = nullptr;
  Acad::ErrorStatus es = zqfiling::readThenAdopt(
      in, read, [](zqfiling::DwgIn& f, BaseRecord& r) { fields(f, r); },
      [&](BaseRecord& r) {
        if (in.carriesAddress()) return adoptSource(static_cast<const TELKBase*>(r.source));
        modelIndex = r.modelIndex;
        std::memcpy(drawingObject, r.drawingObject, kNameSize);
        std::memcpy(stringName, r.stringName, kNameSize);
        if (in.undo()) {
          // An undo or a cancel gives back the object as it was recorded, whole: no pending name survives,
          // and nothing is asked of or announced to the reactors (a veto must not keep a name undone).
          replacePending(pendingModel, nullptr);
          replacePending(pendingDrawingObject, nullptr);
          replacePending(pendingStringName, nullptr);
        }
        modified = r.modified;
        if (in.undo()) adoptUndoMarks(r.mark, r.suspend);
        if (r.version > 4) windowNumber_ = static_cast<char>(r.window);
        featureType_ = r.version >= 6 ? r.feature : 0;
      });
  if (es != Acad::eOk) return es;

  if (type != AcDb::kUndoFiler) {
    if (stateFlags & kCopied) {
      modelIndex = telkbase::storedModelIndex(getModelIndex());
      replacePending(pendingDrawingObject, duplicateCut("....", kNameSize - 1));
      replacePending(pendingStringName, duplicateCut("", kNameSize - 1));
    }
    stateFlags &= ~Adesk::UInt32(kCopied);
  }
  return filer->filerStatus();
}

// The copy and clone filers: the source is an object of this process.
void TELKBase::adoptSource(const TELKBase* source) {
  if (source == nullptr || source == this) return;
  withoutNotify(notifyEnabled, [&] { setModel(source->getModel()); });
  std::memcpy(drawingObject, source->drawingObject, kNameSize);
  std::memcpy(stringName, source->stringName, kNameSize);
  drawingObject[kNameSize - 1] = stringName[kNameSize - 1] = '\0';
  modified = source->modified;
  featureType_ = source->featureType_;
}

// An undo record's creation mark, and its notify switch: a second record read before the close keeps the
// value saved by the first, so the close always gives back the notify switch the object had.
void TELKBase::adoptUndoMarks(Adesk::UInt8 mark, Adesk::UInt8 suspend) {
  stateFlags = (stateFlags & ~Adesk::UInt32(kCreatedPending | kCreatedRestored)) |
               ((Adesk::UInt32(mark) << 8) & (kCreatedPending | kCreatedRestored));
  if (suspend & 1) {
    if (!(stateFlags & kNotifySuspended)) {
      stateFlags |= kNotifySuspended;
      if (notifyEnabled) stateFlags |= kSavedNotify;
      else stateFlags &= ~Adesk::UInt32(kSavedNotify);
      notifyEnabled = 0;
    }
  } else if (stateFlags & kNotifySuspended) {
    notifyEnabled = (stateFlags & kSavedNotify) ? 1 : 0;
    stateFlags &= ~Adesk::UInt32(kNotifySuspended);
  }
}

Acad::ErrorStatus TELKBase::dxfOutFields(AcDbDxfFiler* filer) const {
  const AcDbEntity* e = getEntity();
  e->assertReadEnabled();
  if (filer->filerType() == AcDb::kBagFiler) lastBagObject = e->objectId();
  BaseRecord r = recordOf(*this);
  zqfiling::DxfOut out(filer);
  fields(out, r);
  return Acad::eOk;
}

Acad::ErrorStatus TELKBase::dxfInFields(AcDbDxfFiler* filer) {
  getEntity()->assertWriteEnabled();
  if (filer->filerType() == AcDb::kFileFiler) {
    stateFlags &= ~Adesk::UInt32(kAnnounced | kAnnouncedMore);
    stateFlags |= kLoading;
  }
  zqfiling::DxfIn in(filer);
  BaseRecord read = recordOf(*this);
  read.version = baseVersion;  // a record without the version group is of the version read last
  return zqfiling::readThenAdopt(
      in, read, [](zqfiling::DxfIn& f, BaseRecord& r) { fields(f, r); },
      [&](BaseRecord& r) {
        modelIndex = r.modelIndex;
        std::memcpy(drawingObject, r.drawingObject, kNameSize);
        std::memcpy(stringName, r.stringName, kNameSize);
        modified = r.modified;
        if (r.version > 4) windowNumber_ = static_cast<char>(r.window);
        featureType_ = r.version >= 6 ? r.feature : 0;
      });
}

namespace {
// The clone in another drawing keeps its model by name. A source without a model leaves the clone without
// one rather than entering an empty name in the destination's table.
Acad::ErrorStatus carryModel(const TELKBase& source, AcDbObject* clone, AcDbIdMapping& idMap) {
  AcDbDatabase* from = nullptr;
  AcDbDatabase* to = nullptr;
  idMap.origDb(from);
  idMap.destDb(to);
  if (from == to) return Acad::eOk;
  std::string name = getCustDatabase()->getDatabase(from)->data.getModelName(source.modelIndex);
  TELKBase* target = TELKBase::cast(clone);
  if (target == nullptr) return Acad::eOk;
  if (name.empty()) {
    target->setModelIndex(TELKBase::kNoModel);
    return Acad::eOk;
  }
  target->setModelIndex(getCustDatabase()->getDatabase(to)->data.getModelIndex(name.c_str()));
  return Acad::eOk;
}
}  // namespace

Acad::ErrorStatus TELKBase::deepClone(AcDbObject*, AcDbObject*& clone, AcDbIdMapping& idMap, int) const {
  return carryModel(*this, clone, idMap);
}

Acad::ErrorStatus TELKBase::wblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping& idMap, int) const {
  if (clone == nullptr) return Acad::eOk;
  return carryModel(*this, clone, idMap);
}
