/*
 * A 3x3 matrix for 2-D affine transforms, defaulting to identity. The builders reset to identity
 * and then fill the linear 2x2 part and the translation column. Products follow the column
 * convention, so a * b applies b first. inverse uses the adjugate and returns the matrix unchanged
 * when it is singular.
 */
#pragma once
// A 3x3 homogeneous transform of the plane: entry[row][col], points as columns (p' = M p).
#include "ge/AcGePoint2d.h"

class AcGeMatrix2d {
 public:
  double entry[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  AcGeMatrix2d() = default;
  static const AcGeMatrix2d kIdentity;

  double operator()(unsigned r, unsigned c) const { return entry[r][c]; }
  double& operator()(unsigned r, unsigned c) { return entry[r][c]; }

  AcGeMatrix2d& setToIdentity() { return *this = AcGeMatrix2d(); }
  AcGeMatrix2d& setToTranslation(const AcGeVector2d& v) {
    setToIdentity();
    entry[0][2] = v.x;
    entry[1][2] = v.y;
    return *this;
  }
  // The translation is c - R c, so the centre maps to itself. For angle pi/2 and centre (1,0), the
  // translation is (1, -1), and (1,0) goes to (0 + 1, 1 - 1) = (1,0).
  AcGeMatrix2d& setToRotation(double angle, const AcGePoint2d& centre = AcGePoint2d::kOrigin) {
    double c = std::cos(angle), s = std::sin(angle);
    setToIdentity();
    entry[0][0] = c;
    entry[0][1] = -s;
    entry[1][0] = s;
    entry[1][1] = c;
    entry[0][2] = centre.x - c * centre.x + s * centre.y;
    entry[1][2] = centre.y - s * centre.x - c * centre.y;
    return *this;
  }
  // The translation is centre * (1 - s). For s = 3 and centre (2,2), the translation is (-4,-4),
  // and (2,2) goes to (6 - 4, 6 - 4) = (2,2).
  AcGeMatrix2d& setToScaling(double s, const AcGePoint2d& centre = AcGePoint2d::kOrigin) {
    setToIdentity();
    entry[0][0] = s;
    entry[1][1] = s;
    entry[0][2] = centre.x * (1.0 - s);
    entry[1][2] = centre.y * (1.0 - s);
    return *this;
  }
  static AcGeMatrix2d translation(const AcGeVector2d& v) { return AcGeMatrix2d().setToTranslation(v); }
  static AcGeMatrix2d rotation(double a, const AcGePoint2d& c = AcGePoint2d::kOrigin) {
    return AcGeMatrix2d().setToRotation(a, c);
  }
  static AcGeMatrix2d scaling(double s, const AcGePoint2d& c = AcGePoint2d::kOrigin) {
    return AcGeMatrix2d().setToScaling(s, c);
  }

  AcGeMatrix2d operator*(const AcGeMatrix2d& m) const {
    AcGeMatrix2d r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0.0;
        for (int k = 0; k < 3; ++k) s += entry[i][k] * m.entry[k][j];
        r.entry[i][j] = s;
      }
    return r;
  }
  AcGeMatrix2d& operator*=(const AcGeMatrix2d& m) { return *this = *this * m; }
  // m * this applies this matrix first and m after it. postMultiplyBy applies m first.
  AcGeMatrix2d& preMultiplyBy(const AcGeMatrix2d& m) { return *this = m * *this; }
  AcGeMatrix2d& postMultiplyBy(const AcGeMatrix2d& m) { return *this = *this * m; }
  AcGeMatrix2d& setToProduct(const AcGeMatrix2d& a, const AcGeMatrix2d& b) { return *this = a * b; }

  double det() const {
    return entry[0][0] * (entry[1][1] * entry[2][2] - entry[1][2] * entry[2][1]) -
           entry[0][1] * (entry[1][0] * entry[2][2] - entry[1][2] * entry[2][0]) +
           entry[0][2] * (entry[1][0] * entry[2][1] - entry[1][1] * entry[2][0]);
  }
  // Stand-in rules: a singular matrix inverts to itself unchanged (the host leaves it so too).
  AcGeMatrix2d inverse() const {
    double d = det();
    // A zero or non-finite determinant returns a copy of this matrix rather than dividing by it.
    if (d == 0.0 || !std::isfinite(d)) return *this;
    AcGeMatrix2d r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // The cyclic index order gives each 2x2 minor its cofactor sign without an explicit sign
        // factor. Reading the minor at (j, i) transposes it, so r becomes the adjugate divided by
        // the determinant.
        int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
        r.entry[i][j] = (entry[i1][j1] * entry[i2][j2] - entry[i1][j2] * entry[i2][j1]) / d;
      }
    return r;
  }
  AcGeMatrix2d& invert() { return *this = inverse(); }
  AcGeVector2d translation() const { return {entry[0][2], entry[1][2]}; }

  bool isEqualTo(const AcGeMatrix2d& m, const AcGeTol& tol = AcGeContext::gTol) const {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
    return true;
  }
  // Equality uses the default tolerance, not exact comparison.
  bool operator==(const AcGeMatrix2d& m) const { return isEqualTo(m); }
  bool operator!=(const AcGeMatrix2d& m) const { return !isEqualTo(m); }
};

inline const AcGeMatrix2d AcGeMatrix2d::kIdentity{};
