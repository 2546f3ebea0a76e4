/*
 * Declares the layer record, which keeps a layer's display and plot properties, and the layer
 * table, whose typed records and iterator come from ZQ_DB_TYPED_TABLE. The record files itself
 * through a Layout defined in the .cpp.
 */
#pragma once
// The layer table and its records.
#include "db/AcCmColor.h"
#include "db/AcDbSymbolTable.h"

class ZQ_EXPORT AcDbLayerTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);
  AcDbLayerTableRecord();
  ~AcDbLayerTableRecord() override;

  AcCmColor color() const;
  void setColor(const AcCmColor& color);
  AcDbObjectId linetypeObjectId() const;
  void setLinetypeObjectId(AcDbObjectId id);
  AcDb::LineWeight lineWeight() const;
  // Returns eInvalidInput for the by-layer and by-block weights and keeps the old value.
  Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);
  bool isOff() const;
  void setIsOff(bool off);
  bool isFrozen() const;
  // Stored as a bit of the inherited flags_, and isLocked works the same way.
  Acad::ErrorStatus setIsFrozen(bool frozen);
  bool isLocked() const;
  void setIsLocked(bool locked);
  bool isHidden() const;
  Acad::ErrorStatus setIsHidden(bool hidden);
  bool isPlottable() const;
  Acad::ErrorStatus setIsPlottable(bool plot);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Layout;  // the filed layout, in the .cpp
  // Starts at colour index 7, set by the constructor. In DXF only its index is filed, with the
  // sign of that index carrying off_.
  AcCmColor color_;
  AcDbObjectId linetype_;
  AcDb::LineWeight weight_ = AcDb::kLnWtByLwDefault;
  bool off_ = false;
  bool hidden_ = false;
  // True by default; DXF group 290 is written only when this is false.
  bool plottable_ = true;
};

using AcDbLayerTableIterator = AcDbTypedSymbolTableIterator<AcDbLayerTableRecord>;

class ZQ_EXPORT AcDbLayerTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTable);
  ZQ_DB_TYPED_TABLE(AcDbLayerTableRecord, AcDbLayerTableIterator)
  const ACHAR* tableName() const override { return L"LAYER"; }
};
