#include "db/AcDbLinetypeTable.h"

#include <cwchar>

#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbLinetypeTable, AcDbSymbolTable, L"TABLE");
ZQ_DB_CLASS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, L"LTYPE");

namespace {
// Dash groups of a DXF linetype: 74 says what follows (4 a shape; 0 nothing).
constexpr int kShapeFlag = 4;
}  // namespace

AcDbLinetypeTableRecord::AcDbLinetypeTableRecord() = default;
AcDbLinetypeTableRecord::~AcDbLinetypeTableRecord() = default;

const ACHAR* AcDbLinetypeTableRecord::comments() const {
  assertReadEnabled();
  return comments_.c_str();
}
Acad::ErrorStatus AcDbLinetypeTableRecord::comments(ACHAR*& text) const {
  assertReadEnabled();
  text = new ACHAR[comments_.size() + 1];
  std::wmemcpy(text, comments_.c_str(), comments_.size() + 1);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* text) {
  assertWriteEnabled();
  comments_ = text ? text : L"";
  for (wchar_t& c : comments_)
    if (c < 0x20) c = L' ';  // a comment is one line of text
  return Acad::eOk;
}
double AcDbLinetypeTableRecord::patternLength() const {
  assertReadEnabled();
  return patternLength_;
}
void AcDbLinetypeTableRecord::setPatternLength(double len) {
  assertWriteEnabled();
  patternLength_ = len;
}
bool AcDbLinetypeTableRecord::isScaledToFit() const {
  assertReadEnabled();
  return scaledToFit_;
}
void AcDbLinetypeTableRecord::setIsScaledToFit(bool on) {
  assertWriteEnabled();
  scaledToFit_ = on;
}
int AcDbLinetypeTableRecord::numDashes() const {
  assertReadEnabled();
  return static_cast<int>(dashes_.size());
}
void AcDbLinetypeTableRecord::setNumDashes(int count) {
  assertWriteEnabled();
  dashes_.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
}

const AcDbLinetypeTableRecord::Dash* AcDbLinetypeTableRecord::dash(int index) const {
  assertReadEnabled();
  return index >= 0 && index < static_cast<int>(dashes_.size()) ? &dashes_[index] : nullptr;
}
AcDbLinetypeTableRecord::Dash* AcDbLinetypeTableRecord::dashForWrite(int index) {
  assertWriteEnabled();
  return index >= 0 && index < static_cast<int>(dashes_.size()) ? &dashes_[index] : nullptr;
}

#define ZQ_DASH_FIELD(GET, SET, TYPE, FIELD, ZERO)                                 \
  TYPE AcDbLinetypeTableRecord::GET(int index) const {                             \
    const Dash* d = dash(index);                                                   \
    return d ? d->FIELD : ZERO;                                                    \
  }                                                                                \
  Acad::ErrorStatus AcDbLinetypeTableRecord::SET(int index, TYPE value) {          \
    Dash* d = dashForWrite(index);                                                 \
    if (d == nullptr) return Acad::eInvalidIndex;                                  \
    d->FIELD = value;                                                              \
    return Acad::eOk;                                                              \
  }
ZQ_DASH_FIELD(dashLengthAt, setDashLengthAt, double, length, 0.0)
ZQ_DASH_FIELD(shapeStyleAt, setShapeStyleAt, AcDbObjectId, shapeStyle, AcDbObjectId::kNull)
ZQ_DASH_FIELD(shapeNumberAt, setShapeNumberAt, int, shapeNumber, 0)
ZQ_DASH_FIELD(shapeScaleAt, setShapeScaleAt, double, scale, 0.0)
ZQ_DASH_FIELD(shapeRotationAt, setShapeRotationAt, double, rotation, 0.0)
#undef ZQ_DASH_FIELD

AcGeVector2d AcDbLinetypeTableRecord::shapeOffsetAt(int index) const {
  const Dash* d = dash(index);
  return d ? d->offset : AcGeVector2d();
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setShapeOffsetAt(int index, const AcGeVector2d& offset) {
  Dash* d = dashForWrite(index);
  if (d == nullptr) return Acad::eInvalidIndex;
  d->offset = offset;
  return Acad::eOk;
}

// DWG: comments, pattern length, scaled-to-fit, Int16 dash count; per dash its length, shape style (hard
// pointer), Int16 shape number, offset, scale and rotation.
Acad::ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(comments_.c_str());
  filer->writeDouble(patternLength_);
  filer->writeBool(scaledToFit_);
  filer->writeInt16(static_cast<Adesk::Int16>(dashes_.size()));
  for (const Dash& d : dashes_) {
    filer->writeDouble(d.length);
    filer->writeHardPointerId(d.shapeStyle);
    filer->writeInt16(static_cast<Adesk::Int16>(d.shapeNumber));
    filer->writeVector2d(d.offset);
    filer->writeDouble(d.scale);
    filer->writeDouble(d.rotation);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  AcString comments;
  double length = 0;
  bool fit = false;
  Adesk::Int16 n = 0;
  filer->readString(comments);
  filer->readDouble(&length);
  filer->readBool(&fit);
  filer->readInt16(&n);
  if (n < 0) filer->setFilerStatus(Acad::eFilerError);
  std::vector<Dash> dashes;
  for (int i = 0; i < n && filer->filerStatus() == Acad::eOk; ++i) {
    Dash d;
    AcDbHardPointerId style;
    Adesk::Int16 shape = 0;
    filer->readDouble(&d.length);
    filer->readHardPointerId(&style);
    filer->readInt16(&shape);
    filer->readVector2d(&d.offset);
    filer->readDouble(&d.scale);
    filer->readDouble(&d.rotation);
    d.shapeStyle = style;
    d.shapeNumber = shape;
    dashes.push_back(d);
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  comments_ = comments.str();
  patternLength_ = length;
  scaledToFit_ = fit;
  dashes_ = std::move(dashes);
  return Acad::eOk;
}

// DXF: 100 AcDbLinetypeTableRecord, 2 name, 70 flags, 3 comments, 72 alignment 65, 73 dash count, 40 pattern
// length; per dash 49 length and 74 flags, then for a shape 75 number, 340 style, 46 scale, 50 rotation,
// 44/45 offset.
Acad::ErrorStatus AcDbLinetypeTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbLinetypeTableRecord");
  writeNameAndFlags(filer);
  filer->writeString(3, comments_.c_str());
  filer->writeInt16(72, scaledToFit_ ? 83 : 65);
  filer->writeInt16(73, static_cast<Adesk::Int16>(dashes_.size()));
  filer->writeDouble(40, patternLength_);
  for (const Dash& d : dashes_) {
    filer->writeDouble(49, d.length);
    bool shape = d.shapeNumber != 0 || !d.shapeStyle.isNull();
    filer->writeInt16(74, shape ? kShapeFlag : 0);
    if (!shape) continue;
    filer->writeInt16(75, static_cast<Adesk::Int16>(d.shapeNumber));
    filer->writeObjectId(340, d.shapeStyle);
    filer->writeDouble(46, d.scale);
    filer->writeDouble(50, d.rotation);
    filer->writeDouble(44, d.offset.x);
    filer->writeDouble(45, d.offset.y);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbLinetypeTableRecord")) return Acad::eBadDxfSequence;
  std::vector<Dash> dashes;
  AcDbDxfValue v;
  while (!filer->atEOF() && filer->peekCode() != AcDb::kDxfSubclass) {
    filer->readValue(v);
    if (readCommonGroup(v)) continue;
    Dash* last = dashes.empty() ? nullptr : &dashes.back();
    switch (v.code) {
      case 3: comments_ = v.s; break;
      case 72: scaledToFit_ = v.i == 83; break;
      case 40: patternLength_ = v.v[0]; break;
      case 49: dashes.emplace_back(); break;
      case 75: if (last) last->shapeNumber = static_cast<int>(v.i); break;
      case 340: if (last) last->shapeStyle = v.id; break;
      case 46: if (last) last->scale = v.v[0]; break;
      case 50: if (last) last->rotation = v.v[0]; break;
      case 44: if (last) last->offset.x = v.v[0]; break;
      case 45: if (last) last->offset.y = v.v[0]; break;
      default: break;
    }
    if (v.code == 49) dashes.back().length = v.v[0];
  }
  dashes_ = std::move(dashes);
  return filer->filerStatus();
}
