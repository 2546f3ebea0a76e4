#pragma once
// The base of every entity: the common properties (colour, layer, linetype and its scale, visibility,
// lineweight, material) and the entity protocol the system's entities override.
//
// Stand-in rules (base behaviour): drawing draws nothing and answers true; extents are empty
// (eInvalidExtents); transform and explode answer eNotApplicable; a transformed copy is a clone given
// transformBy; there are no grips, stretch points or snap points; intersections find nothing; list prints a
// header block (DXF name, layer, space, handle) through acutPrintf. The property setters are virtual and
// setPropertiesFrom calls them, so overrides run.
// Filing: DWG after the object's base fields: layer and linetype (hard pointers), Int16 colour, double
// linetype scale, Int16 visibility, Int16 lineweight, material (hard pointer). DXF, for every DXF filer:
// 100 AcDbEntity, 67 1 in paper space, 8 layer, 6 linetype (when not by layer), 62 colour (when not by
// layer), 370 lineweight (2000 format and later, when not by layer), 48 scale (when not 1), 60 1 when
// invisible.
#include "db/AcCmColor.h"
#include "db/AcDbExtents.h"
#include "db/AcDbObject.h"
#include "db/AcDbSubentId.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGeMatrix3d.h"
#include "gi/AcGiDrawable.h"

class AcGePlane;

class ZQ_EXPORT AcDbEntity : public AcDbObject, public AcGiDrawable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbEntity);
  AcDbEntity();
  ~AcDbEntity() override;

  AcDbObjectId blockId() const { return ownerId(); }

  AcCmColor color() const;
  virtual Acad::ErrorStatus setColor(const AcCmColor& color, Adesk::Boolean doSubents = true);
  Adesk::UInt16 colorIndex() const;
  virtual Acad::ErrorStatus setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents = true);

  ACHAR* layer() const;  // new ACHAR[], the caller deletes it
  AcDbObjectId layerId() const;
  virtual Acad::ErrorStatus setLayer(const ACHAR* newVal, Adesk::Boolean doSubents = true,
                                     bool allowHiddenLayer = false);
  virtual Acad::ErrorStatus setLayer(AcDbObjectId newVal, Adesk::Boolean doSubents = true,
                                     bool allowHiddenLayer = false);

  ACHAR* linetype() const;  // new ACHAR[], the caller deletes it
  AcDbObjectId linetypeId() const;
  virtual Acad::ErrorStatus setLinetype(const ACHAR* newVal, Adesk::Boolean doSubents = true);
  virtual Acad::ErrorStatus setLinetype(AcDbObjectId newVal, Adesk::Boolean doSubents = true);
  double linetypeScale() const;
  virtual Acad::ErrorStatus setLinetypeScale(double newVal, Adesk::Boolean doSubents = true);

  AcDb::Visibility visibility() const;
  virtual Acad::ErrorStatus setVisibility(AcDb::Visibility newVal, Adesk::Boolean doSubents = true);
  AcDb::LineWeight lineWeight() const;
  virtual Acad::ErrorStatus setLineWeight(AcDb::LineWeight newVal, Adesk::Boolean doSubents = true);
  AcDbObjectId materialId() const;
  virtual Acad::ErrorStatus setMaterial(AcDbObjectId newVal, Adesk::Boolean doSubents = true);

  // Copies colour, layer, linetype, linetype scale, visibility, lineweight and material through the setters.
  Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* entity, Adesk::Boolean doSubents = true);
  // Layer, linetype, scale, colour and lineweight from db's current settings (db null: the entity's own).
  void setDatabaseDefaults(AcDbDatabase* db = nullptr);

  // The entity protocol.
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  void viewportDraw(AcGiViewportDraw* mode) override;
  virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;
  virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);
  virtual Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& ent) const;
  virtual Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;
  virtual Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                          AcDbIntArray& geomIds) const;
  virtual Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
  virtual Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const;
  virtual Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
  virtual Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                           const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                           const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                           AcDbIntArray& geomIds) const;
  virtual Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                          Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const;
  virtual Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                          AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                          Adesk::GsMarker otherGsMarker = 0) const;
  virtual Acad::ErrorStatus getSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::GsMarker gsMark,
                                                     const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                                                     int& numPaths, AcDbFullSubentPath*& subentPaths,
                                                     int numInserts = 0,
                                                     AcDbObjectId* entAndInsertStack = nullptr) const;
  virtual Acad::ErrorStatus getGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                                     AcArray<Adesk::GsMarker>& gsMarkers) const;
  virtual AcDbEntity* subentPtr(const AcDbFullSubentPath& id) const;
  virtual void list() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  // Stand-in (for the DXF file reader): the place of a common group among those the entity base reads, in
  // the order it writes them (0 for 67, 1 for 8, ...), or -1 for a code that is none of its own.
  static int dxfCommonGroupRank(int code);

 private:
  struct Layout;  // the filed layout, in the .cpp
  AcDbObjectId layer_, linetype_, material_;
  double linetypeScale_ = 1.0;
  AcDb::Visibility visibility_ = AcDb::kVisible;
  AcDb::LineWeight lineWeight_ = AcDb::kLnWtByLayer;
  AcCmColor color_;  // last: its two bytes pack with the fields before it
};

ZQ_EXPORT Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode,
                                               bool openErased = false);
