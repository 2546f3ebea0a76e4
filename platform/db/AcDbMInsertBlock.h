#pragma once
// The host's multiple insert: a block reference placed at each cell of a grid of columns and rows, the
// cells spaced in the reference's own plane (turned with its rotation, not scaled).
//
// Filed in DWG and DXF ("INSERT", subclass AcDbMInsertBlock in place of AcDbBlockReference). DWG: the
// reference's fields, then Int16 columns, Int16 rows, double column spacing, double row spacing. DXF: 2 block
// name, 10 position, 41/42/43 scales (when not 1), 50 rotation (when not 0), 70 columns, 71 rows, 44 column
// spacing, 45 row spacing, 210 normal (when not the z axis); a record under the reference's own marker with
// those groups (as some writers file them) reads the same. A count below 1, another group or a block name
// the drawing lacks is answered eMakeMeProxy (DWG: eInvalidInput), so the file reader keeps the record whole.
//
//   rows ^   [2,0] [2,1] [2,2]        cell (c, r) at position + turned (c * column spacing, r * row spacing)
//        |   [1,0] [1,1] [1,2]
//        |   [0,0] [0,1] [0,2]  -> columns
#include "db/AcDbBlockReference.h"

class ZQ_EXPORT AcDbMInsertBlock : public AcDbBlockReference {
 public:
  ACRX_DECLARE_MEMBERS(AcDbMInsertBlock);
  AcDbMInsertBlock();
  AcDbMInsertBlock(const AcGePoint3d& position, AcDbObjectId blockId, Adesk::UInt16 columns, Adesk::UInt16 rows,
                   double columnSpacing, double rowSpacing);
  ~AcDbMInsertBlock() override;

  Adesk::UInt16 columns() const;
  Acad::ErrorStatus setColumns(Adesk::UInt16 n);  // eInvalidInput for 0 or more than 32767
  Adesk::UInt16 rows() const;
  Acad::ErrorStatus setRows(Adesk::UInt16 n);
  double columnSpacing() const;
  Acad::ErrorStatus setColumnSpacing(double d);  // eInvalidInput when not finite
  double rowSpacing() const;
  Acad::ErrorStatus setRowSpacing(double d);

  // Every cell's block drawn.
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  // One block reference per cell, row by row, each with the grid's block, scales, rotation, normal and
  // properties.
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  // The entity's header, then the block, the position and the grid.
  void list() const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Layout;
  Adesk::UInt16 columns_ = 1, rows_ = 1;
  double columnSpacing_ = 0, rowSpacing_ = 0;
};
