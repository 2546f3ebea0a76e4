#pragma once
// Builders shared by the sample drawing program and the tests: the symbol-table records a string refers to
// (linetypes, a text style, symbol blocks) and entities appended to model space. Each answers a null id when
// the drawing refuses it, so a program can report it and a test can expect against it.
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbEntity.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"

// A new record named name in the table get opens (the record is deleted when the table refuses it).
template <class Table, class Record>
AcDbObjectId addRecord(AcDbDatabase& db, Acad::ErrorStatus (AcDbDatabase::*get)(Table*&, AcDb::OpenMode),
                       const ACHAR* name) {
  Table* table = nullptr;
  AcDbObjectId id;
  if ((db.*get)(table, AcDb::kForWrite) != Acad::eOk) return id;
  auto* rec = new Record;
  rec->setName(name);
  if (table->add(id, rec) == Acad::eOk) {
    rec->close();
  } else {
    delete rec;
    id = AcDbObjectId::kNull;
  }
  table->close();
  return id;
}

inline AcDbObjectId addLinetype(AcDbDatabase& db, const ACHAR* name) {
  return addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(db, &AcDbDatabase::getLinetypeTable, name);
}
inline AcDbObjectId addTextStyle(AcDbDatabase& db, const ACHAR* name) {
  return addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db, &AcDbDatabase::getTextStyleTable, name);
}
inline AcDbObjectId addBlock(AcDbDatabase& db, const ACHAR* name) {
  return addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db, &AcDbDatabase::getBlockTable, name);
}

// Appends ent to db's model space and closes it (a string's first close commits its model and names and
// announces it); answers its id. When model space refuses it, ent is deleted and the id is null.
AcDbObjectId appendToModelSpace(AcDbDatabase& db, AcDbEntity* ent);
