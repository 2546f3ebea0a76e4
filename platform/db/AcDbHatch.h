#pragma once
// The host's hatch entity: loops, a pattern and its evaluation into hatch lines, seed points.
//
// A loop is a polyline (edge i runs from vertex i to vertex i + 1, the last back to the first, as an arc when
// bulge i is not 0) or a chain of edges: lines, circular arcs, elliptic arcs and splines (Edge). Arc angles
// run counter-clockwise from the x axis when ccw is set; a clockwise arc runs from -startAngle to -endAngle
// clockwise, as the DXF groups give it. An edge loop is followed as the polyline of its edges' start points:
// arcs as bulged edges, elliptic arcs and splines as chords.
//
// S: the pattern's lines are its definition lines (families of parallel lines through base + k offset at
// the angle, dashed from the base point by the dashes: a positive length is drawn, a negative one is a gap,
// 0 is a dot), clipped to the loops (arcs included) by the even-odd rule. A user-defined pattern is the
// family through the origin at the pattern angle, spaced by the pattern space (and the one across it when
// double); a predefined or custom pattern is the definition lines it was given (none: no lines). "SOLID" has
// no lines. A user-defined space of 0 or less answers eInvalidInput; a family spaced 0 across, or dashed
// with a total length of 0, gives no lines; more than kMaxHatchLines lines (dashes counted) answer
// eGeneralModelingFailure with no lines. The hatch style (odd parity, outermost, ignore) is kept as filed;
// evaluation is always even-odd.
//
// Drawn in its plane (the elevation along the normal): a pattern as its evaluated lines (none when the
// evaluation fails; a predefined or custom pattern given without definition lines as its loops' outlines);
// "SOLID" (and a gradient, in the hatch's colour) as one filled shell of its loops with invisible edges, arcs
// divided into chords, a loop inside an odd number of the others a hole of the innermost loop around it
// (even-odd). Exploded, a pattern gives its lines as host lines with the hatch's properties; "SOLID" does
// not explode.
//
// Filed in DWG and DXF ("HATCH", subclass AcDbHatch); AcDbHatchFiling.cpp draws the groups. A record with
// groups or values the class does not keep (unknown edge types, edges that do not hold together, ...) is
// answered eMakeMeProxy, so the file reader keeps it whole as a proxy.
#include <string>
#include <utility>
#include <vector>

#include "db/AcDbEntity.h"
#include "db/AcDbObjectId.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGePoint2d.h"
#include "ge/AcGeVector2d.h"
#include "ge/AcGeVector3d.h"

class ZQ_EXPORT AcDbHatch : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbHatch);
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  static constexpr int kMaxHatchLines = 1000000;

  // One edge of an edge loop. Angles in radians; an elliptic arc's angles are parameters of the ellipse
  // centre + majorAxis cos t + minorRatio (majorAxis turned a quarter counter-clockwise) sin t.
  struct Edge {
    enum Type { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
    Adesk::Int16 type = kLine;
    AcGePoint2d start, end;  // a line
    AcGePoint2d center;      // an arc
    double radius = 0;       // a circular arc
    AcGeVector2d majorAxis;  // an elliptic arc
    double minorRatio = 1;
    double startAngle = 0, endAngle = 0;
    bool ccw = true;
    Adesk::Int16 degree = 3;  // a spline: its knots, control points, weights (none, or one per point)
    bool rational = false, periodic = false;
    AcGeDoubleArray knots;
    AcGePoint2dArray controlPoints;
    AcGeDoubleArray weights;
    AcGePoint2dArray fitPoints;
    bool hasTangents = false;
    AcGeVector2d startTangent, endTangent;
  };
  // The gradient groups as filed: present when the record had them; a gradient when kind is not 0 (drawn as
  // a solid fill in the hatch's colour).
  struct Gradient {
    struct Colour {
      double value = 0;
      bool hasIndex = false, hasRgb = false;
      Adesk::Int16 index = 0;
      Adesk::Int32 rgb = 0;
    };
    bool present = false;
    Adesk::Int32 kind = 0, reserved = 0, oneColour = 0;
    double rotation = 0, centered = 0, tint = 0;
    std::vector<Colour> colours;
    std::wstring name;
  };
  // A pattern definition line: a family of parallel lines through base + k offset at the angle (radians).
  struct PatternLine {
    double angle = 0;
    AcGePoint2d base;
    AcGeVector2d offset;
    AcGeDoubleArray dashes;
  };

  AcDbHatch();
  ~AcDbHatch() override;

  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setElevation(double elevation);
  double elevation() const { return elevation_; }
  Acad::ErrorStatus setAssociative(bool associative);
  bool associative() const { return associative_; }
  Acad::ErrorStatus setPattern(HatchPatternType type, const ACHAR* name);
  HatchPatternType patternType() const { return type_; }
  const ACHAR* patternName() const { return name_.c_str(); }
  Acad::ErrorStatus setPatternSpace(double space);
  double patternSpace() const { return space_; }
  Acad::ErrorStatus setPatternAngle(double angle);
  double patternAngle() const { return angle_; }

  // The loop type is stored as given.
  Acad::ErrorStatus appendLoop(Adesk::Int32 loopType, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges);
  int numLoops() const;
  Acad::ErrorStatus getLoopAt(int index, Adesk::Int32& loopType, AcGePoint2dArray& vertices,
                              AcGeDoubleArray& bulges) const;
  // An edge loop; its edges are stored as given. getLoopAt answers an edge loop as the polyline it is
  // followed as.
  Acad::ErrorStatus appendLoop(Adesk::Int32 loopType, const std::vector<Edge>& edges);
  bool isEdgeLoop(int index) const;
  Acad::ErrorStatus getLoopAt(int index, Adesk::Int32& loopType, std::vector<Edge>& edges) const;
  // The objects a loop was made from (soft pointers).
  Acad::ErrorStatus setLoopSources(int index, const AcDbObjectIdArray& sources);
  Acad::ErrorStatus getLoopSources(int index, AcDbObjectIdArray& sources) const;

  // The definition lines of a predefined or custom pattern (a user-defined pattern's come from its angle
  // and space).
  Acad::ErrorStatus setPatternDefinition(const std::vector<PatternLine>& lines);
  const std::vector<PatternLine>& patternDefinition() const { return definition_; }
  Acad::ErrorStatus setPatternDouble(bool isDouble);
  bool patternDouble() const { return double_; }
  Acad::ErrorStatus setGradient(const Gradient& gradient);
  const Gradient& gradient() const { return gradient_; }
  bool isGradient() const { return gradient_.present && gradient_.kind != 0; }
  Acad::ErrorStatus setPixelSize(double size);
  double pixelSize() const { return pixelSize_; }

  Acad::ErrorStatus setHatchStyle(Adesk::Int16 style);
  Adesk::Int16 hatchStyle() const { return style_; }
  int numSeedPoints() const { return seeds_.length(); }
  Acad::ErrorStatus getSeedPointAt(int index, AcGePoint2d& point) const;
  Acad::ErrorStatus appendSeedPoint(const AcGePoint2d& point);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

  Acad::ErrorStatus evaluateHatch(bool underEstimate = false);
  int numHatchLines() const;
  Acad::ErrorStatus getHatchLineDataAt(int index, AcGePoint2d& start, AcGePoint2d& end) const;

 private:
  friend struct AcDbHatchFiling;
  using HatchLines = std::vector<std::pair<AcGePoint2d, AcGePoint2d>>;
  // The pattern's lines clipped to the loops, as evaluateHatch answers them.
  Acad::ErrorStatus clippedLines(HatchLines& out) const;
  std::vector<PatternLine> families() const;
  bool isSolid() const { return isGradient() || (type_ == kPreDefined && name_ == L"SOLID"); }
  void drawSolidFill(AcGiWorldDraw* mode) const;
  struct Loop {
    Adesk::Int32 type = 0;
    AcGePoint2dArray vertices;  // a polyline loop's, or the polyline an edge loop is followed as
    AcGeDoubleArray bulges;
    bool edgeLoop = false;
    bool closedFlag = true;  // a polyline loop's closed flag as filed (followed as closed either way)
    std::vector<Edge> edges;
    AcDbObjectIdArray sources;
  };
  AcGeVector3d normal_{0, 0, 1};
  double elevation_ = 0;
  bool associative_ = false;
  HatchPatternType type_ = kPreDefined;
  std::wstring name_ = L"SOLID";
  double space_ = 1;
  double angle_ = 0;
  Adesk::Int16 style_ = 0;
  std::vector<Loop> loops_;
  AcGePoint2dArray seeds_;
  std::vector<PatternLine> definition_;
  bool double_ = false;
  double pixelSize_ = 0;
  Gradient gradient_;
  HatchLines lines_;
};
