#pragma once
// The host's filled three- or four-corner solid (SOLID). Its corners run in the host's order: 0 and 1 along
// one side, 2 and 3 along the other, so the outline is 0, 1, 3, 2; a three-corner solid repeats its third
// corner as the fourth. It has a thickness and a normal.
//
// Filed after the entity's data. DWG: the four corners (Point3d), thickness (double), normal (as point).
// DXF: 100 "AcDbTrace", 39 thickness (when not 0), 10, 11, 12, 13 the corners, 210 normal (when not +Z). A
// record with a group the class does not keep, or with a value that is not finite, answers eMakeMeProxy, so
// another program's solid stays whole as a proxy.
#include "db/AcDbEntity.h"
#include "ge/AcGeVector3d.h"

class ZQ_EXPORT AcDbSolid : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSolid);
  AcDbSolid();
  AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2);
  AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3);
  ~AcDbSolid() override;

  // index 0 to 3; eInvalidIndex otherwise.
  Acad::ErrorStatus getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const;
  Acad::ErrorStatus setPointAt(Adesk::UInt16 index, const AcGePoint3d& point);
  double thickness() const;
  Acad::ErrorStatus setThickness(double thickness);
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

  // One filled polygon along the outline (a repeated last corner drawn once).
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void list() const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Layout;
  AcGePoint3d corners_[4];
  double thickness_ = 0.0;
  AcGeVector3d normal_{0, 0, 1};
};
