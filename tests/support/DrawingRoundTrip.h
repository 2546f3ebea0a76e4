#pragma once
// A drawing written whole in one of the two file formats and read back into a new database, as a save and
// an open do, without files.
#include <memory>
#include <string>

#include "db/AcDbDatabase.h"

namespace zqtest {

enum class DrawingFormat { kSdwg, kDxf };

struct RoundTrip {
  Acad::ErrorStatus status = Acad::eOk;  // the write's when it failed, else the read's
  std::string bytes;                     // what was written
  std::unique_ptr<AcDbDatabase> back;    // the database read into (left unread when the write failed)
  std::string why;                       // what failed
};

RoundTrip roundTrip(AcDbDatabase* db, DrawingFormat format, AcDb::AcDbDwgVersion version);

}  // namespace zqtest
