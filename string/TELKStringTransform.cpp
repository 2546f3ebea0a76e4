#include "TELKString.h"

Acad::ErrorStatus TELKString::transformBy(const AcGeMatrix3d& xform) { return AcDbCurve::transformBy(xform); }
Acad::ErrorStatus TELKString::applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) {
  return AcDbCurve::applyPartialUndo(undoFiler, classObj);
}
Acad::ErrorStatus TELKString::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
  return AcDbCurve::getTransformedCopy(xform, copy);
}
