#pragma once
// Readers of the string's DWG items shared by the current layout and the older ones, and the readers of the
// layouts that earlier releases wrote (recognised by the TELKBase version read just before).
#include "TELKString.h"

class AcDbDwgFiler;

namespace telkstring {
// Marks the filer as failed (a damaged record) and answers its status.
Acad::ErrorStatus failRead(AcDbDwgFiler* filer);
Acad::ErrorStatus readTextItem(AcDbDwgFiler* filer, TelkTextElement& item, bool oldFormat, int baseVersion);
Acad::ErrorStatus readTextGroups(AcDbDwgFiler* filer, ArrayClass<TelkText>& groups, bool oldFormat, int baseVersion);
// A symbol group after its block: colour, size and placements.
Acad::ErrorStatus readSymbolRest(AcDbDwgFiler* filer, TelkSymbol& group, bool oldFormat);
Acad::ErrorStatus readPips(AcDbDwgFiler* filer, AcGePoint3dArray& pips, bool oldFormat);
// The id of the block called name in db's block table (null db: the working drawing); null when none.
AcDbObjectId blockByName(AcDbDatabase* db, const char* name);
}  // namespace telkstring

struct TELKStringLegacyDwg {
  // TELKBase versions 0 to 3: segments as index ranges into one shared point list and break list.
  static Acad::ErrorStatus readSharedSegments(TELKString& str, AcDbDwgFiler* filer, int baseVersion);
  // TELKBase versions 0 to 5 kept the feature type after the segments.
  static Acad::ErrorStatus readFeatureType(TELKString& str, AcDbDwgFiler* filer, int baseVersion);
  // Symbol groups; TELKBase versions 0 to 2 name their block instead of pointing at it.
  static Acad::ErrorStatus readSymbolGroups(TELKString& str, AcDbDwgFiler* filer, bool oldFormat, int baseVersion);
};
