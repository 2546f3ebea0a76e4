/*
 * Keeps a linetype as comments, a pattern length, a scaled-to-fit flag and a vector of dashes, and
 * files them to DWG and DXF. Each dash accessor goes through dash or dashForWrite, which check the
 * index and the open mode in one place. DWG goes through Layout::fields as a counted list. DXF
 * writes the record-level rows and then one block of dash rows per dash. On reading, each 49 group
 * opens a new dash, and the dash groups that follow fill the newest dash.
 */
#include "db/AcDbLinetypeTable.h"

#include <cwchar>

#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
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
  // The pointer stays valid only until comments_ is next changed.
  return comments_.c_str();
}
Acad::ErrorStatus AcDbLinetypeTableRecord::comments(ACHAR*& text) const {
  assertReadEnabled();
  // One extra ACHAR holds the terminator; the caller owns the array and frees it with delete[].
  text = new ACHAR[comments_.size() + 1];
  std::wmemcpy(text, comments_.c_str(), comments_.size() + 1);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* text) {
  assertWriteEnabled();
  // A null text clears the comments. Control characters below 0x20 become spaces, so a tab or
  // newline cannot break the one-line DXF group 3.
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
  // New dashes take Dash's member defaults, so scale is 1.0 and the other members are zero or
  // null.
  dashes_.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
}

const AcDbLinetypeTableRecord::Dash* AcDbLinetypeTableRecord::dash(int index) const {
  assertReadEnabled();
  // Out-of-range indexes return null. The per-field getters then answer their zero value, and the
  // setters return eInvalidIndex.
  return index >= 0 && index < static_cast<int>(dashes_.size()) ? &dashes_[index] : nullptr;
}
AcDbLinetypeTableRecord::Dash* AcDbLinetypeTableRecord::dashForWrite(int index) {
  assertWriteEnabled();
  return index >= 0 && index < static_cast<int>(dashes_.size()) ? &dashes_[index] : nullptr;
}

// Generates a getter and a setter for each Dash member. The getter falls back to ZERO for a bad
// index, and the setter returns eInvalidIndex for one.
#define ZQ_DASH_FIELD(GET, SET, TYPE, FIELD, ZERO)                        \
  TYPE AcDbLinetypeTableRecord::GET(int index) const {                    \
    const Dash* d = dash(index);                                          \
    return d ? d->FIELD : ZERO;                                           \
  }                                                                       \
  Acad::ErrorStatus AcDbLinetypeTableRecord::SET(int index, TYPE value) { \
    Dash* d = dashForWrite(index);                                        \
    if (d == nullptr) return Acad::eInvalidIndex;                         \
    d->FIELD = value;                                                     \
    return Acad::eOk;                                                     \
  }
ZQ_DASH_FIELD(dashLengthAt, setDashLengthAt, double, length, 0.0)
ZQ_DASH_FIELD(shapeStyleAt, setShapeStyleAt, AcDbObjectId, shapeStyle, AcDbObjectId::kNull)
ZQ_DASH_FIELD(shapeNumberAt, setShapeNumberAt, int, shapeNumber, 0)
ZQ_DASH_FIELD(shapeScaleAt, setShapeScaleAt, double, scale, 0.0)
ZQ_DASH_FIELD(shapeRotationAt, setShapeRotationAt, double, rotation, 0.0)
#undef ZQ_DASH_FIELD

AcGeVector2d AcDbLinetypeTableRecord::shapeOffsetAt(int index) const {
  // Written out separately because the offset is passed to the setter by const reference, not by
  // value.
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
// DXF: 100 AcDbLinetypeTableRecord, the common groups, 3 comments, 72 alignment (83 scaled to fit, else 65),
// 73 dash count, 40 pattern length; per dash 49 length and 74 flags (4 a shape; 0 nothing), then for a
// shape 75 number, 340 style, 46 scale, 50 rotation, 44/45 offset. A 49 group starts a dash; the shape
// groups go to the last dash.
struct AcDbLinetypeTableRecord::Layout {
  using R = AcDbLinetypeTableRecord;
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<std::wstring>(r.comments_);
    io.template item<double>(r.patternLength_);
    io.template item<bool>(r.scaledToFit_);
    // Files the dash count as an Int16 and then each dash's members in this order; on reading, the
    // count sizes dashes_.
    io.template list<Adesk::Int16>(r.dashes_, [](auto& in, auto& d) {
      in.template item<double>(d.length);
      in.template item<AcDbHardPointerId>(d.shapeStyle);
      in.template item<Adesk::Int16>(d.shapeNumber);
      in.template item<AcGeVector2d>(d.offset);
      in.template item<double>(d.scale);
      in.template item<double>(d.rotation);
    });
  }
  static AcDbDxfFieldTable<R> dxf() {
    using F = AcDbDxfFields<R>;
    static const AcDbDxfField<R> rows[] = {
        F::string<&R::comments_>(3),
        {72, [](const R& r, AcDbDxfFiler* f, int c) { f->writeInt16(c, r.scaledToFit_ ? 83 : 65); },
         [](R& r, const AcDbDxfValue& v) { r.scaledToFit_ = v.i == 83; }},
        {73, [](const R& r, AcDbDxfFiler* f, int c) { f->writeInt16(c, static_cast<Adesk::Int16>(r.dashes_.size())); }},
        F::real<&R::patternLength_>(40),
    };
    return rows;
  }
  // A dash counts as a shape when it has a shape number or a style. Example: number 0 with a null
  // style writes 74 as 0 and leaves out 75 through 45.
  static bool isShape(const Dash& d) { return d.shapeNumber != 0 || !d.shapeStyle.isNull(); }
  static AcDbDxfFieldTable<Dash> dashDxf() {
    using F = AcDbDxfFields<Dash>;
    // Group 74 has only a writer, so on reading the shape state comes from whichever shape groups
    // follow.
    static const AcDbDxfField<Dash> rows[] = {
        F::real<&Dash::length>(49),
        {74, [](const Dash& d, AcDbDxfFiler* f, int c) { f->writeInt16(c, isShape(d) ? kShapeFlag : 0); }},
        F::int16<&Dash::shapeNumber>(75, isShape),
        F::id<&Dash::shapeStyle>(340, isShape),
        F::real<&Dash::scale>(46, isShape),
        F::real<&Dash::rotation>(50, isShape),
        {44, [](const Dash& d, AcDbDxfFiler* f, int c) { f->writeDouble(c, d.offset.x); },
         [](Dash& d, const AcDbDxfValue& v) { d.offset.x = v.v[0]; }, AcDb::kDHL_Unknown, isShape},
        {45, [](const Dash& d, AcDbDxfFiler* f, int c) { f->writeDouble(c, d.offset.y); },
         [](Dash& d, const AcDbDxfValue& v) { d.offset.y = v.v[0]; }, AcDb::kDHL_Unknown, isShape},
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  return acdbDwgWriteAfter<AcDbSymbolTableRecord, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  return acdbDwgReadAfter<AcDbSymbolTableRecord, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  // Order: base groups, subclass marker, common groups, record rows, then the rows of each dash in
  // turn.
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDbLinetypeTableRecord");
  acdbDxfWriteFields(filer, *this, commonDxfFields());
  acdbDxfWriteFields(filer, *this, Layout::dxf());
  for (const Dash& d : dashes_) acdbDxfWriteFields(filer, d, Layout::dashDxf());
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLinetypeTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbLinetypeTableRecord")) return Acad::eBadDxfSequence;
  // Cleared so that reading into a used record does not append to the old dashes.
  dashes_.clear();
  acdbDxfReadGroups(filer, [this](const AcDbDxfValue& v) {
    // Record-level rows are matched first, so group 40 is the pattern length and is never mistaken
    // for a dash group.
    if (acdbDxfReadField(*this, commonDxfFields(), v) || acdbDxfReadField(*this, Layout::dxf(), v)) return;
    // Example: 49 0.5, 74 4, 75 3, then 49 -0.25 gives two dashes; the first has length 0.5 and
    // shape number 3.
    if (v.code == 49) dashes_.emplace_back();
    // Dash groups that come before any 49 group have no dash to go to and are dropped.
    if (!dashes_.empty()) acdbDxfReadField(dashes_.back(), Layout::dashDxf(), v);
  });
  return filer->filerStatus();
}
