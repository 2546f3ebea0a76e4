#pragma once
// The host's 3-D polyline: vertices in world coordinates joined by straight segments, open or closed. Only
// the simple form is modelled (no spline-fit vertices).
//
// Filing: DWG after the entity's fields: Int16 flags (1 closed), Int32 count and the vertices (points), Int32
// count and the VERTEX and SEQEND handles a DXF file gave (none for a polyline made here). DXF:
// the record POLYLINE (100 AcDb3dPolyline, 66 1, 10 0 0 0, 70 flags with 8 for 3-D), then one VERTEX record
// per vertex (5 handle, 330 the polyline, 100 AcDbEntity, 8 layer, 100 AcDbVertex, 100 AcDb3dPolylineVertex,
// 10 point, 70 32), then SEQEND (5, 330, 100 AcDbEntity, 8 layer). The file reader hands the vertex and
// SEQEND records to the polyline with its own; a sequence with anything the class does not keep (a vertex
// colour, a fit vertex, another layer) is refused and stays a proxy. The handles of the vertex and SEQEND
// records are kept from the file and given by the file writer before it writes (fileHandles).
#include <vector>

#include "db/AcDbCurve.h"
#include "db/AcDbHandle.h"

namespace AcDb {
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
}

class ZQ_EXPORT AcDb3dPolyline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDb3dPolyline);
  AcDb3dPolyline();
  AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, Adesk::Boolean closed = false);
  // Takes the vertices over without a copy.
  AcDb3dPolyline(AcDb::Poly3dType type, AcGePoint3dArray&& vertices, Adesk::Boolean closed = false);
  ~AcDb3dPolyline() override;

  AcDb::Poly3dType polyType() const { return AcDb::k3dSimplePoly; }
  Acad::ErrorStatus makeClosed();
  Acad::ErrorStatus makeOpen();
  int numVerts() const { return points_.length(); }
  const AcGePoint3dArray& vertices() const { return points_; }
  Acad::ErrorStatus appendVertex(const AcGePoint3d& point);
  Acad::ErrorStatus setVertexAt(int index, const AcGePoint3d& point);

  // The entity protocol.
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  void list() const override;

  // The curve protocol (AcDb3dPolylineCurve.cpp).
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
  // The handles of the VERTEX records and then of SEQEND in DXF (numVerts() + 1 of them when set).
  const std::vector<AcDbHandle>& fileHandles() const { return fileHandles_; }
  void setFileHandles(std::vector<AcDbHandle> handles) { fileHandles_ = std::move(handles); }

 private:
  struct Layout;  // the filed layout, in the .cpp
  enum : Adesk::Int16 { kClosed = 1, k3d = 8 };
  AcGePoint3dArray points_;
  Adesk::Int16 flags_ = 0;
  std::vector<AcDbHandle> fileHandles_;
};
