#pragma once
// The linetype table and its records: a pattern of dashes, each dash optionally carrying a shape.
#include <vector>

#include "db/AcDbSymbolTable.h"
#include "ge/AcGeVector2d.h"

class ZQ_EXPORT AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord);
  AcDbLinetypeTableRecord();
  ~AcDbLinetypeTableRecord() override;

  const ACHAR* comments() const;
  Acad::ErrorStatus comments(ACHAR*& text) const;  // new ACHAR[], the caller deletes it
  Acad::ErrorStatus setComments(const ACHAR* text);
  double patternLength() const;
  void setPatternLength(double len);
  bool isScaledToFit() const;
  void setIsScaledToFit(bool on);
  int numDashes() const;
  // Sets the count; new dashes are zero, dashes beyond the count are dropped. A negative count is 0.
  void setNumDashes(int count);
  // Dash accessors: an index outside [0, numDashes) answers 0 (or the null id / zero vector) and sets nothing.
  double dashLengthAt(int index) const;
  Acad::ErrorStatus setDashLengthAt(int index, double value);
  AcDbObjectId shapeStyleAt(int index) const;
  Acad::ErrorStatus setShapeStyleAt(int index, AcDbObjectId id);
  int shapeNumberAt(int index) const;
  Acad::ErrorStatus setShapeNumberAt(int index, int shapeNumber);
  AcGeVector2d shapeOffsetAt(int index) const;
  Acad::ErrorStatus setShapeOffsetAt(int index, const AcGeVector2d& offset);
  double shapeScaleAt(int index) const;
  Acad::ErrorStatus setShapeScaleAt(int index, double scale);
  double shapeRotationAt(int index) const;
  Acad::ErrorStatus setShapeRotationAt(int index, double rotation);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  struct Dash {
    double length = 0.0;
    AcDbObjectId shapeStyle;
    int shapeNumber = 0;
    AcGeVector2d offset;
    double scale = 1.0;
    double rotation = 0.0;
  };

 private:
  struct Layout;  // the filed layout, in the .cpp
  const Dash* dash(int index) const;
  Dash* dashForWrite(int index);
  std::wstring comments_;
  double patternLength_ = 0.0;
  bool scaledToFit_ = false;
  std::vector<Dash> dashes_;
};

using AcDbLinetypeTableIterator = AcDbTypedSymbolTableIterator<AcDbLinetypeTableRecord>;

class ZQ_EXPORT AcDbLinetypeTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLinetypeTable);
  ZQ_DB_TYPED_TABLE(AcDbLinetypeTableRecord, AcDbLinetypeTableIterator)
  const ACHAR* tableName() const override { return L"LTYPE"; }
};
