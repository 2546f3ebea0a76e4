#pragma once
// TELKXSection: one chainage of a cross-section data object (TELKXSecData) drawn with the line styles of a
// cross-section style object (TELKXSectionStyle), as polylines in the section's own plane. A section point
// with offset o and level z is drawn at
//
//   origin + scale × (o X + (z - datm) × vertE × Y),   X = normal.perpVector(), Y = normal × X.
//
// Sections register with their data object at their chainage; the first registered one is the master,
// which alone moves, scales and takes grip edits. Line b is drawn with selection marker b + 1, the chainage
// label with a marker past every line's. No DXF data of its own.
#include <vector>

#include "TwoNameClass.h"
#include "db/AcDbCurve.h"
#include "ge/AcGeMatrix3d.h"
#include "ge/AcGePoint2d.h"
#include "ge/AcGePoint3d.h"
#include "ge/AcGeVector3d.h"

class AcDbPolyline;

// The cached drawing of one model at the section's chainage.
struct XSectionModelLine {
  short colour = 0;
  int drawWhileDragging = 0;
  AcDbObjectId linetype;
  double scale = 1.0;
  char modelIndex = 0;
  std::vector<AcGePoint2d> vertices;  // x offset, y level
  std::vector<int> vertexFlags;       // 0 plain, 1 the drawn run ends here, 2 the next run starts here
};

class TELKXSection : public AcDbCurve {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKXSection);

  enum { kVersion = 2 };

  TELKXSection();
  TELKXSection(const TELKXSection& other);
  TELKXSection& operator=(const TELKXSection& other);
  ~TELKXSection() override;

  // ---- data ----
  void setChainage(double chainage);
  double getChainage() const {
    assertReadEnabled();
    return chainage_;
  }
  void setCrossObjectId(const AcDbObjectId& id);
  AcDbObjectId getCrossObjectId() const {
    assertReadEnabled();
    return crossObjectId_;
  }
  void setStyleId(const AcDbObjectId& id) {
    assertWriteEnabled();
    styleId_ = id;
  }
  void getStyleId(AcDbObjectId& id) const {
    assertReadEnabled();
    id = styleId_;
  }
  AcGeVector3d getNormal() const {
    assertReadEnabled();
    return normal_;
  }
  void setNormal(const AcGeVector3d& v) {
    assertWriteEnabled();
    normal_ = v;
  }
  AcGePoint3d getOrigin() const {
    assertReadEnabled();
    return origin_;
  }
  void setOrigin(const AcGePoint3d& p) {
    assertWriteEnabled();
    origin_ = p;
  }
  double getDatm() const {
    assertReadEnabled();
    return datm_;
  }
  void setDatm(double v) {
    assertWriteEnabled();
    datm_ = v;
  }
  double getScale() const {
    assertReadEnabled();
    return scale_;
  }
  void setScale(double v) {
    assertWriteEnabled();
    scale_ = v;
  }
  double getVertE() const {
    assertReadEnabled();
    return vertE_;
  }
  void setVertE(double v) {
    assertWriteEnabled();
    vertE_ = v;
  }
  void setIgnoreDragging() { ignoreDragging_ = 1; }
  void resetIgnoreDragging() { ignoreDragging_ = 0; }

  // Position of this section's id in its data object's list for the chainage; -1 without an id, data object
  // or registration.
  int graphicsIndex() const;
  bool Master() const { return graphicsIndex() <= 0; }

  // The cached lines, as last built (rebuilt at the next full drawing after a change).
  const std::vector<XSectionModelLine>& cachedLines() const { return lines_; }
  bool needsUpdate() const { return needsUpdate_ != 0; }

  // The section frame M (section coordinates to drawing) and the mapping of one section point through it.
  AcGeMatrix3d sectionMatrix() const;
  AcGePoint3d toDrawing(const AcGeMatrix3d& m, const AcGePoint2d& vertex) const;

  // ---- host protocol ----
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  void viewportDraw(AcGiViewportDraw* mode) override;
  Acad::ErrorStatus subClose() override;
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              Adesk::Boolean isPrimary = true) const override;
  void erased(const AcDbObject* dbObj, Adesk::Boolean erasing = true) override;
  void modified(const AcDbObject* dbObj) override;
  Acad::ErrorStatus getClassID(_GUID* pClsid) const override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                   const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                   AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                  AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const override;
  Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                  AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  void list() const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& ent) const override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

  // The inverse of the section frame: a drawing point into section coordinates.
  virtual void getECS(AcGeMatrix3d& matrix) const;

 private:
  friend struct XSectionFiling;
  void copyDataFrom(const TELKXSection& src);
  // kAdd registers at the chainage, kLeave leaves it (a move: the data object stays), kErased unregisters
  // an erased section (the last one erases the data object).
  enum class Registration { kAdd, kLeave, kErased };
  void doRegisterWithDataObject(Registration what) const;
  void updateInfo();
  // Line i as a new polyline in the section frame (the caller deletes it); null for no such line.
  AcDbPolyline* getPolyline(int i) const;
  Acad::ErrorStatus moveVertices(const AcDbIntArray& indices, const AcGeVector3d& offset);

  AcDbObjectId crossObjectId_;
  AcDbObjectId styleId_;
  double chainage_ = 0.0;
  double datm_ = 0.0;
  double vertE_ = 1.0;
  double scale_ = 1.0;
  AcGeVector3d normal_{0, 0, 1};
  AcGePoint3d origin_{0, 0, 0};
  int needsUpdate_ = 0;
  int ignoreDragging_ = 0;
  short seenVersion_ = 0;
  std::vector<XSectionModelLine> lines_;
  int drawChainage_ = 0;
  // A copy placed by the user while its source is a master: takes transforms until it has closed once.
  bool placingCopy_ = false;
};
