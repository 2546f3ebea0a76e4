#pragma once
// What the arc and the circle file alike (internal to AcDbArc.cpp and AcDbCircle.cpp): the DWG items and DXF
// rows of the circle part, the checks of a value read and the circle part of a listing.
#include <cmath>

#include "db/AcDbDxfFieldTable.h"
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

// The circle part of R, which has centre_, radius_, normal_ and thickness_ reachable by this struct.
template <class R>
struct Circle {
  // The DWG items, in their filed order.
  template <class IO, class Self>
  static void items(IO& io, Self& r) {
    io.template item<AcGePoint3d>(r.centre_);
    io.template item<double>(r.radius_);
    io.template item<double>(r.thickness_);
    io.template item<AcGePoint3d>(r.normal_, asPoint, asVector);
  }
  // The rows of the "AcDbCircle" subclass.
  static AcDbDxfFieldTable<R> rows() {
    static const AcDbDxfField<R> table[] = {
        {39, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.thickness_); },
         [](R& r, const AcDbDxfValue& v) { r.thickness_ = v.v[0]; }, AcDb::kDHL_Unknown,
         [](const R& r) { return r.thickness_ != 0.0; }},
        {10, [](const R& r, AcDbDxfFiler* f, int c) { f->writePoint3d(c, r.centre_); },
         [](R& r, const AcDbDxfValue& v) {
           r.centre_ = {v.v[0], v.v[1], v.v[2]};
         }},
        {40, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.radius_); },
         [](R& r, const AcDbDxfValue& v) { r.radius_ = v.v[0]; }},
        {210, [](const R& r, AcDbDxfFiler* f, int c) { f->writeVector3d(c, r.normal_); },
         [](R& r, const AcDbDxfValue& v) {
           r.normal_ = {v.v[0], v.v[1], v.v[2]};
         },
         AcDb::kDHL_Unknown, [](const R& r) { return r.normal_ != AcGeVector3d::kZAxis; }},
    };
    return table;
  }
};
}  // namespace AcDbArcFields
