#include "db/AcDbBlockTable.h"

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbEntity.h"
#include "db/AcDbHostClass.h"
#include "win/CaseFold.h"

ZQ_DB_CLASS(AcDbBlockTable, AcDbSymbolTable, L"TABLE");
ZQ_DB_CLASS(AcDbBlockTableRecord, AcDbSymbolTableRecord, L"BLOCK_RECORD");

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;
AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
  AcDbObjectId id;
  return appendAcDbEntity(id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
  id = AcDbObjectId::kNull;
  if (entity == nullptr) return Acad::eNullEntityPointer;
  AcDbDatabase* db = database();
  if (db == nullptr) return Acad::eNoDatabase;
  if (entity->database() != nullptr) return Acad::eAlreadyInDb;
  assertWriteEnabled();
  if (Acad::ErrorStatus es = db->addAcDbObject(id, entity); es != Acad::eOk) return es;
  entity->setOwnerId(objectId());
  if (entity->layerId().isNull()) entity->setLayer(db->clayer());
  if (entity->linetypeId().isNull() && !db->celtype().isNull()) entity->setLinetype(db->celtype());
  entities_.push_back(id);
  return Acad::eOk;
}

void AcDbBlockTableRecord::attachFromFile(AcDbObjectId entityId) {
  for (const AcDbObjectId& e : entities_)
    if (e == entityId) return;
  entities_.push_back(entityId);
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning,
                                                    bool skipDeleted) const {
  assertReadEnabled();
  it = new AcDbBlockTableRecordIterator(entities_, atBeginning, skipDeleted);
  return Acad::eOk;
}

AcGePoint3d AcDbBlockTableRecord::origin() const {
  assertReadEnabled();
  return origin_;
}
void AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
  assertWriteEnabled();
  origin_ = origin;
}
const ACHAR* AcDbBlockTableRecord::comments() const {
  assertReadEnabled();
  return comments_.c_str();
}
Acad::ErrorStatus AcDbBlockTableRecord::setComments(const ACHAR* text) {
  assertWriteEnabled();
  comments_ = text ? text : L"";
  for (wchar_t& c : comments_)
    if (c < 0x20) c = L' ';
  return Acad::eOk;
}
bool AcDbBlockTableRecord::isModelSpace() const { return equalNoCase(nameText(), ACDB_MODEL_SPACE); }
bool AcDbBlockTableRecord::isPaperSpace() const { return equalNoCase(nameText(), ACDB_PAPER_SPACE); }
bool AcDbBlockTableRecord::isLayout() const { return isModelSpace() || isPaperSpace(); }
bool AcDbBlockTableRecord::isAnonymous() const { return !nameText().empty() && nameText()[0] == L'*' && !isLayout(); }

// DWG: origin, comments, the two file handles, Int32 entity count and one hard-ownership id per entity (the
// file filer leaves out erased entities).
Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writePoint3d(origin_);
  filer->writeString(comments_.c_str());
  filer->writeAcDbHandle(parts_.begin);
  filer->writeAcDbHandle(parts_.end);
  bool file = filer->filerType() == AcDb::kFileFiler;
  std::vector<AcDbObjectId> out;
  for (const AcDbObjectId& id : entities_)
    if (!file || !id.isErased()) out.push_back(id);
  filer->writeInt32(static_cast<Adesk::Int32>(out.size()));
  for (const AcDbObjectId& id : out) filer->writeHardOwnershipId(id);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  AcGePoint3d origin;
  AcString comments;
  FileParts parts;
  Adesk::Int32 n = 0;
  filer->readPoint3d(&origin);
  filer->readString(comments);
  filer->readAcDbHandle(&parts.begin);
  filer->readAcDbHandle(&parts.end);
  filer->readInt32(&n);
  if (n < 0) filer->setFilerStatus(Acad::eFilerError);
  std::vector<AcDbObjectId> ids;
  for (Adesk::Int32 i = 0; i < n && filer->filerStatus() == Acad::eOk; ++i) {
    AcDbHardOwnershipId id;
    filer->readHardOwnershipId(&id);
    if (filer->filerStatus() == Acad::eOk && !id.isNull()) ids.push_back(id);
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  origin_ = origin;
  comments_ = comments.str();
  parts_ = parts;
  entities_ = std::move(ids);
  return Acad::eOk;
}

// DXF: 100 AcDbBlockTableRecord and 2 name. The origin and the entities are in the BLOCKS section, which
// the drawing writer builds from the record.
Acad::ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbBlockTableRecord");
  filer->writeString(AcDb::kDxfSymbolTableName, nameText().c_str());
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbBlockTableRecord")) return Acad::eBadDxfSequence;
  AcDbDxfValue v;
  while (!filer->atEOF() && filer->peekCode() != AcDb::kDxfSubclass) {
    filer->readValue(v);
    if (v.code == AcDb::kDxfSymbolTableName) readCommonGroup(v);
  }
  if (filer->filerType() == AcDb::kFileFiler) entities_.clear();
  return filer->filerStatus();
}

void AcDbBlockTable::recordAdded(AcDbSymbolTableRecord* rec) {
  auto* btr = AcDbBlockTableRecord::cast(rec);
  if (btr == nullptr || database() == nullptr) return;
  AcDbBlockTableRecord::FileParts p;
  p.begin = AcDbDatabase::Access::takeHandle(database());
  p.end = AcDbDatabase::Access::takeHandle(database());
  btr->setFileParts(p);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
  id = current();
  return done() ? Acad::eInvalidIndex : Acad::eOk;
}
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErased) const {
  entity = nullptr;
  if (done()) return Acad::eInvalidIndex;
  return acdbOpenObject(entity, ids_[pos_], mode, openErased);
}
