/*
 * Implements the raster image entity as a frame alone: an origin and two edge vectors, u and v.
 * Drawing, extents, grips and stretch points are all derived from the four corners that corners
 * computes. Edits go through applyOrientation or moveBy, which check their input before opening
 * the entity for write, so a refused edit leaves it untouched. Filing is table-driven through
 * Layout::kFields: the origin and edges are tape items 0 to 2, and fixed DXF groups describe a
 * one-pixel image. A DXF record with other values in those groups, or with groups the class does
 * not keep, is turned into a proxy instead.
 */
#include "db/AcDbRasterImage.h"

#include <cmath>

#include "db/AcDbExtents.h"
#include "db/AcDbRecordFields.h"
#include "db/acutPrintf.h"
#include "ge/AcGePoint2d.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "rx/AcRxClass.h"

// Not a built-in class: the raster-image application calls rxInit when it loads.
static AcRxObject* zq_db_make_AcDbRasterImage() { return new AcDbRasterImage(); }
// The factory builds an image with the default frame: origin at zero, u (1,0,0) and v (0,1,0).
ACRX_DEFINE_MEMBERS_FULL(AcDbRasterImage, AcDbEntity, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0,
                         &zq_db_make_AcDbRasterImage, L"IMAGE", nullptr)

namespace {
// Rejects NaN and infinite components, so no non-finite coordinate can enter the frame through any
// setter or transform.
bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const AcGePoint3d& p) { return finite(p.asVector()); }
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
  // All checks run before assertWriteEnabled, so invalid input returns eInvalidInput without
  // opening the entity for write or touching the frame. Parallel edges would collapse the frame to
  // a line.
  if (!finite(origin) || !finite(u) || !finite(v) || u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v))
    return Acad::eInvalidInput;
  assertWriteEnabled();
  origin_ = origin;
  u_ = u;
  v_ = v;
  return Acad::eOk;
}

// With origin (0,0,0), u (4,0,0) and v (0,2,0), the corners are (0,0,0), (4,0,0), (4,2,0) and
// (0,2,0).
void AcDbRasterImage::corners(AcGePoint3d out[4]) const {
  out[0] = origin_;
  out[1] = origin_ + u_;
  out[2] = origin_ + u_ + v_;
  out[3] = origin_ + v_;
}

// Returning false sends drawing to viewportDraw, where the frame outline is produced.
Adesk::Boolean AcDbRasterImage::worldDraw(AcGiWorldDraw*) { return false; }

void AcDbRasterImage::viewportDraw(AcGiViewportDraw* mode) {
  if (mode == nullptr) return;
  AcGePoint3d frame[5];
  corners(frame);
  // Repeating the first corner closes the outline: five points give four edges.
  frame[4] = frame[0];
  mode->geometry().polyline(5, frame);
}

Acad::ErrorStatus AcDbRasterImage::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  AcGePoint3d c[4];
  corners(c);
  // Reset first, so the box covers only this frame and not whatever extents held on entry.
  extents = AcDbExtents();
  for (const AcGePoint3d& p : c) extents.addPoint(p);
  return Acad::eOk;
}

// Works on copies and validates through applyOrientation. A matrix that collapses an edge or makes
// the edges parallel, such as a zero scale, returns eInvalidInput and leaves the image unchanged.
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
  // Grip 4 is the centre: for the frame above, (0,0,0) + ((4,0,0) + (0,2,0)) * 0.5 = (2,1,0).
  gripPoints.append(origin_ + (u_ + v_) * 0.5);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::moveBy(const AcGeVector3d& offset) {
  // A translation cannot change the edges, so only the offset itself needs checking.
  if (!finite(offset)) return Acad::eInvalidInput;
  assertWriteEnabled();
  origin_ += offset;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // Indices 0 to 4 match the five grips. One bad index fails the whole call before anything moves.
  // Whichever grips are picked, the whole image moves once by the offset.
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
  // Only the four corners are stretch points, so index 4 (the centre grip) is out of range here.
  // As with grips, the image is translated, never reshaped.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] > 3) return Acad::eInvalidIndex;
  return indices.isEmpty() ? Acad::eOk : moveBy(offset);
}

void AcDbRasterImage::list() const {
  AcDbEntity::list();
  acutPrintf(L"%18sOrigin: X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0\n", L"", origin_.x, origin_.y, origin_.z);
  // Width and height are the lengths of u and v in drawing units, not pixel counts.
  acutPrintf(L"%18s  Width: %-9.16q0\n", L"", u_.length());
  acutPrintf(L"%18s Height: %-9.16q0\n", L"", v_.length());
}

namespace {
using Field = AcDbField<AcDbRasterImage>;
using R = AcDbRasterImage;
// DXF only: the image state a reader needs beside the frame, always the same here: one pixel spanning the
// frame (13 1,1), no image definition (340 null), shown (70 3), unclipped with the pixel's own clip
// rectangle (280 0, 71 1, 91 2, 14 -0.5,-0.5 and 0.5,0.5), brightness, contrast and fade at their defaults.
// A record that holds anything else (another program's image, with its definition) stays a proxy.
constexpr AcGePoint2d kClip[2] = {AcGePoint2d(-0.5, -0.5), AcGePoint2d(0.5, 0.5)};
// A DXF reader sees one pixel spanning the frame. A record giving any other size calls rd.proxy(),
// so the record is kept as a proxy.
constexpr Field pixels() {
  Field f;
  f.code = 13;
  f.dxfOut = [](const R&, AcDbDxfFiler* fl, int c) { fl->writePoint2d(c, AcGePoint2d(1, 1)); };
  f.dxfIn = [](R&, const AcDbDxfValue& v, AcDbFieldRead& rd) {
    if (v.v[0] != 1 || v.v[1] != 1) rd.proxy();
  };
  return f;
}
constexpr Field definition() {
  Field f;
  f.code = 340;
  f.dxfOut = [](const R&, AcDbDxfFiler* fl, int c) { fl->writeObjectId(c, AcDbObjectId::kNull); };
  // A non-null id means the record refers to a real image definition, which this class does not
  // keep.
  f.dxfIn = [](R&, const AcDbDxfValue& v, AcDbFieldRead& rd) {
    if (!v.id.isNull()) rd.proxy();
  };
  return f;
}
constexpr Field clip() {
  Field f;
  f.code = 14;
  f.dxfOut = [](const R&, AcDbDxfFiler* fl, int c) {
    for (const AcGePoint2d& p : kClip) fl->writePoint2d(c, p);
  };
  // Two 14 groups are written. Each value read passes if it equals either clip corner: (-0.5,-0.5)
  // and (0.5,0.5) pass, while (0,0) makes a proxy.
  f.dxfIn = [](R&, const AcDbDxfValue& v, AcDbFieldRead& rd) {
    if ((v.v[0] != kClip[0].x || v.v[1] != kClip[0].y) && (v.v[0] != kClip[1].x || v.v[1] != kClip[1].y)) rd.proxy();
  };
  return f;
}
}  // namespace

struct AcDbRasterImage::Layout {
  using R = AcDbRasterImage;
  using F = AcDbFieldKinds<R>;
  // The order here is the DXF group order after the subclass marker. Only the three entries marked
  // with tape go to DWG, at tape positions 0, 1 and 2. The entries built with F::only carry the
  // constant values listed above, for example 70 with 3 and 91 with 2.
  static constexpr auto kFields = acdbFields<R>({
      F::only<0>(90),
      F::point<&R::origin_>(10).tape(0),
      F::vector<&R::u_>(11).tape(1),
      F::vector<&R::v_>(12).tape(2),
      pixels(),
      definition(),
      F::only<3>(70),
      F::only<0>(280),
      F::only<50>(281),
      F::only<50>(282),
      F::only<0>(283),
      F::only<1>(71),
      F::only<2>(91),
      clip(),
  });
  // A frame read with a zero or parallel edge keeps the image's previous orientation (and the read succeeds).
  static AcDbFieldCheck frame(const R& r) {
    // Applies the same rules as applyOrientation, but after the fields are read. Returning false
    // with eOk keeps the previous frame, and the read still succeeds.
    const bool good = finite(r.origin_) && finite(r.u_) && finite(r.v_) && !r.u_.isZeroLength() &&
                      !r.v_.isZeroLength() && !r.u_.isParallelTo(r.v_);
    return {good, Acad::eOk};
  }
};

Acad::ErrorStatus AcDbRasterImage::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDwgOut<AcDbEntity, Layout::kFields>(*this, filer);
}

Acad::ErrorStatus AcDbRasterImage::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  return acdbFieldsDwgIn<AcDbEntity, Layout::kFields>(*this, filer);
}

Acad::ErrorStatus AcDbRasterImage::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  return acdbFieldsDxfOut<AcDbEntity, Layout::kFields>(*this, filer, L"AcDbRasterImage");
}

// A record with a group the class does not keep (another program's image) stays a proxy.
Acad::ErrorStatus AcDbRasterImage::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  // kMakeProxy turns a record with an unknown group into a proxy. Layout::frame is passed in to
  // check the frame once the groups are read.
  return acdbFieldsDxfIn<AcDbEntity, Layout::kFields>(*this, filer, L"AcDbRasterImage", AcDbOtherGroups::kMakeProxy,
                                                      &Layout::frame);
}
