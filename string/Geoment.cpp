/*
 * Copies every field of one geoment into another, with the two five-byte codes copied so the
 * destination is always terminated.
 */
#include "Geoment.h"

#include <cstring>

namespace {
void copyCode(char (&dst)[5], const char (&src)[5]) {
  // strnlen stops at 4, so an unterminated source copies 4 characters and dst[4] ends the string.
  std::size_t n = strnlen(src, sizeof src - 1);
  std::memmove(dst, src, n);
  dst[n] = '\0';
}
}  // namespace

void geoment::copyFrom(const geoment& other) {
  // Copying onto itself returns at once.
  if (this == &other) return;
  type = other.type;
  startPoint = other.startPoint;
  endPoint = other.endPoint;
  startChainage = other.startChainage;
  endChainage = other.endChainage;
  startBearing = other.startBearing;
  endBearing = other.endBearing;
  startRadius = other.startRadius;
  endRadius = other.endRadius;
  copyCode(startCode, other.startCode);
  copyCode(endCode, other.endCode);
  points = other.points;
  curveType = other.curveType;
  value = other.value;
}
