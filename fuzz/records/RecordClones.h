#pragma once
// What both record clone targets do with an input (RecordInput.h): the record is read into a new object of
// the class picked, in a drawing of its own, and the object is then copied (the copy filer), placed in the
// drawing (an entity in model space, a table record in its table, any other object in the named-object
// dictionary), deep-cloned there, and wblock-cloned into a new drawing. A record that reads must copy; the
// new drawing must pass the reference check (no read warns of anything there) and write to DXF that reads
// back and passes it too.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "RecordFuzz.h"
#include "ReferenceOracle.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbEntity.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolTable.h"
#include "db/AcDbTextStyleTable.h"
#include "db/clone/AcDbIdMapping.h"
#include "db/files/DxfText.h"

namespace recordfuzz {

// Where a clone of an object of obj's kind goes in db: model space, the table whose records are of its
// class, or the named-object dictionary; null for a table itself.
inline AcDbObjectId homeIn(AcDbDatabase* db, const AcDbObject* obj) {
  if (AcDbSymbolTable::cast(obj) != nullptr) return AcDbObjectId();
  if (AcDbEntity::cast(obj) != nullptr) return db->modelSpaceId();
  if (AcDbSymbolTableRecord::cast(obj) == nullptr) return db->namedObjectsDictionaryId();
  for (AcDbObjectId t : {db->blockTableId(), db->layerTableId(), db->linetypeTableId(), db->textStyleTableId()}) {
    AcDbSymbolTable* table = nullptr;
    if (acdbOpenObject(table, t, AcDb::kForRead) != Acad::eOk) continue;
    const bool holds = obj->isKindOf(table->recordClass());
    table->close();
    if (holds) return t;
  }
  return AcDbObjectId();
}

// Puts obj at its home (homeIn); false, obj deleted, when the home refuses it (a record's name taken).
inline bool place(AcDbObjectId home, std::unique_ptr<AcDbObject> obj, AcDbObjectId& id) {
  AcDbObject* container = nullptr;
  if (acdbOpenAcDbObject(container, home, AcDb::kForWrite) != Acad::eOk) return false;
  Acad::ErrorStatus es = Acad::eNotApplicable;
  if (auto* btr = AcDbBlockTableRecord::cast(container)) es = btr->appendAcDbEntity(id, AcDbEntity::cast(obj.get()));
  else if (auto* table = AcDbSymbolTable::cast(container)) es = table->add(id, AcDbSymbolTableRecord::cast(obj.get()));
  else if (auto* dict = AcDbDictionary::cast(container)) es = dict->setAt(L"FUZZ", obj.get(), id);
  container->close();
  if (es != Acad::eOk) return false;
  obj.release()->close();
  return true;
}

inline int cloneOne(const std::vector<AcRxClass*>& classes, const unsigned char* data, std::size_t size) {
  if (size < 1 || classes.empty()) return 0;
  const unsigned char mode = data[0];
  AcRxClass* cls = classes[(mode & kClassMask) % classes.size()];
  AcDbDatabase db(true, true);
  const fuzzhost::Working working(&db);
  std::unique_ptr<AcDbObject> obj = make(cls);
  if (!obj) __builtin_trap();
  if (readRecord(obj.get(), mode, data + 1, size - 1, &db) != Outcome::kRead) return 0;
  if (std::unique_ptr<AcRxObject> copy(obj->clone()); copy == nullptr) {
    std::fprintf(stderr, "fuzz: a record of %ls that read does not copy\n", cls->name());
    __builtin_trap();
  }
  const AcDbObjectId home = homeIn(&db, obj.get());
  AcDbObjectId id;
  if (home.isNull() || !place(home, std::move(obj), id)) return 0;
  AcDbObjectIdArray ids;
  ids.append(id);
  {
    AcDbIdMapping map;
    db.deepCloneObjects(ids, home, map);
  }
  AcDbDatabase dest(true, true);
  AcDbObjectId destHome = home == db.modelSpaceId()               ? dest.modelSpaceId()
                          : home == db.namedObjectsDictionaryId() ? dest.namedObjectsDictionaryId()
                          : home == db.blockTableId()             ? dest.blockTableId()
                          : home == db.layerTableId()             ? dest.layerTableId()
                          : home == db.linetypeTableId()          ? dest.linetypeTableId()
                                                                  : dest.textStyleTableId();
  AcDbIdMapping map;
  if (db.wblockCloneObjects(ids, destHome, map, AcDb::kDrcIgnore) != Acad::eOk) return 0;
  fuzzoracle::check(&dest, "the wblock clone's drawing");
  std::string text, why;
  if (AcDbDxfText::write(&dest, AcDb::kDHL_CURRENT, text, why) != Acad::eOk) return 0;  // a text DXF cannot hold
  AcDbDatabase again(false, true);
  if (AcDbDxfText::read(&again, text, why) != Acad::eOk) {
    std::fprintf(stderr, "fuzz: the DXF written of a wblock clone does not read back: %s\n", why.c_str());
    __builtin_trap();
  }
  fuzzoracle::check(&again, "the wblock clone's drawing written to DXF and read back");
  return 0;
}

}  // namespace recordfuzz
