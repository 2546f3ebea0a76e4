#pragma once
// What the arc and the circle file alike (internal to AcDbArc.cpp and AcDbCircle.cpp): the DWG items and DXF
// rows of the circle part, the checks of a value read and the circle part of a listing.
#include <cmath>

#include "db/AcDbRecordFields.h"
#include "db/acutPrintf.h"

namespace AcDbArcFields {
inline bool isFinite(double v) { return std::isfinite(v); }
inline bool isFinite(const AcGeVector3d& v) { return isFinite(v.x) && isFinite(v.y) && isFinite(v.z); }
inline bool isFinite(const AcGePoint3d& p) { return isFinite(p.asVector()); }
inline AcGePoint3d asPoint(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
inline AcGeVector3d asVector(const AcGePoint3d& p) { return p.asVector(); }
// A centre, radius and normal that make a curve.
inline bool sound(const AcGePoint3d& c, double r, const AcGeVector3d& n, double thickness) {
  return isFinite(c) && isFinite(r) && r >= 0 && isFinite(n) && !n.isZeroLength() && isFinite(thickness);
}

// The listing's lines of a centre and a radius.
inline void listCircle(const AcGePoint3d& centre, double radius) {
  acutPrintf(L"%18scenter point, X=%-9.16q0  Y=%-9.16q0  Z=%-9.16q0\n", L"", centre.x, centre.y, centre.z);
  acutPrintf(L"%18sradius %-9.16q0\n", L"", radius);
}

// The circle part of R, which has centre_, radius_, normal_ and thickness_ reachable by this struct: the
// rows of the "AcDbCircle" subclass, the first four items on the tape. A record without the thickness or
// the normal reads as 0 and +Z.
template <class R>
struct Circle {
  using F = AcDbFieldKinds<R>;
  static constexpr AcDbField<R> kRows[] = {
      F::template real<&R::thickness_>(39)
          .tape(2)
          .when([](const R& r) { return r.thickness_ != 0.0; })
          .absentAs([](R& r) { r.thickness_ = 0.0; }),
      F::template point<&R::centre_>(10).tape(0),
      F::template real<&R::radius_>(40).tape(1),
      F::template vector<&R::normal_>(210)
          .tape(3)
          .when([](const R& r) { return r.normal_ != AcGeVector3d::kZAxis; })
          .absentAs([](R& r) { r.normal_ = AcGeVector3d::kZAxis; }),
  };
  static bool soundCircle(const R& r) { return sound(r.centre_, r.radius_, r.normal_, r.thickness_); }
};
}  // namespace AcDbArcFields
