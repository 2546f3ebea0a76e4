// Fuzzes the DWG and DXF record readers of the object module's filed classes, one record at a time
// (RecordInput.h): any record must end in a read or a clean refusal without reading out of range, and a
// record that reads must write and read again.
#include "AppEventCatcher.h"
#include "ClassList.h"
#include "RecordFuzz.h"

namespace {
std::vector<AcRxClass*> gClasses;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  recordfuzz::registerRasterImage();
  for (const ModuleClass& c : moduleClasses()) c.rxInit();
  registerRasterClasses();
  acrxBuildClassHierarchy();
  gClasses = recordfuzz::resolve(recordfuzz::moduleClasses());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  return recordfuzz::fuzzOne(gClasses, data, size);
}
