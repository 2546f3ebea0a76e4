#pragma once
// TELKRaster: a raster image that carries the suite's string identity (TELKBase), so the suite can find
// the imagery that belongs to a model. It adds no data of its own: its records are the image's, then the
// TELKBase part. It shows only in plan views and announces its edits to the reactor hub. The class exists
// only while the host's raster-image service is loaded (registered by the module's linker reactor).
#include "TELKBase.h"
#include "TwoNameClass.h"
#include "db/AcDbRasterImage.h"

class TELKRaster : public AcDbRasterImage, public TELKBase {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKRaster);

  // The layout's version word (DWG only).
  enum { kVersion = 1 };

  TELKRaster();
  ~TELKRaster() override;

  const AcDbEntity* getEntity() const override { return this; }
  AcDbEntity* getEntity() override { return this; }
  // The TELKBase part of a raster (null for null).
  static TELKBase* getTELKBase(const AcDbObject* obj) {
    return obj ? static_cast<TELKBase*>(const_cast<TELKRaster*>(static_cast<const TELKRaster*>(obj))) : nullptr;
  }

  void viewportDraw(AcGiViewportDraw* mode) override;
  Acad::ErrorStatus subClose() override;
  Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
  Acad::ErrorStatus subHandOverTo(AcDbObject* newObject) override;
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              Adesk::Boolean isPrimary = true) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                Adesk::Boolean isPrimary = true) const override;
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              int isPrimary) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                int isPrimary) const override;
  void goodbye(const AcDbObject* dbObj) override;
  Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  void list() const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v) override;

 private:
  template <class F, class Self>
  static void fields(F& f, Self& self);
};
