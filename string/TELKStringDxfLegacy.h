#pragma once
// The string's DXF group reading: the one-group readers, and the readers of the sequences that earlier
// releases wrote (recognised by the TELKBase version read just before).
#include "TELKString.h"
#include "db/AcDbDxfValue.h"

class AcDbDxfFiler;

namespace telkstring {

// The longest text item a DXF record gives a string; a longer one is cut to it.
constexpr std::size_t kMaxDxfText = 2049;

// Reads one group per call, whatever its code; the target changes only when the code is the expected one.
struct DxfGroups {
  AcDbDxfFiler* filer;
  AcDbDxfValue value;

  bool take(int code);
  void readInt16(int code, Adesk::Int16& out);
  void readInt32(int code, Adesk::Int32& out);
  void readReal(int code, double& out);
  void readPoint(int code, AcGePoint3d& out);
  void readId(AcDbObjectId& out);  // group 340
  // Group 1 into a new narrow text owned by out's holder; false (out unchanged) for another group.
  bool readText(char*& out);
  // Marks the record as damaged and answers the filer's status.
  Acad::ErrorStatus fail();
  bool ok() const;
};

Acad::ErrorStatus readTextGroupsDxf(DxfGroups& in, ArrayClass<TelkText>& groups, bool oldFormat);
Acad::ErrorStatus readPipsDxf(DxfGroups& in, AcGePoint3dArray& pips);

}  // namespace telkstring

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
