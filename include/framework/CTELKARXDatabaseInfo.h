#pragma once
// Per-drawing records: working copies of a drawing's TELKData and ZQAcSystemVars, caches used while drawing
// strings, and the flags of host commands in progress. A record is made at the first request for a drawing,
// written back into the drawing's dictionaries at save and dropped, to be read again at the next request.
//
// Records do not move when others are added or dropped, so a pointer into one stays valid while its
// drawing's record lives. The command flags of a drawing survive the drop at save (a command may be running).
#include <map>

#include "ArrayClass.h"
#include "TELKData.h"
#include "ZQAcSystemVars.h"

class AcDbDatabase;

struct databaseData_s {
  struct quicklineStyle_s {
    AcDbObjectId linetypeId;
    AcDbObjectId styleId;
  };

  AcDbDatabase* database = nullptr;
  AcDbObjectId otherTStyleId;
  ArrayClass<quicklineStyle_s> quicklineStyles;
  AcDbObjectId continuousLinetypeId;
  TELKData data;
  ZQAcSystemVars vars;
  int offsetActive = 0;
  int bhatchActive = 0;
  int trimActive = 0;
  int extendBreakActive = 0;
  int updateActive = 0;
  int explodeActive = 0;
  int adeCommandCount = 0;
  int savedSnap2d = 0;
  int savedGeomSnap = 0;

  databaseData_s() = default;
  databaseData_s(const databaseData_s& o) { *this = o; }
  databaseData_s& operator=(const databaseData_s& o);
};

class CTELKARXDatabaseInfo {
 public:
  using quicklineStyle_s = databaseData_s::quicklineStyle_s;

  CTELKARXDatabaseInfo() = default;
  CTELKARXDatabaseInfo(const CTELKARXDatabaseInfo& other) { *this = other; }
  CTELKARXDatabaseInfo& operator=(const CTELKARXDatabaseInfo& other);
  ~CTELKARXDatabaseInfo() = default;

  // The record of db (null: the working drawing), made and read from the drawing when missing.
  databaseData_s* getDatabase(AcDbDatabase* db);
  // Drops the record of a destroyed drawing, its command flags included.
  void closeDatabase(AcDbDatabase* db);
  // Writes the record back into the drawing's dictionaries and drops it.
  void beginSave(AcDbDatabase* db);

  AcDbObjectId& getContinuousLinetypeId(AcDbDatabase* db);
  TELKData& getTELKData(AcDbDatabase* db) { return getDatabase(db)->data; }
  ZQAcSystemVars& getSystemVars(AcDbDatabase* db) { return getDatabase(db)->vars; }
  AcDbObjectId& getOtherTStyleId(AcDbDatabase* db) { return getDatabase(db)->otherTStyleId; }
  ArrayClass<quicklineStyle_s>* getQuicklineStyle(AcDbDatabase* db) { return &getDatabase(db)->quicklineStyles; }
  int isDPF(AcDbDatabase* db) { return getDatabase(db)->data.isDPF(); }
  bool hasRecord(const AcDbDatabase* db) const { return find(db) >= 0; }
  int numRecords() const { return records.length(); }

  ArrayPtrClass<databaseData_s> records;

 private:
  struct CommandFlags {
    int values[9];
  };
  int find(const AcDbDatabase* db) const;
  void drop(AcDbDatabase* db, bool keepCommandFlags);
  std::map<const AcDbDatabase*, CommandFlags> keptFlags_;
};

extern CTELKARXDatabaseInfo custDatabase;
CTELKARXDatabaseInfo* getCustDatabase();
