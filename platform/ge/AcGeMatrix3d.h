#pragma once
// A 4x4 homogeneous transform of space: entry[row][col], points as columns (p' = M p), so the translation is
// the last column and a product A * B applies B first.
// Stand-in rules:
// scale() is the largest length of the three column vectors of the upper 3x3; a singular matrix inverts
// to itself unchanged; planeToWorld(normal) uses the arbitrary-axis rule for the plane's x axis.
#include "ge/AcGePoint3d.h"

class AcGePlane;

class AcGeMatrix3d {
 public:
  double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  AcGeMatrix3d() = default;
  static const AcGeMatrix3d kIdentity;

  double operator()(unsigned r, unsigned c) const { return entry[r][c]; }
  double& operator()(unsigned r, unsigned c) { return entry[r][c]; }

  AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
  AcGeMatrix3d& operator*=(const AcGeMatrix3d& m) { return *this = *this * m; }
  AcGeMatrix3d& preMultiplyBy(const AcGeMatrix3d& m) { return *this = m * *this; }
  AcGeMatrix3d& postMultiplyBy(const AcGeMatrix3d& m) { return *this = *this * m; }
  AcGeMatrix3d& setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b) { return *this = a * b; }

  AcGeMatrix3d& setToIdentity() { return *this = AcGeMatrix3d(); }
  AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
  AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& centre = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToScaling(double s, const AcGePoint3d& centre = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToMirroring(const AcGePlane& plane);
  AcGeMatrix3d& setToMirroring(const AcGePoint3d& centre);
  // Columns x, y, z and translation origin: maps the world axes onto the given system.
  AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                               const AcGeVector3d& zAxis);
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis, AcGeVector3d& zAxis) const;
  // Maps the "from" system onto the "to" system (a point with coordinates c in one gets coordinates c in the
  // other).
  AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX, const AcGeVector3d& fromY,
                                   const AcGeVector3d& fromZ, const AcGePoint3d& toOrigin, const AcGeVector3d& toX,
                                   const AcGeVector3d& toY, const AcGeVector3d& toZ);
  // From the plane's own system (x along perpVector of the normal, z along the normal) to the world.
  AcGeMatrix3d& setToPlaneToWorld(const AcGeVector3d& normal);
  AcGeMatrix3d& setToPlaneToWorld(const AcGePlane& plane);
  AcGeMatrix3d& setToWorldToPlane(const AcGeVector3d& normal);
  AcGeMatrix3d& setToWorldToPlane(const AcGePlane& plane);
  AcGeMatrix3d& setTranslation(const AcGeVector3d& v);

  static AcGeMatrix3d translation(const AcGeVector3d& v) { return AcGeMatrix3d().setToTranslation(v); }
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& centre = AcGePoint3d::kOrigin) {
    return AcGeMatrix3d().setToRotation(angle, axis, centre);
  }
  static AcGeMatrix3d scaling(double s, const AcGePoint3d& centre = AcGePoint3d::kOrigin) {
    return AcGeMatrix3d().setToScaling(s, centre);
  }
  static AcGeMatrix3d mirroring(const AcGePlane& plane) { return AcGeMatrix3d().setToMirroring(plane); }
  static AcGeMatrix3d mirroring(const AcGePoint3d& centre) { return AcGeMatrix3d().setToMirroring(centre); }
  static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX, const AcGeVector3d& fromY,
                                    const AcGeVector3d& fromZ, const AcGePoint3d& toOrigin, const AcGeVector3d& toX,
                                    const AcGeVector3d& toY, const AcGeVector3d& toZ) {
    return AcGeMatrix3d().setToAlignCoordSys(fromOrigin, fromX, fromY, fromZ, toOrigin, toX, toY, toZ);
  }
  static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal) { return AcGeMatrix3d().setToPlaneToWorld(normal); }
  static AcGeMatrix3d planeToWorld(const AcGePlane& plane) { return AcGeMatrix3d().setToPlaneToWorld(plane); }
  static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal) { return AcGeMatrix3d().setToWorldToPlane(normal); }
  static AcGeMatrix3d worldToPlane(const AcGePlane& plane) { return AcGeMatrix3d().setToWorldToPlane(plane); }

  double det() const;
  AcGeMatrix3d inverse() const;
  AcGeMatrix3d& invert() { return *this = inverse(); }
  AcGeMatrix3d transpose() const;
  AcGeMatrix3d& transposeIt() { return *this = transpose(); }
  bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;

  // The three column lengths of the upper 3x3, largest of them.
  double scale() const;
  AcGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
  // Upper 3x3 columns mutually perpendicular (and, for the uniform form, of one common length); last row
  // (0, 0, 0, 1).
  bool isScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;

  bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
  bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
  bool operator!=(const AcGeMatrix3d& m) const { return !isEqualTo(m); }
};

inline const AcGeMatrix3d AcGeMatrix3d::kIdentity{};

inline AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) { return AcGePoint3d(p).transformBy(m); }
inline AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) { return AcGeVector3d(v).transformBy(m); }
