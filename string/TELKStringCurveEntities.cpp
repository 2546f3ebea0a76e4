// The curve queries that answer with host entities: projected curves, offset curves, and the plane of the
// true-geometry polyline while OFFSET or TRIM runs.
#include "CTELKARXDatabaseInfo.h"
#include "TELKString.h"

Acad::ErrorStatus TELKString::trueGeometryPlane(AcGePlane&, AcDb::Planarity&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus TELKString::getOrthoProjectedCurve(const AcGePlane&, AcDbCurve*&) const {
  return Acad::eNotImplementedYet;
}
Acad::ErrorStatus TELKString::getProjectedCurve(const AcGePlane&, const AcGeVector3d&, AcDbCurve*&) const {
  return Acad::eNotImplementedYet;
}
Acad::ErrorStatus TELKString::getOffsetCurves(double, AcDbVoidPtrArray&) const { return Acad::eNotImplementedYet; }
