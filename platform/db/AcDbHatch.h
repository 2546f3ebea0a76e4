#pragma once
// The host's hatch entity: polyline loops (edge i runs from vertex i to vertex i + 1, the last back to the
// first, as an arc when bulge i is not 0), a pattern and its evaluation into hatch lines, seed points.
//
// S: user-defined lines are the family through the origin at the pattern angle, spaced by the pattern space,
// clipped to the loops (arcs included) by the even-odd rule; "SOLID" (or any predefined pattern) has no
// lines. A space of 0 or less answers eInvalidInput; a family of more than kMaxHatchLines lines answers
// eGeneralModelingFailure with no lines. The hatch style (odd parity, outermost, ignore) is kept as filed;
// evaluation is always even-odd.
//
// Drawn in its plane (the elevation along the normal): a user-defined pattern as its evaluated lines (none
// when the evaluation fails); "SOLID" as one filled shell of its loops with invisible edges, arcs divided
// into chords, a loop inside an odd number of the others a hole of the innermost loop around it (even-odd);
// any other pattern draws nothing.
//
// Filed in DWG and DXF ("HATCH", subclass AcDbHatch). DXF: 10 elevation point (0, 0, elevation), 210 normal,
// 2 pattern name ("_USER" for a user-defined pattern without one), 70 solid fill, 71 associativity, 91 loop
// count; per loop 92 type (the polyline bit 2 is written on every loop and taken off when read), 72 has
// bulges, 73 closed (1), 93 vertex count, per vertex 10 point and 42 bulge (when it has bulges), 97 source
// objects (0); 75 hatch style, 76 pattern type; unless solid 52 angle, 41 space, 77 double (0), 78 definition
// lines (one for user-defined: 53 angle, 43/44 base 0, 45/46 offset, 79 dashes 0); 98 seed count and 10 per
// seed. A record with groups or values the class does not keep (edge loops, source objects, dashes, double or
// predefined definition lines, gradients, ...) is answered eMakeMeProxy, so the file reader keeps it whole as
// a proxy.
#include <string>
#include <utility>
#include <vector>

#include "db/AcDbEntity.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGeVector3d.h"

class ZQ_EXPORT AcDbHatch : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbHatch);
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  static constexpr int kMaxHatchLines = 1000000;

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

  Acad::ErrorStatus evaluateHatch(bool underEstimate = false);
  int numHatchLines() const;
  Acad::ErrorStatus getHatchLineDataAt(int index, AcGePoint2d& start, AcGePoint2d& end) const;

 private:
  struct Layout;
  using HatchLines = std::vector<std::pair<AcGePoint2d, AcGePoint2d>>;
  // The user-defined family's lines clipped to the loops, as evaluateHatch answers them.
  Acad::ErrorStatus clippedLines(HatchLines& out) const;
  void drawSolidFill(AcGiWorldDraw* mode) const;
  struct Loop {
    Adesk::Int32 type;
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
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
  HatchLines lines_;
};
