/*
 * Macros that write a profile class's curve queries, each as a const member that forwards to a
 * polyline built on the spot. ZQ_QV_CURVE_QUERIES expands to one ZQ_QV_CURVE_QUERY per query, so
 * expanding it once in the class's source file defines them all. The class must already declare
 * each of these members with the same signature. Because the polyline is rebuilt on every call, a
 * chain of queries, such as getParamAtPoint and then getPointAtParam, agrees only while the
 * profile is not changed between the calls.
 */
#pragma once
// The curve protocol of the profiles, answered by the host polyline of the whole profile: each query builds
// the polyline afresh (nothing is cached) and asks it the same question. CLASS needs a member
// `void fillPLine(AcDbPolyline&) const` that fills the polyline with the profile's frame vertices.
#include "db/AcDbPolyline.h"

// PARAMS is the member's parameter list in parentheses, and ARGS is the parenthesised list of
// names passed on, so NAME ARGS becomes the polyline's call; the two lists must match in order.
// assertReadEnabled runs first, so the profile must be open for read. The polyline is a local
// object outside any database and ends when the query returns, and the polyline's own call writes
// the out parameters. For example, ZQ_QV_CURVE_QUERY(C, Acad::ErrorStatus, getArea, (double&
// area), (area)) defines C::getArea(double& area) const, which returns pl.getArea(area).
#define ZQ_QV_CURVE_QUERY(CLASS, RET, NAME, PARAMS, ARGS) \
  RET CLASS::NAME PARAMS const {                          \
    assertReadEnabled();                                  \
    AcDbPolyline pl;                                      \
    fillPLine(pl);                                        \
    return pl.NAME ARGS;                                  \
  }

// Every query the profiles forward, with the same arguments.
#define ZQ_QV_CURVE_QUERIES(CLASS)                                                                                     \
  ZQ_QV_CURVE_QUERY(CLASS, Adesk::Boolean, isClosed, (), ())                                                           \
  ZQ_QV_CURVE_QUERY(CLASS, Adesk::Boolean, isPeriodic, (), ())                                                         \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getPlane, (AcGePlane & plane, AcDb::Planarity & planarity),              \
                    (plane, planarity))                                                                                \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getEndParam, (double& param), (param))                                   \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getStartPoint, (AcGePoint3d & point), (point))                           \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getEndPoint, (AcGePoint3d & point), (point))                             \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getPointAtParam, (double param, AcGePoint3d& point), (param, point))     \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getParamAtPoint, (const AcGePoint3d& point, double& param),              \
                    (point, param))                                                                                    \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getDistAtParam, (double param, double& dist), (param, dist))             \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getParamAtDist, (double dist, double& param), (dist, param))             \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getDistAtPoint, (const AcGePoint3d& point, double& dist), (point, dist)) \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getPointAtDist, (double dist, AcGePoint3d& point), (dist, point))        \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getFirstDeriv, (double param, AcGeVector3d& d), (param, d))              \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getFirstDeriv, (const AcGePoint3d& point, AcGeVector3d& d), (point, d))  \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getSecondDeriv, (double param, AcGeVector3d& d), (param, d))             \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getSecondDeriv, (const AcGePoint3d& point, AcGeVector3d& d), (point, d)) \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getClosestPointTo,                                                       \
                    (const AcGePoint3d& given, AcGePoint3d& onCurve, Adesk::Boolean extend), (given, onCurve, extend)) \
  ZQ_QV_CURVE_QUERY(                                                                                                   \
      CLASS, Acad::ErrorStatus, getClosestPointTo,                                                                     \
      (const AcGePoint3d& given, const AcGeVector3d& direction, AcGePoint3d& onCurve, Adesk::Boolean extend),          \
      (given, direction, onCurve, extend))                                                                             \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getOrthoProjectedCurve, (const AcGePlane& plane, AcDbCurve*& c),         \
                    (plane, c))                                                                                        \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getProjectedCurve,                                                       \
                    (const AcGePlane& plane, const AcGeVector3d& dir, AcDbCurve*& c), (plane, dir, c))                 \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getOffsetCurves, (double dist, AcDbVoidPtrArray& curves),                \
                    (dist, curves))                                                                                    \
  ZQ_QV_CURVE_QUERY(CLASS, Acad::ErrorStatus, getArea, (double& area), (area))
