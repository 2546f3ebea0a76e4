/*
 * Declares the text style record and the text style table. The record keeps a style's font file
 * names, sizes, x scale, obliquing angle and flag bits. Reads and writes go through assertions,
 * and the setters of numbers validate them. The table is a typed symbol table of these records
 * that accepts empty names.
 */
#pragma once
// The text style table and its records. A shape-file style may have an empty name.
#include "db/AcDbSymbolTable.h"

class ZQ_EXPORT AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);
  AcDbTextStyleTableRecord();
  ~AcDbTextStyleTableRecord() override;

  bool isShapeFile() const;
  void setIsShapeFile(bool shape);
  bool isVertical() const;
  void setIsVertical(bool vertical);
  double textSize() const;
  Acad::ErrorStatus setTextSize(double size);
  double xScale() const;
  Acad::ErrorStatus setXScale(double scale);
  double obliquingAngle() const;  // radians
  Acad::ErrorStatus setObliquingAngle(double angle);
  double priorSize() const;
  Acad::ErrorStatus setPriorSize(double size);
  Adesk::UInt8 flagBits() const;
  void setFlagBits(Adesk::UInt8 bits);
  Acad::ErrorStatus fileName(const ACHAR*& name) const;
  Acad::ErrorStatus fileName(ACHAR*& name) const;  // new ACHAR[], the caller deletes it
  Acad::ErrorStatus setFileName(const ACHAR* name);
  Acad::ErrorStatus bigFontFileName(const ACHAR*& name) const;
  Acad::ErrorStatus setBigFontFileName(const ACHAR* name);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Layout;  // the filed layout, in the .cpp
  // Defaults: x scale 1, prior size 2.5, size 0 and oblique 0.
  double size_ = 0.0, xScale_ = 1.0, oblique_ = 0.0, prior_ = 2.5;
  // The generation flags, kept apart from the shape-file and vertical bits.
  Adesk::UInt8 genFlags_ = 0;
  // The font file starts as "txt", and the big-font file starts empty.
  std::wstring file_ = L"txt", bigFont_;
};

using AcDbTextStyleTableIterator = AcDbTypedSymbolTableIterator<AcDbTextStyleTableRecord>;

class ZQ_EXPORT AcDbTextStyleTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTable);
  ZQ_DB_TYPED_TABLE(AcDbTextStyleTableRecord, AcDbTextStyleTableIterator)
  const ACHAR* tableName() const override { return L"STYLE"; }
  // Empty names are accepted so that a shape-file style can be stored unnamed.
  bool allowsEmptyNames() const override { return true; }
};
