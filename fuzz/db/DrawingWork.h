#pragma once
// What the whole-file fuzz targets do with a drawing that read: the oracle's reference check
// (ReferenceOracle.h); the write back, which must read again and pass the check; then what a new user does
// with it through the host driver: render its model space (plan or iso), list it (every object's line and
// each entity's LIST), and WBLOCK its model space into a new drawing, which is written to DXF in memory and
// must read back (and pass the check).
#include <cstddef>

#include "db/AcDbDatabase.h"

namespace fuzzwork {

enum class Format { kDxf, kContainer };
// The check; db written in format and version ver and, when it writes, read back into a drawing of its own,
// which must read and pass the check; then the render (seed's low bit: iso, else plan), the listing and the
// WBLOCK. Stops the target on a finding.
void useDrawing(AcDbDatabase* db, Format format, AcDb::AcDbDwgVersion ver, std::size_t seed);

}  // namespace fuzzwork
