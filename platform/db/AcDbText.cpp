#include "db/AcDbText.h"

#include <cmath>
#include <cstring>

#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbSymbolNames.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbText, AcDbEntity, L"TEXT");

namespace {
AcGePoint3d asPoint(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
AcGeVector3d asVector(const AcGePoint3d& p) { return p.asVector(); }
bool isZAxis(const AcGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 1.0; }
const ACHAR kStandard[] = L"Standard";
}  // namespace

AcDbText::AcDbText() = default;
AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : position_(position), text_(text ? text : L""), style_(style), height_(height), rotation_(rotation) {}
AcDbText::~AcDbText() = default;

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
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  assertWriteEnabled();
  normal_ = normal.normal();
  return Acad::eOk;
}

Adesk::Boolean AcDbText::worldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  const AcGeVector3d dir(std::cos(rotation_), std::sin(rotation_), 0.0);
  mode->geometry().text(position_, normal_, dir, height_, widthFactor_, oblique_, text_.c_str());
  return true;
}

// The advance box: 0.6 × height per character, scaled by the width factor, rotated about the position.
Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  const double w = 0.6 * height_ * widthFactor_ * static_cast<double>(text_.size());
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
  AcGeVector3d dir(std::cos(rotation_), std::sin(rotation_), 0.0);
  dir.transformBy(xform);
  position_.transformBy(xform);
  alignment_.transformBy(xform);
  AcGeVector3d n = normal_;
  n.transformBy(xform);
  if (!n.isZeroLength()) normal_ = n.normal();
  if (!dir.isZeroLength()) rotation_ = std::atan2(dir.y, dir.x);
  height_ *= xform.scale();
  return Acad::eOk;
}

void AcDbText::list() const {
  AcDbEntity::list();
  acutPrintf(L"%18s  text %s\n", L"", text_.c_str());
  acutPrintf(L"%18sStart point, X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", position_.x, position_.y,
             position_.z);
  acutPrintf(L"%18s height %-9.16q0\n", L"", height_);
  acutPrintf(L"%18srotation angle %-9.16q0\n", L"", rotation_ * 180.0 / M_PI);
  acutPrintf(L"%18swidth scale factor %-9.16q0\n", L"", widthFactor_);
}

struct AcDbText::Layout {
  using R = AcDbText;
  using F = AcDbDxfFields<R>;
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<AcGePoint3d>(r.position_);
    io.template item<AcGePoint3d>(r.alignment_);
    io.template item<AcGePoint3d>(r.normal_, asPoint, asVector);
    io.template item<double>(r.thickness_);
    io.template item<double>(r.height_);
    io.template item<double>(r.rotation_);
    io.template item<double>(r.widthFactor_);
    io.template item<double>(r.oblique_);
    io.template item<std::wstring>(r.text_);
    io.template item<AcDbHardPointerId>(r.style_);
    io.template item<Adesk::Int16>(r.generation_);
    io.template item<Adesk::Int16>(r.horizontalMode_);
    io.template item<Adesk::Int16>(r.verticalMode_);
  }
  static AcDbDxfFieldTable<R> dxf() {
    static const AcDbDxfField<R> rows[] = {
        F::real<&R::thickness_>(39, [](const R& r) { return r.thickness_ != 0.0; }),
        {10, [](const R& r, AcDbDxfFiler* f, int c) { f->writePoint3d(c, r.position_); },
         [](R& r, const AcDbDxfValue& v) {
           r.position_ = {v.v[0], v.v[1], v.v[2]};
         }},
        F::real<&R::height_>(40),
        F::string<&R::text_>(1),
        F::angle<&R::rotation_>(50, [](const R& r) { return r.rotation_ != 0.0; }),
        F::real<&R::widthFactor_>(41, [](const R& r) { return r.widthFactor_ != 1.0; }),
        F::angle<&R::oblique_>(51, [](const R& r) { return r.oblique_ != 0.0; }),
        F::idByName<&R::style_, &acdbTextStyleByName, kStandard>(7),
        F::int16<&R::generation_>(71, [](const R& r) { return r.generation_ != 0; }),
        F::int16<&R::horizontalMode_>(72, [](const R& r) { return r.horizontalMode_ != 0; }),
        {11, [](const R& r, AcDbDxfFiler* f, int c) { f->writePoint3d(c, r.alignment_); },
         [](R& r, const AcDbDxfValue& v) {
           r.alignment_ = {v.v[0], v.v[1], v.v[2]};
         },
         AcDb::kDHL_Unknown, [](const R& r) { return r.horizontalMode_ != 0 || r.verticalMode_ != 0; }},
        {210, [](const R& r, AcDbDxfFiler* f, int c) { f->writeVector3d(c, r.normal_); },
         [](R& r, const AcDbDxfValue& v) {
           r.normal_ = {v.v[0], v.v[1], v.v[2]};
         },
         AcDb::kDHL_Unknown, [](const R& r) { return !isZAxis(r.normal_); }},
    };
    return rows;
  }
  static AcDbDxfFieldTable<R> dxfSecond() {
    static const AcDbDxfField<R> rows[] = {
        F::int16<&R::verticalMode_>(73, [](const R& r) { return r.verticalMode_ != 0; }),
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteAfter<AcDbEntity, Layout>(*this, filer);
}
Acad::ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbDwgReadAfter<AcDbEntity, Layout>(*this, filer);
}
Acad::ErrorStatus AcDbText::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = acdbDxfWriteAfter<AcDbEntity>(*this, filer, L"AcDbText", Layout::dxf()); es != Acad::eOk)
    return es;
  filer->writeString(100, L"AcDbText");
  acdbDxfWriteFields(filer, *this, Layout::dxfSecond());
  return filer->filerStatus();
}
// The record has the subclass AcDbText twice; the second holds the vertical mode.
Acad::ErrorStatus AcDbText::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = acdbDxfReadAfterStrict<AcDbEntity>(*this, filer, L"AcDbText", Layout::dxf());
  if (es != Acad::eOk || filer->atEOF()) return es;
  if (!filer->atSubclassData(L"AcDbText")) return Acad::eMakeMeProxy;
  return acdbDxfReadFieldsStrict(filer, *this, Layout::dxfSecond());
}
