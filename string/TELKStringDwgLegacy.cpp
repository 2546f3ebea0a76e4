// Reader of the DWG layouts that earlier releases of the string wrote; never written any more.
//
// TELKBase versions 6 and 7: the current layout without the version word.
// TELKBase versions 4 and 5: the same, and the feature type after the segments (below).
// TELKBase versions 0 to 3, shared-points segments:
//   Int32 segment count; per segment: double scale x, y | double lineweight (version 2 and later)
//   | hard pointer style | hatch flag (version 0: 9 bytes, hatched when they begin "HATCH"; later UInt8)
//   | Int16 colour (257 = the entity's) | Int32 last index (one less than stored before version 3)
//   | Int32 first index
//   then Int32 shared point count + Point3d each, Int32 shared break count + Int16 each.
// TELKBase version 0: two Int16 after the segments, the second non-zero for feature type 64 (else 2);
// versions 1 to 5: 4 bytes, the first with bit 0x2 or 0x4 for feature type 64 (else 2).
// TELKBase version 0: text items as 121-byte fields. Versions 0 to 2: symbol blocks by name (80 bytes in
// version 0, 10 bytes in 1 and 2) followed by an unused Int32; read from a drawing container, whose block
// table is set up after its objects, the names are looked up once the whole drawing is read.
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "StringConv.h"
#include "TELKStringDwgLegacy.h"
#include "TELKStringLayout.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/files/DwgContainer.h"

using namespace telkstring;
using zqfiling::DwgIn;
using zqfiling::kNoGroup;

namespace telkstring {

bool blockTableKnown(AcDbDatabase* db) {
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
  table->close();
  return true;
}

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

void TELKStringLegacyDwg::read(TELKString& str, DwgIn& in, int baseVersion) {
  if (baseVersion >= 4) segments(in, str);
  else readSharedSegments(str, in, baseVersion);
  if (baseVersion <= 5) readFeatureType(str, in, baseVersion);
  if (baseVersion == 0) {
    textGroups(in, str.text, [](DwgIn& f, TelkTextElement& item) {
      char field[121] = {};
      f.fixedText(field);
      if (f.ok()) item.setText(field);
    });
  } else {
    textGroups(in, str.text);
  }
  if (baseVersion > 2) symbolGroups(in, str);
  else readNamedSymbolGroups(str, in, baseVersion);
  pointList(in, str.pips);
}

void TELKStringLegacyDwg::readSharedSegments(TELKString& str, DwgIn& in, int baseVersion) {
  ArrayClass<SharedSegment> segments;
  entries(in, segments, W::kInt32, kNoGroup, 8, [baseVersion](DwgIn& f, SharedSegment& seg) {
    f.num(seg.style.lineScale.sx, W::kDouble);
    f.num(seg.style.lineScale.sy, W::kDouble);
    seg.style.lineThickness = 0;
    if (baseVersion >= 2) {
      double mm = 0;
      f.num(mm, W::kDouble);
      seg.style.lineThickness = lineweightFromMillimetres(mm);
    }
    f.id(seg.style.macroId, IdKind::kHardPointer);
    if (baseVersion == 0) {
      char flag[9] = {};
      f.bytes(flag, sizeof flag);
      seg.style.hatching = std::strncmp(flag, "HATCH", 5) == 0 ? 1 : 0;
    } else {
      f.num(seg.style.hatching, W::kUInt8);
    }
    Adesk::Int16 colour = 0;
    f.num(colour, W::kInt16);
    seg.style.lineColour = static_cast<short>(colourIn(colour, true));
    f.num(seg.last, W::kInt32);
    if (baseVersion < 3 && seg.last > INT32_MIN) --seg.last;
    f.num(seg.first, W::kInt32);
    seg.style.curveFit = 0.0;
  });

  AcGePoint3dArray points;
  const long long numPoints = count(in, 0, W::kInt32, kNoGroup, 1);
  for (long long i = 0; i < numPoints && in.ok(); ++i) {
    AcGePoint3d p;
    in.point(p);
    points.append(p);
  }
  AcArray<int> breaks;
  const long long numBreaks = count(in, 0, W::kInt32, kNoGroup, 1);
  for (long long i = 0; i < numBreaks && in.ok(); ++i) {
    Adesk::Int16 d = 0;
    in.num(d, W::kInt16);
    breaks.append(d);
  }
  if (in.ok()) distributeShared(str.styles, segments, points, breaks);
}

void TELKStringLegacyDwg::readFeatureType(TELKString& str, DwgIn& in, int baseVersion) {
  bool feature64 = false;
  if (baseVersion == 0) {
    Adesk::Int16 first = 0, second = 0;
    in.num(first, W::kInt16);
    in.num(second, W::kInt16);
    feature64 = second != 0;
  } else {
    Adesk::UInt8 bytes[4] = {};
    in.bytes(bytes, sizeof bytes);
    feature64 = (bytes[0] & 0x6) != 0;
  }
  if (in.ok()) str.setFeatureType(feature64 ? 64 : 2);
}

void TELKStringLegacyDwg::readNamedSymbolGroups(TELKString& str, DwgIn& in, int baseVersion) {
  AcDbDatabase* db = in.filer()->database() ? in.filer()->database() : str.database();
  // Names looked up before the drawing's block table is known (a container read sets it up last).
  std::vector<std::pair<int, std::string>> unresolved;
  const bool tableKnown = blockTableKnown(db);
  int index = 0;
  entries(in, str.symbols, W::kInt32, kNoGroup, 4, [&](DwgIn& f, TelkSymbol& group) {
    char name[81] = {};
    f.bytes(name, baseVersion == 0 ? 80 : 10);
    name[80] = '\0';
    group.blockId = blockByName(db, name);
    if (!tableKnown && f.ok()) unresolved.emplace_back(index, name);
    ++index;
    Adesk::Int32 unused = 0;
    f.num(unused, W::kInt32);
    symbolRest(f, group);
  });
  if (unresolved.empty() || !in.ok()) return;
  // The string read is the object itself (the legacy reader reads in place); the names are looked up once
  // the whole drawing is read.
  AcDbDwgContainer::deferUntilRead(&str, [unresolved = std::move(unresolved)](AcDbObject* obj) {
    TELKString* read = TELKString::cast(obj);
    if (read == nullptr) return;
    for (const auto& [k, name] : unresolved)
      if (k < read->symbols.length() && read->symbols.data[k].blockId.isNull())
        read->symbols.data[k].blockId = blockByName(read->database(), name.c_str());
  });
}
