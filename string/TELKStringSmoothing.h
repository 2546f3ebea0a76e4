#pragma once
// How a string hands its segments to the smoothing routines: the segment's view points (null levels raised to
// the preference's null level) and the smoothed form of one piece of it. Drawing and explode share these.
#include "TELKStringRecords.h"

namespace telkstring {

// Whether a level counts as "no level" (-999) or plan-only (-998): below -998 + 1e-5.
inline bool isNullLevel(double z) { return z < -998.0 + 1e-5; }

// The segment's points as drawn: the stored points themselves, or, when any level is a null level, a copy in
// copy with each such level set to nullLevel. Answers the points to use (seg's count of them).
const AcGePoint3d* segmentViewPoints(const TelkStyleIndex& seg, double nullLevel, AcGePoint3dArray& copy);

// The smoothed form of the count points of one piece of seg, into out, when the segment is smoothed (curve fit
// not 0) and the piece has more than two vertices; false (out untouched) otherwise. With elementStarts, it
// receives the output index of each piece vertex (the mapped smoothing of drawing); without, the plain one.
bool smoothSegmentPiece(const TelkStyleIndex& seg, const AcGePoint3d* points, int count, AcGePoint3dArray& out,
                        AcArray<int>* elementStarts);

}  // namespace telkstring
