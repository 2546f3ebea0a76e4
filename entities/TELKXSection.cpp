// TELKXSection: registration, copies, the DWG record, registration with the data object, following another
// section and the style, and cloning with the data and style objects.
//
// DWG record after the entity's data, for the file, undo and other full filers:
//   version UInt16 2 (above 2: a proxy), data and style hard pointers, chainage, datum, vertical
//   exaggeration Double, scale Double (version 2; version 1 reads 1.0), normal Vector3d, origin Point3d.
// The copy, deep-clone, wblock-clone, id-translation and id filers carry the source's id stub and address,
// then (not the copy filer) the two hard pointers; the purge filer gets the two hard pointers alone.
// No DXF data of its own.
#include "TELKXSection.h"

#include <utility>

#include "TELKQVFollow.h"
#include "TELKXOwnerDict.h"
#include "TELKXSecData.h"
#include "TELKXSectionStyle.h"
#include "ZQClassIds.h"
#include "db/clone/AcDbIdMapping.h"
#include "filing/Layout.h"

using zqfiling::IdKind;
using zqfiling::kNoGroup;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKXSection, L"ZQACXSection", L"ZQACXSECTION", L"TELKXSection", L"TELKXSECTION",
                           L"AcDbCurve", L"AcDbCurve", 895)

namespace {
bool carriesSourceAndId(AcDb::FilerType t) { return zqfiling::carriesSource(t) || t == AcDb::kIdFiler; }
}  // namespace

TELKXSection::TELKXSection() = default;

TELKXSection::TELKXSection(const TELKXSection& other) : AcDbCurve() { copyDataFrom(other); }

TELKXSection& TELKXSection::operator=(const TELKXSection& other) {
  if (this != &other) copyDataFrom(other);
  return *this;
}

TELKXSection::~TELKXSection() = default;

void TELKXSection::copyDataFrom(const TELKXSection& src) {
  crossObjectId_ = src.crossObjectId_;
  styleId_ = src.styleId_;
  chainage_ = src.chainage_;
  datm_ = src.datm_;
  vertE_ = src.vertE_;
  scale_ = src.scale_;
  normal_ = src.normal_;
  origin_ = src.origin_;
  needsUpdate_ = src.needsUpdate_;
  ignoreDragging_ = src.ignoreDragging_;
  seenVersion_ = src.seenVersion_;
  lines_ = src.lines_;
  drawChainage_ = src.drawChainage_;
}

Acad::ErrorStatus TELKXSection::getClassID(_GUID* pClsid) const {
  assertReadEnabled();
  if (pClsid != nullptr) *pClsid = CLSID_ZQACXSection;
  return Acad::eOk;
}

// ---- registration with the data object ----

// A section registers only with a data object of its own drawing: a clone into another drawing holds the
// source's ids until the clone's references are translated.
void TELKXSection::doRegisterWithDataObject(Registration what) const {
  const AcDbObjectId id = objectId();
  if (id.isNull() || crossObjectId_.database() != id.database()) return;
  TELKXSecData* data = nullptr;
  if (acdbOpenObject(data, crossObjectId_, AcDb::kForNotify) != Acad::eOk || data == nullptr) return;
  switch (what) {
    case Registration::kAdd: data->addObjectId(chainage_, id); break;
    case Registration::kLeave: data->releaseObjectId(chainage_, id); break;
    case Registration::kErased: data->removeObjectId(chainage_, id); break;
  }
  data->close();
}

// The section registers at its new chainage before it leaves the old one, so that a section that stays
// at a shown chainage keeps its place; leaving never erases the data object, even when the new chainage
// is one the run lacks and no registration is left.
void TELKXSection::setChainage(double chainage) {
  assertWriteEnabled();
  needsUpdate_ = 1;
  if (chainage == chainage_) return;
  const double old = chainage_;
  chainage_ = chainage;
  doRegisterWithDataObject(Registration::kAdd);
  chainage_ = old;
  doRegisterWithDataObject(Registration::kLeave);
  chainage_ = chainage;
}

void TELKXSection::setCrossObjectId(const AcDbObjectId& id) {
  assertWriteEnabled();
  needsUpdate_ = 1;
  if (id == crossObjectId_) return;
  doRegisterWithDataObject(Registration::kLeave);
  crossObjectId_ = id;
  doRegisterWithDataObject(Registration::kAdd);
  needsUpdate_ = 1;
}

int TELKXSection::graphicsIndex() const {
  const AcDbObjectId id = objectId();
  if (id.isNull()) return -1;
  TELKXSecData* data = nullptr;
  if (acdbOpenObject(data, crossObjectId_, AcDb::kForRead) != Acad::eOk || data == nullptr) return -1;
  const int index = data->graphicsIndex(chainage_, id);
  data->close();
  return index;
}

Acad::ErrorStatus TELKXSection::subClose() {
  if (isNewObject() && !objectId().isNull()) doRegisterWithDataObject(Registration::kAdd);
  else if (isEraseStatusToggled()) doRegisterWithDataObject(isErased() ? Registration::kErased : Registration::kAdd);
  return AcDbCurve::subClose();
}

// ---- the DWG record ----

struct XSectionFiling {
  AcDbObjectId data, style;
  double chainage, datm, vertE, scale;
  AcGeVector3d normal;
  AcGePoint3d origin;

  explicit XSectionFiling(const TELKXSection& s)
      : data(s.crossObjectId_),
        style(s.styleId_),
        chainage(s.chainage_),
        datm(s.datm_),
        vertE(s.vertE_),
        scale(s.scale_),
        normal(s.normal_),
        origin(s.origin_) {}

  void adoptInto(TELKXSection& s) const {
    s.crossObjectId_ = data;
    s.styleId_ = style;
    s.chainage_ = chainage;
    s.datm_ = datm;
    s.vertE_ = vertE;
    s.scale_ = scale;
    s.normal_ = normal;
    s.origin_ = origin;
  }

  template <class F, class Self>
  static void pointers(F& f, Self& r) {
    f.id(r.data, IdKind::kHardPointer);
    f.id(r.style, IdKind::kHardPointer);
  }

  template <class F, class Self>
  static void fields(F& f, Self& r) {
    Adesk::UInt16 version = TELKXSection::kVersion;
    f.version(version, W::kUInt16, kNoGroup, int(TELKXSection::kVersion));
    pointers(f, r);
    f.num(r.chainage, W::kDouble);
    f.num(r.datm, W::kDouble);
    f.num(r.vertE, W::kDouble);
    if (version >= 2) f.num(r.scale, W::kDouble);
    else if constexpr (F::kReading) r.scale = 1.0;
    f.vector(r.normal);
    f.point(r.origin);
  }
};

Acad::ErrorStatus TELKXSection::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const AcDb::FilerType type = filer->filerType();
  if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgOut out(filer);
  const XSectionFiling record(*this);
  if (carriesSourceAndId(type)) {
    out.address(objectId().stub());
    out.address(this);
    if (type != AcDb::kCopyFiler) XSectionFiling::pointers(out, record);
    return out.status();
  }
  if (type == AcDb::kPurgeFiler) {
    XSectionFiling::pointers(out, record);
    return out.status();
  }
  XSectionFiling::fields(out, record);
  return out.status();
}

Acad::ErrorStatus TELKXSection::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  const AcDb::FilerType type = filer->filerType();
  if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgIn in(filer);
  AcDbObjectId wasData = crossObjectId_;
  double wasChainage = chainage_;
  Acad::ErrorStatus es = Acad::eOk;
  if (carriesSourceAndId(type)) {
    void* stub = nullptr;
    void* address = nullptr;
    in.address(stub);
    in.address(address);
    if (!in.ok()) return in.status();
    if (address != static_cast<void*>(this)) {
      // The source is opened by its id; only a source without one is taken from its address.
      const AcDbObjectId sourceId(static_cast<AcDbStub*>(stub));
      AcDbObject* opened = nullptr;
      const TELKXSection* source = nullptr;
      if (!sourceId.isNull()) {
        if (acdbOpenAcDbObject(opened, sourceId, AcDb::kForRead, true) == Acad::eOk)
          source = TELKXSection::cast(opened);
      } else {
        source = static_cast<const TELKXSection*>(address);
      }
      if (source != nullptr) {
        crossObjectId_ = source->crossObjectId_;
        styleId_ = source->styleId_;
        chainage_ = source->chainage_;
        datm_ = source->datm_;
        vertE_ = source->vertE_;
        scale_ = source->scale_;
        normal_ = source->normal_;
        origin_ = source->origin_;
        lines_ = source->lines_;
      }
      if (opened != nullptr) opened->close();
    }
    if (type != AcDb::kCopyFiler) {
      XSectionFiling record(*this);
      es = zqfiling::readThenAdopt(
          in, record, [](auto& f, auto& r) { XSectionFiling::pointers(f, r); },
          [this](const XSectionFiling& r) {
            crossObjectId_ = r.data;
            styleId_ = r.style;
          });
    }
  } else if (type == AcDb::kPurgeFiler) {
    XSectionFiling record(*this);
    es = zqfiling::readThenAdopt(
        in, record, [](auto& f, auto& r) { XSectionFiling::pointers(f, r); },
        [this](const XSectionFiling& r) {
          crossObjectId_ = r.data;
          styleId_ = r.style;
        });
  } else {
    XSectionFiling record(*this);
    es = zqfiling::readThenAdopt(
        in, record, [](auto& f, auto& r) { XSectionFiling::fields(f, r); },
        [this](const XSectionFiling& r) { r.adoptInto(*this); });
  }
  if (es != Acad::eOk) return es;
  // An undo that puts the section back at another chainage or data object leaves the one it had.
  if (type == AcDb::kUndoFiler && (wasData != crossObjectId_ || wasChainage != chainage_)) {
    std::swap(wasData, crossObjectId_);
    std::swap(wasChainage, chainage_);
    doRegisterWithDataObject(Registration::kLeave);
    std::swap(wasData, crossObjectId_);
    std::swap(wasChainage, chainage_);
  }
  // Every read rebuilds the lines and registers again (the data object keeps one entry per id).
  needsUpdate_ = 1;
  doRegisterWithDataObject(Registration::kAdd);
  return Acad::eOk;
}

// ---- cloning ----

Acad::ErrorStatus TELKXSection::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                          Adesk::Boolean isPrimary) const {
  AcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  if (dest == nullptr || dest == database()) {
    // A copy of the master within its drawing takes the transform that places it (see transformBy).
    const bool master = Master();
    Acad::ErrorStatus es = AcDbCurve::deepClone(owner, clone, idMap, isPrimary);
    if (es == Acad::eOk && master)
      if (TELKXSection* copy = TELKXSection::cast(clone)) copy->placingCopy_ = true;
    return es;
  }
  AcDbIdPair pair(objectId(), AcDbObjectId(), false);
  if (idMap.compute(pair) && !pair.value().isNull()) return Acad::eOk;
  deepCloneWithOwnerDictionaries(styleId_, idMap);
  deepCloneWithOwnerDictionaries(crossObjectId_, idMap);
  return AcDbCurve::deepClone(owner, clone, idMap, isPrimary);
}

// ---- reactions ----

void TELKXSection::erased(const AcDbObject*, Adesk::Boolean) {}

void TELKXSection::modified(const AcDbObject* object) {
  if (object == nullptr) return;
  if (const TELKXSection* leader = TELKXSection::cast(object)) {
    if (leader->isUndoing()) return;
    // The leader is closing while it notifies: its fields are read directly.
    const bool differs = leader->datm_ != datm_ || leader->vertE_ != vertE_ || leader->scale_ != scale_ ||
                         !leader->normal_.isEqualTo(normal_) || !leader->origin_.isEqualTo(origin_);
    if (!differs) return;
    // Opened for write before the copy, so that undo restores this section too.
    if (!telkqv::reopenForWrite(this)) return;
    assertWriteEnabled();
    datm_ = leader->datm_;
    vertE_ = leader->vertE_;
    scale_ = leader->scale_;
    normal_ = leader->normal_;
    origin_ = leader->origin_;
    return;
  }
  const AcDbObjectId id = object->objectId();
  if (const TELKXSecData* data = TELKXSecData::cast(object)) {
    if (static_cast<short>(data->chainageVersion(chainage_)) != seenVersion_) needsUpdate_ = 1;
  }
  // A change of the style rebuilds the lines: its colours, linetypes and label switch are cached.
  if (!id.isNull() && id == styleId_) {
    needsUpdate_ = 1;
  } else if (id.isNull() || id != crossObjectId_ || !needsUpdate_) {
    return;
  }
  // Reopened for write so that the host redraws the section.
  if (telkqv::reopenForWrite(this)) assertWriteEnabled();
}
