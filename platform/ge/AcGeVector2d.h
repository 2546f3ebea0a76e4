#pragma once
// A direction and length in the plane.
// Stand-in rules:
// angle() is the counter-clockwise angle from the x axis in [0, 2pi); angleTo(v) the counter-clockwise
// angle from this vector to v in [0, 2pi). A zero vector is parallel, codirectional and perpendicular to
// nothing, and normal() of it answers it unchanged.
#include <cmath>
#include <numbers>

#include "ge/AcGeTol.h"

class AcGeMatrix2d;

class AcGeVector2d {
 public:
  double x = 0.0;
  double y = 0.0;

  constexpr AcGeVector2d() = default;
  constexpr AcGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  static const AcGeVector2d kIdentity;  // the zero vector
  static const AcGeVector2d kXAxis;
  static const AcGeVector2d kYAxis;

  AcGeVector2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  double operator[](unsigned i) const { return i == 0 ? x : y; }
  double& operator[](unsigned i) { return i == 0 ? x : y; }

  AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  AcGeVector2d operator-() const { return {-x, -y}; }
  AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
  AcGeVector2d operator/(double s) const { return {x / s, y / s}; }
  AcGeVector2d& operator+=(const AcGeVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  AcGeVector2d& operator-=(const AcGeVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  AcGeVector2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  AcGeVector2d& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }
  // Exact comparison with the global tolerance, as the host's operators do.
  bool operator==(const AcGeVector2d& v) const { return isEqualTo(v); }
  bool operator!=(const AcGeVector2d& v) const { return !isEqualTo(v); }

  double length() const { return std::hypot(x, y); }
  double lengthSqrd() const { return x * x + y * y; }
  double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
  double angle() const {
    double a = std::atan2(y, x);
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    return a >= 2.0 * std::numbers::pi ? 0.0 : a;
  }
  double angleTo(const AcGeVector2d& v) const {
    double a = std::atan2(x * v.y - y * v.x, dotProduct(v));
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    return a >= 2.0 * std::numbers::pi ? 0.0 : a;
  }

  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const {
    return std::fabs(length() - 1.0) <= tol.equalVector();
  }
  AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const {
    double len = length();
    return len <= tol.equalVector() ? *this : AcGeVector2d(x / len, y / len);
  }
  AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol) { return *this = normal(tol); }
  bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  // Parallel: the angle between the two directions, or its supplement, is at most equalVector.
  bool isParallelTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    AcGeVector2d a = normal(), b = v.normal();
    return std::fabs(a.x * b.y - a.y * b.x) <= tol.equalVector();
  }
  bool isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    return isParallelTo(v, tol) && dotProduct(v) > 0.0;
  }
  bool isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
  }

  AcGeVector2d& negate() {
    x = -x;
    y = -y;
    return *this;
  }
  AcGeVector2d& rotateBy(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return set(c * x - s * y, s * x + c * y);
  }
  // The vector turned a quarter counter-clockwise.
  AcGeVector2d perpVector() const { return {-y, x}; }
  AcGeVector2d& transformBy(const AcGeMatrix2d& m);
};

inline AcGeVector2d operator*(double s, const AcGeVector2d& v) { return v * s; }

inline constexpr AcGeVector2d AcGeVector2d::kIdentity{0.0, 0.0};
inline constexpr AcGeVector2d AcGeVector2d::kXAxis{1.0, 0.0};
inline constexpr AcGeVector2d AcGeVector2d::kYAxis{0.0, 1.0};
