/*
 * Converts between COM VARIANTs holding one-dimensional double arrays and the 2D and 3D point
 * classes. doublesOfVariant checks the array and extracts its doubles, and variantOfDoubles builds
 * a zero-based VT_R8 vector. The point constructors and the array append check how many doubles
 * came back, and each setVariant flattens its coordinates into variantOfDoubles. Failures are
 * raised as HRESULTs through acax::raise.
 */
#include "ax/AcAxPoint.h"

#include "ax/AcAxErrors.h"

namespace acax {

std::vector<double> doublesOfVariant(const VARIANT& in) {
  const VARIANT* v = &in;
  // Only one level of VT_BYREF|VT_VARIANT is unwrapped; a null pvarVal leaves the outer VARIANT in
  // place, which then fails the type check.
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  SAFEARRAY* sa = nullptr;
  if (v->vt == (VT_ARRAY | VT_R8)) sa = v->parray;
  else if (v->vt == (VT_BYREF | VT_ARRAY | VT_R8) && v->pparray) sa = *v->pparray;
  // The array itself must hold doubles: the VARIANT's type is the caller's word only.
  VARTYPE held = VT_EMPTY;
  if (sa == nullptr || SafeArrayGetDim(sa) != 1 || FAILED(SafeArrayGetVartype(sa, &held)) || held != VT_R8 ||
      SafeArrayGetElemsize(sa) != sizeof(double))
    raise(E_INVALIDARG);
  // The defaults make an empty range if a bound query fails, so no element is read in that case.
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(sa, 1, &lo);
  SafeArrayGetUBound(sa, 1, &hi);
  std::vector<double> out;
  // Counted wide: an upper bound at the top of LONG's range ends the loop too.
  for (long long i = lo; i <= hi; ++i) {
    double d = 0;
    LONG at = static_cast<LONG>(i);
    check(SafeArrayGetElement(sa, &at, &d));
    out.push_back(d);
  }
  return out;
}

void variantOfDoubles(VARIANT& v, const double* values, std::size_t count) {
  VariantClear(&v);
  // The vector always gets lower bound 0; v was cleared above, so it is VT_EMPTY if creation
  // fails.
  SAFEARRAY* sa = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
  if (sa == nullptr) raise(E_OUTOFMEMORY);
  for (std::size_t i = 0; i < count; ++i) {
    LONG at = static_cast<LONG>(i);
    double d = values[i];
    // A failing put destroys the half-filled array before raising, and v stays VT_EMPTY.
    if (HRESULT hr = SafeArrayPutElement(sa, &at, &d); hr < 0) {
      SafeArrayDestroy(sa);
      raise(hr);
    }
  }
  // v takes ownership of sa only once every element is in.
  v.vt = VT_ARRAY | VT_R8;
  v.parray = sa;
}

}  // namespace acax

AcAxPoint3d::AcAxPoint3d(const VARIANT& v) {
  std::vector<double> d = acax::doublesOfVariant(v);
  if (d.size() != 3) acax::raise(E_INVALIDARG);
  set(d[0], d[1], d[2]);
}
// A null pointer raises E_POINTER inside the comma expression before *v could be evaluated.
AcAxPoint3d::AcAxPoint3d(const VARIANT* v) : AcAxPoint3d(v ? *v : (acax::raise(E_POINTER), *v)) {}
VARIANT* AcAxPoint3d::setVariant(VARIANT& v) const {
  double d[3] = {x, y, z};
  acax::variantOfDoubles(v, d, 3);
  return &v;
}

AcAxPoint2d::AcAxPoint2d(const VARIANT& v) {
  std::vector<double> d = acax::doublesOfVariant(v);
  if (d.size() != 2) acax::raise(E_INVALIDARG);
  set(d[0], d[1]);
}
AcAxPoint2d::AcAxPoint2d(const VARIANT* v) : AcAxPoint2d(v ? *v : (acax::raise(E_POINTER), *v)) {}
VARIANT* AcAxPoint2d::setVariant(VARIANT& v) const {
  double d[2] = {x, y};
  acax::variantOfDoubles(v, d, 2);
  return &v;
}

AcAxPoint3dArray& AcAxPoint3dArray::append(const AcGePoint3d& p) {
  AcGePoint3dArray::append(p);
  return *this;
}
AcAxPoint3dArray& AcAxPoint3dArray::append(const VARIANT& v) {
  std::vector<double> d = acax::doublesOfVariant(v);
  // Example: six doubles append two points, and zero doubles append nothing without error; seven
  // raise E_INVALIDARG before any point is added.
  if (d.size() % 3 != 0) acax::raise(E_INVALIDARG);
  for (std::size_t i = 0; i < d.size(); i += 3) AcGePoint3dArray::append(AcGePoint3d(d[i], d[i + 1], d[i + 2]));
  return *this;
}
VARIANT* AcAxPoint3dArray::setVariant(VARIANT& v) const {
  std::vector<double> d;
  // Points go out as x, y, z in array order; an empty array yields a zero-length vector.
  for (int i = 0; i < logicalLength(); ++i) {
    const AcGePoint3d& p = (*this)[i];
    d.insert(d.end(), {p.x, p.y, p.z});
  }
  acax::variantOfDoubles(v, d.data(), d.size());
  return &v;
}
