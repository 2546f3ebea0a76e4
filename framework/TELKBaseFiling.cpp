// TELKBase's part of its entity's DWG and DXF records, its part in copies and undo records, and the model
// carried by name into another drawing's model table when the entity is cloned there.
//
// DWG (every filer but the copy and clone filers): UInt16 version 8, UInt8 model index, 5 bytes drawing
// object, 5 bytes string name, 4 bytes modified (little-endian); undo filer only: UInt8 creation mark
// (2 or 0) and UInt8 noUndoNotify; then UInt8 window number (version above 4) and UInt32 feature type
// (version 6 and above). The copy, deep-clone and wblock-clone filers carry the source's address only.
// DXF (no subclass marker): 70 version, 280 model index, 1 drawing object, 1 string name, 70 low 16 bits of
// modified, 280 window number (version above 4), 90 feature type (version 6 and above).
#include <cstring>
#include <string>

#include "CTELKARXDatabaseInfo.h"
#include "StringConv.h"
#include "TELKBase.h"
#include "TELKBaseNames.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbEntity.h"
#include "db/clone/AcDbIdMapping.h"

using telkbase::copyField;
using telkbase::duplicateCut;
using telkbase::replacePending;

namespace {

bool isAddressFiler(AcDb::FilerType t) {
  return t == AcDb::kCopyFiler || t == AcDb::kDeepCloneFiler || t == AcDb::kWblockCloneFiler;
}

// Runs f with notifyEnabled held at 0.
template <class F>
void withoutNotify(int& notifyEnabled, F f) {
  int keep = notifyEnabled;
  notifyEnabled = 0;
  f();
  notifyEnabled = keep;
}

// A five-byte name field read from the filer, its fifth byte forced to zero.
void readNameField(AcDbDwgFiler* filer, char (&field)[TELKBase::kNameSize]) {
  char buf[TELKBase::kNameSize] = {};
  filer->readBytes(buf, sizeof buf);
  buf[TELKBase::kNameSize - 1] = '\0';
  std::memcpy(field, buf, sizeof buf);
}

}  // namespace

Acad::ErrorStatus TELKBase::dwgOutFields(AcDbDwgFiler* filer) const {
  getEntity()->assertReadEnabled();
  const AcDb::FilerType type = filer->filerType();
  if (isAddressFiler(type)) {
    filer->writeAddress(this);
    return Acad::eOk;
  }
  filer->writeUInt16(kFilingVersion);
  filer->writeUInt8(modelIndex);
  filer->writeBytes(drawingObject, kNameSize);
  filer->writeBytes(stringName, kNameSize);
  const Adesk::UInt8 word[4] = {Adesk::UInt8(modified), Adesk::UInt8(modified >> 8), Adesk::UInt8(modified >> 16),
                                Adesk::UInt8(modified >> 24)};
  filer->writeBytes(word, sizeof word);
  if (type == AcDb::kUndoFiler) {
    const bool pendingMark = (stateFlags & (kCreatedPending | kCreatedRestored)) == kCreatedPending;
    filer->writeUInt8(pendingMark ? 2 : 0);
    filer->writeUInt8(noUndoNotify);
    // The mark travels in the record; the object itself forgets it (the entity is not a const object).
    const_cast<TELKBase*>(this)->stateFlags &= ~Adesk::UInt32(kCreatedPending | kCreatedRestored);
  }
  filer->writeUInt8(static_cast<Adesk::UInt8>(windowNumber_));
  filer->writeUInt32(featureType_);
  return Acad::eOk;
}

Acad::ErrorStatus TELKBase::dwgInFields(AcDbDwgFiler* filer) {
  AcDbEntity* e = getEntity();
  e->assertWriteEnabled();
  const AcDb::FilerType type = filer->filerType();
  if (type == AcDb::kFileFiler) stateFlags |= kLoading;
  if (type == AcDb::kCopyFiler || type == AcDb::kDeepCloneFiler) stateFlags |= kCopied;

  if (isAddressFiler(type)) {
    // Memory filers of this process only: the address is the source's TELKBase.
    void* address = nullptr;
    filer->readAddress(&address);
    const auto* source = static_cast<const TELKBase*>(address);
    if (filer->filerStatus() == Acad::eOk && source != nullptr && source != this) {
      withoutNotify(notifyEnabled, [&] { setModel(source->getModel()); });
      std::memcpy(drawingObject, source->drawingObject, kNameSize);
      std::memcpy(stringName, source->stringName, kNameSize);
      drawingObject[kNameSize - 1] = stringName[kNameSize - 1] = '\0';
      modified = source->modified;
      featureType_ = source->featureType_;
    }
  } else {
    Adesk::UInt16 version = 0;
    filer->readUInt16(&version);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    baseVersion = version;
    if (version > kFilingVersion) return Acad::eMakeMeProxy;
    Adesk::UInt8 index = kNoModel;
    filer->readUInt8(&index);
    if (type == AcDb::kUndoFiler) {
      std::string model = getCustDatabase()->getDatabase(e->database())->data.getModelName(index);
      withoutNotify(notifyEnabled, [&] { setModel(model.c_str()); });
      char object[kNameSize], name[kNameSize];
      readNameField(filer, object);
      setDrawingObject(object);
      readNameField(filer, name);
      setStringName(name);
    } else {
      modelIndex = index;
      readNameField(filer, drawingObject);
      readNameField(filer, stringName);
    }
    Adesk::UInt8 word[4] = {};
    filer->readBytes(word, sizeof word);
    modified = Adesk::UInt32(word[0]) | Adesk::UInt32(word[1]) << 8 | Adesk::UInt32(word[2]) << 16 |
               Adesk::UInt32(word[3]) << 24;
    if (type == AcDb::kUndoFiler) {
      Adesk::UInt8 mark = 0, suspend = 0;
      filer->readUInt8(&mark);
      stateFlags = (stateFlags & ~Adesk::UInt32(kCreatedPending | kCreatedRestored)) |
                   ((Adesk::UInt32(mark) << 8) & (kCreatedPending | kCreatedRestored));
      filer->readUInt8(&suspend);
      // A second record read before the close keeps the value saved by the first, so the close always
      // gives back the notify switch the object had.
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
    if (version > 4) {
      Adesk::UInt8 window = 1;
      filer->readUInt8(&window);
      windowNumber_ = static_cast<char>(window);
    }
    if (version >= 6) {
      Adesk::UInt32 feature = 0;
      filer->readUInt32(&feature);
      featureType_ = feature;
    } else {
      featureType_ = 0;
    }
  }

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

Acad::ErrorStatus TELKBase::dxfOutFields(AcDbDxfFiler* filer) const {
  const AcDbEntity* e = getEntity();
  e->assertReadEnabled();
  if (filer->filerType() == AcDb::kBagFiler) lastBagObject = e->objectId();
  filer->writeInt16(70, kFilingVersion);
  filer->writeUInt8(280, modelIndex);
  StringConv object(drawingObject), name(stringName);
  filer->writeString(1, object.wideText() ? object.wideText() : L"");
  filer->writeString(1, name.wideText() ? name.wideText() : L"");
  filer->writeInt16(70, static_cast<Adesk::Int16>(modified & 0xFFFF));
  filer->writeUInt8(280, static_cast<Adesk::UInt8>(windowNumber_));
  filer->writeUInt32(90, featureType_);
  return Acad::eOk;
}

Acad::ErrorStatus TELKBase::dxfInFields(AcDbDxfFiler* filer) {
  getEntity()->assertWriteEnabled();
  if (filer->filerType() == AcDb::kFileFiler) {
    stateFlags &= ~Adesk::UInt32(kAnnounced | kAnnouncedMore);
    stateFlags |= kLoading;
  }
  // Each step takes one group whatever its code; a value is used only from the expected group.
  AcDbDxfValue v;
  auto next = [&](int code) { return filer->readValue(v) == Acad::eOk && v.code == code; };
  auto text = [&](char (&field)[kNameSize]) {
    if (next(1)) {
      StringConv conv(v.s.c_str());
      copyField(field, kNameSize, conv.narrow());
    }
  };
  if (next(70)) baseVersion = static_cast<Adesk::UInt16>(v.i);
  if (baseVersion > kFilingVersion) return Acad::eMakeMeProxy;
  if (next(280)) modelIndex = static_cast<Adesk::UInt8>(v.i & 0xFF);
  text(drawingObject);
  text(stringName);
  if (next(70)) modified = (modified & 0xFFFF0000u) | (static_cast<Adesk::UInt32>(v.i) & 0xFFFFu);
  if (baseVersion > 4 && next(280)) windowNumber_ = static_cast<char>(v.i & 0xFF);
  if (baseVersion >= 6) {
    if (next(90)) featureType_ = static_cast<Adesk::UInt32>(v.i);
  } else {
    featureType_ = 0;
  }
  return filer->filerStatus();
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
