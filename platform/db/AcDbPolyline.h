#pragma once
// The host's lightweight polyline: plan vertices, each with a bulge (the tangent of a quarter of the included
// angle of the arc to the next vertex; positive counter-clockwise) and start and end widths, in the plane at
// an elevation along a normal; closed or open; a constant width and a thickness.
//
// A width below 0 means "the polyline's constant width". Filing: DWG after the entity's fields: Int16 flags,
// double constant width, elevation, thickness, normal (vector as point), Int32 count and per vertex x, y,
// bulge, start width, end width, Int32 vertex identifier. DXF: 100 AcDbPolyline, 90 count, 70 flags (1 closed,
// 128 linetype generation), 43 constant width (when not 0), 38 elevation (when not 0), 39 thickness (when not
// 0), then per vertex 10 (x, y), 40 and 41 (when 0 or more), 42 (when not 0), 91 (when not 0), and 210 the
// normal (when not +Z). A record with a group the class does not keep stays a proxy.
#include <vector>

#include "db/AcDbCurve.h"
#include "ge/AcGePoint2d.h"
#include "ge/AcGeVector3d.h"

class ZQ_EXPORT AcDbPolyline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbPolyline);
  AcDbPolyline();
  explicit AcDbPolyline(unsigned int reservedVertices);
  ~AcDbPolyline() override;

  // Vertices. index may equal numVerts() (append); beyond that, eInvalidIndex.
  Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                double startWidth = -1.0, double endWidth = -1.0, Adesk::Int32 vertexId = 0);
  Acad::ErrorStatus removeVertexAt(unsigned int index);
  unsigned int numVerts() const { return static_cast<unsigned int>(vertices_.size()); }
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;  // in world coordinates
  Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
  Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
  Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);

  void setClosed(Adesk::Boolean closed);
  double elevation() const { return elevation_; }
  void setElevation(double elevation);
  AcGeVector3d normal() const { return normal_; }
  void setNormal(const AcGeVector3d& normal);
  double thickness() const { return thickness_; }
  Acad::ErrorStatus setThickness(double thickness);
  Acad::ErrorStatus getConstantWidth(double& width) const;
  Acad::ErrorStatus setConstantWidth(double width);
  Adesk::Boolean hasPlinegen() const { return (flags_ & kPlinegen) != 0; }
  void setPlinegen(Adesk::Boolean on);
  // Whether some segment is an arc.
  Adesk::Boolean hasBulges() const;
  // The plane's coordinate system: plan (x, y, elevation) to world.
  AcGeMatrix3d planToWorld() const;

  // The entity protocol.
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void list() const override;
  // Object snaps and intersections (AcDbCurveSnaps.cpp, on the pieces of db/AcDbCurvePieces.h).
  Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                   const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                   AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                  AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;

  // The curve protocol (AcDbPolylineCurve.cpp).
  Adesk::Boolean isClosed() const override;
  Adesk::Boolean isPeriodic() const override;
  Adesk::Boolean isPlanar() const override;
  Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const override;
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const override;
  Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& point) const override;
  Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const override;
  Acad::ErrorStatus getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& firstDeriv) const override;
  Acad::ErrorStatus getSecondDeriv(double param, AcGeVector3d& secDeriv) const override;
  Acad::ErrorStatus getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& secDeriv) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      Adesk::Boolean extend = false) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                      AcGePoint3d& pointOnCurve, Adesk::Boolean extend = false) const override;
  Acad::ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projCrv) const override;
  Acad::ErrorStatus getProjectedCurve(const AcGePlane& plane, const AcGeVector3d& projDir,
                                      AcDbCurve*& projCrv) const override;
  Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const override;
  Acad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const AcGeVector3d& normal, double offsetDist,
                                                    AcDbVoidPtrArray& offsetCurves) const override;
  Acad::ErrorStatus getSpline(AcDbSpline*& spline) const override;
  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const override;
  Acad::ErrorStatus extend(double newParam) override;
  Acad::ErrorStatus extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) override;
  Acad::ErrorStatus getArea(double& area) const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  struct Vertex {
    AcGePoint2d point;
    double bulge = 0.0;
    double startWidth = -1.0;
    double endWidth = -1.0;
    Adesk::Int32 id = 0;
  };
  const std::vector<Vertex>& vertices() const { return vertices_; }
  // Points along the polyline in world coordinates, arcs divided into chords of at most the given angle
  // (radians); the closing segment included when closed.
  AcGePoint3dArray tessellate(double maxAngle = 0.0872664626) const;

 private:
  struct Layout;  // the filed layout, in the .cpp
  enum : Adesk::Int16 { kClosed = 1, kPlinegen = 128 };
  std::vector<Vertex> vertices_;
  Adesk::Int16 flags_ = 0;
  double constantWidth_ = 0.0;
  double elevation_ = 0.0;
  double thickness_ = 0.0;
  AcGeVector3d normal_{0, 0, 1};
};
