/*
 * Keeps one record per drawing in the global custDatabase: getDatabase finds or creates it,
 * seeding a new one from command flags kept at an earlier drop and from the SystemVars and
 * TelkData objects stored under the named-object dictionary. beginSave writes the working copies
 * back into those entries, creating or erasing them, then drops the record while keeping its
 * command flags, so the next getDatabase re-reads what was stored. Dropping swaps pointer slots
 * rather than moving records.
 */
#include "CTELKARXDatabaseInfo.h"

#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLinetypeTable.h"

CTELKARXDatabaseInfo custDatabase;
CTELKARXDatabaseInfo* getCustDatabase() { return &custDatabase; }

databaseData_s& databaseData_s::operator=(const databaseData_s& o) {
  // Self-assignment returns at once; of vars only the table is copied.
  if (this == &o) return *this;
  database = o.database;
  otherTStyleId = o.otherTStyleId;
  quicklineStyles = o.quicklineStyles;
  continuousLinetypeId = o.continuousLinetypeId;
  data = o.data;
  vars.table = o.vars.table;
  offsetActive = o.offsetActive;
  bhatchActive = o.bhatchActive;
  trimActive = o.trimActive;
  extendBreakActive = o.extendBreakActive;
  updateActive = o.updateActive;
  explodeActive = o.explodeActive;
  adeCommandCount = o.adeCommandCount;
  savedSnap2d = o.savedSnap2d;
  savedGeomSnap = o.savedGeomSnap;
  return *this;
}

CTELKARXDatabaseInfo& CTELKARXDatabaseInfo::operator=(const CTELKARXDatabaseInfo& other) {
  if (this != &other) {
    records = other.records;
    keptFlags_ = other.keptFlags_;
  }
  return *this;
}

// A linear search by pointer; -1 when no record belongs to db.
int CTELKARXDatabaseInfo::find(const AcDbDatabase* db) const {
  for (int i = 0; i < records.length(); ++i)
    if (records.data[i]->database == db) return i;
  return -1;
}

namespace {
// Opens name in dict for read; null when missing, not of class T or not of db.
template <class T>
T* openEntry(AcDbDictionary* dict, const ACHAR* name, AcDbDatabase* db, AcDb::OpenMode mode) {
  // A failed lookup answers null with nothing open; an object of the wrong class or of another
  // drawing is closed before null is answered, so on null the caller never holds an open object.
  AcDbObject* obj = nullptr;
  if (dict->getAt(name, obj, mode) != Acad::eOk) return nullptr;
  T* typed = T::cast(obj);
  if (typed == nullptr || obj->database() != db) {
    obj->close();
    return nullptr;
  }
  return typed;
}

AcDbDictionary* openSubDictionary(AcDbDictionary* nod, const ACHAR* name, AcDbDatabase* db, AcDb::OpenMode mode) {
  return openEntry<AcDbDictionary>(nod, name, db, mode);
}

bool varsDifferFromDefault(const ZQAcSystemVars& vars) {
  // Any non-zero value counts as a change; an empty table counts as default.
  for (int i = 0; i < vars.table.length(); ++i)
    if (vars.table.data[i].value != 0.0) return true;
  return false;
}
}  // namespace

databaseData_s* CTELKARXDatabaseInfo::getDatabase(AcDbDatabase* db) {
  // Null stands for the working drawing.
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  if (int i = find(db); i >= 0) return records.data[i];

  // A new record takes the slot after the last one and is reset and bound to db before anything is
  // read into it.
  databaseData_s& rec = records.at(records.length());
  rec = databaseData_s();
  rec.database = db;
  rec.data.empty();
  rec.vars.empty();
  // Flags kept by drop(db, true) come back in the order drop stored them and are forgotten once
  // used.
  if (auto kept = keptFlags_.find(db); kept != keptFlags_.end()) {
    int* f = kept->second.values;
    rec.offsetActive = f[0], rec.bhatchActive = f[1], rec.trimActive = f[2], rec.extendBreakActive = f[3];
    rec.updateActive = f[4], rec.explodeActive = f[5], rec.adeCommandCount = f[6], rec.savedSnap2d = f[7];
    rec.savedGeomSnap = f[8];
    keptFlags_.erase(kept);
  }

  AcDbDictionary* nod = nullptr;
  // With no drawing or no named-object dictionary the new record keeps its defaults.
  if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return &rec;
  if (AcDbDictionary* zq = openSubDictionary(nod, L"ZqAcDict", db, AcDb::kForRead)) {
    if (auto* stored = openEntry<ZQAcSystemVars>(zq, L"SystemVars", db, AcDb::kForRead)) {
      rec.vars.table = stored->table;
      stored->close();
    }
    zq->close();
  }
  if (AcDbDictionary* telk = openSubDictionary(nod, L"TelkDict", db, AcDb::kForRead)) {
    if (auto* stored = openEntry<TELKData>(telk, L"TelkData", db, AcDb::kForRead)) {
      rec.data = *stored;
      stored->close();
    }
    telk->close();
  }
  nod->close();
  return &rec;
}

void CTELKARXDatabaseInfo::drop(AcDbDatabase* db, bool keepCommandFlags) {
  int i = find(db);
  if (i < 0) return;
  databaseData_s* rec = records.data[i];
  if (keepCommandFlags) {
    keptFlags_[db] =
        CommandFlags{{rec->offsetActive, rec->bhatchActive, rec->trimActive, rec->extendBreakActive, rec->updateActive,
                      rec->explodeActive, rec->adeCommandCount, rec->savedSnap2d, rec->savedGeomSnap}};
  } else {
    // Without keeping, flags kept by an earlier drop of db are forgotten too.
    keptFlags_.erase(db);
  }
  // The last record's slot takes this one's place; the records themselves stay where they are.
  records.data[i] = records.data[records.last];
  // With records in slots 0 to 2 and slot 0 dropped, slot 0 takes record 2's pointer, slot 2 holds
  // the reset record and last falls to 1, so the next new record reuses it.
  records.data[records.last] = rec;
  *rec = databaseData_s();
  --records.last;
}

void CTELKARXDatabaseInfo::closeDatabase(AcDbDatabase* db) { drop(db, false); }

namespace {
// Writes the working copy into dictName / entryName of the named-object dictionary, creating both when
// missing; with keep false, erases the stored object and the dictionary when it becomes empty. Answers
// false where the record must stay (nothing stored, nothing to store).
template <class T, class Assign>
bool writeBack(AcDbDictionary* nod, AcDbDatabase* db, const ACHAR* dictName, const ACHAR* entryName, bool keep,
               Assign assign) {
  AcDbDictionary* dict = openSubDictionary(nod, dictName, db, AcDb::kForWrite);
  if (dict == nullptr) {
    if (!keep) return false;
    dict = new AcDbDictionary();
    AcDbObjectId id;
    // An already write-enabled dictionary goes on even when upgradeOpen refuses.
    if (nod->upgradeOpen() != Acad::eOk && !nod->isWriteEnabled()) {
      delete dict;
      return false;
    }
    if (nod->setAt(dictName, dict, id) != Acad::eOk) {
      delete dict;
      return false;
    }
  }
  T* stored = openEntry<T>(dict, entryName, db, AcDb::kForWrite);
  if (stored == nullptr) {
    if (!keep) {
      dict->close();
      return false;
    }
    stored = new T();
    AcDbObjectId id;
    if (dict->setAt(entryName, stored, id) != Acad::eOk) {
      delete stored;
      dict->close();
      return false;
    }
  }
  if (keep) {
    assign(*stored);
    stored->close();
  } else {
    stored->erase();
    stored->close();
    if (dict->numEntries() == 0) dict->erase();
  }
  dict->close();
  return true;
}
}  // namespace

void CTELKARXDatabaseInfo::beginSave(AcDbDatabase* db) {
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  databaseData_s* rec = getDatabase(db);
  int models = rec->data.numModels();
  AcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return;
  // With no models, stored TelkData is erased, and false is answered when none was stored.
  bool dataWritten = writeBack<TELKData>(nod, db, L"TelkDict", L"TelkData", models != 0,
                                         [&](TELKData& stored) { stored = rec->data; });
  // Variables set while the drawing has no models (a scale set through automation) are kept.
  bool keepVars = models != 0 || varsDifferFromDefault(rec->vars);
  bool varsWritten = false;
  // Variables are touched only when TelkData was written or erased or they must be kept; after an
  // erase with all-zero variables they are erased as well.
  if (dataWritten || keepVars)
    varsWritten = writeBack<ZQAcSystemVars>(nod, db, L"ZqAcDict", L"SystemVars", keepVars,
                                            [&](ZQAcSystemVars& stored) { stored.table = rec->vars.table; });
  nod->close();
  // A drawing without models, stored settings or variables keeps its record: there is nothing to re-read.
  if (dataWritten || varsWritten) drop(db, true);
}

AcDbObjectId& CTELKARXDatabaseInfo::getContinuousLinetypeId(AcDbDatabase* db) {
  databaseData_s* rec = getDatabase(db);
  // The Continuous linetype is looked up once and cached in the record; the answer is a reference
  // into the record, reset when the record is dropped.
  if (rec->continuousLinetypeId.isNull() && rec->database) {
    AcDbLinetypeTable* table = nullptr;
    if (rec->database->getLinetypeTable(table, AcDb::kForRead) == Acad::eOk) {
      table->getAt(L"Continuous", rec->continuousLinetypeId);
      table->close();
    }
  }
  return rec->continuousLinetypeId;
}
