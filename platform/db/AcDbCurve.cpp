/*
 * Registers AcDbCurve as an abstract class derived from AcDbEntity and gives every curve query its
 * default answer: isClosed, isPeriodic and isPlanar answer false, and each other protocol member
 * answers Acad::eNotImplementedYet without writing to its output arguments. A derived curve
 * overrides only what it can answer, as AcDbCircle does for its parameters and points.
 */
#include "db/AcDbCurve.h"

#include "db/AcDbHostClass.h"

ZQ_DB_ABSTRACT_CLASS(AcDbCurve, AcDbEntity);

AcDbCurve::AcDbCurve() = default;
AcDbCurve::~AcDbCurve() = default;

Adesk::Boolean AcDbCurve::isClosed() const { return false; }
Adesk::Boolean AcDbCurve::isPeriodic() const { return false; }
Adesk::Boolean AcDbCurve::isPlanar() const { return false; }

// Each use expands to an out-of-line definition built from the full signature, so the text must
// match the declaration exactly, const included, or the build fails. The outputs are left as the
// caller passed them, so callers check the status before reading them.
#define ZQ_CURVE_NYI(SIGNATURE) \
  Acad::ErrorStatus AcDbCurve::SIGNATURE { return Acad::eNotImplementedYet; }
ZQ_CURVE_NYI(getPlane(AcGePlane&, AcDb::Planarity&) const)
ZQ_CURVE_NYI(getStartParam(double&) const)
ZQ_CURVE_NYI(getEndParam(double&) const)
ZQ_CURVE_NYI(getStartPoint(AcGePoint3d&) const)
ZQ_CURVE_NYI(getEndPoint(AcGePoint3d&) const)
ZQ_CURVE_NYI(getPointAtParam(double, AcGePoint3d&) const)
ZQ_CURVE_NYI(getParamAtPoint(const AcGePoint3d&, double&) const)
ZQ_CURVE_NYI(getDistAtParam(double, double&) const)
ZQ_CURVE_NYI(getParamAtDist(double, double&) const)
ZQ_CURVE_NYI(getDistAtPoint(const AcGePoint3d&, double&) const)
ZQ_CURVE_NYI(getPointAtDist(double, AcGePoint3d&) const)
ZQ_CURVE_NYI(getFirstDeriv(double, AcGeVector3d&) const)
ZQ_CURVE_NYI(getFirstDeriv(const AcGePoint3d&, AcGeVector3d&) const)
ZQ_CURVE_NYI(getSecondDeriv(double, AcGeVector3d&) const)
ZQ_CURVE_NYI(getSecondDeriv(const AcGePoint3d&, AcGeVector3d&) const)
ZQ_CURVE_NYI(getClosestPointTo(const AcGePoint3d&, AcGePoint3d&, Adesk::Boolean) const)
ZQ_CURVE_NYI(getClosestPointTo(const AcGePoint3d&, const AcGeVector3d&, AcGePoint3d&, Adesk::Boolean) const)
ZQ_CURVE_NYI(getOrthoProjectedCurve(const AcGePlane&, AcDbCurve*&) const)
ZQ_CURVE_NYI(getProjectedCurve(const AcGePlane&, const AcGeVector3d&, AcDbCurve*&) const)
ZQ_CURVE_NYI(getOffsetCurves(double, AcDbVoidPtrArray&) const)
ZQ_CURVE_NYI(getOffsetCurvesGivenPlaneNormal(const AcGeVector3d&, double, AcDbVoidPtrArray&) const)
ZQ_CURVE_NYI(getSpline(AcDbSpline*&) const)
ZQ_CURVE_NYI(getSplitCurves(const AcGeDoubleArray&, AcDbVoidPtrArray&) const)
ZQ_CURVE_NYI(getSplitCurves(const AcGePoint3dArray&, AcDbVoidPtrArray&) const)
ZQ_CURVE_NYI(extend(double))
ZQ_CURVE_NYI(extend(Adesk::Boolean, const AcGePoint3d&))
ZQ_CURVE_NYI(getArea(double&) const)
#undef ZQ_CURVE_NYI
