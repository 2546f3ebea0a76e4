#pragma once
// A direction and length in space.
// Stand-in rules:
// angleTo(v) is the unsigned angle in [0, pi]; angleTo(v, ref) the counter-clockwise angle in [0, 2pi)
// seen looking down ref (against it). A zero vector is parallel, codirectional and perpendicular to nothing;
// normal() of a zero-length vector answers it unchanged. perpVector() follows the arbitrary-axis rule.
#include <cmath>
#include <numbers>

#include "ge/AcGeTol.h"
#include "ge/AcGeVector2d.h"

class AcGeMatrix3d;
class AcGePlanarEnt;

class AcGeVector3d {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr AcGeVector3d() = default;
  constexpr AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The vector (u, v) of a plane's own axes, in space.
  AcGeVector3d(const AcGePlanarEnt& plane, const AcGeVector2d& v);

  static const AcGeVector3d kIdentity;  // the zero vector
  static const AcGeVector3d kXAxis;
  static const AcGeVector3d kYAxis;
  static const AcGeVector3d kZAxis;

  AcGeVector3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  double operator[](unsigned i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](unsigned i) { return i == 0 ? x : i == 1 ? y : z; }

  AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-() const { return {-x, -y, -z}; }
  AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  AcGeVector3d& operator+=(const AcGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  AcGeVector3d& operator-=(const AcGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  AcGeVector3d& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  AcGeVector3d& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const AcGeVector3d& v) const { return !isEqualTo(v); }

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double lengthSqrd() const { return x * x + y * y + z * z; }
  double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  AcGeVector3d crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  double angleTo(const AcGeVector3d& v) const { return std::atan2(crossProduct(v).length(), dotProduct(v)); }
  double angleTo(const AcGeVector3d& v, const AcGeVector3d& ref) const {
    AcGeVector3d c = crossProduct(v);
    double a = std::atan2(c.length(), dotProduct(v));
    if (c.dotProduct(ref) < 0.0) a = 2.0 * std::numbers::pi - a;
    return a >= 2.0 * std::numbers::pi ? 0.0 : a;
  }

  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
  }
  AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const {
    double len = length();
    return len <= tol.equalVector() ? *this : AcGeVector3d(x / len, y / len, z / len);
  }
  AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol) { return *this = normal(tol); }
  bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  // Parallel: the angle between the two directions, or its supplement, is at most equalVector.
  bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return normal().crossProduct(v.normal()).length() <= tol.equalVector();
  }
  bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    return isParallelTo(v, tol) && dotProduct(v) > 0.0;
  }
  bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
  }

  AcGeVector3d& negate() {
    x = -x;
    y = -y;
    z = -z;
    return *this;
  }
  // Turns the vector by angle counter-clockwise about axis (Rodrigues); a zero axis leaves it unchanged.
  AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis) {
    AcGeVector3d k = axis.normal();
    if (k.isZeroLength()) return *this;
    double c = std::cos(angle), s = std::sin(angle);
    AcGeVector3d v = *this;
    return *this = v * c + k.crossProduct(v) * s + k * (k.dotProduct(v) * (1.0 - c));
  }
  // The arbitrary-axis rule: with N = this normalised, (0,1,0) x N when |Nx| and |Ny| are both below 1/64,
  // else (0,0,1) x N, normalised. For N = Z it gives the x axis.
  AcGeVector3d perpVector() const {
    AcGeVector3d n = normal();
    constexpr double kLimit = 1.0 / 64.0;
    AcGeVector3d ax = (std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit)
                          ? AcGeVector3d(0.0, 1.0, 0.0).crossProduct(n)
                          : AcGeVector3d(0.0, 0.0, 1.0).crossProduct(n);
    return ax.normal();
  }
  // The component of this vector in the plane through the origin with the given normal.
  AcGeVector3d orthoProject(const AcGeVector3d& planeNormal) const {
    AcGeVector3d n = planeNormal.normal();
    return *this - n * dotProduct(n);
  }
  AcGeVector2d convert2d() const { return {x, y}; }
  AcGeVector3d& transformBy(const AcGeMatrix3d& m);
};

inline AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }

inline constexpr AcGeVector3d AcGeVector3d::kIdentity{0.0, 0.0, 0.0};
inline constexpr AcGeVector3d AcGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline constexpr AcGeVector3d AcGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline constexpr AcGeVector3d AcGeVector3d::kZAxis{0.0, 0.0, 1.0};
