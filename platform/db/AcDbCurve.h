/*
 * Declares AcDbCurve, the layer between AcDbEntity and the concrete curves: queries by parameter,
 * distance and point, derivatives, closest points, projections, offsets, splines, splitting,
 * extending and area. All of them are virtual and have defaults in AcDbCurve.cpp, so a derived
 * class overrides the subset it supports and inherits the not-implemented status for the rest. The
 * plane header is included because getPlane and the projections take AcGePlane by reference.
 */
#pragma once
// The base of every curve: the curve protocol, all virtual, in this fixed order (derived classes add their
// own virtuals after the last one). S: every base member answers eNotImplementedYet and the queries false.
#include "db/AcDbEntity.h"
#include "ge/AcGePlane.h"

// A forward declaration is enough because getSpline only hands back an AcDbSpline pointer by
// reference.
class AcDbSpline;

class ZQ_EXPORT AcDbCurve : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbCurve);
  AcDbCurve();
  ~AcDbCurve() override;

  // AcDbCircle overrides isClosed and isPeriodic to answer true; isPlanar keeps this false default
  // unless a class overrides it.
  virtual Adesk::Boolean isClosed() const;
  virtual Adesk::Boolean isPeriodic() const;
  virtual Adesk::Boolean isPlanar() const;
  virtual Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const;
  virtual Acad::ErrorStatus getStartParam(double& param) const;
  virtual Acad::ErrorStatus getEndParam(double& param) const;
  virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
  virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
  virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
  virtual Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const;
  virtual Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const;
  virtual Acad::ErrorStatus getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const;
  virtual Acad::ErrorStatus getSecondDeriv(double param, AcGeVector3d& secDeriv) const;
  virtual Acad::ErrorStatus getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secDeriv) const;
  // Default arguments of a virtual bind to the static type: a call through an AcDbCurve pointer
  // uses this false even if an override declares another default.
  virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                              Adesk::Boolean extend = false) const;
  virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                              AcGePoint3d& pointOnCurve, Adesk::Boolean extend = false) const;
  virtual Acad::ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projCrv) const;
  virtual Acad::ErrorStatus getProjectedCurve(const AcGePlane& plane, const AcGeVector3d& projDir,
                                              AcDbCurve*& projCrv) const;
  virtual Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const;
  virtual Acad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& normal, double offsetDist,
                                                            AcDbVoidPtrArray& offsetCurves) const;
  virtual Acad::ErrorStatus getSpline(AcDbSpline*& spline) const;
  virtual Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const;
  virtual Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const;
  // The two extend overloads share a name, so a derived class that overrides only one hides the
  // other unless it brings it back with a using-declaration; the same holds for the paired
  // getFirstDeriv, getSecondDeriv, getClosestPointTo and getSplitCurves.
  virtual Acad::ErrorStatus extend(double newParam);
  virtual Acad::ErrorStatus extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint);
  virtual Acad::ErrorStatus getArea(double& area) const;
};
