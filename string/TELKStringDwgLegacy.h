#pragma once
// The reader of the DWG layouts that earlier releases of the string wrote (recognised by the TELKBase version
// read just before); the parts they share with the current layout come from TELKStringLayout.h.
#include "TELKString.h"
#include "filing/DwgAdapters.h"

class AcDbDatabase;

namespace telkstring {
// The id of the block called name in db's block table (null db: the working drawing); null when none.
AcDbObjectId blockByName(AcDbDatabase* db, const char* name);
// Whether db (null: the working drawing) has a block table to look names up in.
bool blockTableKnown(AcDbDatabase* db);
}  // namespace telkstring

struct TELKStringLegacyDwg {
  // The string's data of TELKBase versions 0 to 7 (no version word), into the emptied string.
  static void read(TELKString& str, zqfiling::DwgIn& in, int baseVersion);

 private:
  // TELKBase versions 0 to 3: segments as index ranges into one shared point list and break list.
  static void readSharedSegments(TELKString& str, zqfiling::DwgIn& in, int baseVersion);
  // TELKBase versions 0 to 5 kept the feature type after the segments.
  static void readFeatureType(TELKString& str, zqfiling::DwgIn& in, int baseVersion);
  // TELKBase versions 0 to 2: symbol groups naming their block instead of pointing at it.
  static void readNamedSymbolGroups(TELKString& str, zqfiling::DwgIn& in, int baseVersion);
};
