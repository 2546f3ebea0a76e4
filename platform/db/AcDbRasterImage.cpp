#include "db/AcDbRasterImage.h"

#include <cmath>

#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbExtents.h"
#include "db/acutPrintf.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "rx/AcRxClass.h"

// Not a built-in class: the raster-image application calls rxInit when it loads.
static AcRxObject* zq_db_make_AcDbRasterImage() { return new AcDbRasterImage(); }
ACRX_DEFINE_MEMBERS_FULL(AcDbRasterImage, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0,
                         &zq_db_make_AcDbRasterImage, L"IMAGE", nullptr)

namespace {
bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const AcGePoint3d& p) { return finite(p.asVector()); }
AcGePoint3d asPoint(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
AcGeVector3d asVector(const AcGePoint3d& p) { return p.asVector(); }
}  // namespace

AcDbRasterImage::AcDbRasterImage() = default;
AcDbRasterImage::~AcDbRasterImage() = default;

void AcDbRasterImage::getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const {
  assertReadEnabled();
  origin = origin_;
  u = u_;
  v = v_;
}

Acad::ErrorStatus AcDbRasterImage::setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u,
                                                  const AcGeVector3d& v) {
  return applyOrientation(origin, u, v);
}

Acad::ErrorStatus AcDbRasterImage::applyOrientation(const AcGePoint3d& origin, const AcGeVector3d& u,
                                                    const AcGeVector3d& v) {
  if (!finite(origin) || !finite(u) || !finite(v) || u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v))
    return Acad::eInvalidInput;
  assertWriteEnabled();
  origin_ = origin;
  u_ = u;
  v_ = v;
  return Acad::eOk;
}

void AcDbRasterImage::corners(AcGePoint3d out[4]) const {
  out[0] = origin_;
  out[1] = origin_ + u_;
  out[2] = origin_ + u_ + v_;
  out[3] = origin_ + v_;
}

Adesk::Boolean AcDbRasterImage::worldDraw(AcGiWorldDraw*) { return false; }

void AcDbRasterImage::viewportDraw(AcGiViewportDraw* mode) {
  if (mode == nullptr) return;
  AcGePoint3d frame[5];
  corners(frame);
  frame[4] = frame[0];
  mode->geometry().polyline(5, frame);
}

Acad::ErrorStatus AcDbRasterImage::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  AcGePoint3d c[4];
  corners(c);
  extents = AcDbExtents();
  for (const AcGePoint3d& p : c) extents.addPoint(p);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::transformBy(const AcGeMatrix3d& xform) {
  AcGePoint3d origin = origin_;
  AcGeVector3d u = u_, v = v_;
  origin.transformBy(xform);
  u.transformBy(xform);
  v.transformBy(xform);
  return applyOrientation(origin, u, v);
}

Acad::ErrorStatus AcDbRasterImage::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  assertReadEnabled();
  AcGePoint3d c[4];
  corners(c);
  for (const AcGePoint3d& p : c) gripPoints.append(p);
  gripPoints.append(origin_ + (u_ + v_) * 0.5);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::moveBy(const AcGeVector3d& offset) {
  if (!finite(offset)) return Acad::eInvalidInput;
  assertWriteEnabled();
  origin_ += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] > 4) return Acad::eInvalidIndex;
  return indices.isEmpty() ? Acad::eOk : moveBy(offset);
}

Acad::ErrorStatus AcDbRasterImage::getStretchPoints(AcGePoint3dArray& stretchPoints) const {
  assertReadEnabled();
  AcGePoint3d c[4];
  corners(c);
  for (const AcGePoint3d& p : c) stretchPoints.append(p);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] > 3) return Acad::eInvalidIndex;
  return indices.isEmpty() ? Acad::eOk : moveBy(offset);
}

void AcDbRasterImage::list() const {
  AcDbEntity::list();
  acutPrintf(L"%18sOrigin: X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", origin_.x, origin_.y, origin_.z);
  acutPrintf(L"%18s  Width: %-9.16q0\n", L"", u_.length());
  acutPrintf(L"%18s Height: %-9.16q0\n", L"", v_.length());
}

struct AcDbRasterImage::Layout {
  using R = AcDbRasterImage;
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<AcGePoint3d>(r.origin_);
    io.template item<AcGePoint3d>(r.u_, asPoint, asVector);
    io.template item<AcGePoint3d>(r.v_, asPoint, asVector);
  }
  static AcDbDxfFieldTable<R> dxf() {
    static const AcDbDxfField<R> rows[] = {
        {10, [](const R& r, AcDbDxfFiler* f, int c) { f->writePoint3d(c, r.origin_); },
         [](R& r, const AcDbDxfValue& v) {
           r.origin_ = {v.v[0], v.v[1], v.v[2]};
         }},
        {11, [](const R& r, AcDbDxfFiler* f, int c) { f->writeVector3d(c, r.u_); },
         [](R& r, const AcDbDxfValue& v) {
           r.u_ = {v.v[0], v.v[1], v.v[2]};
         }},
        {12, [](const R& r, AcDbDxfFiler* f, int c) { f->writeVector3d(c, r.v_); },
         [](R& r, const AcDbDxfValue& v) {
           r.v_ = {v.v[0], v.v[1], v.v[2]};
         }},
    };
    return rows;
  }
};

Acad::ErrorStatus AcDbRasterImage::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbDwgWriteAfter<AcDbEntity, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbRasterImage::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbDwgReadAfter<AcDbEntity, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbRasterImage::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbDxfWriteAfter<AcDbEntity>(*this, filer, L"AcDbRasterImage", Layout::dxf());
}

// A frame read with a zero or parallel edge keeps the image's previous orientation.
Acad::ErrorStatus AcDbRasterImage::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbRasterImage")) return Acad::eBadDxfSequence;
  AcGePoint3d origin = origin_;
  AcGeVector3d u = u_, v = v_;
  // A record with a group the class does not keep (another program's image) stays a proxy.
  Acad::ErrorStatus strict = acdbDxfReadFieldsStrict(filer, *this, Layout::dxf());
  if (strict == Acad::eMakeMeProxy) return strict;
  if (!finite(origin_) || !finite(u_) || !finite(v_) || u_.isZeroLength() || v_.isZeroLength() || u_.isParallelTo(v_))
    origin_ = origin, u_ = u, v_ = v;
  return filer->filerStatus() == Acad::eEndOfFile ? Acad::eOk : filer->filerStatus();
}
