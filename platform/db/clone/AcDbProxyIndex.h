#pragma once
// What the clone operations look up about a drawing's proxies, each drawing walked once when first asked:
// the tables it kept as read (proxies of record TABLE, their records proxies owned by them) by name, and the
// entities that proxy entities own (the ATTRIB and SEQEND records of an INSERT kept as read), which the
// proxy's groups do not list.
#include <string>
#include <unordered_map>
#include <vector>

#include "db/AcDbDatabase.h"
#include "db/clone/AcDbIdMapping.h"

struct AcDbIdMapping::ProxyIndex {
  struct Table {
    AcDbObjectId id;
    std::unordered_map<std::wstring, AcDbObjectId> records;  // by folded name, the first of each name
  };
  struct OfDrawing {
    std::unordered_map<std::wstring, Table> tables;          // by folded table name ("DIMSTYLE", "APPID" ...)
    std::unordered_map<AcDbObjectId, std::wstring> tableOf;  // a kept table's id: its folded name
    std::unordered_map<AcDbObjectId, std::vector<AcDbObjectId>> ownedByProxy;  // in handle order
  };
  // The kept tables of db, walked now when not walked before.
  OfDrawing& of(AcDbDatabase* db);
  // A table just cloned into db: listed there (its records come as they are cloned).
  void addTable(AcDbDatabase* db, const std::wstring& name, AcDbObjectId id);

 private:
  std::unordered_map<const AcDbDatabase*, OfDrawing> drawings_;
};
