// The design-profile wrapper's Properties palette: the names in "ZQ", the frame in "ZQ Geometry", the
// drawing style in "ZQ Drawing Style", the marker switch as "True"/"False" and the origin as two elements.
#include <string>
#include <vector>

#include "CZQACQVAlign.h"
#include "CZQACQVCommon.h"
#include "PaletteMembers.h"

namespace {

// Text reported by paletteMember when the profile cannot be opened.
constexpr const wchar_t* kPaletteOpenFailed = L"Failed to open object";
// Dispids that this palette treats specially: 23 is the origin row of the Geometry category, which
// is split into elements, and 26 is the first row of the Drawing Style category, which gets the
// True/False list.
constexpr DISPID kOriginId = 23, kDrawMarkersId = 26;

// Dispids 4 to 18, 24, 25, 30, 31 and 33 are hidden before the map is consulted. For example,
// ShowProperty(24) answers FALSE, while ShowProperty(19) goes on to AcOpmShowProperty.
bool hiddenInPalette(DISPID dispid) {
  return (dispid >= 4 && dispid <= 18) || dispid == 24 || dispid == 25 || dispid == 30 || dispid == 31 || dispid == 33;
}

}  // namespace

// Builds one row per palette property: dispids 1 to 3 in category 1, then 19 to 23, 29 and 32 in
// category 2, and 26 to 28 in category 3. The category names come from GetCategoryName.
const ACAD_OPMPROPMAP_ENTRY* CZQACQVAlign::GetOPMPropertyMap() {
  auto row = [](DISPID id, PROPCAT cat, DWORD flags) {
    return ACAD_OPMPROPMAP_ENTRY{0, id, cat, 0, 0, 0, L"", flags, GUID_NULL, GUID_NULL, IID_IDispatch, L""};
  };
  // The table is static, so the pointer handed to the AcOpm helpers stays valid after return. The
  // last entry, with null strings, ends the table.
  static const ACAD_OPMPROPMAP_ENTRY map[] = {
      row(1, 1, opmOptions(0, 0)),
      row(2, 1, opmOptions(0, 1)),
      row(3, 1, opmOptions(0, 1)),
      row(19, 2, opmOptions(0, 1)),
      row(20, 2, opmOptions(0, 1)),
      row(21, 2, opmOptions(0, 1)),
      row(22, 2, opmOptions(0, 1)),
      row(23, 2, opmOptions(0, 1)),
      row(26, 3, opmOptions(0, 1)),
      row(27, 3, opmOptions(0, 1)),
      row(28, 3, opmOptions(0, 1)),
      row(29, 2, opmOptions(0, 1)),
      row(32, 2, opmOptions(0, 1)),
      ACAD_OPMPROPMAP_ENTRY{0, 0, 0, 0, 0, 0, nullptr, 0, GUID_NULL, GUID_NULL, GUID_NULL, nullptr},
  };
  return map;
}

// Opens the profile by objectId in the given mode and passes it to work. Closer is built only
// after the open succeeds, so close runs exactly once, including when work throws. An
// Acad::ErrorStatus thrown by acax::check is reported as E_FAIL with the open-failure text. A
// thrown HRESULT, such as one from acax::raise, is reported with its own code and the
// invalid-argument text.
template <class Work>
HRESULT CZQACQVAlign::paletteMember(AcDb::OpenMode mode, Work&& work) {
  try {
    TELKQVAlign* p = nullptr;
    acax::check(acdbOpenObject(p, objectId(), mode, true));
    struct Closer {
      TELKQVAlign* p;
      ~Closer() { p->close(); }
    } closer{p};
    return work(p);
  } catch (Acad::ErrorStatus) {
    return AtlReportError(CLSID_ZQACQVAlign, kPaletteOpenFailed, IID_IZQACQVAlign, E_FAIL);
  } catch (HRESULT hr) {
    return AtlReportError(CLSID_ZQACQVAlign, zqcom::kInvalidArgument, IID_IZQACQVAlign, hr);
  }
}

STDMETHODIMP CZQACQVAlign::MapPropertyToCategory(DISPID dispid, PROPCAT* category) {
  return AcOpmMapPropertyToCategory(GetOPMPropertyMap(), dispid, category);
}
// The list has three names, one for each category used in the map.
STDMETHODIMP CZQACQVAlign::GetCategoryName(PROPCAT category, LCID, BSTR* name) {
  return zqcom::categoryName({L"ZQ", L"ZQ Geometry", L"ZQ Drawing Style"}, category, name);
}
STDMETHODIMP CZQACQVAlign::GetDisplayString(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVAlign::MapPropertyToPage(DISPID, CLSID*) { return E_NOTIMPL; }

// For the marker switch, the palette gets the pair True with cookie 1 and False with cookie 0.
// Every other dispid is answered from the map.
STDMETHODIMP CZQACQVAlign::GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  if (dispid != kDrawMarkersId) return AcOpmGetPredefinedStrings(GetOPMPropertyMap(), dispid, strings, cookies);
  const std::wstring names[] = {L"True", L"False"};
  const DWORD values[] = {1, 0};
  return acopmFillStrings(names, values, strings, cookies);
}
// The cookie chosen in the palette becomes the stored value, so picking True gives VT_I4 1.
// VariantClear releases whatever the variant held before it is overwritten.
STDMETHODIMP CZQACQVAlign::GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  if (dispid != kDrawMarkersId) return AcOpmGetPredefinedValue(GetOPMPropertyMap(), dispid, cookie, value);
  if (value == nullptr) return E_POINTER;
  VariantClear(value);
  value->vt = VT_I4;
  value->lVal = static_cast<LONG>(cookie);
  return S_OK;
}

STDMETHODIMP CZQACQVAlign::GetDisplayName(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVAlign::Editable(DISPID dispid, BOOL* editable) {
  return AcOpmEditable(GetOPMPropertyMap(), dispid, editable);
}
STDMETHODIMP CZQACQVAlign::ShowProperty(DISPID dispid, BOOL* show) {
  // The null check comes first, so the hidden-list shortcut never writes through a null pointer.
  if (show == nullptr) return E_POINTER;
  if (hiddenInPalette(dispid)) return *show = FALSE, S_OK;
  return AcOpmShowProperty(GetOPMPropertyMap(), dispid, show);
}

// The origin's elements: cookie 0 is x, 1 is y; any other cookie names no element.
STDMETHODIMP CZQACQVAlign::GetElementValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  // For any dispid other than the origin, the call succeeds and leaves value untouched.
  if (dispid != kOriginId) return S_OK;
  return paletteMember(AcDb::kForRead, [&](TELKQVAlign* p) -> HRESULT {
    // The cookie is checked inside the opened member, so the raised E_INVALIDARG reaches the
    // caller through paletteMember. For example, cookie 1 on origin (3, 4) gives 4.0 and cookie 2
    // is refused.
    if (cookie > 1) acax::raise(E_INVALIDARG);
    const AcGePoint2d o = p->origin();
    zqprofile::setDouble(value, cookie == 0 ? o.x : o.y);
    return S_OK;
  });
}
// Converts the incoming variant to a double before the profile is opened. A value that cannot be
// converted, such as a non-numeric string, fails with DISP_E_TYPEMISMATCH and nothing is opened.
STDMETHODIMP CZQACQVAlign::SetElementValue(DISPID dispid, DWORD cookie, VARIANT value) {
  if (dispid != kOriginId) return S_OK;
  VARIANT number;
  VariantInit(&number);
  if (FAILED(VariantChangeType(&number, &value, 0, VT_R8)))
    return AtlReportError(CLSID_ZQACQVAlign, zqcom::kInvalidArgument, IID_IZQACQVAlign, DISP_E_TYPEMISMATCH);
  return paletteMember(AcDb::kForWrite, [&](TELKQVAlign* p) -> HRESULT {
    if (cookie > 1) acax::raise(E_INVALIDARG);
    AcGePoint2d o = p->origin();
    (cookie == 0 ? o.x : o.y) = number.dblVal;
    p->setOrigin(o);
    return S_OK;
  });
}
// The names pair with cookies 0 and 1, the same cookies GetElementValue and SetElementValue
// accept.
STDMETHODIMP CZQACQVAlign::GetElementStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  if (dispid != kOriginId) return S_OK;
  const std::wstring names[] = {L"Origin X", L"Origin Y"};
  const DWORD values[] = {0, 1};
  return acopmFillStrings(names, values, strings, cookies);
}
// Grouping and group counts are not offered; both calls answer E_NOTIMPL.
STDMETHODIMP CZQACQVAlign::GetElementGrouping(DISPID, short*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVAlign::GetGroupCount(DISPID, long*) { return E_NOTIMPL; }
