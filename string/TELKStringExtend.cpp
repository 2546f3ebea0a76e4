// Extending a string for the host's EXTEND: the first or last vertex of segment 0 moves to a point that lies,
// in plan, on the end span's line beyond that end.
#include <cmath>

#include "TELKString.h"
#include "TELKStringSmoothing.h"

namespace {
// The tolerance between the end span's direction and the direction to the new point, at both ends.
constexpr double kDirectionTol = 1e-9;

// The direction from a to b seen in plan, normalised; false when it has no plan length (a vertical span).
bool planDirection(const AcGePoint3d& a, const AcGePoint3d& b, AcGeVector3d& out) {
  AcGeVector3d v(b.x - a.x, b.y - a.y, 0.0);
  const double len = v.length();
  if (!(len > 0.0)) return false;
  out = v / len;
  return true;
}
}  // namespace

// A vertex moved from a marker level (no level, plan only) keeps that marker; any other takes the point's.
Acad::ErrorStatus TELKString::extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) {
  assertWriteEnabled();
  if (styles.length() == 0) return Acad::eInvalidInput;
  AcGePoint3dArray& p = styles.data[0].points;
  const int n = p.length();
  if (n < 2) return Acad::eInvalidInput;
  int i = -1;
  if (extendStart) {
    for (int k = 0; k + 1 < n && i < 0; ++k)
      if (!p[k].isEqualTo(p[k + 1])) i = k;
  } else {
    for (int k = n - 1; k > 0 && i < 0; --k)
      if (!p[k].isEqualTo(p[k - 1])) i = k;
  }
  if (i < 0) return Acad::eInvalidInput;  // all vertices equal
  AcGeVector3d span, toEnd;
  const AcGePoint3d& from = p[extendStart ? i + 1 : i - 1];
  if (!planDirection(from, p[i], span) || !planDirection(p[i], toPoint, toEnd)) return Acad::eInvalidInput;
  if ((span - toEnd).length() > kDirectionTol) return Acad::eInvalidInput;
  AcGePoint3d& moved = extendStart ? p[0] : p[n - 1];
  const double keptLevel = moved.z;
  moved = toPoint;
  if (telkstring::isNullLevel(keptLevel)) moved.z = keptLevel;
  markChanged();
  return Acad::eOk;
}

// A parameter inside the string changes nothing, and one outside has no distance to move the end by.
Acad::ErrorStatus TELKString::extend(double) {
  assertWriteEnabled();
  return Acad::eInvalidInput;
}
