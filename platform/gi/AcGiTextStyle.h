#pragma once
// A text style as the graphics system uses it: size, width factor, obliquing, fonts and flags.
//
// The stand-in's text metric (fixed, so that text boxes and grips are predictable): every character
// advances size x width factor; a text's box is that times its character count wide and size tall, with its
// origin at the start of the baseline. Control sequences are not interpreted, raw or not.
#include <string>

#include "adesk/AcadErrorStatus.h"
#include "db/AcDbObjectId.h"
#include "ge/AcGePoint2d.h"

class AcGiWorldDraw;

class ZQ_EXPORT AcGiTextStyle {
 public:
  AcGiTextStyle() = default;

  double textSize() const { return size_; }
  void setTextSize(double size) { size_ = size; }
  double xScale() const { return xScale_; }
  void setXScale(double scale) { xScale_ = scale; }
  double obliquingAngle() const { return oblique_; }  // radians
  void setObliquingAngle(double angle) { oblique_ = angle; }
  const std::wstring& fileName() const { return fileName_; }
  void setFileName(const ACHAR* name) { fileName_ = name ? name : L""; }
  const std::wstring& bigFontFileName() const { return bigFont_; }
  void setBigFontFileName(const ACHAR* name) { bigFont_ = name ? name : L""; }
  bool isVertical() const { return vertical_; }
  void setVertical(bool v) { vertical_ = v; }
  bool isBackward() const { return backward_; }
  void setBackward(bool v) { backward_ = v; }
  bool isUpsideDown() const { return upsideDown_; }
  void setUpsideDown(bool v) { upsideDown_ = v; }

  // The box of msg (len characters, -1: up to its terminator) in this style: (width, height).
  AcGePoint2d extents(const ACHAR* msg, Adesk::Boolean penups, int len, Adesk::Boolean raw,
                      AcGiWorldDraw* ctxt = nullptr) const;
  // The same for a count of characters.
  AcGePoint2d extentsOf(std::size_t characters) const;

 private:
  double size_ = 0.0;
  double xScale_ = 1.0;
  double oblique_ = 0.0;
  std::wstring fileName_ = L"txt";
  std::wstring bigFont_;
  bool vertical_ = false, backward_ = false, upsideDown_ = false;
};

// Fills style from the text style record textStyleId (size, width factor, obliquing angle, fonts, flags).
// The record's status when it cannot be opened; style is then left unchanged.
ZQ_EXPORT Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, const AcDbObjectId& textStyleId);
