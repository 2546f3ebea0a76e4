/*
 * Applies 3x3 homogeneous matrices: points take the translation column and a divide by the third
 * row; vectors take only the linear 2x2 part.
 */
#include "ge/AcGePoint2d.h"

#include "ge/AcGeMatrix2d.h"

AcGePoint2d& AcGePoint2d::transformBy(const AcGeMatrix2d& m) {
  double w = m.entry[2][0] * x + m.entry[2][1] * y + m.entry[2][2];
  double nx = m.entry[0][0] * x + m.entry[0][1] * y + m.entry[0][2];
  double ny = m.entry[1][0] * x + m.entry[1][1] * y + m.entry[1][2];
  if (w != 1.0 && w != 0.0) {
    nx /= w;
    ny /= w;
  }
  return set(nx, ny);
}

AcGeVector2d& AcGeVector2d::transformBy(const AcGeMatrix2d& m) {
  return set(m.entry[0][0] * x + m.entry[0][1] * y, m.entry[1][0] * x + m.entry[1][1] * y);
}
