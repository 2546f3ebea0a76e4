#pragma once
// The reader of the DXF sequences that earlier releases of the string wrote (recognised by the TELKBase
// version read just before); the parts they share with the current layout come from TELKStringLayout.h.
#include "TELKString.h"
#include "filing/DxfAdapters.h"

struct TELKStringLegacyDxf {
  // The string's data of TELKBase versions 0 to 5, into the emptied string.
  static void read(TELKString& str, zqfiling::DxfIn& in, int baseVersion);

 private:
  // TELKBase versions 0 to 3: the shared-points segments.
  static void readSharedSegments(TELKString& str, zqfiling::DxfIn& in, int baseVersion);
  // TELKBase versions 0 to 2: symbol groups giving their block by name. Placements of groups with equal
  // headers end in one group.
  static void readNamedSymbolGroups(TELKString& str, zqfiling::DxfIn& in);
};
