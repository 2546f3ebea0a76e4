/*
 * Implements the point and vector operations that need a plane or a matrix. Conversion to and from
 * a plane's u, v coordinates uses getCoordSystem; mirroring and projection go through the plane's
 * signed distance along its normal. Matrix transforms give points the translation column and a
 * projective divide, and give vectors only the upper-left 3x3.
 */
#include "ge/AcGePoint3d.h"

#include "ge/AcGeMatrix3d.h"
#include "ge/AcGePlane.h"

AcGePoint3d::AcGePoint3d(const AcGePlanarEnt& plane, const AcGePoint2d& p) {
  AcGePoint3d o;
  AcGeVector3d u, v;
  plane.getCoordSystem(o, u, v);
  *this = o + u * p.x + v * p.y;
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) {
  const auto& e = m.entry;
  double nx = e[0][0] * x + e[0][1] * y + e[0][2] * z + e[0][3];
  double ny = e[1][0] * x + e[1][1] * y + e[1][2] * z + e[1][3];
  double nz = e[2][0] * x + e[2][1] * y + e[2][2] * z + e[2][3];
  double w = e[3][0] * x + e[3][1] * y + e[3][2] * z + e[3][3];
  // A w of 0 or 1 leaves the result undivided; any other w is divided out, as for a perspective
  // matrix.
  if (w != 1.0 && w != 0.0) {
    nx /= w;
    ny /= w;
    nz /= w;
  }
  return set(nx, ny, nz);
}

AcGePoint3d& AcGePoint3d::mirror(const AcGePlanarEnt& plane) {
  // Moving twice the signed distance along the unit normal carries the point to the same distance
  // on the other side.
  return *this = *this - plane.normal() * (2.0 * plane.signedDistanceTo(*this));
}

AcGePoint3d AcGePoint3d::project(const AcGePlanarEnt& plane, const AcGeVector3d& dir) const {
  double along = dir.dotProduct(plane.normal());
  // A direction lying in the plane never meets it, relative to its own length, so the point comes
  // back unchanged.
  if (std::fabs(along) <= AcGeContext::gTol.equalVector() * dir.length()) return *this;
  // Stepping back along dir by signedDistance / along removes exactly the offset along the normal.
  return *this - dir * (plane.signedDistanceTo(*this) / along);
}

AcGePoint3d AcGePoint3d::orthoProject(const AcGePlanarEnt& plane) const { return plane.closestPointTo(*this); }

AcGePoint2d AcGePoint3d::convert2d(const AcGePlanarEnt& plane) const {
  AcGePoint3d o;
  AcGeVector3d u, v;
  plane.getCoordSystem(o, u, v);
  AcGeVector3d d = *this - o;
  // Dot products with the plane's unit axes give the coordinates; any offset along the normal is
  // dropped.
  return {d.dotProduct(u), d.dotProduct(v)};
}

AcGeVector3d::AcGeVector3d(const AcGePlanarEnt& plane, const AcGeVector2d& v) {
  AcGePoint3d o;
  AcGeVector3d u, w;
  plane.getCoordSystem(o, u, w);
  *this = u * v.x + w * v.y;
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) {
  const auto& e = m.entry;
  return set(e[0][0] * x + e[0][1] * y + e[0][2] * z, e[1][0] * x + e[1][1] * y + e[1][2] * z,
             e[2][0] * x + e[2][1] * y + e[2][2] * z);
}
