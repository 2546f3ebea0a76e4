/*
 * Gives the 3-D polyline its curve answers. Closure, the two end points and the area are worked
 * out from the vertex array and the closed flag. Every other query is handed straight to
 * AcDbCurve, so its result and error code are the base class's own. None of these methods changes
 * the vertices or the flags.
 */
#include "db/AcDb3dPolyline.h"

// The curve protocol. Until it is filled in, every query answers what the curve base answers, except
// closure and the end points, which explode and the edit commands use.

Adesk::Boolean AcDb3dPolyline::isClosed() const { return (flags_ & kClosed) != 0; }
// An empty vertex array has no start, so the call fails with eDegenerateGeometry and leaves point
// untouched. With a single vertex, the start and the end are the same point.
Acad::ErrorStatus AcDb3dPolyline::getStartPoint(AcGePoint3d& point) const {
  if (points_.isEmpty()) return Acad::eDegenerateGeometry;
  point = points_.first();
  return Acad::eOk;
}
// A closed polyline ends back at its first vertex, not at its last. With vertices A, B, C and the
// closed flag set, the end point is A; when open, it is C. An empty array fails as getStartPoint
// does.
Acad::ErrorStatus AcDb3dPolyline::getEndPoint(AcGePoint3d& point) const {
  if (points_.isEmpty()) return Acad::eDegenerateGeometry;
  point = isClosed() ? points_.first() : points_.last();
  return Acad::eOk;
}
// Nothing from points_ or flags_ is passed to the base, so these answers do not follow the
// vertices or the closed flag.
Adesk::Boolean AcDb3dPolyline::isPeriodic() const { return AcDbCurve::isPeriodic(); }
Adesk::Boolean AcDb3dPolyline::isPlanar() const { return AcDbCurve::isPlanar(); }
Acad::ErrorStatus AcDb3dPolyline::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
  return AcDbCurve::getPlane(plane, planarity);
}
Acad::ErrorStatus AcDb3dPolyline::getStartParam(double& param) const { return AcDbCurve::getStartParam(param); }
Acad::ErrorStatus AcDb3dPolyline::getEndParam(double& param) const { return AcDbCurve::getEndParam(param); }
Acad::ErrorStatus AcDb3dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  return AcDbCurve::getPointAtParam(param, point);
}
Acad::ErrorStatus AcDb3dPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  return AcDbCurve::getParamAtPoint(point, param);
}
Acad::ErrorStatus AcDb3dPolyline::getDistAtParam(double param, double& dist) const {
  return AcDbCurve::getDistAtParam(param, dist);
}
Acad::ErrorStatus AcDb3dPolyline::getParamAtDist(double dist, double& param) const {
  return AcDbCurve::getParamAtDist(dist, param);
}
Acad::ErrorStatus AcDb3dPolyline::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
  return AcDbCurve::getDistAtPoint(point, dist);
}
Acad::ErrorStatus AcDb3dPolyline::getPointAtDist(double dist, AcGePoint3d& point) const {
  return AcDbCurve::getPointAtDist(dist, point);
}
Acad::ErrorStatus AcDb3dPolyline::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  return AcDbCurve::getFirstDeriv(param, firstDeriv);
}
Acad::ErrorStatus AcDb3dPolyline::getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const {
  return AcDbCurve::getFirstDeriv(point, firstDeriv);
}
Acad::ErrorStatus AcDb3dPolyline::getSecondDeriv(double param, AcGeVector3d& secDeriv) const {
  return AcDbCurve::getSecondDeriv(param, secDeriv);
}
Acad::ErrorStatus AcDb3dPolyline::getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secDeriv) const {
  return AcDbCurve::getSecondDeriv(point, secDeriv);
}
Acad::ErrorStatus AcDb3dPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                    Adesk::Boolean extend) const {
  return AcDbCurve::getClosestPointTo(givenPoint, pointOnCurve, extend);
}
Acad::ErrorStatus AcDb3dPolyline::getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                                    AcGePoint3d& pointOnCurve, Adesk::Boolean extend) const {
  return AcDbCurve::getClosestPointTo(givenPoint, direction, pointOnCurve, extend);
}
Acad::ErrorStatus AcDb3dPolyline::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projCrv) const {
  return AcDbCurve::getOrthoProjectedCurve(plane, projCrv);
}
Acad::ErrorStatus AcDb3dPolyline::getProjectedCurve(const AcGePlane& plane, const AcGeVector3d& projDir,
                                                    AcDbCurve*& projCrv) const {
  return AcDbCurve::getProjectedCurve(plane, projDir, projCrv);
}
Acad::ErrorStatus AcDb3dPolyline::getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const {
  return AcDbCurve::getOffsetCurves(offsetDist, offsetCurves);
}
Acad::ErrorStatus AcDb3dPolyline::getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& normal, double offsetDist,
                                                                  AcDbVoidPtrArray& offsetCurves) const {
  return AcDbCurve::getOffsetCurvesGivenPlaneNormal(normal, offsetDist, offsetCurves);
}
Acad::ErrorStatus AcDb3dPolyline::getSpline(AcDbSpline*& spline) const { return AcDbCurve::getSpline(spline); }
Acad::ErrorStatus AcDb3dPolyline::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  return AcDbCurve::getSplitCurves(params, curveSegments);
}
Acad::ErrorStatus AcDb3dPolyline::getSplitCurves(const AcGePoint3dArray& points,
                                                 AcDbVoidPtrArray& curveSegments) const {
  return AcDbCurve::getSplitCurves(points, curveSegments);
}
Acad::ErrorStatus AcDb3dPolyline::extend(double newParam) { return AcDbCurve::extend(newParam); }
Acad::ErrorStatus AcDb3dPolyline::extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) {
  return AcDbCurve::extend(extendStart, toPoint);
}
// The area of the polygon of the vertices (closed from the last back to the first) in its best plane: half
// the length of its Newell normal. Fewer than three vertices enclose nothing.
Acad::ErrorStatus AcDb3dPolyline::getArea(double& area) const {
  // Only reads. The closed flag is not consulted, so an open polyline gets the area it would have
  // if it were closed.
  assertReadEnabled();
  const int n = points_.length();
  // Two vertices or fewer give an area of 0 and eOk rather than an error.
  if (n < 3) {
    area = 0.0;
    return Acad::eOk;
  }
  AcGeVector3d normal(0, 0, 0);
  const AcGePoint3d& o = points_[0];
  // Fans triangles out from vertex 0 and adds their cross products, each twice a triangle's vector
  // area. For the unit square (0,0,0),(1,0,0),(1,1,0),(0,1,0): i=1 gives (0,0,1) and i=2 gives
  // (0,0,1), so the sum is (0,0,2), of length 2, and the area is 1. Parts wound the opposite way
  // subtract, so a figure-eight whose loops wind oppositely comes out smaller than its drawn area.
  for (int i = 1; i + 1 < n; ++i) normal += (points_[i] - o).crossProduct(points_[i + 1] - o);
  // Taking the length drops the sign of the winding, so clockwise and counter-clockwise vertex
  // orders give the same positive area.
  area = normal.length() / 2.0;
  return Acad::eOk;
}
