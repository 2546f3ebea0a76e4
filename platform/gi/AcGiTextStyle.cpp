/*
 * Computes text boxes from the fixed character metric and fills a style from a text style table
 * record.
 */
#include "gi/AcGiTextStyle.h"

#include <cwchar>

#include "db/AcDbTextStyleTable.h"

AcGePoint2d AcGiTextStyle::extentsOf(std::size_t characters) const {
  return AcGePoint2d(static_cast<double>(characters) * size_ * xScale_, size_);
}

AcGePoint2d AcGiTextStyle::extents(const ACHAR* msg, Adesk::Boolean, int len, Adesk::Boolean, AcGiWorldDraw*) const {
  std::size_t n = 0;
  // A null msg counts as no characters, and a negative len counts up to the terminator; with size
  // 2 and width factor 0.5, four characters give (4, 2).
  if (msg != nullptr) n = len < 0 ? std::wcslen(msg) : static_cast<std::size_t>(len);
  return extentsOf(n);
}

Acad::ErrorStatus fromAcDbTextStyle(AcGiTextStyle& style, const AcDbObjectId& textStyleId) {
  AcDbTextStyleTableRecord* rec = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(rec, textStyleId, AcDb::kForRead);
  // Returning here leaves style untouched when the record cannot be opened.
  if (es != Acad::eOk) return es;
  style.setTextSize(rec->textSize());
  style.setXScale(rec->xScale());
  style.setObliquingAngle(rec->obliquingAngle());
  const ACHAR* name = nullptr;
  if (rec->fileName(name) == Acad::eOk) style.setFileName(name);
  name = nullptr;
  if (rec->bigFontFileName(name) == Acad::eOk) style.setBigFontFileName(name);
  // Text generation flags of the record: 2 backwards, 4 upside down.
  style.setBackward((rec->flagBits() & 2) != 0);
  style.setUpsideDown((rec->flagBits() & 4) != 0);
  style.setVertical(rec->isVertical());
  // The record is closed only after every field has been copied into style.
  rec->close();
  return Acad::eOk;
}
