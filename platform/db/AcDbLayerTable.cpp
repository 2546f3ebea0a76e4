#include "db/AcDbLayerTable.h"

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolNames.h"

ZQ_DB_CLASS(AcDbLayerTable, AcDbSymbolTable, L"TABLE");
ZQ_DB_CLASS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER");

namespace {
constexpr Adesk::Int16 kFrozen = 1, kLocked = 4;
}

AcDbLayerTableRecord::AcDbLayerTableRecord() { color_.setColorIndex(7); }
AcDbLayerTableRecord::~AcDbLayerTableRecord() = default;

AcCmColor AcDbLayerTableRecord::color() const {
  assertReadEnabled();
  return color_;
}
void AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  assertWriteEnabled();
  color_ = color;
}
AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const {
  assertReadEnabled();
  return linetype_;
}
void AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
  assertWriteEnabled();
  linetype_ = id;
}
AcDb::LineWeight AcDbLayerTableRecord::lineWeight() const {
  assertReadEnabled();
  return weight_;
}
Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight weight) {
  // A layer has a real weight or the default; "by layer" and "by block" mean nothing here.
  if (weight == AcDb::kLnWtByLayer || weight == AcDb::kLnWtByBlock) return Acad::eInvalidInput;
  assertWriteEnabled();
  weight_ = weight;
  return Acad::eOk;
}
bool AcDbLayerTableRecord::isOff() const {
  assertReadEnabled();
  return off_;
}
void AcDbLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  off_ = off;
}
bool AcDbLayerTableRecord::isFrozen() const {
  assertReadEnabled();
  return flags_ & kFrozen;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
  assertWriteEnabled();
  flags_ = frozen ? (flags_ | kFrozen) : (flags_ & ~kFrozen);
  return Acad::eOk;
}
bool AcDbLayerTableRecord::isLocked() const {
  assertReadEnabled();
  return flags_ & kLocked;
}
void AcDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  flags_ = locked ? (flags_ | kLocked) : (flags_ & ~kLocked);
}
bool AcDbLayerTableRecord::isHidden() const {
  assertReadEnabled();
  return hidden_;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsHidden(bool hidden) {
  assertWriteEnabled();
  hidden_ = hidden;
  return Acad::eOk;
}
bool AcDbLayerTableRecord::isPlottable() const {
  assertReadEnabled();
  return plottable_;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool plot) {
  assertWriteEnabled();
  plottable_ = plot;
  return Acad::eOk;
}

// DWG: Int16 colour, linetype (hard pointer), Int16 lineweight, off, hidden, plottable.
Acad::ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeInt16(static_cast<Adesk::Int16>(color_.colorIndex()));
  filer->writeHardPointerId(linetype_);
  filer->writeInt16(static_cast<Adesk::Int16>(weight_));
  filer->writeBool(off_);
  filer->writeBool(hidden_);
  filer->writeBool(plottable_);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  Adesk::Int16 color = 7, weight = AcDb::kLnWtByLwDefault;
  AcDbHardPointerId ltype;
  bool off = false, hidden = false, plot = true;
  filer->readInt16(&color);
  filer->readHardPointerId(&ltype);
  filer->readInt16(&weight);
  filer->readBool(&off);
  filer->readBool(&hidden);
  filer->readBool(&plot);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  color_.setColorIndex(static_cast<Adesk::UInt16>(color));
  linetype_ = ltype;
  weight_ = AcDb::lineWeightOf(weight);
  off_ = off;
  hidden_ = hidden;
  plottable_ = plot;
  return Acad::eOk;
}

// DXF: 100 AcDbLayerTableRecord, 2 name, 70 flags, 62 colour (negative when off), 6 linetype name,
// 290 plottable (only when not), 370 lineweight (2000 format and later). The hidden state is not in DXF.
Acad::ErrorStatus AcDbLayerTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbLayerTableRecord");
  writeNameAndFlags(filer);
  Adesk::Int16 color = static_cast<Adesk::Int16>(color_.colorIndex());
  filer->writeInt16(62, off_ ? static_cast<Adesk::Int16>(-color) : color);
  filer->writeString(6, acdbSymbolName(linetype_, L"Continuous").c_str());
  AcDb::AcDbDwgVersion ver;
  AcDb::MaintenanceReleaseVersion maint;
  filer->dwgVersion(ver, maint);
  if (!plottable_) filer->writeBool(290, false);
  if (!AcDb::isOldDwgFormat(ver)) filer->writeInt16(370, static_cast<Adesk::Int16>(weight_));
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbLayerTableRecord")) return Acad::eBadDxfSequence;
  AcDbDxfValue v;
  while (!filer->atEOF() && filer->peekCode() != AcDb::kDxfSubclass) {
    filer->readValue(v);
    if (readCommonGroup(v)) continue;
    switch (v.code) {
      case 62:
        off_ = v.i < 0;
        color_.setColorIndex(static_cast<Adesk::UInt16>(v.i < 0 ? -v.i : v.i));
        break;
      case 6: linetype_ = acdbLinetypeByName(database(), v.s.c_str()); break;
      case 290: plottable_ = v.i != 0; break;
      case 370: weight_ = AcDb::lineWeightOf(static_cast<int>(v.i)); break;
      default: break;
    }
  }
  return filer->filerStatus();
}
