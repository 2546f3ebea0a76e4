/*
 * Implements the single-line text entity: its setters, drawing, extents, transform, listing and
 * filing. Setters assert write access and store values as given, except that the text and normal
 * are normalized. worldDraw and getGeomExtents both turn the rotation into a direction in the XY
 * plane. transformBy maps position, alignment point, normal and that direction, then derives the
 * new rotation and height from them. One field table, Layout::kFields, drives both DWG and DXF
 * filing through generic helpers that file the AcDbEntity fields first.
 */
#include "db/AcDbText.h"

#include <cmath>
#include <cstring>

#include "db/AcDbHostClass.h"
#include "db/AcDbRecordFields.h"
#include "db/AcDbSymbolNames.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbText, AcDbEntity, L"TEXT");

namespace {
// Exact comparison: group 210 is left out only for a normal of exactly (0,0,1). setNormal stores
// unit vectors, so (0,0,5) is kept as (0,0,1) and omitted too.
bool isZAxis(const AcGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 1.0; }
const ACHAR kStandard[] = L"Standard";
const ACHAR kTextSubclass[] = L"AcDbText";
}  // namespace

AcDbText::AcDbText() = default;
// A null text becomes the empty string; the fields not passed keep their defaults (normal +Z,
// width factor 1).
AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : position_(position), text_(text ? text : L""), style_(style), height_(height), rotation_(rotation) {}
AcDbText::~AcDbText() = default;

// Each generated setter asserts write access, stores the value with no range check and always
// answers eOk; setHeight(-1) is stored as -1.
#define ZQ_TEXT_SETTER(NAME, TYPE, MEMBER)       \
  Acad::ErrorStatus AcDbText::NAME(TYPE value) { \
    assertWriteEnabled();                        \
    MEMBER = value;                              \
    return Acad::eOk;                            \
  }
ZQ_TEXT_SETTER(setPosition, const AcGePoint3d&, position_)
ZQ_TEXT_SETTER(setAlignmentPoint, const AcGePoint3d&, alignment_)
ZQ_TEXT_SETTER(setTextStyle, AcDbObjectId, style_)
ZQ_TEXT_SETTER(setHeight, double, height_)
ZQ_TEXT_SETTER(setRotation, double, rotation_)
ZQ_TEXT_SETTER(setWidthFactor, double, widthFactor_)
ZQ_TEXT_SETTER(setOblique, double, oblique_)
ZQ_TEXT_SETTER(setThickness, double, thickness_)
#undef ZQ_TEXT_SETTER

ACHAR* AcDbText::textString() const {
  // Copies the terminating null as well; the caller owns the buffer and frees it with delete[].
  auto* out = new ACHAR[text_.size() + 1];
  std::wmemcpy(out, text_.c_str(), text_.size() + 1);
  return out;
}
Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text) {
  assertWriteEnabled();
  text_ = text ? text : L"";
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& normal) {
  // Rejected before the write assertion. The stored normal has unit length: (0,0,5) becomes
  // (0,0,1).
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  assertWriteEnabled();
  normal_ = normal.normal();
  return Acad::eOk;
}

Adesk::Boolean AcDbText::worldDraw(AcGiWorldDraw* mode) {
  // With no draw context there is nothing to draw, and true is still answered.
  if (mode == nullptr) return true;
  // The direction always has z = 0 whatever the normal is: rotation π/2 gives (0,1,0).
  const AcGeVector3d dir(std::cos(rotation_), std::sin(rotation_), 0.0);
  mode->geometry().text(position_, normal_, dir, height_, widthFactor_, oblique_, text_.c_str());
  return true;
}

// The advance box: 0.6 × height per character, scaled by the width factor, rotated about the position.
Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Reset first, so points already in the caller's extents do not widen the result.
  extents = AcDbExtents();
  // For "AB", height 2.5 and width factor 1: w = 0.6 × 2.5 × 1 × 2 = 3.0. Empty text gives w = 0,
  // which is a segment of the height only.
  const double w = 0.6 * height_ * widthFactor_ * static_cast<double>(text_.size());
  // The corners are rotated about the position. At rotation π/2 the corner (3,0) lands at (x,
  // y+3). z comes from the position alone.
  const double c = std::cos(rotation_), s = std::sin(rotation_);
  const double corners[4][2] = {{0, 0}, {w, 0}, {w, height_}, {0, height_}};
  for (const auto& k : corners)
    extents.addPoint(AcGePoint3d(position_.x + k[0] * c - k[1] * s, position_.y + k[0] * s + k[1] * c, position_.z));
  return Acad::eOk;
}

// Position and alignment point follow; the height scales; the rotation turns with the image of the text's
// direction (a mirror keeps the text readable, reversed in direction).
Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Built before the transform and mapped as a vector, so a translation does not change the
  // rotation.
  AcGeVector3d dir(std::cos(rotation_), std::sin(rotation_), 0.0);
  dir.transformBy(xform);
  position_.transformBy(xform);
  alignment_.transformBy(xform);
  AcGeVector3d n = normal_;
  n.transformBy(xform);
  // A transform that flattens the normal to zero keeps the old normal.
  if (!n.isZeroLength()) normal_ = n.normal();
  // A mirror in x takes rotation 0, direction (1,0,0), to (-1,0,0), so the rotation becomes π.
  // Width factor and oblique are left unchanged.
  if (!dir.isZeroLength()) rotation_ = std::atan2(dir.y, dir.x);
  height_ *= xform.scale();
  return Acad::eOk;
}

void AcDbText::list() const {
  // The entity's common lines come first. The rotation is printed in degrees, so π/2 shows as 90.
  AcDbEntity::list();
  acutPrintf(L"%18s  text %s\n", L"", text_.c_str());
  acutPrintf(L"%18sStart point, X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", position_.x, position_.y,
             position_.z);
  acutPrintf(L"%18s height %-9.16q0\n", L"", height_);
  acutPrintf(L"%18srotation angle %-9.16q0\n", L"", rotation_ * 180.0 / M_PI);
  acutPrintf(L"%18swidth scale factor %-9.16q0\n", L"", widthFactor_);
}

// The record has the subclass AcDbText twice; the second holds the vertical mode (and may be left out).
struct AcDbText::Layout {
  using R = AcDbText;
  using F = AcDbFieldKinds<R>;
  // The entry order is the DXF order. The tape() numbers give the DWG order, from position 0 to
  // vertical mode 12. The when() tests leave out DXF groups at their defaults. Alignment point 11
  // is written when either mode is set, so horizontal 0 with vertical 2 still writes it.
  static constexpr auto kFields = acdbFields<R>({
      F::real<&R::thickness_>(39).tape(3).when([](const R& r) { return r.thickness_ != 0.0; }),
      F::point<&R::position_>(10).tape(0),
      F::real<&R::height_>(40).tape(4),
      F::text<&R::text_>(1).tape(8),
      F::angle<&R::rotation_>(50).tape(5).when([](const R& r) { return r.rotation_ != 0.0; }),
      F::real<&R::widthFactor_>(41).tape(6).when([](const R& r) { return r.widthFactor_ != 1.0; }),
      F::angle<&R::oblique_>(51).tape(7).when([](const R& r) { return r.oblique_ != 0.0; }),
      F::idByName<&R::style_, AcDbHardPointerId, &acdbTextStyleByName, kStandard>(7).tape(9),
      F::int16<&R::generation_>(71).tape(10).when([](const R& r) { return r.generation_ != 0; }),
      F::int16<&R::horizontalMode_>(72).tape(11).when([](const R& r) { return r.horizontalMode_ != 0; }),
      F::point<&R::alignment_>(11).tape(1).when(
          [](const R& r) { return r.horizontalMode_ != 0 || r.verticalMode_ != 0; }),
      F::vector<&R::normal_>(210).tape(2).when([](const R& r) { return !isZAxis(r.normal_); }),
      F::subclass<kTextSubclass>(),
      F::int16<&R::verticalMode_>(73).tape(12).when([](const R& r) { return r.verticalMode_ != 0; }),
  });
};

Acad::ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  // Writes the AcDbEntity fields before this class's fields.
  return acdbFieldsDwgOut<AcDbEntity, Layout::kFields>(*this, filer);
}
Acad::ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDwgIn<AcDbEntity, Layout::kFields>(*this, filer);
}
Acad::ErrorStatus AcDbText::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDxfOut<AcDbEntity, Layout::kFields>(*this, filer, L"AcDbText");
}
// A further subclass of another name keeps the record a proxy.
Acad::ErrorStatus AcDbText::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  // Groups the table does not know make the record a proxy (kMakeProxy).
  Acad::ErrorStatus es =
      acdbFieldsDxfIn<AcDbEntity, Layout::kFields>(*this, filer, L"AcDbText", AcDbOtherGroups::kMakeProxy);
  // After a good read, a further 100 group means another subclass follows, so the record is kept
  // as a proxy.
  if (es == Acad::eOk && !filer->atEOF() && filer->peekCode() == 100) return Acad::eMakeMeProxy;
  return es;
}
