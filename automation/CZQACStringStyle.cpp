/*
 * These are the members of the detached string-style object. Each one reads or writes a field it
 * inherits from TelkStyleIndex, converting thickness between millimetres and hundredths, and
 * points, breaks and scale to and from VARIANTs. A module-wide set records each object from
 * FinalConstruct until FinalRelease, and segmentOf checks that set before casting an interface
 * pointer down. The points setter reports a bad VARIANT as an error, while the break and scale
 * setters silently keep their old value.
 */
#include "CZQACStringStyle.h"

#include <cmath>
#include <limits>
#include <set>

#include "Conversions.h"
#include "ax/AcAxPoint.h"

namespace {

HRESULT invalidArgument(HRESULT hr) {
  // The caller's HRESULT is kept and only the text is fixed.
  return AtlReportError(CLSID_ZQACStringStyle, L"Invalid argument.", IID_IZQACStringStyle, hr);
}

// The interfaces of the live objects of this class, so a put into a string can tell them from others.
std::set<const IZQACStringStyle*>& liveObjects() {
  // This is a function-local static that compares pointers only. It is never dereferenced, and
  // entries come and go with the objects' lifetimes.
  static std::set<const IZQACStringStyle*> live;
  return live;
}

}  // namespace

HRESULT CZQACStringStyle::FinalConstruct() {
  // this converts to the IZQACStringStyle base, the same address a client holds for that
  // interface, so segmentOf's lookup matches it.
  liveObjects().insert(this);
  return S_OK;
}
void CZQACStringStyle::FinalRelease() { liveObjects().erase(this); }

TelkStyleIndex* CZQACStringStyle::segmentOf(IZQACStringStyle* style) {
  // A null pointer and an implementation from outside this module both give null.
  if (style == nullptr || liveObjects().count(style) == 0) return nullptr;
  // The downcast is made only after membership is confirmed; the result then converts implicitly
  // to the TelkStyleIndex base.
  return static_cast<CZQACStringStyle*>(style);
}

std::span<const DispatchEntry<CZQACStringStyle>> CZQACStringStyle::dispatchMap() {
  using T = CZQACStringStyle;
  static const DispatchEntry<T> map[] = {
      DISP_GET(1, T, get_CurveFit),      DISP_PUT(1, T, put_CurveFit), DISP_GET(2, T, get_Thickness),
      DISP_PUT(2, T, put_Thickness),     DISP_GET(3, T, get_color),    DISP_PUT(3, T, put_color),
      DISP_GET(4, T, get_Points),        DISP_PUT(4, T, put_Points),   DISP_GET(5, T, get_Discontinuity),
      DISP_PUT(5, T, put_Discontinuity), DISP_GET(6, T, get_MacroId),  DISP_PUT(6, T, put_MacroId),
      DISP_GET(7, T, get_Hatching),      DISP_PUT(7, T, put_Hatching), DISP_GET(8, T, get_Scale),
      DISP_PUT(8, T, put_Scale),
  };
  return map;
}

int CZQACStringStyle::thicknessOf(double millimetres) {
  double hundredths = millimetres * 100.0;
  if (std::isnan(hundredths)) return 0;
  // For example, 0.29 gives 28.999999999999996; it lies within 2.9e-8 of 29, so it becomes 29.
  // 1.234 gives 123.4, which stays as it is and truncates to 123.
  double nearest = std::round(hundredths);
  if (std::fabs(hundredths - nearest) <= 1e-9 * std::fmax(1.0, std::fabs(nearest))) hundredths = nearest;
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Clamping before the cast keeps huge values in range: 1e12 mm becomes INT_MAX, and -0.5 mm
  // gives -50.
  return static_cast<int>(std::trunc(std::fmin(std::fmax(hundredths, lo), hi)));
}

STDMETHODIMP CZQACStringStyle::get_CurveFit(double* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = curveFit;
  return S_OK;
}
STDMETHODIMP CZQACStringStyle::put_CurveFit(double v) { return curveFit = v, S_OK; }

STDMETHODIMP CZQACStringStyle::get_Thickness(double* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = lineThickness / 100.0;
  return S_OK;
}
STDMETHODIMP CZQACStringStyle::put_Thickness(double v) { return lineThickness = thicknessOf(v), S_OK; }

STDMETHODIMP CZQACStringStyle::get_color(short* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = lineColour;
  return S_OK;
}
STDMETHODIMP CZQACStringStyle::put_color(short v) { return lineColour = v, S_OK; }

STDMETHODIMP CZQACStringStyle::get_Points(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  try {
    static_cast<const AcAxPoint3dArray&>(points).setVariant(*out);
  } catch (HRESULT hr) {
    // A HRESULT thrown while building the array becomes error info with that code.
    return invalidArgument(hr);
  }
  return S_OK;
}
STDMETHODIMP CZQACStringStyle::put_Points(VARIANT* value) {
  if (value == nullptr) return invalidArgument(E_INVALIDARG);
  try {
    // The points are read into a temporary, so a throw partway through leaves the stored points
    // unchanged.
    AcAxPoint3dArray read;
    read.append(*value);
    points = read;
  } catch (HRESULT hr) {
    return invalidArgument(hr);
  }
  return S_OK;
}

STDMETHODIMP CZQACStringStyle::get_Discontinuity(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  intArrayToVariant(out, discontinuities);
  return S_OK;
}
// Read into a temporary: a VARIANT of the wrong shape leaves the breaks as they were.
STDMETHODIMP CZQACStringStyle::put_Discontinuity(VARIANT* value) {
  AcArray<int> read;
  // A null VARIANT also keeps the old breaks, still with S_OK.
  if (value && SUCCEEDED(variantToIntArray(read, *value))) discontinuities = read;
  return S_OK;
}

STDMETHODIMP CZQACStringStyle::get_MacroId(LONG* out) {
  if (out == nullptr) return E_POINTER;
  *out = macroId.asOldId();
  return S_OK;
}
// An unknown value names the null id.
STDMETHODIMP CZQACStringStyle::put_MacroId(LONG v) { return macroId.setFromOldId(v), S_OK; }

STDMETHODIMP CZQACStringStyle::get_Hatching(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  *out = hatching != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
// Only the low 16 bits are tested, so VARIANT_TRUE and any other non-zero value store 1.
STDMETHODIMP CZQACStringStyle::put_Hatching(VARIANT_BOOL v) { return hatching = (v & 0xffff) != 0 ? 1 : 0, S_OK; }

STDMETHODIMP CZQACStringStyle::get_Scale(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  // Scale goes out as the pair (sx, sy).
  const double pair[2] = {lineScale.sx, lineScale.sy};
  doublePairToVariant(out, pair);
  return S_OK;
}
STDMETHODIMP CZQACStringStyle::put_Scale(VARIANT* value) {
  double pair[2] = {0, 0};
  // A null or unreadable VARIANT keeps the old scale. On success both factors are replaced
  // together.
  if (value && SUCCEEDED(variantToDoublePair(pair, *value))) lineScale = AcGeScale2d(pair[0], pair[1]);
  return S_OK;
}
