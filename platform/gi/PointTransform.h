#pragma once
// A point through a transform, inline: the same arithmetic, in the same order, as AcGePoint3d::transformBy,
// so the result is the same to the bit; the recorder and the SVG writer take every drawn point through it.
#include "ge/AcGeMatrix3d.h"

namespace gistub {

inline AcGePoint3d transformedPoint(const AcGeMatrix3d& m, const AcGePoint3d& p) {
  const auto& e = m.entry;
  const double x = p.x, y = p.y, z = p.z;
  double nx = e[0][0] * x + e[0][1] * y + e[0][2] * z + e[0][3];
  double ny = e[1][0] * x + e[1][1] * y + e[1][2] * z + e[1][3];
  double nz = e[2][0] * x + e[2][1] * y + e[2][2] * z + e[2][3];
  const double w = e[3][0] * x + e[3][1] * y + e[3][2] * z + e[3][3];
  if (w != 1.0 && w != 0.0) {
    nx /= w;
    ny /= w;
    nz /= w;
  }
  return AcGePoint3d(nx, ny, nz);
}

}  // namespace gistub
