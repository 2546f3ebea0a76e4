#include "TELKString.h"

Acad::ErrorStatus TELKString::explode(AcDbVoidPtrArray& entitySet) const { return AcDbCurve::explode(entitySet); }
Acad::ErrorStatus TELKString::explodeLine(AcArray<void*>&, const AcGePoint3d*, int, int) const { return Acad::eOk; }
Acad::ErrorStatus TELKString::explodeHatching(AcArray<void*>&, const AcGePoint3d*, int, int&) const { return Acad::eOk; }
Acad::ErrorStatus TELKString::explodeText(AcArray<void*>&) const { return Acad::eOk; }
Acad::ErrorStatus TELKString::explodeSymbol(AcArray<void*>&) const { return Acad::eOk; }
Acad::ErrorStatus TELKString::explodePips(AcArray<void*>&) const { return Acad::eOk; }
