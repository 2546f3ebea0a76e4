#pragma once
// The host's spline entity. S: a data holder for a NURBS curve: degree, the rational, closed and periodic
// flags, control points, knots and weights (empty for a non-rational spline), its normal and tolerances;
// getNurbsData gives them back. No evaluation: the curve protocol is the base's.
//
// Filing. DWG after the entity's fields: degree Int16, flags Int16 (1 closed, 2 periodic, 4 rational, the
// other bits kept as read), normal point, knot, control and fit tolerances (doubles), then the knots, control
// points and weights, each an Int32 count and its items. DXF: 100 AcDbSpline, 210 normal, 70 flags, 71 degree,
// 72 knot count, 73 control point count, 74 fit point count (0), 42 / 43 knot and control tolerances, the
// knots (40 each), the weights (41 each, only for a rational spline), the control points (10 each).
// A SPLINE that carries any other group (fit points, tangents, a group from a newer release) or counts that
// disagree with its lists is not read: it stays a proxy. A record whose knots, control points and weights do
// not make a spline (degree below 1, knots other than control points + degree + 1, weights other than none
// or one a control point, weights of zero or less) is refused.
#include "db/AcDbCurve.h"
#include "ge/AcGeArrays.h"

class ZQ_EXPORT AcDbSpline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSpline);
  AcDbSpline();
  // weights empty: non-rational. Values that make no spline leave it empty (no control points).
  AcDbSpline(int degree, Adesk::Boolean rational, Adesk::Boolean closed, Adesk::Boolean periodic,
             const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots, const AcGeDoubleArray& weights,
             double controlPtTol = 0.0, double knotTol = 0.0);
  ~AcDbSpline() override;

  Acad::ErrorStatus getNurbsData(int& degree, Adesk::Boolean& rational, Adesk::Boolean& closed,
                                 Adesk::Boolean& periodic, AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                 AcGeDoubleArray& weights, double& controlPtTol, double& knotTol) const;
  // The same checks as the constructor; eInvalidInput (nothing changed) when they fail.
  Acad::ErrorStatus setNurbsData(int degree, Adesk::Boolean rational, Adesk::Boolean closed, Adesk::Boolean periodic,
                                 const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                 const AcGeDoubleArray& weights, double controlPtTol = 0.0, double knotTol = 0.0);
  int degree() const;
  int numControlPoints() const;
  Adesk::Boolean isRational() const;
  Adesk::Boolean isClosed() const override;
  Adesk::Boolean isPeriodic() const override;

  // The control polygon (the curve itself for degree 1).
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  // Whether the values make a spline (the rules of the header's comment).
  static bool isValidData(int degree, const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                          const AcGeDoubleArray& weights);

 private:
  struct Layout;  // the DWG layout, in the .cpp
  enum : int { kClosed = 1, kPeriodic = 2, kRational = 4 };
  int degree_ = 1;
  int flags_ = 0;
  AcGeVector3d normal_{0, 0, 1};
  double knotTol_ = 0.0, controlTol_ = 0.0, fitTol_ = 0.0;
  AcGePoint3dArray control_;
  AcGeDoubleArray knots_;
  AcGeDoubleArray weights_;
};
