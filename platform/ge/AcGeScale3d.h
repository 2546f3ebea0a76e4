/*
 * Holds per-axis scale factors in space that multiply componentwise, convert to a diagonal matrix
 * and can be extracted from a matrix. Equality compares each factor against the equalVector
 * tolerance, by default the global one at call time.
 */
#pragma once
// Scale factors along the three axes.
// Stand-in rules:
// extractScale takes the lengths of the three columns of the matrix's upper 3x3.
#include "ge/AcGeMatrix3d.h"

class AcGeScale3d {
 public:
  double sx = 1.0;
  double sy = 1.0;
  double sz = 1.0;

  constexpr AcGeScale3d() = default;
  constexpr explicit AcGeScale3d(double s) : sx(s), sy(s), sz(s) {}
  constexpr AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

  static const AcGeScale3d kIdentity;

  AcGeScale3d& set(double x, double y, double z) {
    sx = x;
    sy = y;
    sz = z;
    return *this;
  }
  double operator[](unsigned i) const { return i == 0 ? sx : i == 1 ? sy : sz; }
  // Any index other than 0 or 1 reaches sz.
  double& operator[](unsigned i) { return i == 0 ? sx : i == 1 ? sy : sz; }
  AcGeScale3d operator*(const AcGeScale3d& s) const { return {sx * s.sx, sy * s.sy, sz * s.sz}; }
  AcGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
  AcGeScale3d& operator*=(const AcGeScale3d& s) { return *this = *this * s; }
  AcGeScale3d& operator*=(double f) { return *this = *this * f; }
  AcGeScale3d& setToProduct(const AcGeScale3d& a, const AcGeScale3d& b) { return *this = a * b; }

  bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const {
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector() &&
           std::fabs(sz - s.sz) <= tol.equalVector();
  }
  bool operator==(const AcGeScale3d& s) const { return isEqualTo(s); }
  bool operator!=(const AcGeScale3d& s) const { return !isEqualTo(s); }

  // Reads only the upper 3x3 columns, so translation is ignored and signs are lost: diag(-2, 3, 1)
  // gives (2, 3, 1).
  AcGeScale3d& extractScale(const AcGeMatrix3d& m) {
    for (unsigned c = 0; c < 3; ++c) (*this)[c] = AcGeVector3d(m.entry[0][c], m.entry[1][c], m.entry[2][c]).length();
    return *this;
  }
  void getMatrix(AcGeMatrix3d& m) const {
    // Resetting to identity first clears any translation or shear, so the result holds only the
    // three factors.
    m.setToIdentity();
    m.entry[0][0] = sx;
    m.entry[1][1] = sy;
    m.entry[2][2] = sz;
  }
};

inline AcGeScale3d operator*(double f, const AcGeScale3d& s) { return s * f; }
inline constexpr AcGeScale3d AcGeScale3d::kIdentity{1.0, 1.0, 1.0};
