// Fuzzes the DXF reader: any text must end in a read or a clean error, and a drawing that reads must pass the
// reference check, write and read again, draw, list and WBLOCK (DrawingWork.h).
#include <string>

#include "DrawingWork.h"
#include "FuzzHost.h"
#include "db/AcDbDatabase.h"
#include "db/files/DxfText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  AcDbDatabase db(false, true);
  std::string why;
  if (AcDbDxfText::read(&db, bytes, why) == Acad::eOk) {
    const fuzzhost::Working working(&db);
    fuzzwork::useDrawing(&db, fuzzwork::Format::kDxf, AcDb::kDHL_1014, size);
  }
  return 0;
}
