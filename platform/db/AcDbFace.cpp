/*
 * Implements the host's face entity on AcDbEntity: four corners and an invisible-edge mask that
 * the accessors, drawing and listing all read as bit i for edge i. Filing goes through the Layout
 * field table, which maps the corners to DXF codes 10 to 13 and the mask to 70, in that tape
 * order, after the entity's own data.
 */
#include "db/AcDbFace.h"

#include "db/AcDbExtents.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbRecordFields.h"
#include "db/acutPrintf.h"
#include "ge/AcGeMatrix3d.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"

ZQ_DB_CLASS(AcDbFace, AcDbEntity, L"3DFACE");

namespace {
// Sets bit i when edge i is not visible: with only e2 hidden the mask is 4.
Adesk::Int16 invisibleFlags(bool e0, bool e1, bool e2, bool e3) {
  return static_cast<Adesk::Int16>((e0 ? 0 : 1) | (e1 ? 0 : 2) | (e2 ? 0 : 4) | (e3 ? 0 : 8));
}
}  // namespace

AcDbFace::AcDbFace() = default;
AcDbFace::AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, Adesk::Boolean e0vis,
                   Adesk::Boolean e1vis, Adesk::Boolean e2vis, Adesk::Boolean e3vis)
    : corners_{pt0, pt1, pt2, pt2}, invisible_(invisibleFlags(e0vis, e1vis, e2vis, e3vis)) {}
AcDbFace::AcDbFace(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3,
                   Adesk::Boolean e0vis, Adesk::Boolean e1vis, Adesk::Boolean e2vis, Adesk::Boolean e3vis)
    : corners_{pt0, pt1, pt2, pt3}, invisible_(invisibleFlags(e0vis, e1vis, e2vis, e3vis)) {}
AcDbFace::~AcDbFace() = default;

Acad::ErrorStatus AcDbFace::getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const {
  assertReadEnabled();
  if (index > 3) return Acad::eInvalidIndex;
  point = corners_[index];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point) {
  if (index > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  corners_[index] = point;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const {
  assertReadEnabled();
  if (index > 3) return Acad::eInvalidIndex;
  // Edge 1 with mask 6 (binary 110): bit 1 is set, so visible is false.
  visible = (invisible_ & (1 << index)) == 0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeVisibleAt(Adesk::UInt16 index) {
  if (index > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  // Clears only bit index, leaving the other bits, including any above bit 3, as they are.
  invisible_ = static_cast<Adesk::Int16>(invisible_ & ~(1 << index));
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeInvisibleAt(Adesk::UInt16 index) {
  if (index > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  invisible_ = static_cast<Adesk::Int16>(invisible_ | (1 << index));
  return Acad::eOk;
}

Adesk::Boolean AcDbFace::worldDraw(AcGiWorldDraw* mode) {
  assertReadEnabled();
  // A null mode draws nothing yet still answers true.
  if (mode == nullptr) return true;
  for (int i = 0; i < 4; ++i) {
    if (invisible_ & (1 << i)) continue;
    // (i + 1) % 4 makes edge 3 close back to corner 0.
    const AcGePoint3d edge[2] = {corners_[i], corners_[(i + 1) % 4]};
    // A zero-length edge is skipped, so a three-corner face draws no stroke for edge 2.
    if (edge[0] == edge[1]) continue;
    mode->geometry().polyline(2, edge);
  }
  return true;
}

Acad::ErrorStatus AcDbFace::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Points are added to the extents passed in, not to a fresh box, so whatever the caller already
  // put there stays in the result.
  for (const AcGePoint3d& p : corners_) extents.addPoint(p);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Each corner is moved in place; the edge mask needs no change.
  for (AcGePoint3d& p : corners_) p.transformBy(xform);
  return Acad::eOk;
}

void AcDbFace::list() const {
  assertReadEnabled();
  AcDbEntity::list();
  // Corners print numbered 1 to 4 after the base header, each marked when its edge is hidden.
  for (int i = 0; i < 4; ++i)
    acutPrintf(L"%18sCorner %d: X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0%s\n", L"", i + 1, corners_[i].x, corners_[i].y,
               corners_[i].z, (invisible_ & (1 << i)) ? L" (edge invisible)" : L"");
}

struct AcDbFace::Layout {
  using R = AcDbFace;
  using F = AcDbFieldKinds<R>;
  // Each entry ties a member to its DXF code and its place on the DWG tape, tape(0) through
  // tape(4).
  static constexpr auto kFields = acdbFields<R>({
      F::point<&R::corners_, 0>(10).tape(0),
      F::point<&R::corners_, 1>(11).tape(1),
      F::point<&R::corners_, 2>(12).tape(2),
      F::point<&R::corners_, 3>(13).tape(3),
      F::int16<&R::invisible_>(70).tape(4),
  });
  // Only the edge bits the class knows are kept; another record stays a proxy.
  static AcDbFieldCheck edges(const R& r) { return {(r.invisible_ & ~0xF) == 0, Acad::eMakeMeProxy}; }
};

Acad::ErrorStatus AcDbFace::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDwgOut<AcDbEntity, Layout::kFields>(*this, filer);
}

Acad::ErrorStatus AcDbFace::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDwgIn<AcDbEntity, Layout::kFields>(*this, filer);
}

Acad::ErrorStatus AcDbFace::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDxfOut<AcDbEntity, Layout::kFields>(*this, filer, L"AcDbFace");
}

// A record with any group the class does not keep stays a proxy, and a record not read whole leaves the
// corners and edges as they were.
Acad::ErrorStatus AcDbFace::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  // Layout::edges is passed as the check on the fields read, and kMakeProxy sets how groups the
  // table does not list are treated.
  return acdbFieldsDxfIn<AcDbEntity, Layout::kFields>(*this, filer, L"AcDbFace", AcDbOtherGroups::kMakeProxy,
                                                      &Layout::edges);
}
