#pragma once
// The host's single-line text: a string at a position in a text style, with height, rotation, width factor,
// obliquing angle, thickness, generation flags, justification and its alignment point, along a normal.
//
// Extents: the box of the text's advance (0.6 × height per character × width factor) and height, rotated
// about the position. Filing: DWG after the entity's fields: position, alignment point, normal (as point),
// thickness, height, rotation, width factor, oblique, text, style (hard pointer), Int16 generation,
// horizontal and vertical modes. DXF: 100 AcDbText, 39 thickness (when not 0), 10 position, 40 height,
// 1 text, 50 rotation in degrees (when not 0), 41 width factor (when not 1), 51 oblique (when not 0), 7 style
// name, 71 generation (when not 0), 72 horizontal mode (when not 0), 11 alignment point (when a mode is set),
// 210 normal (when not +Z), then 100 AcDbText and 73 vertical mode (when not 0). A record with a group the
// class does not keep stays a proxy.
#include <string>

#include "db/AcDbEntity.h"
#include "ge/AcGeVector3d.h"

class ZQ_EXPORT AcDbText : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbText);
  AcDbText();
  AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = AcDbObjectId::kNull,
           double height = 0.0, double rotation = 0.0);
  ~AcDbText() override;

  AcGePoint3d position() const { return position_; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  AcGePoint3d alignmentPoint() const { return alignment_; }
  Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& point);
  ACHAR* textString() const;  // new ACHAR[], the caller deletes it
  const std::wstring& text() const { return text_; }
  Acad::ErrorStatus setTextString(const ACHAR* text);
  AcDbObjectId textStyle() const { return style_; }
  Acad::ErrorStatus setTextStyle(AcDbObjectId style);
  double height() const { return height_; }
  Acad::ErrorStatus setHeight(double height);
  double rotation() const { return rotation_; }
  Acad::ErrorStatus setRotation(double rotation);
  double widthFactor() const { return widthFactor_; }
  Acad::ErrorStatus setWidthFactor(double factor);
  double oblique() const { return oblique_; }
  Acad::ErrorStatus setOblique(double angle);
  double thickness() const { return thickness_; }
  Acad::ErrorStatus setThickness(double thickness);
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  Adesk::Int16 generation() const { return generation_; }
  Adesk::Int16 horizontalMode() const { return horizontalMode_; }
  Adesk::Int16 verticalMode() const { return verticalMode_; }

  // The entity protocol.
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void list() const override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Layout;  // the filed layout, in the .cpp
  AcGePoint3d position_, alignment_;
  AcGeVector3d normal_{0, 0, 1};
  std::wstring text_;
  AcDbObjectId style_;
  double thickness_ = 0.0, height_ = 0.0, rotation_ = 0.0, widthFactor_ = 1.0, oblique_ = 0.0;
  Adesk::Int16 generation_ = 0, horizontalMode_ = 0, verticalMode_ = 0;
};
