#pragma once
// What the arc and the circle file alike (internal to AcDbArc.cpp and AcDbCircle.cpp): the DXF rows of the
// "AcDbCircle" subclass and the checks of a value read.
#include <cmath>

#include "db/AcDbDxfFieldTable.h"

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

// The rows of "AcDbCircle": R has centre_, radius_, normal_ and thickness_ reachable by the rows.
template <class R>
struct Circle {
  static AcDbDxfFieldTable<R> rows() {
    static const AcDbDxfField<R> table[] = {
        {39, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.thickness_); },
         [](R& r, const AcDbDxfValue& v) { r.thickness_ = v.v[0]; }, AcDb::kDHL_Unknown,
         [](const R& r) { return r.thickness_ != 0.0; }},
        {10, [](const R& r, AcDbDxfFiler* f, int c) { f->writePoint3d(c, r.centre_); },
         [](R& r, const AcDbDxfValue& v) { r.centre_ = {v.v[0], v.v[1], v.v[2]}; }},
        {40, [](const R& r, AcDbDxfFiler* f, int c) { f->writeDouble(c, r.radius_); },
         [](R& r, const AcDbDxfValue& v) { r.radius_ = v.v[0]; }},
        {210, [](const R& r, AcDbDxfFiler* f, int c) { f->writeVector3d(c, r.normal_); },
         [](R& r, const AcDbDxfValue& v) { r.normal_ = {v.v[0], v.v[1], v.v[2]}; }, AcDb::kDHL_Unknown,
         [](const R& r) { return r.normal_ != AcGeVector3d::kZAxis; }},
    };
    return table;
  }
};
}  // namespace AcDbArcFields
