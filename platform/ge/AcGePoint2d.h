/*
 * A 2D position with vector arithmetic, rotation and scaling about a centre, and matrix
 * transforms. Distances use std::hypot, and == and != compare within the global equalPoint
 * tolerance, not exactly.
 */
#pragma once
// A position in the plane.
#include "ge/AcGeVector2d.h"

class AcGeMatrix2d;

class AcGePoint2d {
 public:
  double x = 0.0;
  double y = 0.0;

  constexpr AcGePoint2d() = default;
  constexpr AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  static const AcGePoint2d kOrigin;

  AcGePoint2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  // Any index other than 0 gives y.
  double operator[](unsigned i) const { return i == 0 ? x : y; }
  double& operator[](unsigned i) { return i == 0 ? x : y; }

  AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
  AcGePoint2d& operator+=(const AcGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  AcGePoint2d& operator-=(const AcGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  AcGePoint2d operator*(double s) const { return {x * s, y * s}; }
  // Equality within a tolerance is not transitive: a == b and b == c do not make a == c.
  bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }

  AcGeVector2d asVector() const { return {x, y}; }
  // std::hypot avoids overflow in the squares for large coordinates.
  double distanceTo(const AcGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
  // Equal when the distance between the points is at most equalPoint.
  bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }

  AcGePoint2d& rotateBy(double angle, const AcGePoint2d& centre = kOrigin);
  // Each offset from centre is multiplied; for example, (3, 1) scaled by 2 about (1, 1) gives (5,
  // 1).
  AcGePoint2d& scaleBy(double factor, const AcGePoint2d& centre = kOrigin) {
    return set(centre.x + (x - centre.x) * factor, centre.y + (y - centre.y) * factor);
  }
  AcGePoint2d& transformBy(const AcGeMatrix2d& m);
};

inline AcGePoint2d operator*(double s, const AcGePoint2d& p) { return p * s; }

inline constexpr AcGePoint2d AcGePoint2d::kOrigin{0.0, 0.0};

// Rotates the offset from centre and adds it back, so the centre itself stays fixed.
inline AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& centre) {
  AcGeVector2d v = (*this - centre).rotateBy(angle);
  return *this = centre + v;
}
