/*
 * Implements the properties that AcDbEntity holds: layer, linetype, colour, linetype scale,
 * visibility, lineweight and material. Getters assert read access, and setters check their input
 * before asserting write access. Layout lists these fields once for DWG filing and once as DXF
 * rows, and the filing methods run them after AcDbObject's own part. Setting a layer or linetype
 * by name looks the record up in the entity's database, then sets it by id. The geometry, grip and
 * subentity methods here are defaults that report not applicable or succeed with no results.
 */
#include "db/AcDbEntity.h"

#include <array>
#include <cmath>
#include <cwchar>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolNames.h"
#include "db/acutPrintf.h"
#include "rx/AcRxClass.h"

ZQ_DB_ABSTRACT_CLASS(AcDbEntity, AcDbObject);

namespace {
// The copy is allocated with new[] and includes the terminator, and the caller takes ownership.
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
  // The index is checked before write access is asserted, so a rejected colour leaves the object
  // untouched. Indexes 0 through 257 are accepted.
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
  // Goes through setColor, so the same index range applies.
  c.setColorIndex(color);
  return setColor(c, doSubents);
}

ACHAR* AcDbEntity::layer() const {
  assertReadEnabled();
  // A layer id with no name gives an empty string.
  return copyOut(acdbSymbolName(layer_, L""));
}
AcDbObjectId AcDbEntity::layerId() const {
  assertReadEnabled();
  return layer_;
}
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* newVal, Adesk::Boolean doSubents, bool allowHiddenLayer) {
  // A null name, an entity with no database and a name not found each fail before the id overload
  // is reached.
  if (newVal == nullptr) return Acad::eInvalidInput;
  AcDbDatabase* db = tablesOf(this);
  if (db == nullptr) return Acad::eNoDatabase;
  AcDbObjectId id = acdbLayerByName(db, newVal);
  if (id.isNull()) return Acad::eKeyNotFound;
  return setLayer(id, doSubents, allowHiddenLayer);
}
Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId newVal, Adesk::Boolean, bool allowHiddenLayer) {
  AcDbLayerTableRecord* rec = nullptr;
  // Opening for read confirms the id is a layer record and reads its hidden flag. The record is
  // closed before this entity is asserted for write.
  if (Acad::ErrorStatus es = acdbOpenObject(rec, newVal, AcDb::kForRead); es != Acad::eOk) return es;
  bool hidden = rec->isHidden();
  rec->close();
  // A hidden layer is accepted only when the caller allows it.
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
  // The record is opened only to confirm the id names a linetype record.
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
  // NaN, infinity, zero and negatives are rejected, while a scale such as 0.5 is accepted.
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
  // The value must lie between kLnWtByLwDefault and kLnWt211.
  if (newVal < AcDb::kLnWtByLwDefault || newVal > AcDb::kLnWt211) return Acad::eInvalidInput;
  assertWriteEnabled();
  lineWeight_ = newVal;
  return Acad::eOk;
}
AcDbObjectId AcDbEntity::materialId() const {
  assertReadEnabled();
  return material_;
}
// The material id is stored without any check.
Acad::ErrorStatus AcDbEntity::setMaterial(AcDbObjectId newVal, Adesk::Boolean) {
  assertWriteEnabled();
  material_ = newVal;
  return Acad::eOk;
}

// Each property goes through its own setter. The copy continues past failures, and the last
// failing setter's status is what is returned. A null layer or linetype on the source is skipped,
// and hidden layers are allowed.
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

// Falls back to this entity's database and does nothing with neither. Visibility and material are
// left as they are.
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
// Clones, then transforms the clone. With the base transformBy, which reports not applicable, the
// clone is deleted and ent stays null.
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
  // A null entity is an error. Otherwise the call succeeds and adds no points.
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
  // An entity whose class has no DXF name prints an empty name.
  const ACHAR* dxf = isA() && isA()->dxfName() ? isA()->dxfName() : L"";
  std::wstring layerName = acdbSymbolName(layer_, L"");
  const ACHAR* space = L"Model space";
  // Paper space only when the owner is the database's paper space block, and model space
  // otherwise, including when there is no database.
  if (AcDbDatabase* db = database(); db && ownerId() == db->paperSpaceId()) space = L"Paper space";
  std::wstring handle = objectId().handle().toString();
  acutPrintf(L"\n%18s    Layer: \"%s\"\n", dxf, layerName.c_str());
  acutPrintf(L"%28sSpace: %s\n", L"", space);
  acutPrintf(L"%19sHandle = %s\n", L"", handle.c_str());
}

// The layout is told in the header. Reading DXF starts from the defaults (by layer, scale 1, visible); an
// unknown layer name gives layer "0", an unknown linetype name keeps "by layer", a colour out of range is
// ignored.
struct AcDbEntity::Layout {
  using R = AcDbEntity;
  // The order of these calls is the DWG field order, and reading and writing both follow it.
  template <class IO, class Self>
  static void fields(IO& io, Self& e) {
    io.template item<AcDbHardPointerId>(e.layer_);
    io.template item<AcDbHardPointerId>(e.linetype_);
    // The colour is filed as its 16-bit index.
    io.template item<Adesk::Int16>(e.color_, AcDbFiledAs::colorIndex, AcDbFiledAs::color);
    io.template item<double>(e.linetypeScale_);
    // When reading, any nonzero value means invisible.
    io.template item<Adesk::Int16>(e.visibility_, AcDbFiledAs::same,
                                   [](Adesk::Int16 v) { return v ? AcDb::kInvisible : AcDb::kVisible; });
    io.template item<Adesk::Int16>(e.lineWeight_, AcDbFiledAs::same, AcDbFiledAs::lineWeight);
    io.template item<AcDbHardPointerId>(e.material_);
  }
  // Supplies group 67's value: 1 when the owner is paper space.
  static bool inPaperSpace(const R& e) {
    AcDbDatabase* db = e.database();
    return db && e.ownerId() == db->paperSpaceId();
  }
  static AcDbDxfFieldTable<R> dxf() {
    using F = AcDbDxfFields<R>;
    static const AcDbDxfField<R> rows[] = {
        F::fixedInt16<1>(67, inPaperSpace),
        {8, [](const R& e, AcDbDxfFiler* f, int c) { f->writeString(c, acdbSymbolName(e.layer_, L"0").c_str()); },
         [](R& e, const AcDbDxfValue& v) {
           AcDbObjectId id = acdbLayerByName(e.database(), v.s.c_str());
           // An unknown layer name falls back to layer "0".
           e.layer_ = id.isNull() ? acdbLayerByName(e.database(), L"0") : id;
         }},
        {6,
         [](const R& e, AcDbDxfFiler* f, int c) { f->writeString(c, acdbSymbolName(e.linetype_, L"ByLayer").c_str()); },
         [](R& e, const AcDbDxfValue& v) {
           // An unknown linetype name leaves the ByLayer default set before the rows are read.
           if (AcDbObjectId id = acdbLinetypeByName(e.database(), v.s.c_str()); !id.isNull()) e.linetype_ = id;
         },
         AcDb::kDHL_Unknown,
         [](const R& e) {
           AcDbDatabase* db = e.database();
           // Written only when a linetype is set and it is not the database's ByLayer record.
           return !e.linetype_.isNull() && e.linetype_ != (db ? db->byLayerLinetype() : AcDbObjectId::kNull);
         }},
        {62,
         [](const R& e, AcDbDxfFiler* f, int c) { f->writeInt16(c, static_cast<Adesk::Int16>(e.color_.colorIndex())); },
         [](R& e, const AcDbDxfValue& v) {
           // Out-of-range indexes are ignored, leaving the ByLayer default.
           if (v.i >= 0 && v.i <= 257) e.color_.setColorIndex(static_cast<Adesk::UInt16>(v.i));
         },
         AcDb::kDHL_Unknown, [](const R& e) { return !e.color_.isByLayer(); }},
        F::lineWeight<&R::lineWeight_>(
            370, [](const R& e) { return e.lineWeight_ != AcDb::kLnWtByLayer; }, AcDb::kDHL_1015),
        F::real<&R::linetypeScale_>(48, [](const R& e) { return e.linetypeScale_ != 1.0; }),
        {60, [](const R&, AcDbDxfFiler* f, int c) { f->writeInt16(c, 1); },
         [](R& e, const AcDbDxfValue& v) { e.visibility_ = v.i ? AcDb::kInvisible : AcDb::kVisible; },
         AcDb::kDHL_Unknown, [](const R& e) { return e.visibility_ == AcDb::kInvisible; }},
    };
    return rows;
  }
};

// Returns a row's position in Layout::dxf() for its group code, or -1 for a code with no row.
int AcDbEntity::dxfCommonGroupRank(int code) {
  // Asked for every group of every entity a file holds: the rows' places by code, found once.
  static const std::array<signed char, 1072> ranks = [] {
    std::array<signed char, 1072> r;
    r.fill(-1);
    const AcDbDxfFieldTable<AcDbEntity> rows = Layout::dxf();
    for (std::size_t k = 0; k < rows.size(); ++k)
      r.at(static_cast<std::size_t>(rows[k].code)) = static_cast<signed char>(k);
    return r;
  }();
  // Negative or too-large codes give -1 instead of indexing out of range.
  return code >= 0 && static_cast<std::size_t>(code) < ranks.size() ? ranks[static_cast<std::size_t>(code)] : -1;
}

Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  return acdbDwgWriteAfter<AcDbObject, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer) {
  return acdbDwgReadAfter<AcDbObject, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  return acdbDxfWriteAfter<AcDbObject>(*this, filer, L"AcDbEntity", Layout::dxf());
}

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer) {
  // The order matters: the base part is read first, the AcDbEntity subclass marker is required,
  // then the defaults are set so that missing groups keep them.
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbEntity")) return Acad::eBadDxfSequence;
  AcDbDatabase* db = database();
  color_.setByLayer();
  linetypeScale_ = 1.0;
  visibility_ = AcDb::kVisible;
  lineWeight_ = AcDb::kLnWtByLayer;
  // Without a database, the default linetype is a null id.
  linetype_ = db ? db->byLayerLinetype() : AcDbObjectId::kNull;
  acdbDxfReadFields(filer, *this, Layout::dxf());
  // Running out of groups at end of file counts as success.
  return filer->filerStatus() == Acad::eEndOfFile ? Acad::eOk : filer->filerStatus();
}

// Opens the object as an AcDbEntity through acdbOpenObject, passing every argument through.
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(ent, id, mode, openErased);
}
