#pragma once
// The host's spline entity: a NURBS curve given by its control data (degree, the rational, closed and
// periodic flags, control points, knots and weights, empty for a non-rational spline), by fit points (with
// optional start and end tangents and a fit tolerance), or by both, as other programs write it; with its
// normal and tolerances. getNurbsData and getFitData give them back.
//
// The curve: the control data's NURBS where they make one with a span of non-zero length; otherwise, with
// two fit points or more, the curve through them (for degree 1 the polyline, else the cubic through them
// with chord-length parameters and the tangents given, closed when the spline is). It is drawn as a polyline
// of a bounded number of segments (ge/AcGeNurbsEval.h) and answers the curve protocol's parameters and
// points. A spline whose data make no curve draws its control polygon, or nothing.
//
// Filing. DWG after the entity's fields: the layout word (-2), degree Int16, flags Int16 (1 closed,
// 2 periodic, 4 rational, 8 planar, 16 linear, the other bits kept as read), normal point, knot, control and
// fit tolerances (doubles), then the knots, control points, weights and fit points, each an Int32 count and
// its items, and the start and end tangents (points). The first layout had no layout word (its first item is
// the degree, 1 or more) and ended after the weights; it still reads, with no fit data.
// DXF: 100 AcDbSpline, 210 normal, 70 flags, 71 degree, 72 knot count, 73 control point count, 74 fit point
// count, 42 / 43 knot and control tolerances, 44 fit tolerance (with fit points, or when not 0), 12 / 13 the
// tangents that are given, the knots (40 each), the weights (41 each, only for a rational spline), the control points
// (10 each), the fit points (11 each). A SPLINE that carries any other group (one from a newer release) is not read: it
// stays a proxy. Counts that disagree with their lists, or a record whose data make no spline (control data: degree
// below 1, knots other than control points + degree + 1, decreasing knots, weights other than none or one a control
// point, weights of zero or less; without control data: fewer than two fit points), are refused.
#include "db/AcDbCurve.h"
#include "ge/AcGeArrays.h"

namespace AcGeNurbsEval {
struct Curve;
}

class ZQ_EXPORT AcDbSpline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSpline);
  AcDbSpline();
  // weights empty: non-rational. Values that make no spline leave it empty (no control points).
  AcDbSpline(int degree, Adesk::Boolean rational, Adesk::Boolean closed, Adesk::Boolean periodic,
             const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots, const AcGeDoubleArray& weights,
             double controlPtTol = 0.0, double knotTol = 0.0);
  // A spline through the fit points (order = degree + 1); fewer than two finite points leave it empty.
  AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent, const AcGeVector3d& endTangent,
             int order = 4, double fitTolerance = 0.0);
  ~AcDbSpline() override;

  Acad::ErrorStatus getNurbsData(int& degree, Adesk::Boolean& rational, Adesk::Boolean& closed,
                                 Adesk::Boolean& periodic, AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                 AcGeDoubleArray& weights, double& controlPtTol, double& knotTol) const;
  // The same checks as the constructor; eInvalidInput (nothing changed) when they fail. The fit data go.
  Acad::ErrorStatus setNurbsData(int degree, Adesk::Boolean rational, Adesk::Boolean closed, Adesk::Boolean periodic,
                                 const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                 const AcGeDoubleArray& weights, double controlPtTol = 0.0, double knotTol = 0.0);
  // eNotApplicable when the spline has no fit points. tangentsExist: either tangent is given (a zero vector
  // is one not given).
  Acad::ErrorStatus getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                               Adesk::Boolean& tangentsExist, AcGeVector3d& startTangent,
                               AcGeVector3d& endTangent) const;
  // Fit points replace the control data; eInvalidInput (nothing changed) for fewer than two finite points
  // or a degree outside 1 .. 64.
  Acad::ErrorStatus setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                               const AcGeVector3d& startTangent, const AcGeVector3d& endTangent);
  Adesk::Boolean hasFitData() const;
  int numFitPoints() const;
  int degree() const;
  int numControlPoints() const;
  Adesk::Boolean isRational() const;
  Adesk::Boolean isClosed() const override;
  Adesk::Boolean isPeriodic() const override;

  // The curve (see above); eNotApplicable when the data make none.
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  // eInvalidInput for a parameter outside the curve's range.
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  // The nearest point of the drawn polyline (extend is not supported: the curve's own points only).
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      Adesk::Boolean extend = false) const override;

  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  // The drawn polyline's extents.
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
  struct Layout;  // the filed layouts, in the .cpp
  enum : int { kClosed = 1, kPeriodic = 2, kRational = 4 };
  // The curve the data make (see above); false when they make none.
  bool curve(AcGeNurbsEval::Curve& out) const;
  // The points drawn: the curve sampled, else the fit points, else the control polygon (none: empty).
  AcGePoint3dArray drawnPoints() const;
  Acad::ErrorStatus readFirstLayout(AcDbDwgFiler* filer, int degree);
  int degree_ = 1;
  int flags_ = 0;
  AcGeVector3d normal_{0, 0, 1};
  double knotTol_ = 0.0, controlTol_ = 0.0, fitTol_ = 0.0;
  AcGePoint3dArray control_;
  AcGeDoubleArray knots_;
  AcGeDoubleArray weights_;
  AcGePoint3dArray fit_;
  AcGeVector3d startTangent_{0, 0, 0}, endTangent_{0, 0, 0};
};
