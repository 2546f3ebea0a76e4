/*
 * Extends a block reference to a grid of columns and rows, with a spacing for each. Counts stay
 * within 1 to 32767 because they are filed as Int16, and spacings must be finite. The constructor
 * and setters enforce this, and both readers enforce it too: DWG refuses out-of-range counts, and
 * DXF turns the record into a proxy. Drawing and explode both produce one placement per cell. DXF
 * output puts the grid groups among the reference's own groups under this class's marker.
 */
#include "db/AcDbMInsertBlock.h"

#include <cmath>

#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbSymbolNames.h"
#include "db/acutPrintf.h"

ZQ_DB_CLASS(AcDbMInsertBlock, AcDbBlockReference, L"INSERT");

namespace {
constexpr int kMaxCount = 32767;  // the counts are filed as Int16
// Examples: 0 and 40000 fail, 1 and 32767 pass.
bool isCount(Adesk::Int64 n) { return n >= 1 && n <= kMaxCount; }
}  // namespace

AcDbMInsertBlock::AcDbMInsertBlock() = default;
// Out-of-range counts become 1 and non-finite spacings become 0, so construction itself never
// fails.
AcDbMInsertBlock::AcDbMInsertBlock(const AcGePoint3d& position, AcDbObjectId blockId, Adesk::UInt16 columns,
                                   Adesk::UInt16 rows, double columnSpacing, double rowSpacing)
    : AcDbBlockReference(position, blockId),
      columns_(isCount(columns) ? columns : 1),
      rows_(isCount(rows) ? rows : 1),
      columnSpacing_(std::isfinite(columnSpacing) ? columnSpacing : 0),
      rowSpacing_(std::isfinite(rowSpacing) ? rowSpacing : 0) {}
AcDbMInsertBlock::~AcDbMInsertBlock() = default;

Adesk::UInt16 AcDbMInsertBlock::columns() const {
  assertReadEnabled();
  return columns_;
}
Acad::ErrorStatus AcDbMInsertBlock::setColumns(Adesk::UInt16 n) {
  // The value is checked before the write assertion, and a refused value leaves the count as it
  // was.
  if (!isCount(n)) return Acad::eInvalidInput;
  assertWriteEnabled();
  columns_ = n;
  return Acad::eOk;
}
Adesk::UInt16 AcDbMInsertBlock::rows() const {
  assertReadEnabled();
  return rows_;
}
Acad::ErrorStatus AcDbMInsertBlock::setRows(Adesk::UInt16 n) {
  if (!isCount(n)) return Acad::eInvalidInput;
  assertWriteEnabled();
  rows_ = n;
  return Acad::eOk;
}
double AcDbMInsertBlock::columnSpacing() const {
  assertReadEnabled();
  return columnSpacing_;
}
Acad::ErrorStatus AcDbMInsertBlock::setColumnSpacing(double d) {
  if (!std::isfinite(d)) return Acad::eInvalidInput;
  assertWriteEnabled();
  columnSpacing_ = d;
  return Acad::eOk;
}
double AcDbMInsertBlock::rowSpacing() const {
  assertReadEnabled();
  return rowSpacing_;
}
Acad::ErrorStatus AcDbMInsertBlock::setRowSpacing(double d) {
  if (!std::isfinite(d)) return Acad::eInvalidInput;
  assertWriteEnabled();
  rowSpacing_ = d;
  return Acad::eOk;
}

Adesk::Boolean AcDbMInsertBlock::worldDraw(AcGiWorldDraw* mode) {
  return drawCells(mode, columns_, rows_, columnSpacing_, rowSpacing_);
}

Acad::ErrorStatus AcDbMInsertBlock::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // Makes rows times columns plain references, row by row. Example: 2 rows and 3 columns give 6.
  // Each one copies the scale, rotation, normal and entity properties, and is only appended, not
  // added to a database.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      auto* cell = new AcDbBlockReference(cellPosition(c, r, columnSpacing_, rowSpacing_), blockTableRecord());
      cell->setScaleFactors(scaleFactors());
      cell->setRotation(rotation());
      cell->setNormal(normal());
      cell->setPropertiesFrom(this);
      entitySet.append(cell);
    }
  return Acad::eOk;
}

void AcDbMInsertBlock::list() const {
  AcDbEntity::list();
  const std::wstring name = acdbSymbolName(blockTableRecord(), L"");
  const AcGePoint3d at = position();
  acutPrintf(L"%18sBlock name: \"%s\"\n", L"", name.c_str());
  acutPrintf(L"%18s  at point, X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", at.x, at.y, at.z);
  acutPrintf(L"%18sColumns: %d, spacing %-9.16q0\n", L"", static_cast<int>(columns_), columnSpacing_);
  acutPrintf(L"%18s   Rows: %d, spacing %-9.16q0\n", L"", static_cast<int>(rows_), rowSpacing_);
}

// DWG after the reference's fields: columns, rows (Int16, each 1 to 32767), column and row spacing.
struct AcDbMInsertBlock::Layout {
  using R = AcDbMInsertBlock;
  template <class IO, class Self>
  static void fields(IO& io, Self& m) {
    // On reading, an out-of-range count makes the read fail. On writing, the value passes through
    // unchanged.
    auto count = [&io](Adesk::Int16 n) {
      if constexpr (IO::reading) io.refuseUnless(isCount(n));
      else (void)io;
      return n;
    };
    io.template item<Adesk::Int16>(m.columns_, AcDbFiledAs::same, count);
    io.template item<Adesk::Int16>(m.rows_, AcDbFiledAs::same, count);
    io.template item<double>(m.columnSpacing_);
    io.template item<double>(m.rowSpacing_);
  }
  static AcDbDxfFieldTable<R> dxf() {
    using F = AcDbDxfFields<R>;
    static const AcDbDxfField<R> rows[] = {
        F::int16<&R::columns_>(70),
        F::int16<&R::rows_>(71),
        F::real<&R::columnSpacing_>(44),
        F::real<&R::rowSpacing_>(45),
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbMInsertBlock::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteAfter<AcDbBlockReference, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbMInsertBlock::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbDwgReadAfter<AcDbBlockReference, Layout>(*this, filer);
}

// The reference's groups with the grid's before the normal, the last of them.
Acad::ErrorStatus AcDbMInsertBlock::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the reference's groups go under this class's own marker
  if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDbMInsertBlock");
  dxfOutReferenceGroups(filer, false);
  acdbDxfWriteFields(filer, *this, Layout::dxf());
  dxfOutReferenceGroups(filer, true);
  return filer->filerStatus();
}

// Reading starts from the defaults of every optional group, as the reference's does. Counts are read wider
// than they are kept, so that one out of range is refused rather than cut.
Acad::ErrorStatus AcDbMInsertBlock::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  dxfStartReference();
  // Groups 44 and 45 are optional, so the spacings start at 0.
  columnSpacing_ = rowSpacing_ = 0;
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the reference's groups come under this class's own marker
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  // Accepts either marker.
  if (!filer->atSubclassData(L"AcDbMInsertBlock") && !filer->atSubclassData(L"AcDbBlockReference"))
    return Acad::eBadDxfSequence;
  // Kept in wide integers, with 1 as the default for a count the record leaves out.
  Adesk::Int64 columns = 1, rows = 1;
  bool unknown = false;
  acdbDxfReadGroups(filer, [&](const AcDbDxfValue& v) {
    if (v.code == 70 || v.code == 71) {
      (v.code == 70 ? columns : rows) = v.i;
      // An in-range count is accepted. An out-of-range one falls through and is marked unknown.
      // Example: 70 with 40000 leads to eMakeMeProxy, and columns_ is not changed.
      if (isCount(v.i)) return;
    } else if (dxfInReferenceGroup(v) || acdbDxfReadField(*this, Layout::dxf(), v)) {
      return;
    }
    unknown = true;
    filer->markNotKept();
  });
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  // An unknown group or a missing block both leave the object as a proxy, before the counts are
  // stored.
  if (unknown || blockTableRecord().isNull()) return Acad::eMakeMeProxy;
  // The cast cannot cut: at this point each count either passed isCount or stayed at 1.
  columns_ = static_cast<Adesk::UInt16>(columns);
  rows_ = static_cast<Adesk::UInt16>(rows);
  return Acad::eOk;
}
