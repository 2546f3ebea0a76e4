#pragma once
// A position in space.
// Stand-in rules:
// convert2d() drops z; convert2d(plane) answers the point's coordinates along the plane's own axes.
#include "ge/AcGePoint2d.h"
#include "ge/AcGeVector3d.h"

class AcGeMatrix3d;
class AcGePlanarEnt;

class AcGePoint3d {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr AcGePoint3d() = default;
  constexpr AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The point (u, v) of a plane's own coordinate system, in space.
  AcGePoint3d(const AcGePlanarEnt& plane, const AcGePoint2d& p);

  static const AcGePoint3d kOrigin;

  AcGePoint3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  double operator[](unsigned i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](unsigned i) { return i == 0 ? x : i == 1 ? y : z; }

  AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d& operator+=(const AcGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  AcGePoint3d& operator-=(const AcGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  AcGePoint3d operator*(double s) const { return {x * s, y * s, z * s}; }
  bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }

  AcGeVector3d asVector() const { return {x, y, z}; }
  double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
  // Equal when the distance between the points is at most equalPoint.
  bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }

  AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& centre = kOrigin) {
    AcGeVector3d v = (*this - centre).rotateBy(angle, axis);
    return *this = centre + v;
  }
  AcGePoint3d& scaleBy(double factor, const AcGePoint3d& centre = kOrigin) {
    return set(centre.x + (x - centre.x) * factor, centre.y + (y - centre.y) * factor,
               centre.z + (z - centre.z) * factor);
  }
  AcGePoint3d& transformBy(const AcGeMatrix3d& m);
  AcGePoint3d& mirror(const AcGePlanarEnt& plane);

  // Along dir onto the plane; the point unchanged when dir lies in the plane.
  AcGePoint3d project(const AcGePlanarEnt& plane, const AcGeVector3d& dir) const;
  // The foot of the perpendicular from the point onto the plane.
  AcGePoint3d orthoProject(const AcGePlanarEnt& plane) const;
  AcGePoint2d convert2d() const { return {x, y}; }
  AcGePoint2d convert2d(const AcGePlanarEnt& plane) const;
};

inline AcGePoint3d operator*(double s, const AcGePoint3d& p) { return p * s; }

inline constexpr AcGePoint3d AcGePoint3d::kOrigin{0.0, 0.0, 0.0};
