// Readers of the DXF sequences that earlier releases of the string wrote; never written any more.
//
// TELKBase versions 0 to 3, shared-points segments:
//   90 segment count; per segment: 40 scale x | 40 scale y | 40 lineweight (version 2 and later)
//   | 340 style | hatch flag (version 0: a group 1 text, hatched when it begins "HATCH"; later 70)
//   | 70 colour | 90 last index (one less than stored before version 3) | 90 first index
//   then 90 shared point count + 10 each, 90 shared break count + 70 each.
// After the segments TELKBase versions 0 to 5 left one group, version 0 a second one.
// TELKBase versions 0 to 2 give a symbol group's block as a group 1 name and an unused 90.
#include <cstring>

#include "StringConv.h"
#include "TELKStringDwgFormat.h"
#include "TELKStringDwgLegacy.h"
#include "TELKStringDxfLegacy.h"
#include "db/AcDbDxfFiler.h"

using namespace telkstring;

Acad::ErrorStatus TELKStringLegacyDxf::readSharedSegments(TELKString& str, DxfGroups& in, bool oldFormat,
                                                          int baseVersion) {
  Adesk::Int32 count = 0;
  in.readInt32(AcDb::kDxfInt32, count);
  if (!in.ok()) return in.filer->filerStatus();
  if (!fits(in.filer, count, 8)) return in.fail();
  ArrayClass<SharedSegment> segments;
  for (Adesk::Int32 i = 0; i < count; ++i) {
    SharedSegment& seg = segments.at(i);
    in.readReal(AcDb::kDxfReal, seg.style.lineScale.sx);
    in.readReal(AcDb::kDxfReal, seg.style.lineScale.sy);
    seg.style.lineThickness = 0;
    if (baseVersion > 1) {
      double mm = 0;
      in.readReal(AcDb::kDxfReal, mm);
      seg.style.lineThickness = lineweightFromMillimetres(mm);
    }
    in.readId(seg.style.macroId);
    if (baseVersion == 0) {
      if (in.take(AcDb::kDxfText)) seg.style.hatching = in.value.s.rfind(L"HATCH", 0) == 0 ? 1 : 0;
    } else {
      Adesk::Int16 flag = 0;
      in.readInt16(AcDb::kDxfInt16, flag);
      seg.style.hatching = static_cast<char>(flag);
    }
    Adesk::Int16 colour = 0;
    in.readInt16(AcDb::kDxfInt16, colour);
    seg.style.lineColour = static_cast<short>(colourIn(colour, oldFormat));
    in.readInt32(AcDb::kDxfInt32, seg.last);
    if (baseVersion < 3 && seg.last > INT32_MIN) --seg.last;
    in.readInt32(AcDb::kDxfInt32, seg.first);
    seg.style.curveFit = 0.0;
    if (!in.ok()) return in.filer->filerStatus();
  }

  AcGePoint3dArray points;
  Adesk::Int32 numPoints = 0;
  in.readInt32(AcDb::kDxfInt32, numPoints);
  if (!in.ok()) return in.filer->filerStatus();
  if (!fits(in.filer, numPoints)) return in.fail();
  points.setPhysicalLength(numPoints);
  for (Adesk::Int32 i = 0; i < numPoints; ++i) {
    AcGePoint3d p;
    in.readPoint(AcDb::kDxfXCoord, p);
    points.append(p);
  }
  AcArray<int> breaks;
  Adesk::Int32 numBreaks = 0;
  in.readInt32(AcDb::kDxfInt32, numBreaks);
  if (!in.ok()) return in.filer->filerStatus();
  if (!fits(in.filer, numBreaks)) return in.fail();
  breaks.setPhysicalLength(numBreaks);
  for (Adesk::Int32 i = 0; i < numBreaks; ++i) {
    Adesk::Int16 d = 0;
    in.readInt16(AcDb::kDxfInt16, d);
    breaks.append(d);
  }
  if (!in.ok()) return in.filer->filerStatus();
  distributeShared(str.styles, segments, points, breaks);
  return Acad::eOk;
}

Acad::ErrorStatus TELKStringLegacyDxf::skipOldBaseGroups(DxfGroups& in, int baseVersion) {
  if (baseVersion < 6) in.take(AcDb::kDxfInvalid);
  if (baseVersion == 0) in.take(AcDb::kDxfInvalid);
  return in.filer->filerStatus();
}

Acad::ErrorStatus TELKStringLegacyDxf::readSymbolGroups(TELKString& str, DxfGroups& in, bool oldFormat,
                                                        int baseVersion) {
  Adesk::Int32 count = 0;
  in.readInt32(AcDb::kDxfInt32, count);
  if (!in.ok()) return in.filer->filerStatus();
  if (!fits(in.filer, count, 4)) return in.fail();
  AcDbDatabase* db = in.filer->database() ? in.filer->database() : str.database();
  for (Adesk::Int32 g = 0; g < count; ++g) {
    TelkSymbol header;
    if (baseVersion > 2) {
      in.readId(header.blockId);
    } else {
      if (in.take(AcDb::kDxfText)) {
        StringConv name(in.value.s.c_str());
        header.blockId = blockByName(db, name.narrow());
      }
      in.take(AcDb::kDxfInt32);
    }
    Adesk::Int32 colour = 0;
    in.readInt32(AcDb::kDxfInt32, colour);
    header.colour = static_cast<short>(colourIn(colour, oldFormat));
    in.readPoint(AcDb::kDxfXCoord, header.size);
    Adesk::Int32 placements = 0;
    in.readInt32(AcDb::kDxfInt32, placements);
    if (!in.ok()) return in.filer->filerStatus();
    if (!fits(in.filer, placements, 2)) return in.fail();
    for (Adesk::Int32 k = 0; k < placements; ++k) {
      TelkSymbolElement placement;
      in.readPoint(AcDb::kDxfXCoord, placement.position);
      in.readReal(AcDb::kDxfReal, placement.rotation);
      if (!in.ok()) return in.filer->filerStatus();
      str.appendSymbol(header, placement);
    }
  }
  return Acad::eOk;
}
