// Reader of the DXF sequences that earlier releases of the string wrote; never written any more.
//
// TELKBase versions 4 and 5: the current sequence with one more group after the segments.
// TELKBase versions 0 to 3, shared-points segments:
//   90 segment count; per segment: 40 scale x | 40 scale y | 40 lineweight (version 2 and later)
//   | 340 style | hatch flag (version 0: a group 1 text, hatched when it begins "HATCH"; later 70)
//   | 70 colour | 90 last index (one less than stored before version 3) | 90 first index
//   then 90 shared point count + 10 each, 90 shared break count + 70 each.
// After the segments TELKBase versions 0 to 5 left one group, version 0 a second one.
// TELKBase versions 0 to 2 give a symbol group's block as a group 1 name and an unused 90.
#include <climits>
#include <string>

#include "TELKStringDwgLegacy.h"
#include "TELKStringDxfLegacy.h"
#include "TELKStringLayout.h"

using namespace telkstring;
using zqfiling::DxfIn;
using zqfiling::TextForm;

namespace {
// Takes one group, whatever its code.
void skipGroup(DxfIn& in) {
  Adesk::Int32 unused = 0;
  in.num(unused, W::kNone, AcDb::kDxfInvalid, Take::kAny);
}
}  // namespace

void TELKStringLegacyDxf::read(TELKString& str, DxfIn& in, int baseVersion) {
  if (baseVersion >= 4) segments(in, str);
  else readSharedSegments(str, in, baseVersion);
  skipGroup(in);
  if (baseVersion == 0) skipGroup(in);
  textGroups(in, str.text);
  if (baseVersion > 2) symbolGroups(in, str);
  else readNamedSymbolGroups(str, in);
  pointList(in, str.pips);
}

void TELKStringLegacyDxf::readSharedSegments(TELKString& str, DxfIn& in, int baseVersion) {
  ArrayClass<SharedSegment> segments;
  entries(in, segments, W::kInt32, 90, 8, [baseVersion](DxfIn& f, SharedSegment& seg) {
    f.num(seg.style.lineScale.sx, W::kDouble, 40, Take::kAny);
    f.num(seg.style.lineScale.sy, W::kDouble, 40, Take::kAny);
    seg.style.lineThickness = 0;
    if (baseVersion > 1) {
      double mm = 0;
      f.num(mm, W::kDouble, 40, Take::kAny);
      seg.style.lineThickness = lineweightFromMillimetres(mm);
    }
    f.id(seg.style.macroId, IdKind::kHardPointer, 340, Take::kAny);
    if (baseVersion == 0) {
      const std::string notRead(1, '\0');  // no text read from a filer holds a NUL
      std::string flag = notRead;
      f.text(flag, 1, TextForm::kString, Take::kAny);
      if (flag != notRead) seg.style.hatching = flag.rfind("HATCH", 0) == 0 ? 1 : 0;
    } else {
      Adesk::Int16 flag = 0;
      f.num(flag, W::kInt16, 70, Take::kAny);
      seg.style.hatching = static_cast<char>(flag);
    }
    colour(f, seg.style.lineColour, W::kInt16, 70);
    f.num(seg.last, W::kInt32, 90, Take::kAny);
    if (baseVersion < 3 && seg.last > INT32_MIN) --seg.last;
    f.num(seg.first, W::kInt32, 90, Take::kAny);
    seg.style.curveFit = 0.0;
  });

  AcGePoint3dArray points;
  pointList(in, points);
  AcArray<int> breaks;
  const long long numBreaks = count(in, 0, W::kInt32, 90, 1);
  for (long long i = 0; i < numBreaks && in.ok(); ++i) {
    Adesk::Int16 d = 0;
    in.num(d, W::kInt16, 70, Take::kAny);
    breaks.append(d);
  }
  if (in.ok()) distributeShared(str.styles, segments, points, breaks);
}

void TELKStringLegacyDxf::readNamedSymbolGroups(TELKString& str, DxfIn& in) {
  AcDbDatabase* db = in.filer()->database() ? in.filer()->database() : str.database();
  ArrayClass<TelkSymbol> read;
  entries(in, read, W::kInt32, 90, 4, [db](DxfIn& f, TelkSymbol& group) {
    const std::string notRead(1, '\0');
    std::string name = notRead;
    f.text(name, 1, TextForm::kString, Take::kAny);
    if (name != notRead) group.blockId = blockByName(db, name.c_str());
    Adesk::Int32 unused = 0;
    f.num(unused, W::kInt32, 90, Take::kAny);
    symbolRest(f, group);
  });
  mergeSymbols(str, read);
}
