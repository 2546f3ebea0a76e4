#pragma once
// What the whole-file fuzz targets do with a drawing that read, besides writing it back: the oracle's
// reference check (ReferenceOracle.h), then what a new user does with it through the host driver: render
// its model space (plan or iso), list it (every object's line and each entity's LIST), and WBLOCK its model
// space into a new drawing, which is written to DXF in memory and must read back (and pass the check).
#include <cstddef>

#include "db/AcDbDatabase.h"

namespace fuzzwork {

// seed picks the view (its low bit: iso, else plan). Stops the target on a finding.
void useDrawing(AcDbDatabase* db, std::size_t seed);

}  // namespace fuzzwork
