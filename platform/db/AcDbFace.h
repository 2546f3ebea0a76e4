#pragma once
// The host's three- or four-corner face (3DFACE): corners 0 to 3 and the visibility of its four edges
// (edge i runs from corner i to corner i + 1, the last back to corner 0). A three-corner face repeats its
// third corner as the fourth.
//
// Filed after the entity's data. DWG: the four corners (Point3d) and the invisible-edge flags (Int16).
// DXF: 100 "AcDbFace", 10, 11, 12, 13 the corners, 70 the flags (bit i: edge i invisible). A record with a
// group the class does not keep answers eMakeMeProxy, so another program's face stays whole as a proxy.
#include "db/AcDbEntity.h"

class ZQ_EXPORT AcDbFace : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbFace);
  AcDbFace();
  AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, Adesk::Boolean e0vis = true,
           Adesk::Boolean e1vis = true, Adesk::Boolean e2vis = true, Adesk::Boolean e3vis = true);
  AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3,
           Adesk::Boolean e0vis = true, Adesk::Boolean e1vis = true, Adesk::Boolean e2vis = true,
           Adesk::Boolean e3vis = true);
  ~AcDbFace() override;

  // index 0 to 3; eInvalidIndex otherwise.
  Acad::ErrorStatus getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const;
  Acad::ErrorStatus setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point);
  Acad::ErrorStatus isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const;
  Acad::ErrorStatus makeEdgeVisibleAt(Adesk::UInt16 index);
  Acad::ErrorStatus makeEdgeInvisibleAt(Adesk::UInt16 index);

  // The visible edges, one two-point polyline each.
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
  Adesk::Int16 invisible_ = 0;
};
