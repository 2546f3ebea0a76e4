/*
 * Keeps a filled solid as four corners, a thickness and a unit normal, draws it as one filled
 * polygon, and files it through one field table. Layout lists each field once with its DXF group
 * and its DWG tape position, and all four filer methods run from that table. dxfInFields also
 * passes Layout::sound, which refuses values that are not finite and a zero normal by answering
 * eMakeMeProxy.
 */
#include "db/AcDbSolid.h"

#include <cmath>

#include "db/AcDbExtents.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbRecordFields.h"
#include "db/acutPrintf.h"
#include "ge/AcGeMatrix3d.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "gi/AcGiSubEntityTraits.h"

ZQ_DB_CLASS(AcDbSolid, AcDbEntity, L"SOLID");

namespace {
// The comparison is exact, so a normal that is off +Z by rounding alone is still written as group
// 210.
bool isZAxis(const AcGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 1.0; }
bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

AcDbSolid::AcDbSolid() = default;
// The three-point form repeats the third corner as the fourth, and worldDraw then draws it as a
// triangle.
AcDbSolid::AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2)
    : corners_{pt0, pt1, pt2, pt2} {}
AcDbSolid::AcDbSolid(const AcGePoint3d& pt0, const AcGePoint3d& pt1, const AcGePoint3d& pt2, const AcGePoint3d& pt3)
    : corners_{pt0, pt1, pt2, pt3} {}
AcDbSolid::~AcDbSolid() = default;

Acad::ErrorStatus AcDbSolid::getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const {
  assertReadEnabled();
  // index is unsigned, so this one test accepts 0 to 3 and refuses every other value.
  if (index > 3) return Acad::eInvalidIndex;
  point = corners_[index];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::setPointAt(Adesk::UInt16 index, const AcGePoint3d& point) {
  // A bad index is refused before the object is opened for write.
  if (index > 3) return Acad::eInvalidIndex;
  assertWriteEnabled();
  corners_[index] = point;
  return Acad::eOk;
}
double AcDbSolid::thickness() const {
  assertReadEnabled();
  return thickness_;
}
Acad::ErrorStatus AcDbSolid::setThickness(double thickness) {
  assertWriteEnabled();
  thickness_ = thickness;
  return Acad::eOk;
}
AcGeVector3d AcDbSolid::normal() const {
  assertReadEnabled();
  return normal_;
}
Acad::ErrorStatus AcDbSolid::setNormal(const AcGeVector3d& normal) {
  // A non-finite or zero normal is refused and the stored normal is kept; any other normal is
  // stored as a unit vector, so (0, 0, 5) becomes (0, 0, 1).
  if (!finite(normal) || normal.isZeroLength()) return Acad::eInvalidInput;
  assertWriteEnabled();
  normal_ = normal.normal();
  return Acad::eOk;
}

Adesk::Boolean AcDbSolid::worldDraw(AcGiWorldDraw* mode) {
  assertReadEnabled();
  // With no draw context nothing is drawn, but the call still reports success.
  if (mode == nullptr) return true;
  // Corners 2 and 3 are swapped so the polygon runs round the edge: corners (0,0), (1,0), (0,1),
  // (1,1) give the square (0,0), (1,0), (1,1), (0,1), not a bow tie.
  const AcGePoint3d outline[4] = {corners_[0], corners_[1], corners_[3], corners_[2]};
  mode->subEntityTraits().setFillType(kAcGiFillAlways);
  // When the fourth corner equals the third, only the first three outline points are passed:
  // corners 0, 1 and 3, the last being the same point as the third corner.
  mode->geometry().polygon(corners_[3] == corners_[2] ? 3 : 4, outline);
  return true;
}

Acad::ErrorStatus AcDbSolid::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  for (const AcGePoint3d& p : corners_) extents.addPoint(p);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  for (AcGePoint3d& p : corners_) p.transformBy(xform);
  AcGeVector3d n = normal_;
  n.transformBy(xform);
  // If the matrix flattens the normal to zero length, the previous normal is kept rather than
  // storing a zero vector.
  if (!n.isZeroLength()) normal_ = n.normal();
  return Acad::eOk;
}

void AcDbSolid::list() const {
  assertReadEnabled();
  AcDbEntity::list();
  for (int i = 0; i < 4; ++i)
    acutPrintf(L"%18sPoint %d: X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", i + 1, corners_[i].x, corners_[i].y,
               corners_[i].z);
  if (thickness_ != 0.0) acutPrintf(L"%18sThickness = %-9.16q0\n", L"", thickness_);
}

struct AcDbSolid::Layout {
  using R = AcDbSolid;
  using F = AcDbFieldKinds<R>;
  // Each entry gives a DXF group; tape(n) gives the DWG position, so on a tape the corners come
  // first, then thickness, then the normal.
  static constexpr auto kFields = acdbFields<R>({
      F::real<&R::thickness_>(39).tape(4).when([](const R& r) { return r.thickness_ != 0.0; }),
      F::point<&R::corners_, 0>(10).tape(0),
      F::point<&R::corners_, 1>(11).tape(1),
      F::point<&R::corners_, 2>(12).tape(2),
      F::point<&R::corners_, 3>(13).tape(3),
      F::vector<&R::normal_>(210).tape(5).when([](const R& r) { return !isZAxis(r.normal_); }),
  });
  // Every value finite and the normal a direction; another record stays a proxy.
  static AcDbFieldCheck sound(const R& r) {
    // Corners are checked through asVector, and every component of the thickness and the normal
    // must be finite.
    bool good = std::isfinite(r.thickness_) && finite(r.normal_) && !r.normal_.isZeroLength();
    for (const AcGePoint3d& p : r.corners_) good = good && finite(p.asVector());
    return {good, Acad::eMakeMeProxy};
  }
};

Acad::ErrorStatus AcDbSolid::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDwgOut<AcDbEntity, Layout::kFields>(*this, filer);
}

Acad::ErrorStatus AcDbSolid::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDwgIn<AcDbEntity, Layout::kFields>(*this, filer);
}

Acad::ErrorStatus AcDbSolid::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDxfOut<AcDbEntity, Layout::kFields>(*this, filer, L"AcDbTrace");
}

// A record not read whole, or with a value that makes no solid, leaves the solid as it was.
Acad::ErrorStatus AcDbSolid::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDxfIn<AcDbEntity, Layout::kFields>(*this, filer, L"AcDbTrace", AcDbOtherGroups::kMakeProxy,
                                                      &Layout::sound);
}
