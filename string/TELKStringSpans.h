#pragma once
// What the string's snaps, subentities and intersections share (private to string/).
#include "TELKString.h"

namespace TELKStringSpans {
constexpr double kNoLevelBelow = -998.0 + 1e-5;
// The point with a level below -998 + 1e-5 put at the null-level preference.
AcGePoint3d withNullLevel(AcGePoint3d p);
// The level of the vertex run at p: the projected closest point along Z (in plan), the first and last span
// running on when extend; a span with an end without level gives the null level.
double levelAt(const AcGePoint3dArray& vertices, const AcGePoint3d& p, bool extend);
// The segment holding a global span index (its index inside the segment in inSegment); a negative index
// counts as segment 0; -1 past the last segment.
int segmentOfSpan(const TELKString& s, int span, int& inSegment);
}  // namespace TELKStringSpans
