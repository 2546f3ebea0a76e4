#pragma once
// TELKString: a string of the design suite (a run of 3-D points with a model, a four-character name and a
// feature type) as a curve entity. Its points lie in style segments, each drawn with its own linetype, macro
// linetype or hatch style, colour, lineweight, smoothing and breaks; beside them the string carries text
// groups, symbol groups and pips (point pairs drawn as short marks).
//
// Builders write segment currentStyle: segment 0 first, then startNextStyle() opens the next one. After a
// DWG or DXF read currentStyle equals the number of segments, so a new segment can be appended at once.
//
// Level markers: a vertex z of -999 is a point without level, -998 a two-dimensional point.
//
// The member order is shared with the automation module and TELKTriangle: keep it.
#include "ArrayClass.h"
#include "Geoment.h"
#include "TELKBase.h"
#include "TELKStringRecords.h"
#include "TwoNameClass.h"
#include "db/AcDbCurve.h"
#include "ge/AcGeArrays.h"

struct _GUID;
class TELKReactor;
class GeometryTextWatch;
class AcGiCommonDraw;
class AcGiSubEntityTraits;

class TELKString : public AcDbCurve, public TELKBase {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKString);

  // Construction and lifetime.
  TELKString();
  TELKString(const AcGePoint3d* points, int count);
  explicit TELKString(const AcGePoint3dArray& points);
  explicit TELKString(const TelkStyleIndex& style);
  TELKString(const TELKString& other);
  TELKString& operator=(const TELKString& other);
  ~TELKString() override;

  // TELKBase's entity.
  const AcDbEntity* getEntity() const override { return this; }
  AcDbEntity* getEntity() override { return this; }
  static TELKBase* getTELKBase(const AcDbObject* obj);

  // Mutators (each asserts write). They address segment currentStyle unless told otherwise.
  void empty();
  int appendPoint(const AcGePoint3d& point);
  void setPoints(const AcGePoint3dArray& points, int index = -1);
  void setDiscontinuities(const AcArray<int>& breaks);
  int appendDiscontinuity(int value);
  void setLineScale(const AcGeScale2d& scale);
  void setLineThickness(AcDb::LineWeight weight);
  void setLineThickness(double millimetres);
  void setCurveFit(double tolerance);
  void setLineColour(int colour);
  int setMacroStyle(const char* name, int colour);
  int setHatchStyle(const char* name);
  void setStyleIndex(int i, const TelkStyleIndex& style);
  void setStyles(const ArrayClass<TelkStyleIndex>& list);
  void setText(const ArrayClass<TelkText>& list);
  void setSymbols(const ArrayClass<TelkSymbol>& list);
  void appendText(const TelkText& header, const TelkTextElement& item);
  void appendSymbol(const TelkSymbol& header, const TelkSymbolElement& item);
  int appendPip(const AcGePoint3d& a, const AcGePoint3d& b);
  int startNextStyle();
  // After a complete read: drops unusable segments; 0 when nothing at all is left.
  int checkLine();

  // Counts and accessors.
  int numStyles() const { return styles.length(); }
  int numPoints() const;
  AcGePoint3dArray getPoints() const;
  AcArray<int> getDiscontinuities() const;
  void getStyleIndex(int i, TelkStyleIndex& out) const;
  void getStyles(ArrayClass<TelkStyleIndex>& out) const { out = styles; }
  void getText(ArrayClass<TelkText>& out) const { out = text; }
  void getSymbols(ArrayClass<TelkSymbol>& out) const { out = symbols; }
  ArrayClass<TelkText>* getTextPtr() { return &text; }
  ArrayClass<TelkSymbol>* getSymbolsPtr() { return &symbols; }
  AcGeScale2d getLineScale(int i) const;
  int numText() const;
  int numSymbols() const;
  int numTextStyles() const { return text.length(); }
  int numSymbolStyles() const { return symbols.length(); }
  int numPipPoints() const;
  AcGePoint3dArray getPips() const;
  int getTextPoints(AcGePoint3dArray& out) const;
  int getSymbolPoints(AcGePoint3dArray& out) const;

  // Level markers.
  static int isNull(const AcGePoint3d& p);
  static int is2d(const AcGePoint3d& p);
  static int isNullOr2d(const AcGePoint3d& p);

  // Host protocol.
  Acad::ErrorStatus getClassID(_GUID* pClsid) const override;
  Acad::ErrorStatus setColor(const AcCmColor& color, Adesk::Boolean doSubents = true) override;
  Acad::ErrorStatus setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents = true) override;
  Acad::ErrorStatus setLayer(const ACHAR* newVal, Adesk::Boolean doSubents = true,
                             bool allowHiddenLayer = false) override;
  Acad::ErrorStatus setLayer(AcDbObjectId newVal, Adesk::Boolean doSubents = true,
                             bool allowHiddenLayer = false) override;
  Acad::ErrorStatus setLinetype(const ACHAR* newVal, Adesk::Boolean doSubents = true) override;
  Acad::ErrorStatus setLinetype(AcDbObjectId newVal, Adesk::Boolean doSubents = true) override;
  Acad::ErrorStatus setLinetypeScale(double newVal, Adesk::Boolean doSubents = true) override;
  Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;

  // Served for both bases.
  Acad::ErrorStatus subClose() override;
  Acad::ErrorStatus subHandOverTo(AcDbObject* newObject) override;
  void goodbye(const AcDbObject* dbObj) override;
  void list() const override;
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

  // The host's curve protocol (string/TELKStringCurve*.cpp), on segment 0's view points: its vertices with
  // every null or plan-only level (below -998 + 1e-5) replaced by the preferences' null level. Parameter t runs
  // from 0 to n - 1 along straight spans (vertex i at t = i); status 3 without segments, for a parameter or
  // distance out of range and for a point on no span.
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
  Acad::ErrorStatus getSpline(AcDbSpline*& spline) const override;
  // Trimming and extending (string/TELKStringTrim.cpp, TELKStringExtend.cpp).
  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const override;
  Acad::ErrorStatus extend(double newParam) override;
  Acad::ErrorStatus extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) override;
  Acad::ErrorStatus getArea(double& area) const override;
  // The string's own: closing appends a copy of segment 0's first vertex, opening removes the last.
  virtual void makeClosed();
  virtual void makeOpen();
  // The closest point on segment's view points seen along direction (status 3 for no such segment).
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                      AcGePoint3d& pointOnCurve, Adesk::Boolean extend, int segment) const;
  // Segment 0's stored vertices; status 3 without segments.
  Acad::ErrorStatus getVertices(AcGePoint3dArray& out) const;
  // The view points of segment; status 3 for no such segment.
  Acad::ErrorStatus getViewPoints(AcGePoint3dArray& out, int segment = 0) const;

  // Drawing (string/TELKStringDraw*.cpp). The kinds of pass: bit 2 marks the world passes, bit 1 those that
  // may draw pips.
  enum drawType { kViewportPass = 1, kWorldPass = 2, kProxyPass = 3 };
  Adesk::Boolean worldDraw(AcGiWorldDraw* wd) override;
  void viewportDraw(AcGiViewportDraw* vd) override;
  // The first segment's stored points, the text and the symbol points; always eOk.
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;

  // Grips and stretch points (string/TELKStringGrips.cpp): segment 0's vertices for trimmable feature types
  // outside DPF drawings, then symbol positions, then per text its position and (grips only) its end.
  Acad::ErrorStatus getGripPoints(AcGePoint3dArray& grips, AcDbIntArray& osnapModes,
                                  AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& points) const override;
  Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  // Snaps (string/TELKStringSnaps.cpp), subentities (TELKStringSubent.cpp) and intersections
  // (TELKStringIntersect.cpp). Selection marker m names global span m - 1; -1 the texts, 0 the symbols.
  Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                   const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                   AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus getSubentPathsAtGsMarker(AcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform, int& numPaths,
                                             AcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             AcDbObjectId* entAndInsertStack = nullptr) const override;
  Acad::ErrorStatus getGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                             AcArray<Adesk::GsMarker>& gsMarkers) const override;
  AcDbEntity* subentPtr(const AcDbFullSubentPath& id) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                  AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;

  // The design suite's geometry text: whether the string carries it, and its element lists.
  void getHasRealGeometryValue() const;
  int getHasRealGeometry() const;
  int setGeomentList();
  int getMasterStringInfo();
  int getGeometryAtIndex(int i, geoment& out);

  // True geometry (string/TELKStringGeometry*.cpp): a stream of run and arc records (TelkGeometry) from the
  // geometry text's codes, else fitted to segment 0's points. Cached in geometryCache until the string's data,
  // its geometry text or the fitting preferences change.
  void getGeometry(ArrayClass<TelkGeometry>& out) const;
  // 1 when the string carries coded geometry text or the geomSnap preference is set.
  int snapToGeometry() const;
  // The knot vector of a B-spline of count control points: type 2 uniform periodic, else clamped. Answers 0.
  static int makeKnotVector(int count, int degree, int type, AcGeDoubleArray& knots);

  // Members, in this order.
  int currentStyle = 0;
  ArrayClass<TelkStyleIndex> styles;
  ArrayClass<TelkText> text;
  ArrayClass<TelkSymbol> symbols;
  ArrayClass<TelkGeometry> geometryCache;
  ArrayClass<GeometryCacheEntry> elementIndex;
  ArrayPtrClass<geoment> horizontalGeoments;
  ArrayPtrClass<geoment> verticalGeoments;
  AcGePoint3dArray pips{0, 8};
  int hasRealGeometry = -1;
  // What geometryCache was built from (not filed): the fitting preferences, the extension dictionary, and a
  // watch on that dictionary and the geometry Xrecord that notes their changes (owned; never copied).
  struct GeometrySource {
    double straightTolerance = 0.0, arcCentrePercent = 0.0, arcAngle = 0.0;
    AcDbObjectId dictionary;
    GeometryTextWatch* watch = nullptr;
  };
  GeometrySource geometrySource;

  // Explode (string/TELKStringExplode*.cpp): plain host entities in place of the string, appended to
  // entitySet and owned by the caller. Transforms (string/TELKStringTransform*.cpp): every stored point moves
  // with the null-level markers kept, and a small undo record holds the inverse matrix.
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;
  Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;

  // Trimming state shared by the strings of one TRIM or BREAK.
  static int DontEraseBreak;
  static TELKString* main_trim;
  static AcDbObjectId trim_obj;
  static ArrayClass<TELKString*> trim_ents;
  // Removes the first occurrence of piece from trim_ents; an emptied list clears main_trim and trim_obj.
  void delete_trim_ent(TELKString* piece) const;
  // The end (or cancel or failure) of TRIM or BREAK: every trim and break state is cleared, so a later
  // ERASE erases and a later close merges nothing.
  static void endTrimCommand();

 protected:
  // What one drawing call carries from piece to piece: the context, the entity's colour index and its
  // effective linetype (its layer's for BYLAYER, when the layer opens). Nothing of it outlives the call.
  struct DrawCall {
    AcGiCommonDraw* draw;
    AcGiSubEntityTraits& traits;
    Adesk::UInt16 entityColour;
    AcDbObjectId effectiveLinetype;
  };
  DrawCall beginDrawCall(AcGiCommonDraw* draw) const;
  int drawPolyline(AcGiCommonDraw* draw, AcGiViewportDraw* viewport, drawType kind) const;
  int drawText(const DrawCall& call, int plan, drawType kind, int hasViewport) const;
  int drawSymbol(const DrawCall& call, int plan, drawType kind, int hasViewport) const;
  Acad::ErrorStatus drawPips(const DrawCall& call) const;
  // One piece of a segment that is not hatched; 137 (nothing drawn) when its linetype does not open.
  Acad::ErrorStatus drawMacroLine(const DrawCall& call, int plan, const AcGePoint3d* points, int count, int styleIndex,
                                  int markerBase, const AcArray<int>& elementStarts) const;
  // One piece of a hatched segment's outline, in the entity's effective linetype.
  Acad::ErrorStatus drawLine(const DrawCall& call, int plan, const AcGePoint3d* points, int count, int markerBase,
                             const AcArray<int>& elementStarts) const;
  // The hatch of one segment.
  Acad::ErrorStatus drawHatching(const DrawCall& call, const AcGePoint3d* points, int count, int styleIndex) const;
  // Explode steps, each appending to entitySet and answering eOk. explodeLine makes one piece of segment
  // styleIndex (fewer than two points: nothing).
  Acad::ErrorStatus explodeLine(AcArray<void*>& entitySet, const AcGePoint3d* points, int count, int styleIndex) const;
  Acad::ErrorStatus explodeHatching(AcArray<void*>& entitySet, const AcGePoint3d* points, int count,
                                    int& styleIndex) const;
  Acad::ErrorStatus explodeText(AcArray<void*>& entitySet) const;
  Acad::ErrorStatus explodeSymbol(AcArray<void*>& entitySet) const;
  Acad::ErrorStatus explodePips(AcArray<void*>& entitySet) const;
  // Mode 1: a new AcDbPolyline of the whole string's true geometry (entity null when the geometry gives fewer
  // than two vertices); points decide only its closure and level. Answers 1.
  int getElement(const AcGePoint3dArray& points, AcDbEntity*& entity, int mode) const;
  // The host entity of a global span (new, owned by the caller): a line, or for segment 0 of a string that
  // snaps to geometry the line, arc or circle of its geometry element. Answers the span's index inside its
  // segment, or -1 with a null element past the last segment or when no element covers it.
  int getElement(int spanIndex, AcDbEntity*& element) const;
  // The span of segment 0 nearest point in the view's x and y; status 3 without segments.
  Acad::ErrorStatus getStartIndex(const AcGePoint3d& point, int& span, const AcGeMatrix3d& viewXform) const;
  int getElement(AcGePoint3d point, AcDbEntity*& element, const AcGeMatrix3d& viewXform) const;
  // explodeLine's work; trueGeometry chooses the true-geometry polyline over the plain piece.
  Acad::ErrorStatus explodePiece(AcArray<void*>& entitySet, const AcGePoint3d* points, int count, int styleIndex,
                                 bool trueGeometry) const;

 private:
  // The trim merge (string/TELKStringTrim.cpp): this original hands its id over to piece; this piece, at its
  // close, appends its points to the string holding its original's id and is erased.
  void takeOverTrimmed(TELKString* piece);
  void mergeTrimPiece();
  // A piece going away leaves no record behind (its address may serve another string).
  static void forgetTrimPiece(const TELKString* piece);
  // While the drawing's OFFSET or TRIM runs, the plane of the true-geometry polyline of segment 0's view
  // points; eNotApplicable otherwise (the plain answer follows).
  Acad::ErrorStatus trueGeometryPlane(AcGePlane& plane, AcDb::Planarity& planarity) const;
  // Segment i, the list extended with default segments up to it.
  TelkStyleIndex& segmentAt(int i);
  // Whether this entity is a triangulated surface (its text and symbol groups grow in larger steps).
  bool isSurface() const;
  void copyStringData(const TELKString& other);
  // A change of the data drops the cached true geometry at once: a string still open, or a copy never closed,
  // must not serve the stream of its former points.
  void markChanged() {
    stateFlags |= kChanged;
    dropGeometryCache();
  }
  void dropGeometryCache() {
    geometryCache.clear();
    elementIndex.clear();
  }
  // Fills elementIndex from the true-geometry stream: per element {vertex of segment 0, cell, piece}.
  void buildElementIndex() const;
  Acad::ErrorStatus intersectString(const AcDbEntity* ent, AcDb::Intersect type, const AcGePlane* plane,
                                    AcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                    Adesk::GsMarker otherMarker) const;
  // The moves of grips (stretch false) and stretch points.
  Acad::ErrorStatus movePointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset, bool stretch);
  // Cloning into another drawing (string/TELKStringClone.cpp): lists the style objects the string uses in
  // clonedStyleIds and clones its hatch styles into the destination.
  void collectStylesForClone(AcDbIdMapping& idMap, AcRxObject* owner, bool wblock) const;
  AcDbObjectId effectiveLinetypeForClone() const;
  // Detaches and frees the watch of geometrySource.
  void releaseGeometryWatch();
  void announceProperty(void (TELKReactor::*event)(AcDbEntity*));

  // Filing. The record is described once (string/TELKStringLayout.h) and walked by the DWG and DXF adapters
  // (string/TELKStringDwg.cpp, TELKStringDxf.cpp); the layouts of earlier releases have their own readers.
  template <class F, class Self>
  static void fields(F& f, Self& self);
  // The copy filers' source (its id stub, or its address outside a drawing): its data unless it is this string.
  void copyFromSource(void* stub, void* address);
  // After a whole read: the breaks in order, and on a file read the unusable segments dropped.
  void tidyAfterRead(bool fileRead);
};

// Draws count points as one polyline with base marker marker (-1: none); a single point as a polyline whose
// two vertices are that point, so that it shows.
void drawPolylineOrPoint(AcGiCommonDraw* draw, const AcGePoint3d* points, int count, Adesk::LongPtr marker);

// Opens for read the style object that draws a linetype (the caller closes it): the cached one of the entity's
// drawing, or the linetype record itself (isMacro 0). 22 with nothing open when the linetype does not open.
Acad::ErrorStatus findMacroForLinetype(AcDbObject*& object, const AcDbObjectId& linetypeId, int& isMacro,
                                       const TELKString* entity);

// The TELKBase part of any string (null for null).
inline TELKBase* TELKString::getTELKBase(const AcDbObject* obj) {
  return obj ? static_cast<TELKBase*>(const_cast<TELKString*>(static_cast<const TELKString*>(obj))) : nullptr;
}
