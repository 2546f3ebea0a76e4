#pragma once
// Small classes for the clone tests: an object and an entity that file a value and references of each
// pointer kind, and log the filer types they are read through.
#include <vector>

#include "db/AcDbEntity.h"
#include "db/AcDbObject.h"

class CloneTestObject : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(CloneTestObject);
  int value = 0;
  AcDbObjectId hardRef;  // hard pointer
  AcDbObjectId softRef;  // soft pointer
  std::vector<AcDb::FilerType> readTypes;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
};

class CloneTestEntity : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(CloneTestEntity);
  double value = 0;
  AcDbObjectId styleRef;  // hard pointer, to a linetype record in the tests
  AcDbObjectId otherRef;  // hard pointer, to any object
  std::vector<AcDb::FilerType> readTypes;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
};

// An entity whose deepClone places its clone itself and hands back a null clone after recording the pair.
class SelfPlacingEntity : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(SelfPlacingEntity);
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              Adesk::Boolean isPrimary = true) const override;
};

void registerCloneTestClasses();
