#include "db/AcDbEntity.h"

#include <cmath>
#include <cwchar>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolNames.h"
#include "db/acutPrintf.h"
#include "rx/AcRxClass.h"

ZQ_DB_ABSTRACT_CLASS(AcDbEntity, AcDbObject);

namespace {
ACHAR* copyOut(const std::wstring& s) {
  auto* out = new ACHAR[s.size() + 1];
  std::wmemcpy(out, s.c_str(), s.size() + 1);
  return out;
}
// The database whose tables a name is looked up in: the entity's own.
AcDbDatabase* tablesOf(const AcDbEntity* e) { return e->database(); }
}  // namespace

AcDbEntity::AcDbEntity() = default;
AcDbEntity::~AcDbEntity() = default;

AcCmColor AcDbEntity::color() const {
  assertReadEnabled();
  return color_;
}
Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, Adesk::Boolean) {
  if (color.colorIndex() > 257) return Acad::eInvalidInput;
  assertWriteEnabled();
  color_ = color;
  return Acad::eOk;
}
Adesk::UInt16 AcDbEntity::colorIndex() const {
  assertReadEnabled();
  return color_.colorIndex();
}
Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents) {
  AcCmColor c;
  c.setColorIndex(color);
  return setColor(c, doSubents);
}

ACHAR* AcDbEntity::layer() const {
  assertReadEnabled();
  return copyOut(acdbSymbolName(layer_, L""));
}
AcDbObjectId AcDbEntity::layerId() const {
  assertReadEnabled();
  return layer_;
}
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* newVal, Adesk::Boolean doSubents, bool allowHiddenLayer) {
  if (newVal == nullptr) return Acad::eInvalidInput;
  AcDbDatabase* db = tablesOf(this);
  if (db == nullptr) return Acad::eNoDatabase;
  AcDbObjectId id = acdbLayerByName(db, newVal);
  if (id.isNull()) return Acad::eKeyNotFound;
  return setLayer(id, doSubents, allowHiddenLayer);
}
Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId newVal, Adesk::Boolean, bool allowHiddenLayer) {
  AcDbLayerTableRecord* rec = nullptr;
  if (Acad::ErrorStatus es = acdbOpenObject(rec, newVal, AcDb::kForRead); es != Acad::eOk) return es;
  bool hidden = rec->isHidden();
  rec->close();
  if (hidden && !allowHiddenLayer) return Acad::eInvalidInput;
  assertWriteEnabled();
  layer_ = newVal;
  return Acad::eOk;
}

ACHAR* AcDbEntity::linetype() const {
  assertReadEnabled();
  return copyOut(acdbSymbolName(linetype_, L""));
}
AcDbObjectId AcDbEntity::linetypeId() const {
  assertReadEnabled();
  return linetype_;
}
Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* newVal, Adesk::Boolean doSubents) {
  if (newVal == nullptr) return Acad::eInvalidInput;
  AcDbDatabase* db = tablesOf(this);
  if (db == nullptr) return Acad::eNoDatabase;
  AcDbObjectId id = acdbLinetypeByName(db, newVal);
  if (id.isNull()) return Acad::eKeyNotFound;
  return setLinetype(id, doSubents);
}
Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId newVal, Adesk::Boolean) {
  AcDbLinetypeTableRecord* rec = nullptr;
  if (Acad::ErrorStatus es = acdbOpenObject(rec, newVal, AcDb::kForRead); es != Acad::eOk) return es;
  rec->close();
  assertWriteEnabled();
  linetype_ = newVal;
  return Acad::eOk;
}
double AcDbEntity::linetypeScale() const {
  assertReadEnabled();
  return linetypeScale_;
}
Acad::ErrorStatus AcDbEntity::setLinetypeScale(double newVal, Adesk::Boolean) {
  if (!std::isfinite(newVal) || newVal <= 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  linetypeScale_ = newVal;
  return Acad::eOk;
}
AcDb::Visibility AcDbEntity::visibility() const {
  assertReadEnabled();
  return visibility_;
}
Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility newVal, Adesk::Boolean) {
  if (newVal != AcDb::kVisible && newVal != AcDb::kInvisible) return Acad::eInvalidInput;
  assertWriteEnabled();
  visibility_ = newVal;
  return Acad::eOk;
}
AcDb::LineWeight AcDbEntity::lineWeight() const {
  assertReadEnabled();
  return lineWeight_;
}
Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight newVal, Adesk::Boolean) {
  if (newVal < AcDb::kLnWtByLwDefault || newVal > AcDb::kLnWt211) return Acad::eInvalidInput;
  assertWriteEnabled();
  lineWeight_ = newVal;
  return Acad::eOk;
}
AcDbObjectId AcDbEntity::materialId() const {
  assertReadEnabled();
  return material_;
}
Acad::ErrorStatus AcDbEntity::setMaterial(AcDbObjectId newVal, Adesk::Boolean) {
  assertWriteEnabled();
  material_ = newVal;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* entity, Adesk::Boolean doSubents) {
  if (entity == nullptr) return Acad::eNullEntityPointer;
  entity->assertReadEnabled();
  Acad::ErrorStatus es = setColor(entity->color_, doSubents);
  if (!entity->layer_.isNull()) {
    if (Acad::ErrorStatus e = setLayer(entity->layer_, doSubents, true); e != Acad::eOk) es = e;
  }
  if (!entity->linetype_.isNull()) {
    if (Acad::ErrorStatus e = setLinetype(entity->linetype_, doSubents); e != Acad::eOk) es = e;
  }
  if (Acad::ErrorStatus e = setLinetypeScale(entity->linetypeScale_, doSubents); e != Acad::eOk) es = e;
  if (Acad::ErrorStatus e = setVisibility(entity->visibility_, doSubents); e != Acad::eOk) es = e;
  if (Acad::ErrorStatus e = setLineWeight(entity->lineWeight_, doSubents); e != Acad::eOk) es = e;
  if (Acad::ErrorStatus e = setMaterial(entity->material_, doSubents); e != Acad::eOk) es = e;
  return es;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
  if (db == nullptr) db = database();
  if (db == nullptr) return;
  assertWriteEnabled();
  layer_ = db->clayer();
  linetype_ = db->celtype();
  linetypeScale_ = 1.0;
  color_.setByLayer();
  lineWeight_ = AcDb::kLnWtByLayer;
}

Adesk::Boolean AcDbEntity::worldDraw(AcGiWorldDraw*) { return true; }
void AcDbEntity::viewportDraw(AcGiViewportDraw*) {}
Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents&) const { return Acad::eInvalidExtents; }
Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& ent) const {
  ent = nullptr;
  auto* copy = dynamic_cast<AcDbEntity*>(clone());
  if (copy == nullptr) return Acad::eNotApplicable;
  if (Acad::ErrorStatus es = copy->transformBy(xform); es != Acad::eOk) {
    delete copy;
    return es;
  }
  ent = copy;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray&, AcDbIntArray&, AcDbIntArray&) const { return Acad::eOk; }
Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) { return Acad::eOk; }
Acad::ErrorStatus AcDbEntity::getStretchPoints(AcGePoint3dArray&) const { return Acad::eOk; }
Acad::ErrorStatus AcDbEntity::moveStretchPointsAt(const AcDbIntArray&, const AcGeVector3d&) { return Acad::eOk; }
Acad::ErrorStatus AcDbEntity::getOsnapPoints(AcDb::OsnapMode, Adesk::GsMarker, const AcGePoint3d&, const AcGePoint3d&,
                                             const AcGeMatrix3d&, AcGePoint3dArray&, AcDbIntArray&) const {
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* ent, AcDb::Intersect, AcGePoint3dArray&, Adesk::GsMarker,
                                            Adesk::GsMarker) const {
  return ent ? Acad::eOk : Acad::eNullEntityPointer;
}
Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* ent, AcDb::Intersect, const AcGePlane&, AcGePoint3dArray&,
                                            Adesk::GsMarker, Adesk::GsMarker) const {
  return ent ? Acad::eOk : Acad::eNullEntityPointer;
}
Acad::ErrorStatus AcDbEntity::getSubentPathsAtGsMarker(AcDb::SubentType, Adesk::GsMarker, const AcGePoint3d&,
                                                       const AcGeMatrix3d&, int& numPaths, AcDbFullSubentPath*& paths,
                                                       int, AcDbObjectId*) const {
  numPaths = 0;
  paths = nullptr;
  return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbEntity::getGsMarkersAtSubentPath(const AcDbFullSubentPath&, AcArray<Adesk::GsMarker>&) const {
  return Acad::eNotApplicable;
}
AcDbEntity* AcDbEntity::subentPtr(const AcDbFullSubentPath&) const { return nullptr; }

void AcDbEntity::list() const {
  assertReadEnabled();
  const ACHAR* dxf = isA() && isA()->dxfName() ? isA()->dxfName() : L"";
  std::wstring layerName = acdbSymbolName(layer_, L"");
  const ACHAR* space = L"Model space";
  if (AcDbDatabase* db = database(); db && ownerId() == db->paperSpaceId()) space = L"Paper space";
  std::wstring handle = objectId().handle().toString();
  acutPrintf(L"\n%18s    Layer: \"%s\"\n", dxf, layerName.c_str());
  acutPrintf(L"%28sSpace: %s\n", L"", space);
  acutPrintf(L"%19sHandle = %s\n", L"", handle.c_str());
}

Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeHardPointerId(layer_);
  filer->writeHardPointerId(linetype_);
  filer->writeInt16(static_cast<Adesk::Int16>(color_.colorIndex()));
  filer->writeDouble(linetypeScale_);
  filer->writeInt16(static_cast<Adesk::Int16>(visibility_));
  filer->writeInt16(static_cast<Adesk::Int16>(lineWeight_));
  filer->writeHardPointerId(material_);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  AcDbHardPointerId layer, ltype, material;
  Adesk::Int16 color = 256, vis = 0, weight = -1;
  double scale = 1.0;
  filer->readHardPointerId(&layer);
  filer->readHardPointerId(&ltype);
  filer->readInt16(&color);
  filer->readDouble(&scale);
  filer->readInt16(&vis);
  filer->readInt16(&weight);
  filer->readHardPointerId(&material);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  layer_ = layer;
  linetype_ = ltype;
  color_.setColorIndex(static_cast<Adesk::UInt16>(color));
  linetypeScale_ = scale;
  visibility_ = vis ? AcDb::kInvisible : AcDb::kVisible;
  lineWeight_ = AcDb::lineWeightOf(weight);
  material_ = material;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbEntity");
  if (AcDbDatabase* db = database(); db && ownerId() == db->paperSpaceId()) filer->writeInt16(67, 1);
  filer->writeString(AcDb::kDxfLayerName, acdbSymbolName(layer_, L"0").c_str());
  if (!linetype_.isNull() && linetype_ != (database() ? database()->byLayerLinetype() : AcDbObjectId::kNull))
    filer->writeString(AcDb::kDxfLinetypeName, acdbSymbolName(linetype_, L"ByLayer").c_str());
  if (!color_.isByLayer()) filer->writeInt16(AcDb::kDxfColor, static_cast<Adesk::Int16>(color_.colorIndex()));
  AcDb::AcDbDwgVersion ver;
  AcDb::MaintenanceReleaseVersion maint;
  filer->dwgVersion(ver, maint);
  if (!AcDb::isOldDwgFormat(ver) && lineWeight_ != AcDb::kLnWtByLayer)
    filer->writeInt16(AcDb::kDxfLineWeight, static_cast<Adesk::Int16>(lineWeight_));
  if (linetypeScale_ != 1.0) filer->writeDouble(AcDb::kDxfLinetypeScale, linetypeScale_);
  if (visibility_ == AcDb::kInvisible) filer->writeInt16(AcDb::kDxfVisibility, 1);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbEntity")) return Acad::eBadDxfSequence;
  AcDbDatabase* db = database();
  color_.setByLayer();
  linetypeScale_ = 1.0;
  visibility_ = AcDb::kVisible;
  lineWeight_ = AcDb::kLnWtByLayer;
  linetype_ = db ? db->byLayerLinetype() : AcDbObjectId::kNull;
  AcDbDxfValue v;
  while (!filer->atEOF() && filer->peekCode() != AcDb::kDxfSubclass) {
    filer->readValue(v);
    switch (v.code) {
      case AcDb::kDxfLayerName: {
        // An unknown layer name falls back to layer "0".
        AcDbObjectId id = acdbLayerByName(db, v.s.c_str());
        layer_ = id.isNull() ? acdbLayerByName(db, L"0") : id;
        break;
      }
      case AcDb::kDxfLinetypeName: {
        AcDbObjectId id = acdbLinetypeByName(db, v.s.c_str());
        if (!id.isNull()) linetype_ = id;
        break;
      }
      case AcDb::kDxfColor:
        if (v.i >= 0 && v.i <= 257) color_.setColorIndex(static_cast<Adesk::UInt16>(v.i));
        break;
      case AcDb::kDxfLineWeight: lineWeight_ = AcDb::lineWeightOf(static_cast<int>(v.i)); break;
      case AcDb::kDxfLinetypeScale: linetypeScale_ = v.v[0]; break;
      case AcDb::kDxfVisibility: visibility_ = v.i ? AcDb::kInvisible : AcDb::kVisible; break;
      default: break;
    }
  }
  return filer->filerStatus() == Acad::eEndOfFile ? Acad::eOk : filer->filerStatus();
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(ent, id, mode, openErased);
}
