#pragma once
// The host's block reference, as far as the suite makes one when it explodes symbols: a block placed at a
// position with scale factors and a rotation. S: not filed; it lives only in an explode set.
#include "db/AcDbEntity.h"
#include "ge/AcGeScale3d.h"

class ZQ_EXPORT AcDbBlockReference : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockReference);
  AcDbBlockReference();
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockId);
  ~AcDbBlockReference() override;

  AcDbObjectId blockTableRecord() const { return block_; }
  Acad::ErrorStatus setBlockTableRecord(AcDbObjectId id);
  AcGePoint3d position() const { return position_; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  AcGeScale3d scaleFactors() const { return scale_; }
  Acad::ErrorStatus setScaleFactors(const AcGeScale3d& s);
  double rotation() const { return rotation_; }
  Acad::ErrorStatus setRotation(double r);

 private:
  AcGePoint3d position_;
  AcDbObjectId block_;
  AcGeScale3d scale_{1, 1, 1};
  double rotation_ = 0;
};
