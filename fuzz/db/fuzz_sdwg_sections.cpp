// Fuzzes the drawing container's sections one at a time: byte 0 picks the section (modulo 3) and the rest is
// its body, the other sections those of a new drawing. 0: the header (HEAD); 1: the class and object tables
// (a varint length, that many bytes of CLAS, then OBJS); 2: what a DXF read kept (KEEP). Any body must end in
// a read or a clean error, and a drawing that reads must pass the reference check, write and read again,
// draw, list and WBLOCK (DrawingWork.h).
#include <string>
#include <vector>

#include "DrawingWork.h"
#include "FuzzHost.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/files/DwgContainer.h"

namespace {
using Sections = std::vector<AcDbDwgContainer::Section>;

// HEAD, CLAS and OBJS of a new drawing.
const Sections& newDrawing() {
  static const Sections sections = [] {
    AcDbDatabase db(true, true);
    std::string bytes, why;
    Sections s;
    if (AcDbDwgContainer::write(&db, AcDb::kDHL_CURRENT, bytes, why) != Acad::eOk ||
        !AcDbDwgContainer::splitSections(bytes, s, why) || s.size() != 3)
      __builtin_trap();
    return s;
  }();
  return sections;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 1) return 0;
  Sections sections = newDrawing();
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: sections[0].body = body; break;
    case 1: {
      std::size_t pos = 0;
      Adesk::UInt64 n = 0;
      if (!AcDbTapeBytes::getVarint(data + 1, size - 1, pos, n) || n > size - 1 - pos) return 0;
      sections[1].body = body.substr(pos, static_cast<std::size_t>(n));
      sections[2].body = body.substr(pos + static_cast<std::size_t>(n));
      break;
    }
    default: sections.push_back({"KEEP", body}); break;
  }
  const std::string bytes = AcDbDwgContainer::joinSections(AcDb::kDHL_CURRENT, sections);
  AcDbDatabase db(false, true);
  std::string why;
  if (AcDbDwgContainer::read(&db, bytes, why, false) == Acad::eOk) {
    const fuzzhost::Working working(&db);
    fuzzwork::useDrawing(&db, fuzzwork::Format::kContainer, AcDb::kDHL_CURRENT, size);
  }
  return 0;
}
