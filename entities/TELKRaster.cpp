// TELKRaster: the host's raster image with the suite's identity.
//
// Layout, after the image's own record (DWG width | DXF group):
//   DXF only: 100 "ZQACRaster" (2000 format and later) or "TELKRaster" (older)
//   the TELKBase part (its own layout)
//   DWG only: version UInt16 (1 written; read only after a TELKBase part of version 8 or later, and a
//   version above 1 keeps the object a proxy)
#include "TELKRaster.h"

#include "TELKReactor.h"
#include "filing/Layout.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiViewport.h"

using zqfiling::kNoGroup;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKRaster, L"ZQACRaster", L"ZQACRASTER", L"TELKRaster", L"TELKRaster", L"AcDbRasterImage",
                           L"AcDbRasterImage", 895)

TELKRaster::TELKRaster() { notifyEnabled = 1; }
TELKRaster::~TELKRaster() = default;

namespace {
// The TELKBase part of a record, filed by TELKBase's own members.
Acad::ErrorStatus baseFields(zqfiling::DwgOut& f, const TELKRaster& r) { return r.TELKBase::dwgOutFields(f.filer()); }
Acad::ErrorStatus baseFields(zqfiling::DwgIn& f, TELKRaster& r) { return r.TELKBase::dwgInFields(f.filer()); }
Acad::ErrorStatus baseFields(zqfiling::DxfOut& f, const TELKRaster& r) { return r.TELKBase::dxfOutFields(f.filer()); }
Acad::ErrorStatus baseFields(zqfiling::DxfIn& f, TELKRaster& r) { return r.TELKBase::dxfInFields(f.filer()); }

// A reader's failure as the host sees it: the filer's own status, or the walk's when the filer has none.
Acad::ErrorStatus readFailure(AcDbDxfFiler* filer, Acad::ErrorStatus es) {
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  return es != Acad::eOk ? es : Acad::eBadDxfSequence;
}
}  // namespace

template <class F, class Self>
void TELKRaster::fields(F& f, Self& self) {
  f.subclass(classNames());
  if (!f.ok()) return;
  if (Acad::ErrorStatus es = baseFields(f, self); es != Acad::eOk) f.fail(es);
  if constexpr (F::kDwg) {
    Adesk::UInt16 version = kVersion;
    if (!F::kReading || TELKBase::baseVersion > 7) f.version(version, W::kUInt16, kNoGroup, int(kVersion));
  }
}

Acad::ErrorStatus TELKRaster::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbRasterImage::dwgOutFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgOut out(filer);
  fields(out, *this);
  return out.status();
}

Acad::ErrorStatus TELKRaster::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbRasterImage::dwgInFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgIn in(filer);
  fields(in, *this);
  return in.status();
}

Acad::ErrorStatus TELKRaster::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbRasterImage::dxfOutFields(filer); es != Acad::eOk) return es;
  zqfiling::DxfOut out(filer);
  fields(out, *this);
  return out.status();
}

// A record without the marker, or whose TELKBase part fails, is a failure (the object stays a proxy), even
// when the filer itself reports nothing wrong.
Acad::ErrorStatus TELKRaster::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbRasterImage::dxfInFields(filer); es != Acad::eOk) return readFailure(filer, es);
  zqfiling::DxfIn in(filer);
  fields(in, *this);
  if (!in.ok()) return readFailure(filer, in.status());
  return Acad::eOk;
}

// Only plan views, looking down or up the world z axis, show the image.
void TELKRaster::viewportDraw(AcGiViewportDraw* mode) {
  if (mode == nullptr) return;
  AcGeMatrix3d eyeToModel;
  mode->viewport().getEyeToModelTransform(eyeToModel);
  AcGeVector3d direction = AcGeVector3d::kZAxis;
  direction.transformBy(eyeToModel);
  if (direction.isParallelTo(AcGeVector3d::kZAxis)) AcDbRasterImage::viewportDraw(mode);
}

Acad::ErrorStatus TELKRaster::subClose() {
  Acad::ErrorStatus es = TELKBase::subClose();
  if (es != Acad::eOk) return es;
  return AcDbRasterImage::subClose();
}

Acad::ErrorStatus TELKRaster::subErase(Adesk::Boolean erasing) {
  Acad::ErrorStatus es = AcDbRasterImage::subErase(erasing);
  if (es != Acad::eOk) return es;
  stateFlags |= kPropertyChanged;
  if (notifyEnabled) getTELKReact()->erased(this, erasing ? 1 : 0);
  return Acad::eOk;
}

Acad::ErrorStatus TELKRaster::subHandOverTo(AcDbObject* newObject) {
  Acad::ErrorStatus es = AcDbRasterImage::subHandOverTo(newObject);
  if (es != Acad::eOk) return es;
  return TELKBase::subHandOverTo(newObject);
}

Acad::ErrorStatus TELKRaster::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        Adesk::Boolean isPrimary) const {
  Acad::ErrorStatus es = AcDbRasterImage::deepClone(owner, clone, idMap, isPrimary);
  if (es != Acad::eOk) return es;
  return TELKBase::deepClone(owner, clone, idMap, isPrimary ? 1 : 0);
}

Acad::ErrorStatus TELKRaster::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                          Adesk::Boolean isPrimary) const {
  Acad::ErrorStatus es = AcDbRasterImage::wblockClone(owner, clone, idMap, isPrimary);
  if (es != Acad::eOk) return es;
  return TELKBase::wblockClone(owner, clone, idMap, isPrimary ? 1 : 0);
}

Acad::ErrorStatus TELKRaster::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        int isPrimary) const {
  return deepClone(owner, clone, idMap, static_cast<Adesk::Boolean>(isPrimary != 0));
}

Acad::ErrorStatus TELKRaster::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                          int isPrimary) const {
  return wblockClone(owner, clone, idMap, static_cast<Adesk::Boolean>(isPrimary != 0));
}

void TELKRaster::goodbye(const AcDbObject* dbObj) {
  TELKBase::goodbye(dbObj);
  AcDbRasterImage::goodbye(dbObj);
}

Acad::ErrorStatus TELKRaster::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  Acad::ErrorStatus es = AcDbRasterImage::moveGripPointsAt(indices, offset);
  if (es != Acad::eOk) return es;
  stateFlags |= kPropertyChanged;
  if (notifyEnabled) getTELKReact()->gripEdited(this, indices, offset);
  return Acad::eOk;
}

Acad::ErrorStatus TELKRaster::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  Acad::ErrorStatus es = AcDbRasterImage::moveStretchPointsAt(indices, offset);
  if (es != Acad::eOk) return es;
  stateFlags |= kPropertyChanged;
  if (notifyEnabled) getTELKReact()->stretched(this, indices, offset);
  return Acad::eOk;
}

void TELKRaster::list() const {
  assertReadEnabled();
  AcDbRasterImage::list();
  TELKBase::list();
}

// With notifications off a transform marks nothing: the caller is the suite, moving its own images.
Acad::ErrorStatus TELKRaster::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = AcDbRasterImage::transformBy(xform);
  if (es == Acad::eOk && notifyEnabled) {
    stateFlags |= kPropertyChanged;
    getTELKReact()->transformedBy(this, xform);
  }
  return es;
}

// The image's data changed only when the host took the new orientation.
Acad::ErrorStatus TELKRaster::setOrientation(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v) {
  Acad::ErrorStatus es = AcDbRasterImage::setOrientation(origin, u, v);
  if (es == Acad::eOk) stateFlags |= kChanged;
  return es;
}
