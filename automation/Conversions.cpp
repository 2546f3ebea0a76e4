/*
 * Checks a VARIANT's array shape once, then copies elements one at a time by zero-based index in
 * both directions, so no element type or bound is assumed beyond what oneDimensional has checked.
 */
#include "Conversions.h"

namespace {

// The array of a VARIANT of exactly VT_ARRAY|vt with one dimension, holding elements of vt, and its element
// count.
HRESULT oneDimensional(const VARIANT& value, VARTYPE vt, SAFEARRAY** array, LONG* count) {
  // The vt must match exactly, so a VT_BYREF array, or one of another element type, is rejected
  // before any bound is read.
  if (value.vt != (VT_ARRAY | vt) || value.parray == nullptr || SafeArrayGetDim(value.parray) != 1) return E_INVALIDARG;
  // The array must hold the elements the VARIANT names: they are read into slots of that type.
  VARTYPE held = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(value.parray, &held)) || held != vt) return E_INVALIDARG;
  LONG lo = 0, hi = -1;
  if (FAILED(SafeArrayGetLBound(value.parray, 1, &lo)) || FAILED(SafeArrayGetUBound(value.parray, 1, &hi)))
    return E_INVALIDARG;
  // The count is computed in 64 bits, so extreme bounds cannot wrap. For example, lo = 0 and hi =
  // -1 give an empty array with n = 0, and an over-large count is refused.
  long long n = static_cast<long long>(hi) - lo + 1;
  if (n < 0 || n > 0x3fffffff) return E_INVALIDARG;
  *array = value.parray;
  *count = static_cast<LONG>(n);
  return S_OK;
}

template <class T>
HRESULT readElements(SAFEARRAY* array, LONG n, T* into) {
  // Stops at the first failing index, and elements before it stay as read.
  for (LONG i = 0; i < n; ++i)
    if (HRESULT hr = SafeArrayGetElement(array, &i, &into[i]); FAILED(hr)) return hr;
  return S_OK;
}

template <class T>
HRESULT toVariant(VARIANT* target, VARTYPE vt, const T* values, LONG n) {
  if (target == nullptr) return E_POINTER;
  VariantClear(target);
  // Always a zero-based vector, and a negative n gives an empty array rather than a huge one.
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(n < 0 ? 0 : n));
  if (array == nullptr) return E_INVALIDARG;
  for (LONG i = 0; i < n; ++i) {
    // Copied into a local because SafeArrayPutElement takes a non-const pointer.
    T v = values[i];
    if (HRESULT hr = SafeArrayPutElement(array, &i, &v); FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
  }
  // Set only after every element is put, so a failed put leaves the target cleared instead of
  // half-filled.
  target->vt = VT_ARRAY | vt;
  target->parray = array;
  return S_OK;
}

}  // namespace

HRESULT variantToDoublePair(double pair[2], const VARIANT& value) {
  SAFEARRAY* array = nullptr;
  LONG n = 0;
  if (HRESULT hr = oneDimensional(value, VT_R8, &array, &n); FAILED(hr)) return hr;
  // A three-element array fails here with pair untouched, since reading starts only after this
  // check.
  if (n != 2) return E_INVALIDARG;
  return readElements(array, n, pair);
}

HRESULT variantToShortArray(ArrayClass<short>& target, const VARIANT& value) {
  SAFEARRAY* array = nullptr;
  LONG n = 0;
  if (HRESULT hr = oneDimensional(value, VT_I2, &array, &n); FAILED(hr)) return hr;
  // Exactly n slots (a larger block from before is given back), every one 0 until read.
  short* block = n > 0 ? new short[static_cast<std::size_t>(n)]() : nullptr;
  // last = n - 1 keeps the ArrayClass rule that an empty container has last -1.
  delete[] target.data;
  target.data = block;
  target.allocated = n;
  target.last = n - 1;
  return readElements(array, n, target.data);
}

HRESULT variantToIntArray(AcArray<int>& target, const VARIANT& value) {
  SAFEARRAY* array = nullptr;
  LONG n = 0;
  if (HRESULT hr = oneDimensional(value, VT_I4, &array, &n); FAILED(hr)) return hr;
  target.setPhysicalLength(n);
  target.setLogicalLength(n);
  for (LONG i = 0; i < n; ++i) target[i] = 0;
  return readElements(array, n, target.asArrayPtr());
}

HRESULT shortArrayToVariant(VARIANT* target, const ArrayClass<short>& source) {
  return toVariant(target, VT_I2, source.getData(), source.length());
}
HRESULT intArrayToVariant(VARIANT* target, const AcArray<int>& source) {
  // Only the logical length is sent, not the spare physical slots.
  return toVariant(target, VT_I4, source.asArrayPtr(), source.logicalLength());
}
HRESULT doublePairToVariant(VARIANT* target, const double pair[2]) { return toVariant(target, VT_R8, pair, 2); }
