#include "db/AcDbTextStyleTable.h"

#include <cmath>
#include <cwchar>

#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbTextStyleTable, AcDbSymbolTable, L"TABLE");
ZQ_DB_CLASS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, L"STYLE");

namespace {
constexpr Adesk::Int16 kShapeFile = 1, kVertical = 4;
std::wstring oneLine(const ACHAR* s) {
  std::wstring out = s ? s : L"";
  for (wchar_t& c : out)
    if (c < 0x20) c = L' ';
  return out;
}
}  // namespace

AcDbTextStyleTableRecord::AcDbTextStyleTableRecord() = default;
AcDbTextStyleTableRecord::~AcDbTextStyleTableRecord() = default;

bool AcDbTextStyleTableRecord::isShapeFile() const {
  assertReadEnabled();
  return flags_ & kShapeFile;
}
void AcDbTextStyleTableRecord::setIsShapeFile(bool shape) {
  assertWriteEnabled();
  flags_ = shape ? (flags_ | kShapeFile) : (flags_ & ~kShapeFile);
}
bool AcDbTextStyleTableRecord::isVertical() const {
  assertReadEnabled();
  return flags_ & kVertical;
}
void AcDbTextStyleTableRecord::setIsVertical(bool vertical) {
  assertWriteEnabled();
  flags_ = vertical ? (flags_ | kVertical) : (flags_ & ~kVertical);
}

#define ZQ_STYLE_DOUBLE(GET, SET, FIELD, CHECK)              \
  double AcDbTextStyleTableRecord::GET() const {             \
    assertReadEnabled();                                     \
    return FIELD;                                            \
  }                                                          \
  Acad::ErrorStatus AcDbTextStyleTableRecord::SET(double v) { \
    if (!std::isfinite(v) || !(CHECK)) return Acad::eInvalidInput; \
    assertWriteEnabled();                                    \
    FIELD = v;                                               \
    return Acad::eOk;                                        \
  }
ZQ_STYLE_DOUBLE(textSize, setTextSize, size_, v >= 0)
ZQ_STYLE_DOUBLE(xScale, setXScale, xScale_, v > 0)
ZQ_STYLE_DOUBLE(obliquingAngle, setObliquingAngle, oblique_, true)
ZQ_STYLE_DOUBLE(priorSize, setPriorSize, prior_, v >= 0)
#undef ZQ_STYLE_DOUBLE

Adesk::UInt8 AcDbTextStyleTableRecord::flagBits() const {
  assertReadEnabled();
  return genFlags_;
}
void AcDbTextStyleTableRecord::setFlagBits(Adesk::UInt8 bits) {
  assertWriteEnabled();
  genFlags_ = bits;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(const ACHAR*& name) const {
  assertReadEnabled();
  name = file_.c_str();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(ACHAR*& name) const {
  assertReadEnabled();
  name = new ACHAR[file_.size() + 1];
  std::wmemcpy(name, file_.c_str(), file_.size() + 1);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* name) {
  assertWriteEnabled();
  file_ = oneLine(name);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(const ACHAR*& name) const {
  assertReadEnabled();
  name = bigFont_.c_str();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* name) {
  assertWriteEnabled();
  bigFont_ = oneLine(name);
  return Acad::eOk;
}

// DWG: size, x scale, obliquing angle, prior size, UInt8 generation flags, font file, big-font file.
Acad::ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(size_);
  filer->writeDouble(xScale_);
  filer->writeDouble(oblique_);
  filer->writeDouble(prior_);
  filer->writeUInt8(genFlags_);
  filer->writeString(file_.c_str());
  filer->writeString(bigFont_.c_str());
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  double size = 0, xs = 1, ob = 0, prior = 0;
  Adesk::UInt8 gen = 0;
  AcString file, big;
  filer->readDouble(&size);
  filer->readDouble(&xs);
  filer->readDouble(&ob);
  filer->readDouble(&prior);
  filer->readUInt8(&gen);
  filer->readString(file);
  filer->readString(big);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  size_ = size;
  xScale_ = xs;
  oblique_ = ob;
  prior_ = prior;
  genFlags_ = gen;
  file_ = oneLine(file.kACharPtr());
  bigFont_ = oneLine(big.kACharPtr());
  return Acad::eOk;
}

// DXF: 100 AcDbTextStyleTableRecord, 2 name, 70 flags, 40 size, 41 x scale, 50 obliquing angle (degrees),
// 71 generation flags, 42 prior size, 3 font file, 4 big-font file.
Acad::ErrorStatus AcDbTextStyleTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbTextStyleTableRecord");
  writeNameAndFlags(filer);
  filer->writeDouble(40, size_);
  filer->writeDouble(41, xScale_);
  filer->writeDouble(50, oblique_ * 180.0 / M_PI);
  filer->writeInt16(71, genFlags_);
  filer->writeDouble(42, prior_);
  filer->writeString(3, file_.c_str());
  filer->writeString(4, bigFont_.c_str());
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbTextStyleTableRecord")) return Acad::eBadDxfSequence;
  AcDbDxfValue v;
  while (!filer->atEOF() && filer->peekCode() != AcDb::kDxfSubclass) {
    filer->readValue(v);
    if (readCommonGroup(v)) continue;
    switch (v.code) {
      case 40: size_ = v.v[0]; break;
      case 41: xScale_ = v.v[0]; break;
      case 50: oblique_ = v.v[0] * M_PI / 180.0; break;
      case 71: genFlags_ = static_cast<Adesk::UInt8>(v.i); break;
      case 42: prior_ = v.v[0]; break;
      case 3: file_ = oneLine(v.s.c_str()); break;
      case 4: bigFont_ = oneLine(v.s.c_str()); break;
      default: break;
    }
  }
  return filer->filerStatus();
}
