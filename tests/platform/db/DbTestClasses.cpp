/*
 * Defines two classes for the database tests and how they file themselves. Each writes a version
 * word ahead of its fields in DWG and DXF, and a read that meets a version above kKnownVersion
 * answers eMakeMeProxy before any field is read. Because writeVersion is static per class, a test
 * can raise it to produce newer data. registerTestClasses must run before either class is made or
 * read. setValuePartial writes a partial undo record, and applyPartialUndo replays it.
 */
#include "DbTestClasses.h"

#include <filesystem>

#include "HostFixture.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"

Adesk::Int16 ZqTestObject::writeVersion = ZqTestObject::kKnownVersion;
Adesk::Int16 ZqTestEntity::writeVersion = ZqTestObject::kKnownVersion;

ACRX_DXF_DEFINE_MEMBERS(ZqTestObject, AcDbObject, 27, 1, 0, ZQTESTOBJECT, L"ZQTEST|Test object enabler||needed")
ACRX_DXF_DEFINE_MEMBERS(ZqTestEntity, AcDbEntity, 27, 1, 0, ZQTESTENTITY, L"ZQTEST|Test entity")

void registerTestClasses() {
  ZqTestObject::gpDesc = nullptr;
  ZqTestEntity::gpDesc = nullptr;
  // rxInit runs only for a name the class dictionary lacks, so calling this twice registers each
  // class once.
  if (!acrxGetClassDictionary()->has(L"ZqTestObject")) ZqTestObject::rxInit();
  if (!acrxGetClassDictionary()->has(L"ZqTestEntity")) ZqTestEntity::rxInit();
  // Run after both rxInit calls so each class is linked under its parent.
  acrxBuildClassHierarchy();
}

void unregisterTestClasses() {
  for (const ACHAR* name : {L"ZqTestObject", L"ZqTestEntity"})
    if (auto* cls = dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(name))) deleteAcRxClass(cls);
  ZqTestObject::gpDesc = nullptr;
  ZqTestEntity::gpDesc = nullptr;
}

std::string testOutputFolder() {
  std::string dir = TestHost::binFolder() + "/../test-output";
  // create_directories makes any missing parent folders and does nothing when the folder already
  // exists.
  std::filesystem::create_directories(dir);
  return dir;
}

// DWG: Int16 version, Int32 value, string label, hard pointer ref.
Acad::ErrorStatus ZqTestObject::dwgOutFields(AcDbDwgFiler* filer) const {
  // The base class's fields go first, and the order of writes here must match the reads in
  // dwgInFields.
  if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeInt16(writeVersion);
  filer->writeInt32(value_);
  filer->writeString(label_.c_str());
  filer->writeHardPointerId(ref_);
  return filer->filerStatus();
}
Acad::ErrorStatus ZqTestObject::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  Adesk::Int16 ver = 0;
  filer->readInt16(&ver);
  // A newer version stops the read before the fields, whose layout may differ. Label and ref are
  // read into locals and assigned only after the reads.
  if (ver > kKnownVersion) return Acad::eMakeMeProxy;
  AcString label;
  AcDbHardPointerId ref;
  filer->readInt32(&value_);
  filer->readString(label);
  filer->readHardPointerId(&ref);
  label_ = label.str();
  ref_ = ref;
  return filer->filerStatus();
}
Acad::ErrorStatus ZqTestObject::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"ZqTestObject");
  filer->writeInt16(70, writeVersion);
  filer->writeInt32(90, value_);
  filer->writeString(1, label_.c_str());
  filer->writeObjectId(340, ref_);
  return filer->filerStatus();
}
Acad::ErrorStatus ZqTestObject::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  // The subclass marker, then group 70 with the version, must come first; anything else is
  // eBadDxfSequence.
  if (!filer->atSubclassData(L"ZqTestObject")) return Acad::eBadDxfSequence;
  AcDbDxfValue v;
  filer->readValue(v);
  if (v.code != 70) return Acad::eBadDxfSequence;
  if (v.i > kKnownVersion) return Acad::eMakeMeProxy;
  // Reads at most three more groups and takes 90, 1 and 340 in any order. Other codes among the
  // three are skipped, and a failed read ends the loop.
  for (int k = 0; k < 3 && filer->readValue(v) == Acad::eOk; ++k) {
    if (v.code == 90) value_ = static_cast<Adesk::Int32>(v.i);
    else if (v.code == 1) label_ = v.s;
    else if (v.code == 340) ref_ = v.id;
  }
  return filer->filerStatus();
}

Acad::ErrorStatus ZqTestEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeInt16(writeVersion);
  filer->writePoint3d(pos_);
  return filer->filerStatus();
}
Acad::ErrorStatus ZqTestEntity::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  Adesk::Int16 ver = 0;
  filer->readInt16(&ver);
  if (ver > ZqTestObject::kKnownVersion) return Acad::eMakeMeProxy;
  filer->readPoint3d(&pos_);
  return filer->filerStatus();
}
Acad::ErrorStatus ZqTestEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"ZqTestEntity");
  filer->writeInt16(70, writeVersion);
  filer->writePoint3d(10, pos_);
  return filer->filerStatus();
}
Acad::ErrorStatus ZqTestEntity::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"ZqTestEntity")) return Acad::eBadDxfSequence;
  AcDbDxfValue v;
  filer->readValue(v);
  if (v.code != 70) return Acad::eBadDxfSequence;
  if (v.i > ZqTestObject::kKnownVersion) return Acad::eMakeMeProxy;
  filer->readValue(v);
  // pos_ keeps its old value when the group after 70 is not 10.
  if (v.code == 10) pos_.set(v.v[0], v.v[1], v.v[2]);
  return filer->filerStatus();
}

// Before the change, the undo filer, when there is one, gets the class address, kind 0 and the old
// value. With no undo filer, only the value changes.
void ZqTestObject::setValuePartial(Adesk::Int32 v) {
  assertWriteEnabled(false, true);
  if (AcDbDwgFiler* f = undoFiler()) {
    f->writeAddress(ZqTestObject::desc());
    f->writeInt16(0);
    f->writeInt32(value_);
  }
  value_ = v;
}

Acad::ErrorStatus ZqTestObject::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* cls) {
  // Records for other classes go to the base class.
  if (cls != ZqTestObject::desc()) return AcDbObject::applyPartialUndo(filer, cls);
  Adesk::Int16 kind = -1;
  Adesk::Int32 old = 0;
  filer->readInt16(&kind);
  filer->readInt32(&old);
  // A failed read, or a kind other than 0, returns eFilerError and leaves the value untouched.
  // Otherwise setValuePartial records the value being replaced in turn.
  if (filer->filerStatus() != Acad::eOk || kind != 0) return Acad::eFilerError;
  setValuePartial(old);
  return Acad::eOk;
}
