#pragma once
// TELKQVExist: the existing-ground profile, the long section of a surface model along a string, drawn in
// the frame of a design profile (TELKQVAlign). Its geometry is a list of straight segments in world terms
// (chainage, level), points 2k and 2k+1 being the ends of segment k; where a segment does not start at the
// end of the one before, the surface has a gap and the drawing breaks there. It follows its design profile
// as a persistent reactor: a change of that profile's frame, model or string name is copied, its erasure
// erases this profile (except while EXPLODE runs). Its frame maps without a chainage table:
//
//   x' = origin.x ± chainage      (minus when reverseProfile is set)
//   y' = (level - datm) × scale + origin.y
//
// Segment k is drawn with selection marker k + 1. No DXF data of its own.
#include <vector>

#include "TELKProfile.h"
#include "TwoNameClass.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGePoint2d.h"

class AcDbPolyline;
namespace zqfiling {
class DwgIn;
class DwgOut;
}  // namespace zqfiling

class TELKQVExist : public TELKProfile<TELKQVExist> {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKQVExist);

  // The layout's version word (DWG only), and the mark of the current layout of the section fields.
  enum { kVersion = 3, kSectionLayoutMark = -999, kSectionModelSize = 32 };

  TELKQVExist();
  TELKQVExist(const TELKQVExist& other);
  TELKQVExist& operator=(const TELKQVExist& other);
  ~TELKQVExist() override;

  // ---- data ----
  AcGePoint2dArray points() const {
    assertReadEnabled();
    return points_;
  }
  void setPoints(const AcGePoint2dArray& v) {
    assertWriteEnabled();
    points_ = v;
  }
  AcGePoint2d origin() const {
    assertReadEnabled();
    return origin_;
  }
  void setOrigin(const AcGePoint2d& v) {
    assertWriteEnabled();
    origin_ = v;
  }
  double datm() const {
    assertReadEnabled();
    return datm_;
  }
  void setDatm(double v) {
    assertWriteEnabled();
    datm_ = v;
  }
  double scale() const {
    assertReadEnabled();
    return scale_;
  }
  void setScale(double v) {
    assertWriteEnabled();
    scale_ = v;
  }
  short SectionNumber() const {
    assertReadEnabled();
    return sectionNumber_;
  }
  void setSectionNumber(short v) {
    assertWriteEnabled();
    sectionNumber_ = v;
  }
  const char* sectionModel() const {
    assertReadEnabled();
    return sectionModel_;
  }
  // Keeps at most 31 characters of the name (the field's 32 bytes hold its terminator).
  void setSectionModel(const char* name);
  double sintTolerance() const {
    assertReadEnabled();
    return sintTolerance_;
  }
  void setSintTolerance(double v) {
    assertWriteEnabled();
    sintTolerance_ = v;
  }
  double sintOffset() const {
    assertReadEnabled();
    return sintOffset_;
  }
  void setSintOffset(double v) {
    assertWriteEnabled();
    sintOffset_ = v;
  }
  // The setters below assert nothing.
  int reverseProfile() const { return reverseProfile_; }
  void setReverseProfile(int v) { reverseProfile_ = v; }
  int isDrainage() const { return isDrainage_; }
  void setIsDrainage(int v) { isDrainage_ = v; }
  int isBaselineProfile() const { return isBaselineProfile_; }
  void setIsBaselineProfile(int v) { isBaselineProfile_ = v; }
  double drainageGap() const { return drainageGap_; }
  void setDrainageGap(double v) { drainageGap_ = v; }
  double drainageGapVert() const { return drainageGapVert_; }
  void setDrainageGapVert(double v) { drainageGapVert_ = v; }

  // ---- frame mapping ----
  void WorldToScreen(double& x, double& y) const;
  void ScreenToWorld(double& x, double& y) const;
  AcGePoint2d WorldToScreen(const AcGePoint2d& p) const;
  AcGePoint3d WorldToScreen(const AcGePoint3d& p) const;
  AcGePoint2d ScreenToWorld(const AcGePoint2d& p) const;
  AcGePoint3d ScreenToWorld(const AcGePoint3d& p) const;

  // The vertices of the whole profile in frame coordinates (z 0), a vertex equal to the one before left out.
  void planVertices(AcGePoint3dArray& out) const;
  // The contiguous runs in frame coordinates: marker -1 or 0 every run; another marker m the run holding
  // segment m - 1. Answers the index of the run's first point for a marker (0 for all runs).
  int runs(int marker, std::vector<AcGePoint3dArray>& out) const;
  // The segment a selection marker names, mapped; false for a marker that names no segment.
  bool snapSegment(Adesk::GsMarker marker, AcGePoint3d& start, AcGePoint3d& end) const;

  // ---- TELKBase ----
  static TELKBase* getTELKBase(const AcDbObject* obj) {
    return obj ? static_cast<TELKBase*>(const_cast<TELKQVExist*>(static_cast<const TELKQVExist*>(obj))) : nullptr;
  }

  // ---- host protocol (TELKProfile answers the rest, alike for both profiles) ----
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  void viewportDraw(AcGiViewportDraw* mode) override;
  void erased(const AcDbObject* dbObj, Adesk::Boolean erasing = true) override;
  void modified(const AcDbObject* dbObj) override;
  Acad::ErrorStatus getClassID(_GUID* pClsid) const override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                  AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                   const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                   AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                  AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  void list() const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

  // The profile's own virtual operations, after the host's curve slots, in this fixed order: the whole
  // profile as one polyline (a vertex equal to the one before left out; answers 0), and the polylines of
  // runs appended to out as new entities with this entity's properties (marker -1 or 0: every run, answers
  // 0; another marker: the run of segment marker - 1, answers the index of its first point).
  virtual Acad::ErrorStatus getPLine(AcDbPolyline& pl) const;
  virtual int getPLine(AcDbVoidPtrArray& out, int marker) const;
  void fillPLine(AcDbPolyline& pl) const { getPLine(pl); }

 private:
  // The profile's parts of the DWG record (TELKProfile files the frame around them).
  friend class TELKProfile<TELKQVExist>;
  void writeSource(zqfiling::DwgOut& out) const;
  void writeRecord(zqfiling::DwgOut& out) const;
  Acad::ErrorStatus readSource(zqfiling::DwgIn& in);
  Acad::ErrorStatus readRecord(zqfiling::DwgIn& in);
  friend struct QVExistFiling;
  // Intersections of each polyline of this profile's runs with ent; ask collects them.
  template <class Ask>
  Acad::ErrorStatus intersectRuns(const AcDbEntity* ent, AcDb::Intersect intType, Adesk::GsMarker thisGsMarker,
                                  Adesk::GsMarker otherGsMarker, Ask ask) const;
  void copyDataFrom(const TELKQVExist& src);

  AcGePoint2dArray points_{0, 8};
  double datm_ = 0.0;
  double scale_ = 1.0;
  AcGePoint2d origin_{0, 0};
  short sectionNumber_ = 1;
  char sectionModel_[kSectionModelSize] = {};
  double sintTolerance_ = 0.0;
  double sintOffset_ = 0.0;
  int reverseProfile_ = 0;
  int isDrainage_ = 0;
  int isBaselineProfile_ = 0;
  double drainageGap_ = 0.0;
  double drainageGapVert_ = 0.0;
};

extern template class TELKProfile<TELKQVExist>;
