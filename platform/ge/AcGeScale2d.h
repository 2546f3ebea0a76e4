/*
 * Holds per-axis scale factors in the plane that multiply componentwise, convert to a diagonal
 * matrix and can be read back from a matrix's column lengths. Equality compares each factor
 * against the global equalVector tolerance as it stands at the time of the call.
 */
#pragma once
// Scale factors along the two axes of the plane.
#include "ge/AcGeMatrix2d.h"

class AcGeScale2d {
 public:
  double sx = 1.0;
  double sy = 1.0;

  constexpr AcGeScale2d() = default;
  constexpr explicit AcGeScale2d(double s) : sx(s), sy(s) {}
  constexpr AcGeScale2d(double x, double y) : sx(x), sy(y) {}

  static const AcGeScale2d kIdentity;

  AcGeScale2d& set(double x, double y) {
    sx = x;
    sy = y;
    return *this;
  }
  double operator[](unsigned i) const { return i == 0 ? sx : sy; }
  // Any index other than 0 reaches sy.
  double& operator[](unsigned i) { return i == 0 ? sx : sy; }
  AcGeScale2d operator*(const AcGeScale2d& s) const { return {sx * s.sx, sy * s.sy}; }
  AcGeScale2d operator*(double f) const { return {sx * f, sy * f}; }
  AcGeScale2d& operator*=(const AcGeScale2d& s) { return *this = *this * s; }
  AcGeScale2d& operator*=(double f) { return *this = *this * f; }

  bool isEqualTo(const AcGeScale2d& s, const AcGeTol& tol = AcGeContext::gTol) const {
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector();
  }
  bool operator==(const AcGeScale2d& s) const { return isEqualTo(s); }
  bool operator!=(const AcGeScale2d& s) const { return !isEqualTo(s); }

  // Each factor is the length of a matrix column, so a rotation drops out and a mirroring sign is
  // lost: a 90-degree rotation scaled by 2 gives (2, 2).
  AcGeScale2d& extractScale(const AcGeMatrix2d& m) {
    sx = std::hypot(m.entry[0][0], m.entry[1][0]);
    sy = std::hypot(m.entry[0][1], m.entry[1][1]);
    return *this;
  }
  void getMatrix(AcGeMatrix2d& m) const {
    // Starting from identity leaves no earlier entries, so the result is purely diagonal.
    m.setToIdentity();
    m.entry[0][0] = sx;
    m.entry[1][1] = sy;
  }
};

inline AcGeScale2d operator*(double f, const AcGeScale2d& s) { return s * f; }
inline constexpr AcGeScale2d AcGeScale2d::kIdentity{1.0, 1.0};
