#pragma once
// The host's block reference, as far as the suite makes one when it explodes symbols: a block placed at a
// position with scale factors, a rotation and a normal.
//
// Filed in DWG and DXF ("INSERT", subclass AcDbBlockReference). DXF: 2 block name, 10 position, 41/42/43
// scales (when not 1), 50 rotation in degrees (when not 0), 210 normal (when not the z axis). The array
// groups at their defaults (70 1, 71 1, 44 0, 45 0, as some writers put them on every insert) read as a
// plain insert; a record with other groups (attributes following, real columns and rows: the file reader
// gives those to AcDbMInsertBlock) or a block name the drawing lacks is answered eMakeMeProxy, so the file
// reader keeps it whole as a proxy.
#include "db/AcDbDxfValue.h"
#include "db/AcDbEntity.h"
#include "ge/AcGeScale3d.h"
#include "ge/AcGeVector3d.h"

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
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

  // The block's entities placed by the reference (the block's origin at the position, then scaled, rotated
  // about the normal and set in the normal's plane); nothing when the block does not open.
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  // The block drawn at each cell of a grid of columns x rows, cell (c, r) moved by (c * dx, r * dy) in the
  // reference's rotated plane before it is placed (a plain reference is the one cell (0, 0)).
  Adesk::Boolean drawCells(AcGiWorldDraw* mode, int columns, int rows, double dx, double dy);
  // Where the block's origin lands for cell (c, r) of such a grid.
  AcGePoint3d cellPosition(int c, int r, double dx, double dy) const;
  // The reference's own DXF groups, for a class that files them under a marker of its own: the defaults a
  // read starts from; the groups written before the normal (normal false) or the normal's; one group read
  // (false: none of the reference's).
  void dxfStartReference();
  void dxfOutReferenceGroups(AcDbDxfFiler* filer, bool normal) const;
  bool dxfInReferenceGroup(const AcDbDxfValue& value);

 private:
  struct Layout;
  AcGePoint3d position_;
  AcDbObjectId block_;
  AcGeScale3d scale_{1, 1, 1};
  double rotation_ = 0;
  AcGeVector3d normal_{0, 0, 1};
};
