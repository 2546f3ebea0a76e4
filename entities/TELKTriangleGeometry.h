#pragma once
// What the surface's drawing and queries share: the face geometry tests and the banding rule.
#include "ge/AcGePoint3d.h"
#include "ge/AcGeVector3d.h"

namespace telktriangle {

// Plan-only level of a face's first vertex, and the null levels drawn at the null-level preference.
constexpr double kPlanOnlyLevel = -998.0;
constexpr double kLevelTolerance = 1e-5;
inline bool isPlanOnly(const AcGePoint3d& first) {
  return first.z >= kPlanOnlyLevel - kLevelTolerance && first.z <= kPlanOnlyLevel + kLevelTolerance;
}
inline bool isNullLevel(double z) { return z < kPlanOnlyLevel + kLevelTolerance; }

// The unit normal of the face's plane; false for a collinear (or coincident) face, which has none.
bool faceNormal(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGeVector3d& normal);

// Banding draws bands only for a finite range with high above low and a finite band height above 0;
// otherwise faces draw as with banding off and the listing leaves the bands out.
bool bandingUsable(double low, double high, double height);
// ceil((high - low) / height), a quotient within a few ulps of a whole number taken as that number.
long long bandCount(double low, double high, double height);
// The band of a mean level inside [low, high], never negative.
long long bandIndex(double mean, double low, double height);
// The colour of band b: bandColours[b] inside the table, else (b mod 23) * 10 + 10.
short bandColour(long long b, const short* table, int tableLength);

}  // namespace telktriangle
