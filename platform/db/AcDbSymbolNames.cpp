/*
 * Lookups between symbol-table records and their names. acdbSymbolName opens a record by id for
 * read and copies its name. Each ByName function opens one of the database's tables and asks it
 * for a name. Failures come back as the fallback string or the null id, never as an error status.
 */
#include "db/AcDbSymbolNames.h"

#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"

std::wstring acdbSymbolName(AcDbObjectId id, const ACHAR* fallback) {
  AcDbSymbolTableRecord* rec = nullptr;
  // The last argument opens erased records too, so an erased record still yields its name; a null
  // fallback gives an empty string.
  if (acdbOpenObject(rec, id, AcDb::kForRead, true) != Acad::eOk) return fallback ? fallback : L"";
  std::wstring name = rec->nameText();
  rec->close();
  return name;
}

namespace {
AcDbObjectId lookup(AcDbDatabase* db, AcDbObjectId tableId, const ACHAR* name) {
  if (db == nullptr || name == nullptr) return AcDbObjectId::kNull;
  AcDbSymbolTable* table = nullptr;
  if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId id;
  // The status is ignored: getAt nulls id before it searches, so a miss leaves id null for the
  // caller.
  table->getAt(name, id);
  table->close();
  return id;
}
}  // namespace

AcDbObjectId acdbLinetypeByName(AcDbDatabase* db, const ACHAR* name) {
  return db ? lookup(db, db->linetypeTableId(), name) : AcDbObjectId::kNull;
}
AcDbObjectId acdbLayerByName(AcDbDatabase* db, const ACHAR* name) {
  return db ? lookup(db, db->layerTableId(), name) : AcDbObjectId::kNull;
}
AcDbObjectId acdbTextStyleByName(AcDbDatabase* db, const ACHAR* name) {
  return db ? lookup(db, db->textStyleTableId(), name) : AcDbObjectId::kNull;
}
AcDbObjectId acdbBlockByName(AcDbDatabase* db, const ACHAR* name) {
  return db ? lookup(db, db->blockTableId(), name) : AcDbObjectId::kNull;
}
