// Readers of the DWG layouts that earlier releases of the string wrote; never written any more.
//
// TELKBase version 0 to 3, shared-points segments:
//   Int32 segment count; per segment: double scale x, y | double lineweight (version 2 and later)
//   | hard pointer style | hatch flag (version 0: 9 bytes, hatched when they begin "HATCH"; later UInt8)
//   | Int16 colour (257 = the entity's) | Int32 last index (one less than stored before version 3)
//   | Int32 first index
//   then Int32 shared point count + Point3d each, Int32 shared break count + Int16 each.
// TELKBase version 0: two Int16 after the segments, the second non-zero for feature type 64 (else 2);
// versions 1 to 5: 4 bytes, the first with bit 0x2 or 0x4 for feature type 64 (else 2).
// TELKBase version 0: text items as 121-byte fields. Versions 0 to 2: symbol blocks by name (80 bytes in
// version 0, 10 bytes in 1 and 2) followed by an unused Int32.
#include <climits>
#include <cstring>

#include "StringConv.h"
#include "TELKStringDwgFormat.h"
#include "TELKStringDwgLegacy.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbHostApplicationServices.h"

using namespace telkstring;

namespace telkstring {

AcDbObjectId blockByName(AcDbDatabase* db, const char* name) {
  AcDbObjectId id;
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTable* table = nullptr;
  if (db == nullptr || name == nullptr || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return id;
  StringConv wide(name);
  if (table->getAt(wide.wideText(), id) != Acad::eOk) id.setNull();
  table->close();
  return id;
}

}  // namespace telkstring

Acad::ErrorStatus TELKStringLegacyDwg::readSharedSegments(TELKString& str, AcDbDwgFiler* filer, int baseVersion) {
  Adesk::Int32 count = 0;
  filer->readInt32(&count);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!fits(filer, count, 8)) return failRead(filer);
  ArrayClass<SharedSegment> segments;
  for (Adesk::Int32 i = 0; i < count; ++i) {
    SharedSegment& seg = segments.at(i);
    filer->readDouble(&seg.style.lineScale.sx);
    filer->readDouble(&seg.style.lineScale.sy);
    seg.style.lineThickness = 0;
    if (baseVersion >= 2) {
      double mm = 0;
      filer->readDouble(&mm);
      seg.style.lineThickness = lineweightFromMillimetres(mm);
    }
    AcDbHardPointerId style;
    filer->readHardPointerId(&style);
    seg.style.macroId = style;
    if (baseVersion == 0) {
      char flag[9] = {};
      filer->readBytes(flag, sizeof flag);
      seg.style.hatching = std::strncmp(flag, "HATCH", 5) == 0 ? 1 : 0;
    } else {
      Adesk::UInt8 flag = 0;
      filer->readUInt8(&flag);
      seg.style.hatching = static_cast<char>(flag);
    }
    Adesk::Int16 colour = 0;
    filer->readInt16(&colour);
    seg.style.lineColour = static_cast<short>(colourIn(colour, true));
    filer->readInt32(&seg.last);
    if (baseVersion < 3 && seg.last > INT32_MIN) --seg.last;
    filer->readInt32(&seg.first);
    seg.style.curveFit = 0.0;
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  }

  AcGePoint3dArray points;
  Adesk::Int32 numPoints = 0;
  filer->readInt32(&numPoints);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!fits(filer, numPoints)) return failRead(filer);
  points.setPhysicalLength(numPoints);
  for (Adesk::Int32 i = 0; i < numPoints; ++i) {
    AcGePoint3d p;
    filer->readPoint3d(&p);
    points.append(p);
  }
  AcArray<int> breaks;
  Adesk::Int32 numBreaks = 0;
  filer->readInt32(&numBreaks);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!fits(filer, numBreaks)) return failRead(filer);
  breaks.setPhysicalLength(numBreaks);
  for (Adesk::Int32 i = 0; i < numBreaks; ++i) {
    Adesk::Int16 d = 0;
    filer->readInt16(&d);
    breaks.append(d);
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  distributeShared(str.styles, segments, points, breaks);
  return Acad::eOk;
}

Acad::ErrorStatus TELKStringLegacyDwg::readFeatureType(TELKString& str, AcDbDwgFiler* filer, int baseVersion) {
  bool feature64 = false;
  if (baseVersion == 0) {
    Adesk::Int16 first = 0, second = 0;
    filer->readInt16(&first);
    filer->readInt16(&second);
    feature64 = second != 0;
  } else {
    Adesk::UInt8 bytes[4] = {};
    filer->readBytes(bytes, sizeof bytes);
    feature64 = (bytes[0] & 0x6) != 0;
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  str.setFeatureType(feature64 ? 64 : 2);
  return Acad::eOk;
}

Acad::ErrorStatus TELKStringLegacyDwg::readSymbolGroups(TELKString& str, AcDbDwgFiler* filer, bool oldFormat,
                                                        int baseVersion) {
  Adesk::Int32 count = 0;
  filer->readInt32(&count);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!fits(filer, count, 4)) return failRead(filer);
  AcDbDatabase* db = filer->database() ? filer->database() : str.database();
  for (Adesk::Int32 g = 0; g < count; ++g) {
    TelkSymbol& group = str.symbols.at(g);
    if (baseVersion > 2) {
      AcDbHardPointerId block;
      filer->readHardPointerId(&block);
      group.blockId = block;
    } else {
      char name[81] = {};
      filer->readBytes(name, baseVersion == 0 ? 80 : 10);
      name[80] = '\0';
      group.blockId = blockByName(db, name);
      Adesk::Int32 unused = 0;
      filer->readInt32(&unused);
    }
    if (readSymbolRest(filer, group, oldFormat) != Acad::eOk) return filer->filerStatus();
  }
  return filer->filerStatus();
}
