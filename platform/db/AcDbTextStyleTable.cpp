/*
 * Implements the text style record: the shape-file and vertical bits in flags_, a separate
 * generation byte, font file names and four validated sizes and angles. File names are reduced to
 * one line both when they are set and when they are read. Layout::fields lists the DWG items once
 * for reading and writing, and Layout::dxf lists the DXF groups. Both are filed after the symbol
 * table record's own fields.
 */
#include "db/AcDbTextStyleTable.h"

#include <cmath>
#include <cwchar>

#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbTextStyleTable, AcDbSymbolTable, L"TABLE");
ZQ_DB_CLASS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, L"STYLE");

namespace {
// Bit values within flags_. The setters change only their own bit and keep every other bit.
constexpr Adesk::Int16 kShapeFile = 1, kVertical = 4;
std::wstring oneLine(const ACHAR* s) {
  std::wstring out = s ? s : L"";
  // Each control character below 0x20 becomes a space, so L"a\nb" becomes L"a b". The length never
  // changes, and null gives the empty string.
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
  // Sets or clears bit 1 alone: flags_ 5 cleared becomes 4.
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

// A non-finite value (NaN, infinity) or a failed CHECK answers eInvalidInput before the write
// assertion and leaves the field unchanged.
#define ZQ_STYLE_DOUBLE(GET, SET, FIELD, CHECK)                    \
  double AcDbTextStyleTableRecord::GET() const {                   \
    assertReadEnabled();                                           \
    return FIELD;                                                  \
  }                                                                \
  Acad::ErrorStatus AcDbTextStyleTableRecord::SET(double v) {      \
    if (!std::isfinite(v) || !(CHECK)) return Acad::eInvalidInput; \
    assertWriteEnabled();                                          \
    FIELD = v;                                                     \
    return Acad::eOk;                                              \
  }
// Size and prior size accept 0, and x scale must be strictly positive, so setXScale(0) fails. Any
// finite obliquing angle is accepted.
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
  // The byte is stored with no check.
  genFlags_ = bits;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(const ACHAR*& name) const {
  assertReadEnabled();
  // Points into file_ and stays valid only until the name changes or the record goes away.
  name = file_.c_str();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(ACHAR*& name) const {
  assertReadEnabled();
  // Copies the terminator too; the caller frees the buffer with delete[].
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
// DXF: 100 AcDbTextStyleTableRecord, the common groups, 40 size, 41 x scale, 50 obliquing angle (degrees),
// 71 generation flags, 42 prior size, 3 font file, 4 big-font file. File names read are kept to one line.
struct AcDbTextStyleTableRecord::Layout {
  using R = AcDbTextStyleTableRecord;
  // One template serves both directions: IO decides whether each item is read or written, so both
  // keep this one order. Self is const when writing.
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    auto line = [](const std::wstring& s) { return oneLine(s.c_str()); };
    io.template item<double>(r.size_);
    io.template item<double>(r.xScale_);
    io.template item<double>(r.oblique_);
    io.template item<double>(r.prior_);
    io.template item<Adesk::UInt8>(r.genFlags_);
    // The last argument passes each file name read through oneLine.
    io.template item<std::wstring>(r.file_, AcDbFiledAs::same, line);
    io.template item<std::wstring>(r.bigFont_, AcDbFiledAs::same, line);
  }
  static AcDbDxfFieldTable<R> dxf() {
    using F = AcDbDxfFields<R>;
    // Built once and kept; the array converts to the field table returned.
    static const AcDbDxfField<R> rows[] = {
        F::real<&R::size_>(40),
        F::real<&R::xScale_>(41),
        F::angle<&R::oblique_>(50),
        F::int16<&R::genFlags_>(71),
        F::real<&R::prior_>(42),
        F::string<&R::file_, oneLine>(3),
        F::string<&R::bigFont_, oneLine>(4),
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  // The base symbol table record's fields go first, then Layout::fields.
  return acdbDwgWriteAfter<AcDbSymbolTableRecord, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  return acdbDwgReadAfter<AcDbSymbolTableRecord, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  // commonDxfFields() supplies the groups between the subclass marker and this record's own
  // groups.
  return acdbDxfWriteAfter<AcDbSymbolTableRecord>(*this, filer, L"AcDbTextStyleTableRecord", commonDxfFields(),
                                                  Layout::dxf());
}

Acad::ErrorStatus AcDbTextStyleTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  return acdbDxfReadAfter<AcDbSymbolTableRecord>(*this, filer, L"AcDbTextStyleTableRecord", commonDxfFields(),
                                                 Layout::dxf());
}
