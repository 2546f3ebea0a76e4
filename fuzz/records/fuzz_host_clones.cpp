// Fuzzes the copy, deep-clone and wblock-clone filers of the stand-in's host entities and objects, one record at a time
// (RecordClones.h): a record that reads must copy and clone without reading out of range, and what the
// wblock clone makes must pass the reference check.
#include "RecordClones.h"

namespace {
std::vector<AcRxClass*> gClasses;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::start();
  gClasses = recordfuzz::resolve(recordfuzz::hostClasses());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  return recordfuzz::cloneOne(gClasses, data, size);
}
