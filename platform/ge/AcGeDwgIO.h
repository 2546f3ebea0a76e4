#pragma once
// Filing of geometry values through a DWG filer (the filers live in the database library).
// Layouts: an array is its Int32 count and then its elements; a 2-d scale is two doubles, a 3-d scale the
// filer's scale item. A count that is negative or larger than what the filer holds ends the read with
// eFilerError and leaves the array empty.
#include "adesk/AcadErrorStatus.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGeScale2d.h"
#include "ge/AcGeScale3d.h"

class AcDbDwgFiler;

struct ZQ_EXPORT AcGeDwgIO {
  static Acad::ErrorStatus outFields(AcDbDwgFiler* filer, const AcGePoint3dArray& points);
  static Acad::ErrorStatus inFields(AcDbDwgFiler* filer, AcGePoint3dArray& points);
  static Acad::ErrorStatus outFields(AcDbDwgFiler* filer, const AcGePoint2dArray& points);
  static Acad::ErrorStatus inFields(AcDbDwgFiler* filer, AcGePoint2dArray& points);
  static Acad::ErrorStatus outFields(AcDbDwgFiler* filer, const AcGeDoubleArray& values);
  static Acad::ErrorStatus inFields(AcDbDwgFiler* filer, AcGeDoubleArray& values);
  static Acad::ErrorStatus outFields(AcDbDwgFiler* filer, const AcGeScale2d& scale);
  static Acad::ErrorStatus inFields(AcDbDwgFiler* filer, AcGeScale2d& scale);
  static Acad::ErrorStatus outFields(AcDbDwgFiler* filer, const AcGeScale3d& scale);
  static Acad::ErrorStatus inFields(AcDbDwgFiler* filer, AcGeScale3d& scale);
};
