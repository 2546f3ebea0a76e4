#pragma once
// TELKTriangle: a triangulated surface. A list of triangular faces, each three 3-D vertices and a signed
// colour, and two display aids: flow arrows (one down-slope arrow on every sloping face) and level banding
// (faces coloured by the band their mean level falls in). It is a string (TELKString) and carries the
// string's identity; its own string data is normally empty.
//
// Faces: vertices holds three consecutive points per entry of faceColours; every writer keeps the two in step.
// A face colour's absolute value is its colour index (0: the entity's colour); a negative colour asks for the
// face to be filled in a wireframe display. The vertices of a face run clockwise in plan (only such faces
// answer the point queries); a first vertex at level -998 makes the face plan-only.
//
// The surface does not move: a transform of a surface that has faces answers eInvalidInput and changes nothing.
//
// The accessors are part of the interface the automation and user-interface modules compile against.
#include "ArrayClass.h"
#include "TELKString.h"

class AcGiCommonDraw;
class AcGiViewportDraw;
class AcGiGeometry;
class AcGiEdgeData;
class AcGiFaceData;

// The surface's display settings (see TELKTriangle).
struct TELKTriangleDisplay {
  Adesk::Int32 flags = 0;  // TELKTriangle::kFlowArrows, kLevelBanding
  double flowArrowSize = 1.0;
  short flowArrowColour = 0;
  ArrayClass<short> bandColours{0};
  double bandLow = 0.0;
  double bandHigh = 0.0;
  double bandHeight = 0.0;
};

// What the surface files after the string's data: its faces and its display settings. A base of the surface,
// so a reader's copy holds them under the surface's own member names.
struct TELKTriangleFiled : TELKTriangleDisplay {
  AcGePoint3dArray vertices{0, 60000};
  ArrayClass<short> faceColours{30000};
};

class TELKTriangle : public TELKString, public TELKTriangleFiled {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKTriangle);

  // The bits of flags.
  enum : Adesk::Int32 { kFlowArrows = 0x1, kLevelBanding = 0x2 };
  // The most band colours a record holds (a one-byte count).
  static constexpr int kMaxBandColours = 255;
  // The flow-arrow colour that keeps the current colour.
  static constexpr short kArrowKeepsColour = 257;

  TELKTriangle();
  TELKTriangle(const TELKTriangle& other);
  TELKTriangle& operator=(const TELKTriangle& other);
  ~TELKTriangle() override;

  // Faces.
  Acad::ErrorStatus addFace(AcGePoint3d& a, AcGePoint3d& b, AcGePoint3d& c, short colour);
  // The string's data and every face, their storage released.
  void empty();
  void getNumTriangles(int& n) const {
    assertReadEnabled();
    n = faceColours.length();
  }
  // 0 (both untouched) without vertices; else 1 with the smallest and largest z of all vertices, null levels
  // (-999) included. Asserts nothing.
  int getMinMaxHeights(double& min, double& max) const;

  // Display settings. The flag setters take the lowest bit of their argument.
  int isFlowArrows() const {
    assertReadEnabled();
    return (flags & kFlowArrows) != 0;
  }
  void setFlowArrows(int on) {
    assertWriteEnabled();
    flags = (flags & ~kFlowArrows) | (on & 1);
  }
  void getFlowArrowSize(double& size) const {
    assertReadEnabled();
    size = flowArrowSize;
  }
  void setFlowArrowSize(double size) {
    assertWriteEnabled();
    flowArrowSize = size;
  }
  void getFlowArrowColour(short& colour) const {
    assertReadEnabled();
    colour = flowArrowColour;
  }
  void setFlowArrowColour(short colour) {
    assertWriteEnabled();
    flowArrowColour = colour;
  }
  int isLevelBanding() const {
    assertReadEnabled();
    return (flags & kLevelBanding) != 0;
  }
  void setLevelBanding(int on) {
    assertWriteEnabled();
    flags = (flags & ~kLevelBanding) | ((on & 1) << 1);
  }
  void getLevelBandingHeightRange(double& low, double& high) const {
    assertReadEnabled();
    low = bandLow;
    high = bandHigh;
  }
  void setLevelBandingHeightRange(double low, double high) {
    assertWriteEnabled();
    bandLow = low;
    bandHigh = high;
  }
  void getLevelBandingBandHeight(double& height) const {
    assertReadEnabled();
    height = bandHeight;
  }
  void setLevelBandingBandHeight(double height) {
    assertWriteEnabled();
    bandHeight = height;
  }
  void getLevelBandingColours(ArrayClass<short>& colours) const {
    assertReadEnabled();
    colours = bandColours;
  }
  // A table of more than kMaxBandColours colours cannot be filed: it is refused and the old table kept.
  void setLevelBandingColours(ArrayClass<short>& colours) {
    assertWriteEnabled();
    if (colours.length() <= kMaxBandColours) bandColours = colours;
  }

  // Host protocol.
  Adesk::Boolean worldDraw(AcGiWorldDraw* wd) override;
  void viewportDraw(AcGiViewportDraw* vd) override;
  Acad::ErrorStatus subClose() override;
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  Acad::ErrorStatus getClassID(_GUID* pClsid) const override;
  // Every vertex; the string part's points are not added.
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                   const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                   AcDbIntArray& geomIds) const override;
  // The crossings of the faces' edges with ent (none with another surface), each point once, then the
  // string's own; the intersection type asked for is not used (both operands unextended).
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, const AcGePlane& projPlane,
                                  AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* ent, AcDb::Intersect intType, AcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  void list() const override;
  // The string part's entities, then one three-corner AcDbFace per face; nothing during the hatch command.
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  // The point of the first face that contains the given point in plan (along direction for the projected
  // form). A point in no face, or on an edge, answers eInvalidInput with the result untouched.
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, const AcGeVector3d& direction,
                                      AcGePoint3d& pointOnCurve, Adesk::Boolean extend = false) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      Adesk::Boolean extend = false) const override;
  // A surface with faces does not move (eInvalidInput, nothing changed); a surface without faces transforms
  // as a string.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;

  // Draws a shell whose vertices are welded first (ZQTriangle::weldShellVertices; faceList is renumbered in
  // place). eOutOfMemory with nothing drawn when the work lists cannot be had, eInvalidInput for a face list
  // that names a vertex out of range.
  Acad::ErrorStatus insertWeldedShell(AcGiGeometry& geometry, int count, const float* xyz, int faceListSize,
                                      Adesk::Int32* faceList, const AcGiEdgeData* edges,
                                      const AcGiFaceData* faces) const;

 private:
  // The faces' drawing; viewport is null in the world pass. 0 when the world pass met a plan-only face.
  int drawTriangle(AcGiCommonDraw* draw, AcGiViewportDraw* viewport) const;
  void drawFlowArrows(AcGiCommonDraw* draw) const;
  // The first face (vertices mapped by xform) that contains p in plan, and the point of its plane above p.
  bool pointOnSurface(const AcGePoint3d& p, const AcGeMatrix3d* xform, AcGePoint3d& onFace) const;
  // The faces' part of both intersectWith forms (plane null for the unprojected one).
  Acad::ErrorStatus intersectFaces(const AcDbEntity* ent, const AcGePlane* plane, AcGePoint3dArray& points,
                                   Adesk::GsMarker otherGsMarker) const;

  // Filing (entities/TELKTriangle.cpp): the record described once, read into a TELKTriangleFiled copy that
  // the object takes only when the whole record was read.
  template <class F, class Self>
  static void fields(F& f, Self& self);
  TELKTriangleFiled readerCopy() const;
  void adopt(TELKTriangleFiled& copy, bool withFaces);
};
