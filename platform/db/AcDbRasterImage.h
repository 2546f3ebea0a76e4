#pragma once
// The host's raster image entity, present only while the host's raster-image application ("ISM") is loaded:
// that application registers the class and takes it away at its unload.
//
// S: the image is its frame: an origin (lower-left corner) and the u and v vectors of its bottom and left
// edges. World drawing answers false; the viewport pass draws the closed frame. Grips: the four corners
// and the centre; moving grips or stretch points moves the whole image by the offset. setOrientation
// refuses a zero or non-finite edge and parallel edges (eInvalidInput) and then changes nothing.
// Filing: DWG after the entity's fields: origin, u, v (three points). DXF: 100 AcDbRasterImage, 90 0, 10 origin,
// 11 u, 12 v, then what a DXF reader needs of an image, always the same (one pixel spanning the frame, no
// image definition, shown and unclipped; see the .cpp).
#include "db/AcDbEntity.h"
#include "ge/AcGePoint3d.h"
#include "ge/AcGeVector3d.h"

class ZQ_EXPORT AcDbRasterImage : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRasterImage);
  AcDbRasterImage();
  ~AcDbRasterImage() override;

  void getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const;
  virtual Acad::ErrorStatus setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v);

  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  void viewportDraw(AcGiViewportDraw* mode) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                  AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const override;
  Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  void list() const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Layout;  // the filed layout, in the .cpp
  // The four corners, counter-clockwise from the origin.
  void corners(AcGePoint3d out[4]) const;
  Acad::ErrorStatus moveBy(const AcGeVector3d& offset);
  // setOrientation's work; transformBy uses it too, so a transform is not an orientation call.
  Acad::ErrorStatus applyOrientation(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v);
  AcGePoint3d origin_;
  AcGeVector3d u_{1, 0, 0};
  AcGeVector3d v_{0, 1, 0};
};
