/*
 * Implements the block reference entity: a block placed by an object id, a position, per-axis
 * scale factors, a rotation and a normal. A single `Layout` describes the DWG field order and the
 * DXF group rows, and the filing methods, `dxfOutReferenceGroups` and `dxfInReferenceGroup` all
 * reuse it, so a row's position in the table matters. A DXF read first resets the optional values
 * with `dxfStartReference`, then reads the entity part and this subclass; any group it cannot
 * take, or a null block id afterwards, turns the record into a proxy. Drawing goes through
 * `drawCells`, which places the block once per grid cell and keeps a per-thread stack of blocks
 * being drawn.
 */
#include "db/AcDbBlockReference.h"

#include <algorithm>
#include <vector>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "ge/AcGeMatrix3d.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbBlockReference, AcDbEntity, L"INSERT");

AcDbBlockReference::AcDbBlockReference() = default;
// Scale, rotation and normal keep their member defaults (1, 0 and the z axis).
AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockId)
    : position_(position), block_(blockId) {}
AcDbBlockReference::~AcDbBlockReference() = default;

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
  assertWriteEnabled();
  block_ = id;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& p) {
  assertWriteEnabled();
  position_ = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& s) {
  assertWriteEnabled();
  scale_ = s;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setRotation(double r) {
  assertWriteEnabled();
  rotation_ = r;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal) {
  assertWriteEnabled();
  normal_ = normal;
  return Acad::eOk;
}

namespace {
AcGePoint3d scaleAsPoint(const AcGeScale3d& s) { return {s.sx, s.sy, s.sz}; }
AcGeScale3d pointAsScale(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }
AcGePoint3d vectorAsPoint(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
AcGeVector3d pointAsVector(const AcGePoint3d& p) { return p.asVector(); }
constexpr ACHAR kNoBlock[] = L"";
}  // namespace

// DWG: block (hard pointer), position, scales (as a point), rotation, normal (as a point).
struct AcDbBlockReference::Layout {
  using R = AcDbBlockReference;
  // One template serves both reading and writing, so the DWG order below is the same in both
  // directions.
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<AcDbHardPointerId>(r.block_);
    io.template item<AcGePoint3d>(r.position_);
    // Scale and normal are filed as points, with the paired functions converting on the way out
    // and back in.
    io.template item<AcGePoint3d>(r.scale_, scaleAsPoint, pointAsScale);
    io.template item<double>(r.rotation_);
    io.template item<AcGePoint3d>(r.normal_, vectorAsPoint, pointAsVector);
  }
  static AcDbDxfFieldTable<R> dxf() {
    using F = AcDbDxfFields<R>;
    // The rows are static, so the table returned from `dxf()` keeps pointing at live storage after
    // the call.
    static const AcDbDxfField<R> rows[] = {
        F::idByName<&R::block_, acdbBlockByName, kNoBlock>(2),
        {10, [](const R& r, AcDbDxfFiler* f, int c) { f->writePoint3d(c, r.position_); },
         [](R& r, const AcDbDxfValue& v) {
           r.position_ = {v.v[0], v.v[1], v.v[2]};
         }},
        {41, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.scale_.sx); },
         [](R& r, const AcDbDxfValue& v) { r.scale_.sx = v.v[0]; }, AcDb::kDHL_Unknown,
         [](const R& r) { return r.scale_.sx != 1.0; }},
        {42, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.scale_.sy); },
         [](R& r, const AcDbDxfValue& v) { r.scale_.sy = v.v[0]; }, AcDb::kDHL_Unknown,
         [](const R& r) { return r.scale_.sy != 1.0; }},
        {43, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.scale_.sz); },
         [](R& r, const AcDbDxfValue& v) { r.scale_.sz = v.v[0]; }, AcDb::kDHL_Unknown,
         [](const R& r) { return r.scale_.sz != 1.0; }},
        F::template angle<&R::rotation_>(50, [](const R& r) { return r.rotation_ != 0.0; }),
        {210, [](const R& r, AcDbDxfFiler* f, int c) { f->writeVector3d(c, r.normal_); },
         [](R& r, const AcDbDxfValue& v) {
           r.normal_ = {v.v[0], v.v[1], v.v[2]};
         },
         AcDb::kDHL_Unknown, [](const R& r) { return r.normal_.x != 0 || r.normal_.y != 0 || r.normal_.z != 1; }},
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbBlockReference::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteAfter<AcDbEntity, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbBlockReference::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbDwgReadAfter<AcDbEntity, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbBlockReference::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbDxfWriteAfter<AcDbEntity>(*this, filer, L"AcDbBlockReference", Layout::dxf());
}

namespace {
// An array group at its default (one column, one row, no spacing): a plain insert's.
bool isPlainArrayGroup(const AcDbDxfValue& v) {
  if (v.code == 70 || v.code == 71) return v.i == 1;
  if (v.code == 44 || v.code == 45) return v.v[0] == 0.0;
  return false;
}
}  // namespace

// Reading starts from the defaults (scale 1, rotation 0, the z axis), as the optional groups assume.
void AcDbBlockReference::dxfStartReference() {
  scale_ = AcGeScale3d(1, 1, 1);
  rotation_ = 0;
  normal_ = AcGeVector3d(0, 0, 1);
  block_ = AcDbObjectId::kNull;
}

void AcDbBlockReference::dxfOutReferenceGroups(AcDbDxfFiler* filer, bool normal) const {
  // Seven rows are built here. With `normal` false, `first(6)` writes groups 2, 10, 41, 42, 43 and
  // 50; with `normal` true, only 210 is written.
  const AcDbDxfFieldTable<AcDbBlockReference> rows = Layout::dxf();  // the normal is the last row
  acdbDxfWriteFields(filer, *this, normal ? rows.last(1) : rows.first(rows.size() - 1));
}

bool AcDbBlockReference::dxfInReferenceGroup(const AcDbDxfValue& value) {
  // Returns false when the group is none of the table's codes, so a subclass can try its own rows
  // next.
  return acdbDxfReadField(*this, Layout::dxf(), value);
}

Acad::ErrorStatus AcDbBlockReference::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  // Defaults go in before any group is read, because groups 41 to 43, 50 and 210 may be absent.
  dxfStartReference();
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  // Without the AcDbBlockReference marker the record is refused outright rather than turned into a
  // proxy.
  if (!filer->atSubclassData(L"AcDbBlockReference")) return Acad::eBadDxfSequence;
  bool unknown = false;
  acdbDxfReadGroups(filer, [&](const AcDbDxfValue& v) {
    if (acdbDxfReadField(*this, Layout::dxf(), v) || isPlainArrayGroup(v)) return;
    unknown = true;
    // The group is left out of what the filer keeps, and the record is then answered as a proxy
    // below.
    filer->markNotKept();
  });
  // A filer error is returned before the proxy decision.
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (unknown || block_.isNull()) return Acad::eMakeMeProxy;
  return Acad::eOk;
}

Adesk::Boolean AcDbBlockReference::worldDraw(AcGiWorldDraw* mode) { return drawCells(mode, 1, 1, 0, 0); }

AcGePoint3d AcDbBlockReference::cellPosition(int c, int r, double dx, double dy) const {
  AcGeVector3d offset(c * dx, r * dy, 0);
  // The offset is rotated about z and then set into the normal's plane. Example: c 2, r 1, dx 3,
  // dy 4 gives (6, 4, 0); with a rotation of π/2 and the z-axis normal that becomes (-4, 6, 0),
  // added to the position.
  offset.transformBy(AcGeMatrix3d::planeToWorld(normal_) * AcGeMatrix3d::rotation(rotation_, AcGeVector3d(0, 0, 1)));
  return position_ + offset;
}

// A block that inserts itself, directly or through other blocks, is drawn once: an insert of a block
// that is being drawn already draws nothing.
Adesk::Boolean AcDbBlockReference::drawCells(AcGiWorldDraw* mode, int columns, int rows, double dx, double dy) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  static thread_local std::vector<AcDbObjectId> drawing;  // the blocks being drawn, outermost first
  // The block is already on the stack, so this insert draws nothing but still reports success.
  if (std::find(drawing.begin(), drawing.end(), block_) != drawing.end()) return true;
  AcDbBlockTableRecord* block = nullptr;
  // A block that does not open draws nothing, and the stack is left untouched because the push
  // comes after.
  if (acdbOpenObject(block, block_, AcDb::kForRead) != Acad::eOk) return true;
  drawing.push_back(block_);
  // The destructor pops the id on every return after the push.
  struct Leave {
    ~Leave() { drawing.pop_back(); }
  } leave;
  AcGeMatrix3d scale;
  scale.entry[0][0] = scale_.sx;
  scale.entry[1][1] = scale_.sy;
  scale.entry[2][2] = scale_.sz;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Read right to left: the block's origin is moved to zero, then scaled, rotated about z, set
      // into the normal's plane and moved to the cell. Example: origin (5, 0, 0), scale 2,
      // rotation 0, z normal, cell at (10, 0, 0): block point (6, 0, 0) becomes (1, 0, 0), then
      // (2, 0, 0), then (12, 0, 0).
      const AcGeMatrix3d placed = AcGeMatrix3d::translation(cellPosition(c, r, dx, dy).asVector()) *
                                  AcGeMatrix3d::planeToWorld(normal_) *
                                  AcGeMatrix3d::rotation(rotation_, AcGeVector3d(0, 0, 1)) * scale *
                                  AcGeMatrix3d::translation(-block->origin().asVector());
      mode->geometry().pushModelTransform(placed);
      mode->geometry().draw(block);
      mode->geometry().popModelTransform();
    }
  block->close();
  return true;
}
