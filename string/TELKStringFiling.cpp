// Helpers shared by the string's DWG and DXF readers and writers.
#include <algorithm>
#include <vector>

#include "TELKStringFormat.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"

namespace telkstring {

namespace {
bool fitsIn(Adesk::Int64 left, long long count, int perEntry) {
  if (count < 0) return false;
  if (left < 0) return true;  // the filer cannot tell; its reads fail past the end
  return count * static_cast<long long>(std::max(perEntry, 0)) <= left;
}
}  // namespace

bool fits(AcDbDwgFiler* filer, long long count, int perEntry) { return fitsIn(filer->itemsLeft(), count, perEntry); }
bool fits(AcDbDxfFiler* filer, long long count, int perEntry) { return fitsIn(filer->itemsLeft(), count, perEntry); }

void tidyBreaks(AcArray<int>& breaks, int numPoints) {
  std::vector<int> kept;
  kept.reserve(static_cast<std::size_t>(breaks.length()));
  for (int v : breaks) {
    const long long m = v < 0 ? -static_cast<long long>(v) : v;
    if (m >= 1 && m <= numPoints) kept.push_back(v);
  }
  // Stable, so the first of two entries for one vertex is the one kept.
  std::stable_sort(kept.begin(), kept.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
  kept.erase(std::unique(kept.begin(), kept.end(), [](int a, int b) { return std::abs(a) == std::abs(b); }),
             kept.end());
  if (static_cast<int>(kept.size()) == breaks.length() && std::equal(kept.begin(), kept.end(), breaks.begin())) return;
  breaks.setLogicalLength(0);
  for (int v : kept) breaks.append(v);
}

void distributeShared(ArrayClass<TelkStyleIndex>& styles, const ArrayClass<SharedSegment>& segments,
                      const AcGePoint3dArray& points, const AcArray<int>& breaks) {
  const int numShared = points.length();
  if (segments.length() == 0) {
    TelkStyleIndex& seg = styles.at(0);
    seg.points = points;
    seg.discontinuities = breaks;
    return;
  }
  for (int k = 0; k < segments.length(); ++k) {
    const SharedSegment& from = segments.data[k];
    TelkStyleIndex& seg = styles.at(k);
    seg = from.style;
    seg.points.setLogicalLength(0);
    seg.discontinuities.setLogicalLength(0);
    // A range reaching outside the shared list keeps only the part inside it.
    const Adesk::Int32 first = std::max<Adesk::Int32>(from.first, 0);
    const Adesk::Int32 last = std::min<Adesk::Int32>(from.last, numShared - 1);
    for (Adesk::Int32 i = first; i <= last; ++i) seg.points.append(points[i]);
    for (int d : breaks) {
      if (d >= from.first && d < from.last && d != from.first) {
        const long long local = static_cast<long long>(d) - from.first;
        if (local <= numShared) seg.discontinuities.append(static_cast<int>(local));
      }
    }
  }
}

}  // namespace telkstring
