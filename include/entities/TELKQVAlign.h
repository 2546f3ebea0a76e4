#pragma once
// TELKQVAlign: the design profile of a string. Its geometry is a run of vertical intersection points (VIPs)
// in world terms, (chainage, level), with a vertical-curve length at each; it is drawn in a profile frame:
//
//   x' = origin.x ± table(chainage)        (minus when reverseProfile is set)
//   y' = (level - datm) × scale + origin.y
//
// where table() stretches the chainage axis piecewise through the chainage table (identity without one).
// A baseline profile follows the model and string name of its string; a dependent profile follows the frame
// of its baseline profile. Both react as persistent reactors of the object they follow.
//
// Drawing selection markers (n VIPs, inner VIP j = 1 .. n-2):
//   1 + 21·(j-1)          the grade that ends at VIP j (j = n-1: the last grade)
//   2 + 21·(j-1) + k      chord k (0 .. 19) of the 21-point curve at VIP j
//   999                   markers and construction lines; the whole profile
//
// The class carries no DXF data of its own: in DXF it files only its host base class's data. The short
// accessors are inline here because the automation module compiles against them.
#include "ArrayClass.h"
#include "Geoment.h"
#include "TELKProfile.h"
#include "TwoNameClass.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGePoint2d.h"

class AcDbPolyline;
namespace zqfiling {
class DwgIn;
class DwgOut;
}  // namespace zqfiling

class TELKQVAlign : public TELKProfile<TELKQVAlign> {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKQVAlign);

  // The layout's version word (DWG only).
  enum { kVersion = 1 };

  struct ChainageTable {
    double from = 0.0;  // a chainage
    double to = 0.0;    // the distance along the frame's x axis at which it is drawn
  };

  TELKQVAlign();
  TELKQVAlign(const TELKQVAlign& other);
  TELKQVAlign& operator=(const TELKQVAlign& other);
  ~TELKQVAlign() override;

  // ---- data ----
  AcGePoint2dArray vips() const {
    assertReadEnabled();
    return vips_;
  }
  void setVips(const AcGePoint2dArray& v) {
    assertWriteEnabled();
    vips_ = v;
  }
  AcGeDoubleArray vcls() const {
    assertReadEnabled();
    return vcls_;
  }
  void setVcls(const AcGeDoubleArray& v) {
    assertWriteEnabled();
    vcls_ = v;
  }
  void setHiLowPoints(const AcGePoint2dArray& v) {
    assertWriteEnabled();
    hiLowPoints_ = v;
  }
  AcGePoint2dArray hiLowPoints() const {
    assertReadEnabled();
    return hiLowPoints_;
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
  double chainage() const {
    assertReadEnabled();
    return chainage_;
  }
  void setChainage(double v) {
    assertWriteEnabled();
    chainage_ = v;
  }
  AcGePoint2d origin() const {
    assertReadEnabled();
    return origin_;
  }
  void setOrigin(const AcGePoint2d& v) {
    assertWriteEnabled();
    origin_ = v;
  }
  double summit() const { return summit_; }
  double sag() const { return sag_; }
  void setSummit(double v) {
    assertWriteEnabled();
    summit_ = v;
  }
  void setSag(double v) {
    assertWriteEnabled();
    sag_ = v;
  }
  int QVARunning() const { return qvaRunning_; }
  void setQVARunning(int v) {
    assertWriteEnabled();
    qvaRunning_ = v;
  }
  int drawMarkers() const {
    assertReadEnabled();
    return drawMarkers_;
  }
  void setDrawMarkers(int v) {
    assertWriteEnabled();
    drawMarkers_ = v;
  }
  short curveColour() const {
    assertReadEnabled();
    return curveColour_;
  }
  void setCurveColour(short v) {
    assertWriteEnabled();
    curveColour_ = v;
  }
  short markerColour() const {
    assertReadEnabled();
    return markerColour_;
  }
  void setMarkerColour(short v) {
    assertWriteEnabled();
    markerColour_ = v;
  }
  // The setters below assert nothing: a change through them is neither recorded for undo nor announced.
  int reverseProfile() const { return reverseProfile_; }
  void setReverseProfile(int v) { reverseProfile_ = v; }
  int IsBaseline() const { return isBaseline_; }
  int baselineProfile() const { return isBaseline_; }
  void setIsBaseline(int v) { isBaseline_ = v; }
  void setBaseLineProfile(int v) { isBaseline_ = v; }
  AcDbObjectId baselineProfileID() const { return baselineProfileID_; }
  AcDbObjectId BaselineProfileId() const { return baselineProfileID_; }
  void setbaselineProfileID(AcDbObjectId id) { baselineProfileID_ = id; }
  void setBaselineProfileId(AcDbObjectId& id) { baselineProfileID_ = id; }
  ArrayClass<ChainageTable> getChainageTable() const { return chainageTable_; }
  void setChainageTable(ArrayClass<ChainageTable>& t) { chainageTable_ = t; }

  // ---- frame mapping and vertical geometry ----
  // The chainage through the chainage table; x itself when raw is true or there is no table (fewer than two
  // rows count as none).
  double convertChainage(const double& x, bool raw) const;
  void WorldToScreen(double& x, double& y) const;
  void ScreenToWorld(double& x, double& y) const;
  AcGePoint2d WorldToScreen(const AcGePoint2d& p) const;
  AcGePoint3d WorldToScreen(const AcGePoint3d& p) const;
  AcGePoint2d ScreenToWorld(const AcGePoint2d& p) const;
  AcGePoint3d ScreenToWorld(const AcGePoint3d& p) const;
  AcGePoint3d convertToQVAPoint(const AcGePoint3d& p) const { return WorldToScreen(p); }
  AcGePoint3d convertFromQVAPoint(const AcGePoint3d& p) const { return ScreenToWorld(p); }
  // n points of the vertical curve of length len at vip, in frame coordinates; the second form maps them
  // with the given scale, datum and origin only (no chainage table, no direction).
  void getVertCurve(const AcGePoint2d& prev, const AcGePoint2d& vip, const AcGePoint2d& next, double len, int n,
                    AcGePoint3dArray& out) const;
  void getVertCurve(const AcGePoint2d& prev, const AcGePoint2d& vip, const AcGePoint2d& next, double len, int n,
                    AcGePoint3dArray& out, double scale, double datum, const AcGePoint2d& origin) const;
  int setGeomentList();
  int numOfSections() const { return geoments_.length(); }
  int getGeometryAtIndex(int i, geoment& out) const;
  int getGeometryAtPoint(const AcGePoint3d& p, geoment& out, double tolerance) const;
  void removeGeom() { geoments_.clear(); }

  // ---- TELKBase ----
  static TELKBase* getTELKBase(const AcDbObject* obj) {
    return obj ? static_cast<TELKBase*>(const_cast<TELKQVAlign*>(static_cast<const TELKQVAlign*>(obj))) : nullptr;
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

  // The profile's own virtual operation, after the host's curve slots: pl gets the vertices of
  // planVertices (bulge 0, widths -1).
  virtual Acad::ErrorStatus getPLine(AcDbPolyline& pl);
  // The same, for the const queries.
  void fillPLine(AcDbPolyline& pl) const;

  // The vertices of the profile's polyline in frame coordinates (z 0): the first VIP, each inner VIP's
  // 21 curve points (the VIP itself where its curve length is 0), the last VIP.
  void planVertices(AcGePoint3dArray& out) const;

  // The piece of the drawing a selection marker names, as a segment in frame coordinates: a grade, or a
  // chord of a curve. False for a marker that names no piece (0, negative, beyond the last grade, a chord
  // of a VIP without a curve).
  bool snapSegment(Adesk::GsMarker marker, AcGePoint3d& start, AcGePoint3d& end) const;

  // The high and low points of the curves, in world terms (recomputed; the filed ones are the suite's).
  void hiLoPoints(AcGePoint2dArray& out) const { getHiLoPoints(out); }
  // The design curve length at vip from the K values (exposed for tests; no function of the system calls it).
  double designCurveLength(const AcGePoint2d& prev, const AcGePoint2d& vip, const AcGePoint2d& next) const {
    return calcLength(prev, vip, next);
  }

 private:
  // The profile's parts of the DWG record (TELKProfile files the frame around them).
  friend class TELKProfile<TELKQVAlign>;
  void writeSource(zqfiling::DwgOut& out) const;
  void writeRecord(zqfiling::DwgOut& out) const;
  Acad::ErrorStatus readSource(zqfiling::DwgIn& in);
  Acad::ErrorStatus readRecord(zqfiling::DwgIn& in);
  template <class F, class Self>
  static void fields(F& f, Self& self);
  friend struct QVAlignFiling;
  friend class TELKQVExist;  // follows the frame of its design profile while that one notifies

  double calcLength(const AcGePoint2d& prev, const AcGePoint2d& vip, const AcGePoint2d& next) const;
  void getHiLoPoints(AcGePoint2dArray& out) const;
  // The chainage drawn at distance d along the frame (the chainage table inverted).
  double unconvertChainage(double d) const;
  // The curve length of VIP i; 0 where vcls holds no entry for it.
  double curveLength(int i) const { return i >= 0 && i < vcls_.length() ? vcls_[i] : 0.0; }
  // The two ends of the 2-point curve at inner VIP i, in frame coordinates.
  void curveEnds(int i, AcGePoint3d& start, AcGePoint3d& end) const;
  // Copies the filed data of another profile (the copy filers).
  void copyDataFrom(const TELKQVAlign& src);
  // Whether the drawing record's update flag is set while the editor works on the profile.
  bool editorBusy() const;

  AcGePoint2dArray vips_{0, 8};
  AcGeDoubleArray vcls_{0, 8};
  double datm_ = 0.0;
  double scale_ = -1.0;
  double chainage_ = 0.0;
  AcGePoint2dArray hiLowPoints_{0, 8};
  int qvaRunning_ = 0;
  AcGePoint2d origin_{0, 0};
  double summit_ = 64.0;
  double sag_ = 16.0;
  ArrayPtrClass<geoment> geoments_{0};
  int drawMarkers_ = 1;
  short curveColour_ = 4;
  short markerColour_ = 3;
  int reverseProfile_ = 0;
  int isBaseline_ = 1;
  AcDbObjectId baselineProfileID_;
  ArrayClass<ChainageTable> chainageTable_{0};
};

extern template class TELKProfile<TELKQVAlign>;
