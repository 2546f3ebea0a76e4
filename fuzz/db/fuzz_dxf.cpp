// Fuzzes the DXF reader: any text must end in a read or a clean error, and a drawing that reads must write
// again.
#include <string>

#include "db/AcDbDatabase.h"
#include "framework/ClassList.h"
#include "db/files/DxfText.h"

// The object module's classes are registered, so records of the suite's own objects reach their readers.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const ModuleClass& c : moduleClasses()) c.rxInit();
  acrxBuildClassHierarchy();
  return 0;
}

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
