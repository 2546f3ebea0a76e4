/*
 * Implements and registers the clone test classes. The object and the entity each file a value and
 * two references with dwgOutFields, then read them back with dwgInFields in the same order, and
 * log each filer type they are read through, so a test can tell which clone passes touched a copy.
 * The third class overrides deepClone to append its own copy to the owner and record the pair
 * itself. registerCloneTestClasses initialises each class and then builds the class hierarchy, so
 * it must run before any of them is created.
 */
#include "CloneTestClasses.h"

#include "db/AcDbBlockTable.h"
#include "db/AcDbDwgFiler.h"
#include "db/clone/AcDbIdMapping.h"
#include "rx/AcRxClass.h"

ACRX_DXF_DEFINE_MEMBERS(CloneTestObject, AcDbObject, 27, 1, 0, CLONETESTOBJECT, L"CLONETEST");
ACRX_DXF_DEFINE_MEMBERS(CloneTestEntity, AcDbEntity, 27, 1, 0, CLONETESTENTITY, L"CLONETEST");
ACRX_DXF_DEFINE_MEMBERS(SelfPlacingEntity, AcDbEntity, 27, 1, 0, SELFPLACINGENTITY, L"CLONETEST");

void registerCloneTestClasses() {
  CloneTestObject::rxInit();
  CloneTestEntity::rxInit();
  SelfPlacingEntity::rxInit();
  acrxBuildClassHierarchy();
}

Acad::ErrorStatus CloneTestObject::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeInt32(value);
  filer->writeHardPointerId(hardRef);
  filer->writeSoftPointerId(softRef);
  return filer->filerStatus();
}

// Each read appends the filer's type before the fields are read. A copy made within one drawing
// therefore logs the deep-clone filer and then the id-translation filer.
Acad::ErrorStatus CloneTestObject::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  readTypes.push_back(filer->filerType());
  Adesk::Int32 v = 0;
  AcDbHardPointerId h;
  AcDbSoftPointerId s;
  filer->readInt32(&v);
  filer->readHardPointerId(&h);
  filer->readSoftPointerId(&s);
  value = v;
  hardRef = h;
  softRef = s;
  return filer->filerStatus();
}

Acad::ErrorStatus CloneTestEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(value);
  filer->writeHardPointerId(styleRef);
  filer->writeHardPointerId(otherRef);
  return filer->filerStatus();
}

Acad::ErrorStatus CloneTestEntity::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  readTypes.push_back(filer->filerType());
  double v = 0;
  AcDbHardPointerId s, o;
  filer->readDouble(&v);
  filer->readHardPointerId(&s);
  filer->readHardPointerId(&o);
  value = v;
  styleRef = s;
  otherRef = o;
  return filer->filerStatus();
}

// Only a block table record can be the owner; anything else gives eInvalidInput. The copy is a
// fresh entity, not filed from this one. It is deleted if the record refuses it. The pair is
// marked cloned and keeps the caller's isPrimary, and clone stays null, so the operation can only
// find the copy through idMap.
Acad::ErrorStatus SelfPlacingEntity::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                               Adesk::Boolean isPrimary) const {
  clone = nullptr;
  auto* btr = AcDbBlockTableRecord::cast(owner);
  if (btr == nullptr) return Acad::eInvalidInput;
  auto* copy = new SelfPlacingEntity;
  AcDbObjectId id;
  if (Acad::ErrorStatus es = btr->appendAcDbEntity(id, copy); es != Acad::eOk) {
    delete copy;
    return es;
  }
  copy->close();
  idMap.assign(AcDbIdPair(objectId(), id, true, isPrimary));
  return Acad::eOk;
}
