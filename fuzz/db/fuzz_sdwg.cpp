// Fuzzes the drawing-container reader: any bytes must end in a read or a clean error, and a drawing that
// reads must write again. The checksum is not verified, so damaged structure reaches the parser.
#include <string>

#include "RegisterModuleClasses.h"
#include "db/AcDbDatabase.h"
#include "db/files/DwgContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  AcDbDatabase db(false, true);
  std::string why;
  if (AcDbDwgContainer::read(&db, bytes, why, false) == Acad::eOk) {
    std::string out;
    AcDbDwgContainer::write(&db, AcDb::kDHL_CURRENT, out, why);
  }
  return 0;
}
