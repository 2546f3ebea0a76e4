#pragma once
// The host's hatch entity, as far as the suite evaluates line families with it: loops of straight edges
// (bulges are kept but not followed), a pattern and its evaluation into hatch lines.
//
// S: user-defined lines are the family through the origin at the pattern angle, spaced by the pattern space,
// clipped to the loops by the even-odd rule; "SOLID" (or any predefined pattern) has no lines. A space of 0
// or less answers eInvalidInput; a family of more than kMaxHatchLines lines answers eGeneralModelingFailure
// with no lines. Not filed: it lives only as a temporary object.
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

  Acad::ErrorStatus evaluateHatch(bool underEstimate = false);
  int numHatchLines() const;
  Acad::ErrorStatus getHatchLineDataAt(int index, AcGePoint2d& start, AcGePoint2d& end) const;

 private:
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
  std::vector<Loop> loops_;
  std::vector<std::pair<AcGePoint2d, AcGePoint2d>> lines_;
};
