/*
 * Implements the design-profile wrapper's members. Each one checks its out pointer, then hands a
 * lambda to readMember or writeMember, which gives it the opened TELKQVAlign; errors found inside
 * are reported with acax::raise and an HRESULT. Element members read one geoment of the profile's
 * current list by index through the private section template. Names and frame values go through
 * the zqprofile helpers. The two collection properties are filled by the AlignInfoBuilders
 * functions while the profile is open.
 */
#include "CZQACQVAlign.h"

#include <cstring>

#include "AlignInfoBuilders.h"
#include "CZQACQVCommon.h"
#include "ax/AcAxObjectLink.h"
#include "ax/AcAxPoint.h"

using zqprofile::bstrOf;
using zqprofile::narrowOf;

// zqprofile::dispatchWith<T> receives this list; a property's getter and putter share one DISPID,
// as 19 does for the datum.
std::span<const DispatchEntry<CZQACQVAlign>> CZQACQVAlign::dispatchMap() {
  using T = CZQACQVAlign;
  static const auto map = zqprofile::dispatchWith<T>({
      DISP_METHOD_RET(4, T, SetSectionData),
      DISP_GET(5, T, get_SectionCount),
      DISP_GET(6, T, get_SectionPoints),
      DISP_GET(7, T, get_SectionType),
      DISP_METHOD_RET(8, T, GetSectionAtPoint),
      DISP_GET(9, T, get_SectionStartChainage),
      DISP_GET(10, T, get_SectionEndChainage),
      DISP_GET(11, T, get_SectionStartRadius),
      DISP_GET(12, T, get_SectionEndRadius),
      DISP_GET(13, T, get_SectionStartTPC),
      DISP_GET(14, T, get_SectionEndTPC),
      DISP_GET(15, T, get_SectionCurveType),
      DISP_GET(16, T, get_SectionStartGradient),
      DISP_GET(17, T, get_SectionEndGradient),
      DISP_GET(18, T, get_QVARunning),
      DISP_GET(19, T, get_Datum),
      DISP_PUT(19, T, put_Datum),
      DISP_GET(20, T, get_Scale),
      DISP_PUT(20, T, put_Scale),
      DISP_GET(21, T, get_Summit),
      DISP_GET(22, T, get_Sag),
      DISP_GET(23, T, get_Origin),
      DISP_PUT(23, T, put_Origin),
      DISP_GET(24, T, get_VertAlignInfo),
      DISP_GET(25, T, get_HorizAlignInfo),
      DISP_GET(26, T, get_DrawMarkers),
      DISP_PUT(26, T, put_DrawMarkers),
      DISP_GET(27, T, get_CurveColor),
      DISP_PUT(27, T, put_CurveColor),
      DISP_GET(28, T, get_MarkerColor),
      DISP_PUT(28, T, put_MarkerColor),
      DISP_GET(29, T, get_ReversedProfile),
      DISP_METHOD_RET(30, T, WorldToScreen),
      DISP_METHOD_RET(31, T, ScreenToWorld),
      DISP_GET(32, T, get_BaseLineProfile),
      DISP_GET(33, T, get_BaseLineProfileID),
  });
  return map;
}

// Names

STDMETHODIMP CZQACQVAlign::get_ModelName(BSTR* out) { return zqprofile::getModelName(*this, out); }
STDMETHODIMP CZQACQVAlign::put_ModelName(BSTR value) { return zqprofile::putModelName(*this, value); }
STDMETHODIMP CZQACQVAlign::get_StringName(BSTR* out) { return zqprofile::getStringName(*this, out); }
STDMETHODIMP CZQACQVAlign::put_StringName(BSTR value) { return zqprofile::putStringName(*this, value); }
STDMETHODIMP CZQACQVAlign::get_DrawingObject(BSTR* out) { return zqprofile::getDrawingObject(*this, out); }
STDMETHODIMP CZQACQVAlign::put_DrawingObject(BSTR value) { return zqprofile::putDrawingObject(*this, value); }

// Vertical elements

// Builds the elements while the suite's editor is not running the profile: 1 when at least one was built
// (a profile of two VIPs gives its one grade), else 0.
STDMETHODIMP CZQACQVAlign::SetSectionData(LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) {
    *out = 0;
    // The running check is evaluated first, so while the editor runs the profile its list is not
    // rebuilt and the result stays 0.
    if (p->QVARunning() == 0 && p->setGeomentList() > 0) *out = 1;
  });
}
// The count of elements that the index-taking getters accept.
STDMETHODIMP CZQACQVAlign::get_SectionCount(LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) { *out = p->numOfSections(); });
}

// One field of element index of the last build; an index outside those elements is refused.
template <class F>
HRESULT CZQACQVAlign::section(LONG index, F&& field) {
  return readMember([&](TELKQVAlign* p) {
    // Valid indices run from 0 to the count minus one: with three elements, index 3 is refused
    // with E_INVALIDARG.
    if (index < 0 || index >= p->numOfSections()) acax::raise(E_INVALIDARG);
    geoment element;
    // Each call fills a local element, so reading several fields of one element means several
    // opens and fetches.
    p->getGeometryAtIndex(index, element);
    field(p, element);
  });
}

// Three doubles a point, x, z, y; in the profile's frame when scale is non-zero.
STDMETHODIMP CZQACQVAlign::get_SectionPoints(LONG index, LONG scale, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign* p, const geoment& g) {
    std::vector<double> values;
    // Three doubles are reserved per point, matching the three pushes below.
    values.reserve(static_cast<std::size_t>(g.points.length()) * 3);
    for (int i = 0; i < g.points.length(); ++i) {
      AcGePoint3d q = g.points[i];
      if (scale != 0) q = p->convertToQVAPoint(q);
      values.push_back(q.x);
      values.push_back(q.z);
      values.push_back(q.y);
    }
    acax::variantOfDoubles(*out, values.data(), values.size());
  });
}
STDMETHODIMP CZQACQVAlign::get_SectionType(LONG index, LONG* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = g.type; });
}
STDMETHODIMP CZQACQVAlign::GetSectionAtPoint(VARIANT* point, LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) {
    // The point argument is checked only after the profile is open.
    if (point == nullptr) acax::raise(E_INVALIDARG);
    const AcAxPoint3d at(*point);
    // The element is filled and then dropped; only the value getGeometryAtPoint returns reaches
    // the caller.
    geoment element;
    *out = p->getGeometryAtPoint(at, element, 10.0);
  });
}
STDMETHODIMP CZQACQVAlign::get_SectionStartChainage(LONG index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = g.startChainage; });
}
STDMETHODIMP CZQACQVAlign::get_SectionEndChainage(LONG index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = g.endChainage; });
}
STDMETHODIMP CZQACQVAlign::get_SectionStartRadius(LONG index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = g.startRadius; });
}
STDMETHODIMP CZQACQVAlign::get_SectionEndRadius(LONG index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = g.endRadius; });
}
namespace {
// The code's four bytes are copied into a zeroed five-byte buffer, so bstrOf always gets a
// terminated string, even for a code using all four characters.
BSTR codeOf(const char* code4) {
  char code[5] = {};
  std::memcpy(code, code4, 4);
  return bstrOf(code);
}
}  // namespace
STDMETHODIMP CZQACQVAlign::get_SectionStartTPC(LONG index, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = codeOf(g.startCode); });
}
STDMETHODIMP CZQACQVAlign::get_SectionEndTPC(LONG index, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = codeOf(g.endCode); });
}
STDMETHODIMP CZQACQVAlign::get_SectionCurveType(LONG index, LONG* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = g.curveType; });
}
// Both gradient getters serve the element's bearing fields.
STDMETHODIMP CZQACQVAlign::get_SectionStartGradient(LONG index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = g.startBearing; });
}
STDMETHODIMP CZQACQVAlign::get_SectionEndGradient(LONG index, double* out) {
  if (out == nullptr) return E_POINTER;
  return section(index, [&](TELKQVAlign*, const geoment& g) { *out = g.endBearing; });
}
STDMETHODIMP CZQACQVAlign::get_QVARunning(LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) { *out = p->QVARunning(); });
}

// Frame

STDMETHODIMP CZQACQVAlign::get_Datum(double* out) { return zqprofile::getDatum(*this, out); }
STDMETHODIMP CZQACQVAlign::put_Datum(double value) { return zqprofile::putDatum(*this, value); }
STDMETHODIMP CZQACQVAlign::get_Scale(double* out) { return zqprofile::getScale(*this, out); }
STDMETHODIMP CZQACQVAlign::put_Scale(double value) { return zqprofile::putScale(*this, value); }
STDMETHODIMP CZQACQVAlign::get_Summit(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) { *out = p->summit(); });
}
STDMETHODIMP CZQACQVAlign::get_Sag(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) { *out = p->sag(); });
}
STDMETHODIMP CZQACQVAlign::get_Origin(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) {
    // The profile's two-dimensional origin comes back as a three-dimensional point with z 0.
    const AcGePoint2d o = p->origin();
    AcAxPoint3d(o.x, o.y, 0.0).setVariant(*out);
  });
}
STDMETHODIMP CZQACQVAlign::put_Origin(VARIANT value) {
  return writeMember([&](TELKQVAlign* p) {
    // Only x and y of the given point are kept; z is dropped.
    const AcAxPoint3d at(value);
    p->setOrigin(AcGePoint2d(at.x, at.y));
  });
}

// The suite's collections; no object, still S_OK, when the suite's class cannot be created.
STDMETHODIMP CZQACQVAlign::get_VertAlignInfo(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // *out was cleared before the open, so it stays null on any failure. The hand-out's own HRESULT
  // is not passed on; readMember's is returned instead.
  return readMember([&](TELKQVAlign* p) { zqalign::handOutProfileFrame(*p, out); });
}
STDMETHODIMP CZQACQVAlign::get_HorizAlignInfo(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return readMember([&](TELKQVAlign* p) {
    // The fill lambda runs inside handOutRecords while readMember still holds the profile open, so
    // recordsOfProfile reads the same opened object.
    zqalign::handOutRecords(
        CLSID_HorizAlignInfoCollection, IID_HorizAlignInfoCollection,
        [&](AlignInfoRecords& records) { zqalign::recordsOfProfile(*p, records); }, out);
  });
}

// Drawing style

STDMETHODIMP CZQACQVAlign::get_DrawMarkers(LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) { *out = p->drawMarkers(); });
}
STDMETHODIMP CZQACQVAlign::put_DrawMarkers(LONG value) {
  return writeMember([&](TELKQVAlign* p) { p->setDrawMarkers(value); });
}
STDMETHODIMP CZQACQVAlign::get_CurveColor(LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) { *out = p->curveColour(); });
}
STDMETHODIMP CZQACQVAlign::put_CurveColor(LONG value) {
  // Only the low 16 bits are kept, as a short: 0x10005 becomes 5 and 0xFFFF becomes -1.
  return writeMember([&](TELKQVAlign* p) { p->setCurveColour(static_cast<short>(value & 0xFFFF)); });
}
STDMETHODIMP CZQACQVAlign::get_MarkerColor(LONG* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) { *out = p->markerColour(); });
}
STDMETHODIMP CZQACQVAlign::put_MarkerColor(LONG value) {
  return writeMember([&](TELKQVAlign* p) { p->setMarkerColour(static_cast<short>(value & 0xFFFF)); });
}
STDMETHODIMP CZQACQVAlign::get_ReversedProfile(VARIANT_BOOL* out) { return zqprofile::getReversedProfile(*this, out); }

// Frame mappings: x and y mapped, z kept.
STDMETHODIMP CZQACQVAlign::WorldToScreen(VARIANT point, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) {
    AcAxPoint3d at(point);
    // The profile's own WorldToScreen maps x and y in place.
    p->WorldToScreen(at.x, at.y);
    at.setVariant(*out);
  });
}
STDMETHODIMP CZQACQVAlign::ScreenToWorld(VARIANT point, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVAlign* p) {
    AcAxPoint3d at(point);
    p->ScreenToWorld(at.x, at.y);
    at.setVariant(*out);
  });
}

// Baseline

STDMETHODIMP CZQACQVAlign::get_BaseLineProfile(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  // Any non-zero baseline flag becomes VARIANT_TRUE.
  return readMember([&](TELKQVAlign* p) { *out = p->IsBaseline() != 0 ? VARIANT_TRUE : VARIANT_FALSE; });
}
// The wrapper of the baseline profile this one follows, reached through the host application object; a
// profile that names none fails with the lookup's HRESULT.
STDMETHODIMP CZQACQVAlign::get_BaseLineProfileID(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return readMember([&](TELKQVAlign* p) {
    AcDbObjectId baseline = p->baselineProfileID();
    IDispatch* application = nullptr;
    get_Application(&application);
    IUnknown* unknown = nullptr;
    HRESULT hr = AcAxGetIUnknownOfObject(&unknown, baseline, application);
    // The application reference is released as soon as the lookup returns, whatever its result.
    if (application) application->Release();
    if (FAILED(hr)) acax::raise(hr);
    // A successful lookup that gives no object still counts as a failure, raised as E_FAIL.
    if (unknown == nullptr) acax::raise(E_FAIL);
    hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
    // The IUnknown is released before the QueryInterface result is tested. A failure therefore
    // leaves no reference behind, and a success leaves only the one held through *out.
    unknown->Release();
    if (FAILED(hr)) acax::raise(hr);
  });
}
