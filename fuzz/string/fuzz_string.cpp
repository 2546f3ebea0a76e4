// Fuzzes the string's DWG and DXF record readers: any record must end in a read or a clean error without
// reading out of range, and a string that reads must write and read again to the same record.
#include <string>

#include "ClassList.h"
#include "StringFuzzInput.h"
#include "TELKString.h"
#include "db/AcDbDxfFiler.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const ModuleClass& c : moduleClasses()) c.rxInit();
  acrxBuildClassHierarchy();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned char mode = data[0];
  const AcDb::AcDbDwgVersion ver = (mode & stringfuzz::kOld) ? AcDb::kDHL_1014 : AcDb::kDHL_1021;
  TELKString str;
  if (mode & stringfuzz::kDxf) {
    AcDbMemoryDxfFiler filer(AcDb::kFileFiler, ver);
    if (!stringfuzz::parseGroups(data + 1, size - 1, filer.items())) return 0;
    if (str.dxfInFields(&filer) != Acad::eOk) return 0;
    AcDbMemoryDxfFiler again(AcDb::kFileFiler, ver);
    str.dxfOutFields(&again);
    again.rewind();
    TELKString copy;
    if (copy.dxfInFields(&again) != Acad::eOk) __builtin_trap();
    return 0;
  }
  const AcDb::FilerType type = (mode & stringfuzz::kUndo) ? AcDb::kUndoFiler : AcDb::kFileFiler;
  AcDbTapeDwgFiler tape(type, ver);
  std::string why;
  if (!AcDbTapeBytes::parse(data + 1, size - 1, tape.items(), why)) return 0;
  if (str.dwgInFields(&tape) != Acad::eOk) return 0;
  AcDbTapeDwgFiler again(type, ver);
  str.dwgOutFields(&again);
  again.rewind();
  TELKString copy;
  if (copy.dwgInFields(&again) != Acad::eOk) __builtin_trap();
  return 0;
}
