#include "db/AcDbBlockReference.h"

#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbBlockReference, AcDbEntity, nullptr);

AcDbBlockReference::AcDbBlockReference() = default;
AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockId)
    : position_(position), block_(blockId) {}
AcDbBlockReference::~AcDbBlockReference() = default;

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
  assertWriteEnabled();
  block_ = id;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& p) {
  assertWriteEnabled();
  position_ = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& s) {
  assertWriteEnabled();
  scale_ = s;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setRotation(double r) {
  assertWriteEnabled();
  rotation_ = r;
  return Acad::eOk;
}
