#pragma once
// What a drawing read from a DXF file carries beyond what its objects keep: the header variables in file
// order, and the groups of records that a class of the stand-in reads but would write otherwise (a symbol
// table, its records, a dictionary). A kept record is written as read while the object still writes what
// it wrote when it was read; once it is changed its own groups are written.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/AcDbDxfValue.h"

struct AcDbStub;

struct ZQ_EXPORT AcDbKeptRecord {
  std::vector<AcDbDxfValue> groups;  // after the record's type and handle
  std::uint64_t written = 0;         // digest of what the object wrote when it was read
};

struct ZQ_EXPORT AcDbFileKeep {
  std::vector<std::pair<std::wstring, std::vector<AcDbDxfValue>>> header;
  std::unordered_map<const AcDbStub*, AcDbKeptRecord> records;

  // A digest of groups: codes, values, and ids by their handle.
  static std::uint64_t digest(const std::vector<AcDbDxfValue>& groups);
};
