#include "db/AcDbBlockTable.h"

#include <algorithm>

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFields.h"
#include "db/AcDbDwgGroupValue.h"
#include "db/AcDbDxfFieldTable.h"
#include "db/AcDbEntity.h"
#include "db/AcDbHostClass.h"
#include "db/AcDbUndoManager.h"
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
  // Only the list grows: the undo record is the one appended id, not a snapshot of the whole list.
  AcDbDatabase::Access::assertMemberChange(this);
  if (Acad::ErrorStatus es = db->addAcDbObject(id, entity); es != Acad::eOk) return es;
  entity->setOwnerId(objectId());
  if (entity->layerId().isNull()) entity->setLayer(db->clayer());
  if (entity->linetypeId().isNull() && !db->celtype().isNull()) entity->setLinetype(db->celtype());
  AcDbMemberUndo::record(this, desc(), AcDbMemberUndo::kAppended, id, entities_.size());
  entities_.push_back(id);
  if (!objectId().isNull()) openAppends_.push_back(id);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* cls) {
  if (cls != desc()) return AcDbSymbolTableRecord::applyPartialUndo(filer, cls);
  AcDbDatabase::Access::assertMemberChange(this);
  return AcDbMemberUndo::apply(this, desc(), filer, entities_) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbBlockTableRecord::subOpen(AcDb::OpenMode mode) {
  if (mode == AcDb::kForWrite) openAppends_.clear();
  return AcDbSymbolTableRecord::subOpen(mode);
}

Acad::ErrorStatus AcDbBlockTableRecord::subClose() {
  if (isCancelling()) dropOpenAppends();
  else openAppends_.clear();
  return AcDbSymbolTableRecord::subClose();
}

// A cancelled open leaves the list as it was: the ids appended during it go (a snapshot taken after them
// restores them, so the restore drops them again).
void AcDbBlockTableRecord::dropOpenAppends() {
  for (auto it = openAppends_.rbegin(); it != openAppends_.rend(); ++it) {
    auto found = std::find(entities_.rbegin(), entities_.rend(), *it);
    if (found != entities_.rend()) entities_.erase(std::next(found).base());
  }
}

void AcDbBlockTableRecord::attachFromFile(AcDbObjectId entityId, bool check) {
  if (check && std::find(entities_.begin(), entities_.end(), entityId) != entities_.end()) return;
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
const ACHAR* AcDbBlockTableRecord::pathName() const {
  assertReadEnabled();
  return pathName_.c_str();
}
Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const ACHAR* path) {
  if (path != nullptr)
    for (const ACHAR* p = path; *p; ++p)
      if (*p < 0x20) return Acad::eInvalidInput;
  assertWriteEnabled();
  pathName_ = path ? path : L"";
  return Acad::eOk;
}
bool AcDbBlockTableRecord::isFromExternalReference() const {
  assertReadEnabled();
  return parts_.read && (parts_.flags & 4) != 0;
}
bool AcDbBlockTableRecord::isFromOverlayReference() const {
  assertReadEnabled();
  return parts_.read && (parts_.flags & 8) != 0;
}
bool AcDbBlockTableRecord::isModelSpace() const { return equalNoCase(nameText(), ACDB_MODEL_SPACE); }
bool AcDbBlockTableRecord::isPaperSpace() const { return equalNoCase(nameText(), ACDB_PAPER_SPACE); }
bool AcDbBlockTableRecord::isLayout() const { return isModelSpace() || isPaperSpace(); }
bool AcDbBlockTableRecord::isAnonymous() const { return !nameText().empty() && nameText()[0] == L'*' && !isLayout(); }

// DWG, before the version word: origin, comments, the two file handles and the owned entities.
struct AcDbBlockTableRecord::LayoutBeforeFileGroups {
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    io.template item<AcGePoint3d>(r.origin_);
    io.template item<std::wstring>(r.comments_);
    io.template item<AcDbHandle>(r.parts_.begin);
    io.template item<AcDbHandle>(r.parts_.end);
    acdbDwgOwnedIds(io, r.entities_);
  }
};

// DWG: Int16 version word 1, the fields above, then the path name, whether the BLOCK and ENDBLK records were
// read from a file, the BLOCK's Int16 flags and the six lists of their groups (Int32 count; per group its
// Int16 code and the value in the width class of its kind, ids by the pointer kind of the code). A tape whose
// record goes on with the origin's point is of the older layout. DXF: 100 AcDbBlockTableRecord and 2 name; the
// origin, the entities and the rest are in the BLOCKS section, which the drawing writer builds from the record.
struct AcDbBlockTableRecord::Layout {
  static constexpr Adesk::Int16 kVersion = 1;
  template <class IO, class Self>
  static void fields(IO& io, Self& r) {
    if constexpr (IO::reading) {
      Adesk::Int16 version = 0;
      io.filer()->readInt16(&version);
      io.refuseUnless(version == kVersion);
    } else {
      io.filer()->writeInt16(kVersion);
    }
    LayoutBeforeFileGroups::fields(io, r);
    io.template item<std::wstring>(r.pathName_);
    io.template item<bool>(r.parts_.read);
    io.template item<Adesk::Int16>(r.parts_.flags);
    for (auto* g : {&r.parts_.beginGroups, &r.parts_.endGroups})
      for (auto* list : {&g->head, &g->entity, &g->tail})
        io.template list<Adesk::Int32>(*list, [](auto& in, auto& v) { group(in, v); });
  }
  template <class IO, class V>
  static void group(IO& io, V& v) {
    AcDbDwgGroupValue::file<true>(io, v);
  }
};

Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  return acdbDwgWriteAfter<AcDbSymbolTableRecord, Layout>(*this, filer);
}

namespace {
// Whether the record's own fields on filer are of the layout before the version word: a tape whose next item
// is the origin's point (every other filer carries the current layout).
bool olderLayoutNext(AcDbDwgFiler* filer) {
  auto* tape = dynamic_cast<AcDbTapeDwgFiler*>(filer);
  AcDbDwgItem::Tag next{};
  return tape != nullptr && tape->peekTag(next) && next == AcDbDwgItem::kPoint3d;
}
}  // namespace

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer);
  if (es == Acad::eOk && olderLayoutNext(filer)) {
    es = acdbDwgReadFields<LayoutBeforeFileGroups>(filer, *this);
    if (es == Acad::eOk) {
      pathName_.clear();
      parts_.read = false;
      parts_.flags = 0;
      parts_.beginGroups = parts_.endGroups = {};
    }
  } else if (es == Acad::eOk) {
    es = acdbDwgReadFields<Layout>(filer, *this);
  }
  if (isCancelling()) dropOpenAppends();
  return es;
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  return acdbDxfWriteAfter<AcDbSymbolTableRecord>(*this, filer, L"AcDbBlockTableRecord", commonDxfFields().first(1));
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbBlockTableRecord")) return Acad::eBadDxfSequence;
  acdbDxfReadFields(filer, *this, commonDxfFields().first(1));
  if (filer->filerType() == AcDb::kFileFiler) entities_.clear();
  return filer->filerStatus();
}

void AcDbBlockTable::recordAdded(AcDbSymbolTableRecord* rec) {
  auto* btr = AcDbBlockTableRecord::cast(rec);
  if (btr == nullptr || database() == nullptr) return;
  AcDbBlockTableRecord::FileParts p = btr->fileParts();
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
