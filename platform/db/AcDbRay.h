#pragma once
// The host's ray: a base point and a unit direction, unbounded in that direction. Strings extend their ends
// with rays when intersections are asked with extension.
//
// S: the parameter is the distance from the base point; the grip is the base point (moving it moves the
// ray). Drawing shows the ray to 1e6 units. Filing: DWG after the entity's fields: base point, direction.
// DXF: 100 AcDbRay, 10 base point, 11 direction; a record with groups the class does not keep stays a proxy.
#include "db/AcDbCurve.h"

class ZQ_EXPORT AcDbRay : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRay);
  AcDbRay();
  AcDbRay(const AcGePoint3d& base, const AcGeVector3d& direction);
  ~AcDbRay() override;

  AcGePoint3d basePoint() const { return base_; }
  void setBasePoint(const AcGePoint3d& p);
  AcGeVector3d unitDir() const { return dir_; }
  // A zero or non-finite direction is refused (eInvalidInput) and changes nothing.
  Acad::ErrorStatus setUnitDir(const AcGeVector3d& v);

  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                  AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                   const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                   AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                  AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  void list() const override;

  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      Adesk::Boolean extend = false) const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Layout;
  AcGePoint3d base_;
  AcGeVector3d dir_ = AcGeVector3d::kXAxis;
};
