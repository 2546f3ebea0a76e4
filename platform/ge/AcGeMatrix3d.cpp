/*
 * Builds and analyses 4x4 homogeneous transforms with points as columns. Each builder resets to
 * identity, then writes the 3x3 part and a translation column chosen so a given centre or plane
 * stays fixed. Coordinate-system matrices put the axes in the columns; alignment and plane
 * mappings combine them with inverse. The determinant and inverse come from 3x3 minors, and a
 * singular matrix inverts to itself.
 */
#include "ge/AcGeMatrix3d.h"

#include <algorithm>

#include "ge/AcGePlane.h"

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
  AcGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += entry[i][k] * m.entry[k][j];
      r.entry[i][j] = s;
    }
  return r;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
  setToIdentity();
  return setTranslation(v);
}

// Only the last column changes, so any rotation or scale already in the 3x3 part is kept.
AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& v) {
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& centre) {
  setToIdentity();
  AcGeVector3d k = axis.normal();
  // A zero-length axis leaves the identity.
  if (k.isZeroLength()) return *this;
  // Rotation about the unit axis k: c I + s [k]x + (1 - c) k k^T.
  double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  entry[0][0] = t * k.x * k.x + c;
  entry[0][1] = t * k.x * k.y - s * k.z;
  entry[0][2] = t * k.x * k.z + s * k.y;
  entry[1][0] = t * k.x * k.y + s * k.z;
  entry[1][1] = t * k.y * k.y + c;
  entry[1][2] = t * k.y * k.z - s * k.x;
  entry[2][0] = t * k.x * k.z - s * k.y;
  entry[2][1] = t * k.y * k.z + s * k.x;
  entry[2][2] = t * k.z * k.z + c;
  // Keep the centre fixed: T(c) R T(-c).
  for (int i = 0; i < 3; ++i)
    entry[i][3] = centre[i] - (entry[i][0] * centre.x + entry[i][1] * centre.y + entry[i][2] * centre.z);
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double s, const AcGePoint3d& centre) {
  setToIdentity();
  for (int i = 0; i < 3; ++i) {
    entry[i][i] = s;
    // With translation centre * (1 - s), the centre maps to itself, as in the 2-D builder.
    entry[i][3] = centre[i] * (1.0 - s);
  }
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane) {
  // Householder reflection I - 2 n n^T about the plane through its point.
  setToIdentity();
  AcGeVector3d n = plane.normal();
  AcGePoint3d o = plane.pointOnPlane();
  // For any p on the plane, n.p equals d, so p - 2n(n.p) + 2dn = p and the plane stays fixed.
  double d = n.dotProduct(o.asVector());
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) entry[i][j] -= 2.0 * n[i] * n[j];
    entry[i][3] = 2.0 * d * n[i];
  }
  return *this;
}

// A point reflection is a scaling by -1 about that point.
AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& centre) { return setToScaling(-1.0, centre); }

AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
  setToIdentity();
  for (int i = 0; i < 3; ++i) {
    entry[i][0] = xAxis[i];
    entry[i][1] = yAxis[i];
    entry[i][2] = zAxis[i];
    // The translation column is the origin, so a point with coordinates c in this system maps to
    // origin + c.x X + c.y Y + c.z Z.
    entry[i][3] = origin[i];
  }
  return *this;
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const {
  for (int i = 0; i < 3; ++i) {
    xAxis[i] = entry[i][0];
    yAxis[i] = entry[i][1];
    zAxis[i] = entry[i][2];
    origin[i] = entry[i][3];
  }
}

AcGeMatrix3d& AcGeMatrix3d::setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX,
                                               const AcGeVector3d& fromY, const AcGeVector3d& fromZ,
                                               const AcGePoint3d& toOrigin, const AcGeVector3d& toX,
                                               const AcGeVector3d& toY, const AcGeVector3d& toZ) {
  AcGeMatrix3d from, to;
  from.setCoordSystem(fromOrigin, fromX, fromY, fromZ);
  to.setCoordSystem(toOrigin, toX, toY, toZ);
  // from.inverse takes a world point to its coordinates in the from system, and to places those
  // coordinates in the to system.
  return *this = to * from.inverse();
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGeVector3d& normal) {
  return setToPlaneToWorld(AcGePlane(AcGePoint3d::kOrigin, normal));
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGePlane& plane) {
  AcGePoint3d o;
  AcGeVector3d u, v;
  // The plane's own origin and in-plane axes, plus its normal, form the columns.
  plane.getCoordSystem(o, u, v);
  return setCoordSystem(o, u, v, plane.normal());
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGeVector3d& normal) {
  // The inverse of plane-to-world; if that matrix is singular, the result is the same matrix.
  return *this = planeToWorld(normal).inverse();
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGePlane& plane) { return *this = planeToWorld(plane).inverse(); }

namespace {
// A 3x3 determinant of the chosen rows and columns, expanded along its first row.
double det3(const double m[4][4], int r0, int r1, int r2, int c0, int c1, int c2) {
  return m[r0][c0] * (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) -
         m[r0][c1] * (m[r1][c0] * m[r2][c2] - m[r1][c2] * m[r2][c0]) +
         m[r0][c2] * (m[r1][c0] * m[r2][c1] - m[r1][c1] * m[r2][c0]);
}

// The 3x3 minor of m without row r and column c.
double minor3(const double m[4][4], int r, int c) {
  int rows[3], cols[3];
  // These are index lists of the three rows and three columns left after dropping r and c.
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != r) rows[k++] = i;
  for (int j = 0, k = 0; j < 4; ++j)
    if (j != c) cols[k++] = j;
  return det3(m, rows[0], rows[1], rows[2], cols[0], cols[1], cols[2]);
}
}  // namespace

double AcGeMatrix3d::det() const {
  double d = 0.0;
  // Laplace expansion along row 0, with signs alternating +, -, +, -.
  for (int c = 0; c < 4; ++c) d += ((c % 2) ? -1.0 : 1.0) * entry[0][c] * minor3(entry, 0, c);
  return d;
}

AcGeMatrix3d AcGeMatrix3d::inverse() const {
  double d = det();
  if (d == 0.0 || !std::isfinite(d)) return *this;
  AcGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.entry[i][j] = (((i + j) % 2) ? -1.0 : 1.0) * minor3(entry, j, i) / d;
  return r;
}

AcGeMatrix3d AcGeMatrix3d::transpose() const {
  AcGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.entry[i][j] = entry[j][i];
  return r;
}

// The absolute determinant is compared against the vector tolerance.
bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const { return std::fabs(det()) <= tol.equalVector(); }

double AcGeMatrix3d::scale() const {
  double best = 0.0;
  for (int c = 0; c < 3; ++c) {
    AcGeVector3d col(entry[0][c], entry[1][c], entry[2][c]);
    best = std::max(best, col.length());
  }
  return best;
}

bool AcGeMatrix3d::isScaledOrtho(const AcGeTol& tol) const {
  // The last row must be exactly (0, 0, 0, 1), without tolerance, so projective matrices are
  // rejected.
  if (entry[3][0] != 0.0 || entry[3][1] != 0.0 || entry[3][2] != 0.0 || entry[3][3] != 1.0) return false;
  AcGeVector3d cols[3];
  for (int c = 0; c < 3; ++c) {
    cols[c].set(entry[0][c], entry[1][c], entry[2][c]);
    // A zero column would pass the perpendicular test vacuously, so it is rejected first.
    if (cols[c].isZeroLength(tol)) return false;
  }
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (!cols[a].isPerpendicularTo(cols[b], tol)) return false;
  return true;
}

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const {
  if (!isScaledOrtho(tol)) return false;
  double l0 = AcGeVector3d(entry[0][0], entry[1][0], entry[2][0]).length();
  for (int c = 1; c < 3; ++c) {
    double lc = AcGeVector3d(entry[0][c], entry[1][c], entry[2][c]).length();
    // The tolerance grows with the first column's length once that exceeds 1. With l0 = 100, the
    // allowed difference is 100 times equalVector.
    if (std::fabs(lc - l0) > tol.equalVector() * std::max(1.0, l0)) return false;
  }
  return true;
}

bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
  return true;
}
