/*
 * Implements the surface wrapper's automation members. Each get opens the TELKTriangle through
 * readUnlocked and each put or method through writeMember, handing a lambda the opened surface.
 * The name, segment-count and point members are passed on to the shared zqcom::stringpart helpers.
 * Level banding is kept as a start/end range, a band height and a colour table, and the band count
 * is never stored: bandsOf derives it from the range and height, and put_NumOfBands turns a count
 * back into a height.
 */
#include "CZQACTriangle.h"

#include <climits>
#include <cmath>

#include "Conversions.h"
#include "StringPartMembers.h"
#include "ax/AcAxPoint.h"

namespace {

// The host's refusal of a banding value: answered like an open failure.
constexpr Acad::ErrorStatus kRefused = Acad::ErrorStatus(3);

// The range set from the vertices' levels; a surface without vertices keeps the range it has.
bool rangeFromVertices(TELKTriangle* t) {
  double low = 0.0, high = 0.0;
  // A zero return means the surface has no vertices, so the range is left as it is and false is
  // answered.
  if (t->getMinMaxHeights(low, high) == 0) return false;
  t->setLevelBandingHeightRange(low, high);
  return true;
}

}  // namespace

int CZQACTriangle::bandsOf(double low, double high, double height) {
  // A zero height would divide by zero. A NaN height or an infinite quotient (a huge range over a
  // tiny height) is caught by the isfinite test below instead.
  if (height == 0.0) return 0;
  const double q = (high - low) / height;
  if (!std::isfinite(q)) return 0;
  const double whole = std::round(q);
  // Snapping to the nearest whole number undoes rounding error in the division. With low 0, high
  // 0.3 and height 0.1, q is 2.9999999999999996, which lies within 4·eps·3 of 3 and so counts as 3
  // bands rather than 2. A quotient of 2.5 is truncated to 2, and -2.5 to -2.
  const double n =
      std::fabs(q - whole) <= 4.0 * 2.220446049250313e-16 * std::fmax(1.0, std::fabs(q)) ? whole : std::trunc(q);
  // The clamp is done in double before the cast, because converting a double outside the int range
  // to int is undefined.
  if (n >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (n <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(n);
}

std::span<const DispatchEntry<CZQACTriangle>> CZQACTriangle::dispatchMap() {
  using T = CZQACTriangle;
  // The map is built once, on the first call. A property's get and put share its dispid, and the
  // two methods have ids of their own.
  static const auto map = zqcom::stringpart::dispatchWith<T>({
      DISP_GET(6, T, get_FlowArrows),      DISP_PUT(6, T, put_FlowArrows),    DISP_GET(7, T, get_FlowArrowColor),
      DISP_PUT(7, T, put_FlowArrowColor),  DISP_GET(8, T, get_FlowArrowSize), DISP_PUT(8, T, put_FlowArrowSize),
      DISP_GET(9, T, get_LevelBanding),    DISP_PUT(9, T, put_LevelBanding),  DISP_GET(10, T, get_LBStartLevel),
      DISP_PUT(10, T, put_LBStartLevel),   DISP_GET(11, T, get_LBEndLevel),   DISP_PUT(11, T, put_LBEndLevel),
      DISP_GET(12, T, get_BandHeight),     DISP_PUT(12, T, put_BandHeight),   DISP_GET(13, T, get_NumOfBands),
      DISP_PUT(13, T, put_NumOfBands),     DISP_GET(14, T, get_BandIndex),    DISP_PUT(14, T, put_BandIndex),
      DISP_GET(15, T, get_MinLevel),       DISP_GET(16, T, get_MaxLevel),     DISP_GET(17, T, get_NumTriangles),
      DISP_METHOD(0x6004001E, T, AddFace), DISP_METHOD(0x6004001F, T, Empty),
  });
  return map;
}

// The string part: names, segment count and points, shared with the string wrapper.

STDMETHODIMP CZQACTriangle::get_ModelName(BSTR* out) { return zqcom::stringpart::getModelName(*this, out); }
STDMETHODIMP CZQACTriangle::put_ModelName(BSTR value) { return zqcom::stringpart::putModelName(*this, value); }
STDMETHODIMP CZQACTriangle::get_StringName(BSTR* out) { return zqcom::stringpart::getStringName(*this, out); }
STDMETHODIMP CZQACTriangle::put_StringName(BSTR value) { return zqcom::stringpart::putStringName(*this, value); }
STDMETHODIMP CZQACTriangle::get_DrawingObject(BSTR* out) { return zqcom::stringpart::getDrawingObject(*this, out); }
STDMETHODIMP CZQACTriangle::put_DrawingObject(BSTR value) { return zqcom::stringpart::putDrawingObject(*this, value); }
STDMETHODIMP CZQACTriangle::numOfStyles(int* out) { return zqcom::stringpart::numOfStyles(*this, out); }
STDMETHODIMP CZQACTriangle::get_Points(int number, VARIANT* out) {
  return zqcom::stringpart::getPoints(*this, number, out);
}
// A surface's points are its faces: the string part's points are not put through this wrapper.
STDMETHODIMP CZQACTriangle::put_Points(int, VARIANT* value) { return value == nullptr ? E_POINTER : S_OK; }

HRESULT CZQACTriangle::GetPoint(int style, int index, VARIANT* out) {
  return zqcom::stringpart::getPoint(*this, style, index, out);
}

// Flow arrows

STDMETHODIMP CZQACTriangle::get_FlowArrows(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) { *out = t->isFlowArrows() ? VARIANT_TRUE : VARIANT_FALSE; });
}
STDMETHODIMP CZQACTriangle::put_FlowArrows(VARIANT_BOOL value) {
  return writeMember([&](TELKTriangle* t) { t->setFlowArrows(value != 0 ? 1 : 0); });
}
STDMETHODIMP CZQACTriangle::get_FlowArrowColor(LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) {
    short colour = 0;
    t->getFlowArrowColour(colour);
    *out = colour;
  });
}
STDMETHODIMP CZQACTriangle::put_FlowArrowColor(LONG value) {
  // Only the low 16 bits are kept and then read as a signed short. For example, 65537 (0x10001) is
  // stored as 1, and 65535 is stored as -1.
  const auto colour = static_cast<short>(static_cast<unsigned short>(static_cast<unsigned long>(value) & 0xFFFFu));
  return writeMember([&](TELKTriangle* t) { t->setFlowArrowColour(colour); });
}
STDMETHODIMP CZQACTriangle::get_FlowArrowSize(double* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) { t->getFlowArrowSize(*out); });
}
STDMETHODIMP CZQACTriangle::put_FlowArrowSize(double value) {
  return writeMember([&](TELKTriangle* t) { t->setFlowArrowSize(value); });
}

// Level banding

STDMETHODIMP CZQACTriangle::get_LevelBanding(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) { *out = t->isLevelBanding() ? VARIANT_TRUE : VARIANT_FALSE; });
}
// With no band height yet, the range becomes the vertices' levels in ten bands; a surface without vertices
// keeps its range and height.
STDMETHODIMP CZQACTriangle::put_LevelBanding(VARIANT_BOOL value) {
  return writeMember([&](TELKTriangle* t) {
    t->setLevelBanding(value != 0 ? 1 : 0);
    // This runs when banding is turned off as well as on. With vertex levels 100 to 150 and no
    // band height, the range becomes 100–150 and the height becomes 5.
    double height = 0.0;
    t->getLevelBandingBandHeight(height);
    if (height != 0.0) return;
    double low = 0.0, high = 0.0;
    if (t->getMinMaxHeights(low, high) == 0) return;
    t->setLevelBandingHeightRange(low, high);
    t->setLevelBandingBandHeight((high - low) / 10.0);
  });
}
STDMETHODIMP CZQACTriangle::get_LBStartLevel(double* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) {
    double high = 0.0;
    t->getLevelBandingHeightRange(*out, high);
  });
}
STDMETHODIMP CZQACTriangle::put_LBStartLevel(double value) {
  return writeMember([&](TELKTriangle* t) {
    double low = 0.0, high = 0.0;
    // The setter takes both ends, so the current end level is read first and written back
    // unchanged.
    t->getLevelBandingHeightRange(low, high);
    t->setLevelBandingHeightRange(value, high);
  });
}
STDMETHODIMP CZQACTriangle::get_LBEndLevel(double* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) {
    double low = 0.0;
    t->getLevelBandingHeightRange(low, *out);
  });
}
STDMETHODIMP CZQACTriangle::put_LBEndLevel(double value) {
  return writeMember([&](TELKTriangle* t) {
    double low = 0.0, high = 0.0;
    // The start level is read first and kept, mirroring put_LBStartLevel.
    t->getLevelBandingHeightRange(low, high);
    t->setLevelBandingHeightRange(low, value);
  });
}
STDMETHODIMP CZQACTriangle::get_BandHeight(double* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) { t->getLevelBandingBandHeight(*out); });
}
// Refused: a value that is not finite, a negative value, and 0 while banding is on.
STDMETHODIMP CZQACTriangle::put_BandHeight(double value) {
  return writeMember([&](TELKTriangle* t) {
    // The test runs after the surface is opened, so it sees the current banding flag. To set a
    // height of 0, banding must be turned off first.
    if (!std::isfinite(value) || value < 0.0 || (value == 0.0 && t->isLevelBanding())) acax::raise(kRefused);
    t->setLevelBandingBandHeight(value);
  });
}
STDMETHODIMP CZQACTriangle::get_NumOfBands(int* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) {
    double low = 0.0, high = 0.0, height = 0.0;
    t->getLevelBandingHeightRange(low, high);
    t->getLevelBandingBandHeight(height);
    *out = bandsOf(low, high, height);
  });
}
// An empty range is first set from the vertices (and stays set when the count is then refused).
STDMETHODIMP CZQACTriangle::put_NumOfBands(int value) {
  return writeMember([&](TELKTriangle* t) {
    double low = 0.0, high = 0.0;
    t->getLevelBandingHeightRange(low, high);
    // The default range of 0 to 0 also counts as empty. The range is read again because
    // rangeFromVertices has just replaced it. For example, a range of 0 to 0, vertices from 10 to
    // 30 and a value of 4 give a height of 5.
    if (low == high && rangeFromVertices(t)) t->getLevelBandingHeightRange(low, high);
    // Rejecting counts of zero or below keeps the division below well defined. A range whose end
    // is below its start still gives a negative height.
    if (value <= 0) acax::raise(kRefused);
    t->setLevelBandingBandHeight((high - low) / value);
  });
}
STDMETHODIMP CZQACTriangle::get_BandIndex(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) {
    ArrayClass<short> colours{0};
    t->getLevelBandingColours(colours);
    // A failed conversion to a VARIANT is raised through acax::check and ends the read.
    acax::check(shortArrayToVariant(out, colours));
  });
}
// The colours are converted into a temporary and stored only when the whole array converted and fits the
// record's one-byte count; the values themselves are not checked.
STDMETHODIMP CZQACTriangle::put_BandIndex(VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  ArrayClass<short> colours{0};
  // The array is converted and checked before the surface is opened, so a bad array never takes
  // the lock or touches the record.
  HRESULT hr = variantToShortArray(colours, *value);
  if (SUCCEEDED(hr) && colours.length() > TELKTriangle::kMaxBandColours) hr = E_INVALIDARG;
  if (FAILED(hr)) return AtlReportError(CLSID_ZQACTriangle, zqcom::kInvalidArgument, IID_IZQACTriangle, hr);
  return writeMember([&](TELKTriangle* t) { t->setLevelBandingColours(colours); });
}

// Levels and faces

// A surface without vertices answers 0 for both levels.
STDMETHODIMP CZQACTriangle::get_MinLevel(double* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) {
    double low = 0.0, high = 0.0;
    // The return value is ignored here. The locals start at 0, and that is what a surface without
    // vertices answers.
    t->getMinMaxHeights(low, high);
    *out = low;
  });
}
STDMETHODIMP CZQACTriangle::get_MaxLevel(double* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) {
    double low = 0.0, high = 0.0;
    t->getMinMaxHeights(low, high);
    *out = high;
  });
}
STDMETHODIMP CZQACTriangle::get_NumTriangles(int* out) {
  if (out == nullptr) return E_POINTER;
  return readUnlocked([&](TELKTriangle* t) { t->getNumTriangles(*out); });
}
// Exactly three points make a face; the surface is not touched otherwise.
STDMETHODIMP CZQACTriangle::AddFace(VARIANT* value, short colour) {
  if (value == nullptr) return E_POINTER;
  AcAxPoint3dArray points;
  try {
    // append throws an HRESULT for a VARIANT that does not hold 3-D points. It is reported as an
    // invalid argument before anything is opened.
    points.append(*value);
  } catch (HRESULT hr) {
    return AtlReportError(CLSID_ZQACTriangle, zqcom::kInvalidArgument, IID_IZQACTriangle, hr);
  }
  // The count is checked before writeMember, so two or four points leave the surface unopened and
  // unchanged.
  if (points.length() != 3)
    return AtlReportError(CLSID_ZQACTriangle, zqcom::kInvalidArgument, IID_IZQACTriangle, E_INVALIDARG);
  // A failing status from addFace is raised through acax::check inside the locked write.
  return writeMember([&](TELKTriangle* t) { acax::check(t->addFace(points[0], points[1], points[2], colour)); });
}
STDMETHODIMP CZQACTriangle::Empty() {
  return writeMember([&](TELKTriangle* t) { t->empty(); });
}
