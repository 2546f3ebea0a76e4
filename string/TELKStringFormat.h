#pragma once
// What the string's DWG and DXF filing share, in the current layout and the older ones: the old-format
// encodings, the record-size checks that keep a damaged record from reading out of range, and the tidying of
// breaks read from a record.
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "TELKStringRecords.h"
#include "db/AcDb.h"

class AcDbDwgFiler;
class AcDbDxfFiler;

namespace telkstring {

// The string's own version word.
constexpr Adesk::UInt16 kStringVersion = 1;
// Colour 0 ("the entity's") in drawings of the old format.
constexpr int kOldFormatByEntity = 257;

inline int colourOut(int colour, bool oldFormat) { return (oldFormat && colour == 0) ? kOldFormatByEntity : colour; }
inline int colourIn(int colour, bool oldFormat) { return (oldFormat && colour == kOldFormatByEntity) ? 0 : colour; }

// Old-format line-scale y of a hatched segment: y <= 0 moves out of the range the old readers took as a
// pattern value (-1 as -257, 0 as 257, other negatives one up).
inline double encodeHatchY(double y) {
  if (y == -1.0) return -257.0;
  if (y == 0.0) return 257.0;
  if (y < 0.0) return y + 1.0;
  return y;
}
inline double decodeHatchY(double y) {
  if (y == 257.0) return 0.0;
  if (y == -257.0) return -1.0;
  if (y < 0.0) return y - 1.0;
  return y;
}

// Lineweights filed as millimetres come back to the nearest 1/100 mm.
inline int lineweightFromMillimetres(double v) {
  if (!std::isfinite(v)) return -2;
  double h = std::round(v * 100.0);
  if (h > 32767.0) h = 32767.0;
  if (h < -32768.0) h = -32768.0;
  return static_cast<short>(static_cast<int>(h));
}

// Whether count further entries of at least perEntry items each can still be in the record. Filers that do
// not know their size answer true and are trusted to fail their reads.
bool fits(AcDbDwgFiler* filer, long long count, int perEntry = 1);
bool fits(AcDbDxfFiler* filer, long long count, int perEntry = 1);

// Breaks as the drawing walks them: increasing magnitude, one per vertex, each naming a vertex of the
// segment (1 .. number of points). Records written by older releases may hold them out of order.
void tidyBreaks(AcArray<int>& breaks, int numPoints);

// Segments of the shared-points form of the oldest layouts: each names an index range into one shared
// point list and one shared break list.
struct SharedSegment {
  TelkStyleIndex style;
  Adesk::Int32 first = 0;
  Adesk::Int32 last = -1;
};
// Gives each segment its points first..last and the shared breaks inside its range; with no segment,
// segment 0 takes every point and break.
void distributeShared(ArrayClass<TelkStyleIndex>& styles, const ArrayClass<SharedSegment>& segments,
                      const AcGePoint3dArray& points, const AcArray<int>& breaks);

// The longest text item a DXF record gives a string; a longer one is cut to it.
constexpr std::size_t kMaxDxfText = 2049;

}  // namespace telkstring
