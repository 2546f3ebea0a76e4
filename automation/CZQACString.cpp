/*
 * Implements the string wrapper over TELKString. Name, point and count members are forwarded to
 * the zqcom::stringpart helpers shared with the other string wrappers. Segment puts first check
 * the number against kMaxSegments, then fill any gap up to it with default segments before
 * writing. A segment's style is exchanged as a detached CZQACStringStyle object. Geometry elements
 * are read one field at a time through section, and alignment information is handed out as
 * collections built by zqalign.
 */
#include "CZQACString.h"

#include <cctype>
#include <cstring>
#include <string>

#include "AlignInfoBuilders.h"
#include "Geoment.h"
#include "StringPartMembers.h"
#include "ax/AcAxPoint.h"
#include "com/Activation.h"
#include "com/Bstr.h"
#include "win/CodePage.h"

namespace {

using zqcom::bstrOf;

// Reports E_INVALIDARG for put_Style checks that run before the string is opened.
HRESULT invalidArgument() {
  return AtlReportError(CLSID_ZQACString, zqcom::kInvalidArgument, IID_IZQACString, E_INVALIDARG);
}

// Segment number of a put: refused when negative or when it would grow the list past the cap.
void checkSegmentToWrite(int number) {
  // The cap is exclusive: a number equal to kMaxSegments is refused, and so is -1.
  if (number < 0 || number >= CZQACString::kMaxSegments) acax::raise(E_INVALIDARG);
}

// Segments up to number - 1 made explicit default segments (slots past the end may hold stale records).
void extendWithDefaults(TELKString* s, int number) {
  // Fills slots numStyles through number - 1. For example, with 2 segments and number 5, slots 2,
  // 3 and 4 get defaults before slot 5 is written. When number ≤ numStyles, nothing changes.
  for (int k = s->numStyles(); k < number; ++k) s->setStyleIndex(k, TelkStyleIndex());
}

}  // namespace

// Own entries take dispids 6 to 23, appended by stringpart::dispatchWith after the shared
// string-part entries.
std::span<const DispatchEntry<CZQACString>> CZQACString::dispatchMap() {
  using T = CZQACString;
  static const auto map = zqcom::stringpart::dispatchWith<T>({
      DISP_GET(6, T, get_FeatureType),
      DISP_PUT(6, T, put_FeatureType),
      DISP_GET(7, T, get_Style),
      DISP_PUT(7, T, put_Style),
      DISP_GET(8, T, get_SectionCount),
      DISP_METHOD(9, T, SetSectionData),
      DISP_GET(10, T, get_SectionStartChainage),
      DISP_GET(11, T, get_SectionEndChainage),
      DISP_GET(12, T, get_SectionPoints),
      DISP_GET(13, T, get_SectionType),
      DISP_GET(14, T, get_SectionStartTPC),
      DISP_GET(15, T, get_SectionEndTPC),
      DISP_GET(16, T, get_SectionStartRadius),
      DISP_GET(17, T, get_SectionEndRadius),
      DISP_GET(18, T, get_SectionStartPoint),
      DISP_GET(19, T, get_SectionEndPoint),
      DISP_GET(20, T, get_SectionStartBearing),
      DISP_GET(21, T, get_SectionEndBearing),
      DISP_GET(22, T, get_HorizAlignInfo),
      DISP_GET(23, T, get_VertAlignInfo),
  });
  return map;
}

// The string part's members, shared with the other string wrappers

STDMETHODIMP CZQACString::get_ModelName(BSTR* out) { return zqcom::stringpart::getModelName(*this, out); }
STDMETHODIMP CZQACString::put_ModelName(BSTR value) { return zqcom::stringpart::putModelName(*this, value); }
STDMETHODIMP CZQACString::get_StringName(BSTR* out) { return zqcom::stringpart::getStringName(*this, out); }
STDMETHODIMP CZQACString::put_StringName(BSTR value) { return zqcom::stringpart::putStringName(*this, value); }
STDMETHODIMP CZQACString::get_DrawingObject(BSTR* out) { return zqcom::stringpart::getDrawingObject(*this, out); }
STDMETHODIMP CZQACString::put_DrawingObject(BSTR value) { return zqcom::stringpart::putDrawingObject(*this, value); }
STDMETHODIMP CZQACString::numOfStyles(int* out) { return zqcom::stringpart::numOfStyles(*this, out); }
STDMETHODIMP CZQACString::get_Points(int number, VARIANT* out) {
  return zqcom::stringpart::getPoints(*this, number, out);
}

// Segments

STDMETHODIMP CZQACString::put_Points(int number, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  return writeMember([&](TELKString* s) {
    // The number is checked and the points are read from the variant before any default segment is
    // added.
    checkSegmentToWrite(number);
    AcAxPoint3dArray points;
    points.append(*value);
    extendWithDefaults(s, number);
    s->setPoints(points, number);
  });
}

STDMETHODIMP CZQACString::get_FeatureType(LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKString* s) { *out = static_cast<LONG>(s->featureType()); });
}
STDMETHODIMP CZQACString::put_FeatureType(LONG value) {
  // The LONG is reinterpreted as unsigned, so -1 is stored as 4294967295.
  return writeMember([&](TELKString* s) { s->setFeatureType(static_cast<Adesk::UInt32>(value)); });
}

// A detached copy of segment min(number, last); a string without segments has none to copy.
STDMETHODIMP CZQACString::get_Style(int number, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // A fresh style object receives the copy, so later changes to it do not reach the string.
  IZQACStringStyle* style = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_ZQACStringStyle, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACStringStyle,
                                reinterpret_cast<void**>(&style));
  if (FAILED(hr)) return hr;
  TelkStyleIndex* segment = CZQACStringStyle::segmentOf(style);
  hr = readMember([&](TELKString* s) {
    // A number past the end takes the last segment. For example, with 3 segments, number 7 copies
    // slot 2.
    if (number < 0 || s->numStyles() == 0 || segment == nullptr) acax::raise(E_INVALIDARG);
    *segment = s->styles[number < s->numStyles() ? number : s->numStyles() - 1];
  });
  // On failure the new object is released and *out stays null.
  if (FAILED(hr)) {
    style->Release();
    return hr;
  }
  *out = style;
  return S_OK;
}
// Only this module's string-style objects carry a segment to copy.
STDMETHODIMP CZQACString::put_Style(int number, IDispatch* value) {
  IZQACStringStyle* style = nullptr;
  if (value == nullptr || FAILED(value->QueryInterface(IID_IZQACStringStyle, reinterpret_cast<void**>(&style))))
    return invalidArgument();
  TelkStyleIndex* segment = CZQACStringStyle::segmentOf(style);
  TelkStyleIndex copy;
  // The segment is copied before Release, so it is not read after the object may be gone.
  if (segment) copy = *segment;
  style->Release();
  if (segment == nullptr) return invalidArgument();
  return writeMember([&](TELKString* s) {
    // Same check and gap filling as put_Points.
    checkSegmentToWrite(number);
    extendWithDefaults(s, number);
    s->setStyleIndex(number, copy);
  });
}

// Geometry elements

STDMETHODIMP CZQACString::get_SectionCount(LONG* out) {
  if (out == nullptr) return E_POINTER;
  // The count is getMasterStringInfo's value, the same bound section checks indexes against.
  return readMember([&](TELKString* s) { *out = s->getMasterStringInfo(); });
}
// Builds the string's element list with setGeomentList and answers readMember's HRESULT.
STDMETHODIMP CZQACString::SetSectionData() {
  return readMember([&](TELKString* s) { s->setGeomentList(); });
}

// One field of horizontal element index; an index outside the elements built is refused.
template <class F>
HRESULT CZQACString::section(LONG index, F&& field) {
  // Valid indexes run from 0 to count - 1. With 3 elements, index 3 is refused. Each call copies
  // one whole element and passes it to field.
  return readMember([&](TELKString* s) {
    if (index < 0 || index >= s->getMasterStringInfo()) acax::raise(E_INVALIDARG);
    geoment element;
    s->getGeometryAtIndex(index, element);
    field(element);
  });
}
STDMETHODIMP CZQACString::get_SectionStartChainage(LONG index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { *out = g.startChainage; });
}
STDMETHODIMP CZQACString::get_SectionEndChainage(LONG index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { *out = g.endChainage; });
}
STDMETHODIMP CZQACString::get_SectionPoints(LONG index, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  // The element's points are handed out through AcAxPoint3dArray's setVariant.
  return section(index, [&](const geoment& g) { static_cast<const AcAxPoint3dArray&>(g.points).setVariant(*out); });
}
STDMETHODIMP CZQACString::get_SectionType(LONG index, LONG* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { *out = g.type; });
}
STDMETHODIMP CZQACString::get_SectionStartTPC(LONG index, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) {
    // The five-byte buffer is zeroed, so the four copied bytes always end in a terminator. A code
    // using all four bytes still converts safely.
    char code[5] = {};
    std::memcpy(code, g.startCode, 4);
    *out = bstrOf(code);
  });
}
STDMETHODIMP CZQACString::get_SectionEndTPC(LONG index, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) {
    char code[5] = {};
    std::memcpy(code, g.endCode, 4);
    *out = bstrOf(code);
  });
}
// The int index is widened to LONG for section.
STDMETHODIMP CZQACString::get_SectionStartRadius(int index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { *out = g.startRadius; });
}
STDMETHODIMP CZQACString::get_SectionEndRadius(int index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { *out = g.endRadius; });
}
STDMETHODIMP CZQACString::get_SectionStartPoint(int index, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { AcAxPoint3d(g.startPoint).setVariant(*out); });
}
STDMETHODIMP CZQACString::get_SectionEndPoint(int index, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { AcAxPoint3d(g.endPoint).setVariant(*out); });
}
STDMETHODIMP CZQACString::get_SectionStartBearing(int index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { *out = g.startBearing; });
}
STDMETHODIMP CZQACString::get_SectionEndBearing(int index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](const geoment& g) { *out = g.endBearing; });
}

// The suite's alignment-information collections, built from the string's element lists; no object when
// the suite's class cannot be created.
STDMETHODIMP CZQACString::get_HorizAlignInfo(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // handOutRecords is given the collection's CLSID and IID and a filler. recordsOfString with
  // false fills horizontal records.
  return readMember([&](TELKString* s) {
    zqalign::handOutRecords(
        CLSID_HorizAlignInfoCollection, IID_HorizAlignInfoCollection,
        [&](AlignInfoRecords& records) { zqalign::recordsOfString(*s, false, records); }, out);
  });
}
STDMETHODIMP CZQACString::get_VertAlignInfo(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return readMember([&](TELKString* s) {
    // The same path with true fills vertical records.
    zqalign::handOutRecords(
        CLSID_VertAlignInfoCollection, IID_VertAlignInfoCollection,
        [&](AlignInfoRecords& records) { zqalign::recordsOfString(*s, true, records); }, out);
  });
}

// Forwards to the shared string-part point reader.
HRESULT CZQACString::GetPoint(int style, int index, VARIANT* out) {
  return zqcom::stringpart::getPoint(*this, style, index, out);
}
