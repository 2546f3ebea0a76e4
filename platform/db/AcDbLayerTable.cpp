/*
 * Holds the data of one layer (colour, linetype, lineweight, and the off, frozen, locked, hidden
 * and plottable states) and files it to DWG and DXF. Each accessor checks that the object is open
 * for read or write before touching a field. The private Layout struct is the single description
 * of the filed form. Its fields template serves both DWG directions, so reading and writing keep
 * one order. Its dxf table is handed to the shared DXF reader and writer after the common
 * symbol-table groups.
 */
#include "db/AcDbLayerTable.h"

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolNames.h"

ZQ_DB_CLASS(AcDbLayerTable, AcDbSymbolTable, L"TABLE");
ZQ_DB_CLASS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER");

namespace {
// Frozen and locked are bits of flags_, not separate fields of this record, and they are not
// listed in Layout.
constexpr Adesk::Int16 kFrozen = 1, kLocked = 4;
// Passed with acdbLinetypeByName to the DXF group 6 row, which files the linetype by name rather
// than by id.
constexpr ACHAR kContinuous[] = L"Continuous";
}  // namespace

// A new layer starts at colour index 7. The other fields take their defaults from the header.
AcDbLayerTableRecord::AcDbLayerTableRecord() { color_.setColorIndex(7); }
AcDbLayerTableRecord::~AcDbLayerTableRecord() = default;

AcCmColor AcDbLayerTableRecord::color() const {
  assertReadEnabled();
  return color_;
}
void AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  assertWriteEnabled();
  color_ = color;
}
AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const {
  assertReadEnabled();
  return linetype_;
}
void AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
  assertWriteEnabled();
  linetype_ = id;
}
AcDb::LineWeight AcDbLayerTableRecord::lineWeight() const {
  assertReadEnabled();
  return weight_;
}
Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight weight) {
  // A layer has a real weight or the default; "by layer" and "by block" mean nothing here.
  if (weight == AcDb::kLnWtByLayer || weight == AcDb::kLnWtByBlock) return Acad::eInvalidInput;
  assertWriteEnabled();
  weight_ = weight;
  return Acad::eOk;
}
bool AcDbLayerTableRecord::isOff() const {
  assertReadEnabled();
  return off_;
}
void AcDbLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  off_ = off;
}
bool AcDbLayerTableRecord::isFrozen() const {
  assertReadEnabled();
  return flags_ & kFrozen;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
  assertWriteEnabled();
  // Only the frozen bit changes and the other bits of flags_ are kept; for example, flags_ of 5
  // with frozen cleared becomes 4, which is still locked.
  flags_ = frozen ? (flags_ | kFrozen) : (flags_ & ~kFrozen);
  return Acad::eOk;
}
bool AcDbLayerTableRecord::isLocked() const {
  assertReadEnabled();
  return flags_ & kLocked;
}
void AcDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  // Same bit handling as setIsFrozen, for bit 4; for example, flags_ of 1 with locked set becomes
  // 5.
  flags_ = locked ? (flags_ | kLocked) : (flags_ & ~kLocked);
}
bool AcDbLayerTableRecord::isHidden() const {
  assertReadEnabled();
  return hidden_;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsHidden(bool hidden) {
  assertWriteEnabled();
  hidden_ = hidden;
  return Acad::eOk;
}
bool AcDbLayerTableRecord::isPlottable() const {
  assertReadEnabled();
  return plottable_;
}
Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool plot) {
  assertWriteEnabled();
  plottable_ = plot;
  return Acad::eOk;
}

// DWG: Int16 colour, linetype (hard pointer), Int16 lineweight, off, hidden, plottable.
// DXF: 100 AcDbLayerTableRecord, the common groups, 62 colour (negative when off), 6 linetype name, 290
// plottable (only when not) and 370 lineweight (both 2000 format and later). The hidden state is not in DXF.
struct AcDbLayerTableRecord::Layout {
  using R = AcDbLayerTableRecord;
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    // The order of these items is the DWG order, and reading follows the same calls. Colour goes
    // through an Int16 using the paired colorIndex and color conversions.
    io.template item<Adesk::Int16>(r.color_, AcDbFiledAs::colorIndex, AcDbFiledAs::color);
    io.template item<AcDbHardPointerId>(r.linetype_);
    // Lineweight is filed as a plain Int16 in DWG. It gets the lineWeight conversion only on the
    // second side of the pair.
    io.template item<Adesk::Int16>(r.weight_, AcDbFiledAs::same, AcDbFiledAs::lineWeight);
    io.template item<bool>(r.off_);
    io.template item<bool>(r.hidden_);
    io.template item<bool>(r.plottable_);
  }
  static AcDbDxfFieldTable<R> dxf() {
    using F = AcDbDxfFields<R>;
    // The rows are static, so they are built once and outlive every call that returns them. Each
    // row pairs a group code with a writer and, where given, a reader.
    static const AcDbDxfField<R> rows[] = {
        {62,
         [](const R& r, AcDbDxfFiler* f, int c) {
           // Only the colour index reaches DXF; the off state is folded into its sign. Example:
           // index 3 on an off layer is written as -3.
           auto color = static_cast<Adesk::Int16>(r.color_.colorIndex());
           f->writeInt16(c, r.off_ ? static_cast<Adesk::Int16>(-color) : color);
         },
         [](R& r, const AcDbDxfValue& v) {
           // Reading reverses the sign rule: -3 gives off and index 3, while 3 gives on and index
           // 3.
           r.off_ = v.i < 0;
           r.color_.setColorIndex(static_cast<Adesk::UInt16>(v.i < 0 ? -v.i : v.i));
         }},
        F::idByName<&R::linetype_, acdbLinetypeByName, kContinuous>(6),
        F::boolean<&R::plottable_>(
            290, [](const R& r) { return !r.plottable_; }, AcDb::kDHL_1015),
        F::lineWeight<&R::weight_>(370, nullptr, AcDb::kDHL_1015),
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  // Writes the base record's DWG fields first, then Layout::fields. dwgInFields reads them back in
  // the same sequence from the same Layout.
  return acdbDwgWriteAfter<AcDbSymbolTableRecord, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  return acdbDwgReadAfter<AcDbSymbolTableRecord, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  // Writes the subclass marker, then the common symbol-table groups, then the rows of Layout::dxf
  // in table order.
  return acdbDxfWriteAfter<AcDbSymbolTableRecord>(*this, filer, L"AcDbLayerTableRecord", commonDxfFields(),
                                                  Layout::dxf());
}

Acad::ErrorStatus AcDbLayerTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  // Expects the same marker and reads groups through the same two tables that dxfOutFields writes
  // with.
  return acdbDxfReadAfter<AcDbSymbolTableRecord>(*this, filer, L"AcDbLayerTableRecord", commonDxfFields(),
                                                 Layout::dxf());
}
