#pragma once
// Readers of the DXF sequences that earlier releases of the string wrote (recognised by the TELKBase version
// read just before).
#include "TELKString.h"
#include "TELKStringFormat.h"

struct TELKStringLegacyDxf {
  // TELKBase versions 0 to 3: the shared-points segments.
  static Acad::ErrorStatus readSharedSegments(TELKString& str, telkstring::DxfGroups& in, bool oldFormat,
                                              int baseVersion);
  // TELKBase versions 0 to 5 left one group after the segments, version 0 a second one.
  static Acad::ErrorStatus skipOldBaseGroups(telkstring::DxfGroups& in, int baseVersion);
  // Symbol groups; TELKBase versions 0 to 2 give the block by name. Placements of groups with equal headers
  // end in one group.
  static Acad::ErrorStatus readSymbolGroups(TELKString& str, telkstring::DxfGroups& in, bool oldFormat,
                                            int baseVersion);
};
