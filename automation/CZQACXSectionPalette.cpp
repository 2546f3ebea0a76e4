// The cross-section wrapper's Properties palette: the placement and the names (DISPIDs 1 to 9) in "ZQ".
// Every property expands to the elements X, Y and Z, which read and write nothing; the rest is the host's.
#include <string>

#include "CZQACXSection.h"
#include "PaletteMembers.h"

// The table has one row for each DISPID from 1 to 9, all with the same fields, and ends with an
// all-zero row; the AcOpm helpers below walk it.
const ACAD_OPMPROPMAP_ENTRY* CZQACXSection::GetOPMPropertyMap() {
  auto row = [](DISPID id) {
    return ACAD_OPMPROPMAP_ENTRY{0, id, 1, 0, 0, 0, L"", 0, GUID_NULL, GUID_NULL, IID_IDispatch, L""};
  };
  // The table is static, so the pointer that is returned stays valid for every caller.
  static const ACAD_OPMPROPMAP_ENTRY map[] = {
      row(1), row(2),
      row(3), row(4),
      row(5), row(6),
      row(7), row(8),
      row(9), ACAD_OPMPROPMAP_ENTRY{0, 0, 0, 0, 0, 0, nullptr, 0, GUID_NULL, GUID_NULL, GUID_NULL, nullptr},
  };
  return map;
}

STDMETHODIMP CZQACXSection::MapPropertyToCategory(DISPID dispid, PROPCAT* category) {
  return AcOpmMapPropertyToCategory(GetOPMPropertyMap(), dispid, category);
}
STDMETHODIMP CZQACXSection::GetCategoryName(PROPCAT category, LCID, BSTR* name) {
  // The category list holds the single name "ZQ".
  return zqcom::categoryName({L"ZQ"}, category, name);
}
// E_NOTIMPL leaves the display string, and below it the property page and display name, to the
// host.
STDMETHODIMP CZQACXSection::GetDisplayString(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACXSection::MapPropertyToPage(DISPID, CLSID*) { return E_NOTIMPL; }
STDMETHODIMP CZQACXSection::GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  return AcOpmGetPredefinedStrings(GetOPMPropertyMap(), dispid, strings, cookies);
}
STDMETHODIMP CZQACXSection::GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  return AcOpmGetPredefinedValue(GetOPMPropertyMap(), dispid, cookie, value);
}
STDMETHODIMP CZQACXSection::GetDisplayName(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACXSection::Editable(DISPID dispid, BOOL* editable) {
  return AcOpmEditable(GetOPMPropertyMap(), dispid, editable);
}
STDMETHODIMP CZQACXSection::ShowProperty(DISPID dispid, BOOL* show) {
  return AcOpmShowProperty(GetOPMPropertyMap(), dispid, show);
}

// Both element members answer S_OK without reading or writing value, so an edit to X, Y or Z
// changes nothing.
STDMETHODIMP CZQACXSection::GetElementValue(DISPID, DWORD, VARIANT*) { return S_OK; }
STDMETHODIMP CZQACXSection::SetElementValue(DISPID, DWORD, VARIANT) { return S_OK; }
STDMETHODIMP CZQACXSection::GetElementStrings(DISPID, CALPOLESTR* strings, CADWORD* cookies) {
  // The element names are paired in order with the cookies 0, 1 and 2 that the host passes back as
  // the element index.
  const std::wstring names[] = {L"X", L"Y", L"Z"};
  const DWORD values[] = {0, 1, 2};
  return acopmFillStrings(names, values, strings, cookies);
}
STDMETHODIMP CZQACXSection::GetElementGrouping(DISPID, short* grouping) {
  if (grouping == nullptr) return E_POINTER;
  *grouping = 1;
  return S_OK;
}
STDMETHODIMP CZQACXSection::GetGroupCount(DISPID, long* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}
