#include "db/AcDbPolyline.h"

// The curve protocol. Until it is filled in, every query answers what the curve base answers, except
// closure and the end points, which explode and the edit commands use.

Adesk::Boolean AcDbPolyline::isClosed() const { return (flags_ & kClosed) != 0; }
Acad::ErrorStatus AcDbPolyline::getStartPoint(AcGePoint3d& point) const {
  return vertices_.empty() ? Acad::eDegenerateGeometry : getPointAt(0, point);
}
Acad::ErrorStatus AcDbPolyline::getEndPoint(AcGePoint3d& point) const {
  if (vertices_.empty()) return Acad::eDegenerateGeometry;
  return getPointAt(isClosed() ? 0 : numVerts() - 1, point);
}
Adesk::Boolean AcDbPolyline::isPeriodic() const { return AcDbCurve::isPeriodic(); }
Adesk::Boolean AcDbPolyline::isPlanar() const { return AcDbCurve::isPlanar(); }
Acad::ErrorStatus AcDbPolyline::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
  return AcDbCurve::getPlane(plane, planarity);
}
Acad::ErrorStatus AcDbPolyline::getStartParam(double& param) const { return AcDbCurve::getStartParam(param); }
Acad::ErrorStatus AcDbPolyline::getEndParam(double& param) const { return AcDbCurve::getEndParam(param); }
Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  return AcDbCurve::getPointAtParam(param, point);
}
Acad::ErrorStatus AcDbPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  return AcDbCurve::getParamAtPoint(point, param);
}
Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const { return AcDbCurve::getDistAtParam(param, dist); }
Acad::ErrorStatus AcDbPolyline::getParamAtDist(double dist, double& param) const { return AcDbCurve::getParamAtDist(dist, param); }
Acad::ErrorStatus AcDbPolyline::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
  return AcDbCurve::getDistAtPoint(point, dist);
}
Acad::ErrorStatus AcDbPolyline::getPointAtDist(double dist, AcGePoint3d& point) const {
  return AcDbCurve::getPointAtDist(dist, point);
}
Acad::ErrorStatus AcDbPolyline::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  return AcDbCurve::getFirstDeriv(param, firstDeriv);
}
Acad::ErrorStatus AcDbPolyline::getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const {
  return AcDbCurve::getFirstDeriv(point, firstDeriv);
}
Acad::ErrorStatus AcDbPolyline::getSecondDeriv(double param, AcGeVector3d& secDeriv) const {
  return AcDbCurve::getSecondDeriv(param, secDeriv);
}
Acad::ErrorStatus AcDbPolyline::getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secDeriv) const {
  return AcDbCurve::getSecondDeriv(point, secDeriv);
}
Acad::ErrorStatus AcDbPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                         Adesk::Boolean extend) const {
  return AcDbCurve::getClosestPointTo(givenPoint, pointOnCurve, extend);
}
Acad::ErrorStatus AcDbPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                         AcGePoint3d& pointOnCurve, Adesk::Boolean extend) const {
  return AcDbCurve::getClosestPointTo(givenPoint, direction, pointOnCurve, extend);
}
Acad::ErrorStatus AcDbPolyline::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projCrv) const {
  return AcDbCurve::getOrthoProjectedCurve(plane, projCrv);
}
Acad::ErrorStatus AcDbPolyline::getProjectedCurve(const AcGePlane& plane, const AcGeVector3d& projDir,
                                         AcDbCurve*& projCrv) const {
  return AcDbCurve::getProjectedCurve(plane, projDir, projCrv);
}
Acad::ErrorStatus AcDbPolyline::getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const {
  return AcDbCurve::getOffsetCurves(offsetDist, offsetCurves);
}
Acad::ErrorStatus AcDbPolyline::getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& normal, double offsetDist,
                                                       AcDbVoidPtrArray& offsetCurves) const {
  return AcDbCurve::getOffsetCurvesGivenPlaneNormal(normal, offsetDist, offsetCurves);
}
Acad::ErrorStatus AcDbPolyline::getSpline(AcDbSpline*& spline) const { return AcDbCurve::getSpline(spline); }
Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  return AcDbCurve::getSplitCurves(params, curveSegments);
}
Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const {
  return AcDbCurve::getSplitCurves(points, curveSegments);
}
Acad::ErrorStatus AcDbPolyline::extend(double newParam) { return AcDbCurve::extend(newParam); }
Acad::ErrorStatus AcDbPolyline::extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) {
  return AcDbCurve::extend(extendStart, toPoint);
}
Acad::ErrorStatus AcDbPolyline::getArea(double& area) const { return AcDbCurve::getArea(area); }
