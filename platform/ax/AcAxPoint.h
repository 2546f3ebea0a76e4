#pragma once
// Point conversions between VARIANTs and geometry points. Accepted: VT_ARRAY|VT_R8 (also through VT_BYREF)
// of one dimension; a point needs exactly 3 (2) doubles, an array a multiple of 3 (2). Anything else throws
// E_INVALIDARG (an HRESULT). Output: VT_ARRAY|VT_R8, lower bound 0, the doubles in order.
#include <vector>

#include "com/SafeArray.h"
#include "ge/AcGeArrays.h"
#include "ge/AcGePoint2d.h"
#include "ge/AcGePoint3d.h"

class ZQ_EXPORT AcAxPoint3d : public AcGePoint3d {
 public:
  AcAxPoint3d() = default;
  AcAxPoint3d(double x, double y, double z) : AcGePoint3d(x, y, z) {}
  AcAxPoint3d(const AcGePoint3d& p) : AcGePoint3d(p) {}  // NOLINT
  explicit AcAxPoint3d(const VARIANT& v);
  explicit AcAxPoint3d(const VARIANT* v);
  VARIANT* setVariant(VARIANT& v) const;
  VARIANT* setVariant(VARIANT* v) const { return setVariant(*v); }
};

class ZQ_EXPORT AcAxPoint2d : public AcGePoint2d {
 public:
  AcAxPoint2d() = default;
  AcAxPoint2d(double x, double y) : AcGePoint2d(x, y) {}
  explicit AcAxPoint2d(const VARIANT& v);
  explicit AcAxPoint2d(const VARIANT* v);
  VARIANT* setVariant(VARIANT& v) const;
  VARIANT* setVariant(VARIANT* v) const { return setVariant(*v); }
};

class ZQ_EXPORT AcAxPoint3dArray : public AcGePoint3dArray {
 public:
  AcAxPoint3dArray& append(const AcGePoint3d& p);
  AcAxPoint3dArray& append(const VARIANT& v);
  VARIANT* setVariant(VARIANT& v) const;
};

namespace acax {
// The doubles of a VT_ARRAY|VT_R8 VARIANT; throws E_INVALIDARG.
ZQ_EXPORT std::vector<double> doublesOfVariant(const VARIANT& v);
// A VT_ARRAY|VT_R8 VARIANT of the doubles; v's previous content is cleared. Throws E_OUTOFMEMORY.
ZQ_EXPORT void variantOfDoubles(VARIANT& v, const double* values, std::size_t count);
}  // namespace acax
