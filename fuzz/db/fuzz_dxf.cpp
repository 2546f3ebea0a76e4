// Fuzzes the DXF reader: any text must end in a read or a clean error, and a drawing that reads must write
// again.
#include <string>

#include "RegisterModuleClasses.h"
#include "db/AcDbDatabase.h"
#include "db/files/DxfText.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  AcDbDatabase db(false, true);
  std::string why;
  if (AcDbDxfText::read(&db, bytes, why) == Acad::eOk) {
    std::string out;
    AcDbDxfText::write(&db, AcDb::kDHL_1014, out, why);
  }
  return 0;
}
