/*
 * Answers a segment's points with null levels raised, copying them only when one occurs, and
 * smooths one piece through the mapped or the plain routine.
 */
#include "TELKStringSmoothing.h"

#include "smoothing/CurveSmoothing.h"

namespace telkstring {

const AcGePoint3d* segmentViewPoints(const TelkStyleIndex& seg, double nullLevel, AcGePoint3dArray& copy) {
  const int n = seg.points.length();
  const AcGePoint3d* stored = seg.points.asArrayPtr();
  // first stops at the first null level; the points before it need no change in the copy.
  int first = 0;
  while (first < n && !isNullLevel(stored[first].z)) ++first;
  if (first == n) return stored;  // stored points are drawn as they are, without a copy
  copy = seg.points;
  for (int i = first; i < n; ++i)
    if (isNullLevel(copy[i].z)) copy[i].z = nullLevel;
  return copy.asArrayPtr();
}

bool smoothSegmentPiece(const TelkStyleIndex& seg, const AcGePoint3d* points, int count, AcGePoint3dArray& out,
                        AcArray<int>* elementStarts) {
  // A curve fit of 0 or at most two vertices leaves nothing to smooth, and out stays as it was.
  if (seg.curveFit == 0.0 || count <= 2 || points == nullptr) return false;
  if (elementStarts != nullptr) smoothStringMapped(points, count, out, *elementStarts, seg.curveFit);
  else smoothString(points, count, out, seg.curveFit);
  return true;
}

}  // namespace telkstring
