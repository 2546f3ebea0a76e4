// Fuzzes the drawing-container reader: any bytes must end in a read or a clean error, and a drawing that
// reads must pass the reference check, write and read again, draw, list and WBLOCK (DrawingWork.h). The
// checksum is not verified, so damaged structure reaches the parser.
#include <string>

#include "DrawingWork.h"
#include "FuzzHost.h"
#include "db/AcDbDatabase.h"
#include "db/files/DwgContainer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  AcDbDatabase db(false, true);
  std::string why;
  if (AcDbDwgContainer::read(&db, bytes, why, false) == Acad::eOk) {
    const fuzzhost::Working working(&db);
    fuzzwork::useDrawing(&db, fuzzwork::Format::kContainer, AcDb::kDHL_CURRENT, size);
  }
  return 0;
}
