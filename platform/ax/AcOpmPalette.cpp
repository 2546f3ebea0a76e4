/*
 * Answers the Properties palette's questions from a property map when a wrapper defers to the host
 * defaults, and builds the counted string and cookie arrays the palette takes. acopmFindRow is the
 * shared lookup. Predefined values are split from a row's ';' text, and a name's position is its
 * cookie, so the strings and value functions agree on numbering. acopmFillStrings and
 * acopmFreeStrings pair up on CoTaskMem allocations. acopmWalkPalette asks a wrapper's
 * ShowProperty in a given order for test drivers.
 */
#include "ax/AcOpmPalette.h"

#include <cstring>

#include "com/Bstr.h"
#include "com/Variant.h"

const ACAD_OPMPROPMAP_ENTRY* acopmFindRow(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid) {
  if (map == nullptr) return nullptr;
  // The scan stops only at a row whose dispId and catId are both zero. A row with dispId 0 but a
  // category is still scanned, and it can match a search for DISPID 0.
  for (const ACAD_OPMPROPMAP_ENTRY* row = map; row->dispId != 0 || row->catId != 0; ++row)
    if (row->dispId == dispid) return row;
  return nullptr;
}

// Every property is shown; the map and DISPID are not consulted.
HRESULT AcOpmShowProperty(const ACAD_OPMPROPMAP_ENTRY*, DISPID, BOOL* show) {
  if (show == nullptr) return E_POINTER;
  *show = TRUE;
  return S_OK;
}

HRESULT AcOpmEditable(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, BOOL* editable) {
  if (editable == nullptr) return E_POINTER;
  const ACAD_OPMPROPMAP_ENTRY* row = acopmFindRow(map, dispid);
  *editable = row && (row->flags & kOpmReadOnly) ? FALSE : TRUE;
  return S_OK;
}

HRESULT AcOpmMapPropertyToCategory(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, PROPCAT* category) {
  if (category == nullptr) return E_POINTER;
  const ACAD_OPMPROPMAP_ENTRY* row = acopmFindRow(map, dispid);
  // E_NOTIMPL for an unmapped DISPID, leaving category untouched.
  if (row == nullptr) return E_NOTIMPL;
  *category = row->catId;
  return S_OK;
}

namespace {
std::vector<std::wstring> predefinedNames(const ACAD_OPMPROPMAP_ENTRY* row) {
  std::vector<std::wstring> names;
  // A null row, null text or empty text all give no names, which the callers turn into E_NOTIMPL.
  if (row == nullptr || row->predefinedValues == nullptr || row->predefinedValues[0] == 0) return names;
  std::wstring text = row->predefinedValues;
  std::size_t start = 0;
  // Example: "Red;Green" gives "Red" and "Green" (cookies 0 and 1). "Red;" gives "Red" and an
  // empty last name.
  for (std::size_t at; (at = text.find(L';', start)) != std::wstring::npos; start = at + 1)
    names.push_back(text.substr(start, at - start));
  names.push_back(text.substr(start));
  return names;
}
}  // namespace

HRESULT AcOpmGetPredefinedStrings(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, CALPOLESTR* strings,
                                  CADWORD* cookies) {
  if (strings == nullptr || cookies == nullptr) return E_POINTER;
  std::vector<std::wstring> names = predefinedNames(acopmFindRow(map, dispid));
  if (names.empty()) return E_NOTIMPL;
  std::vector<DWORD> values;
  // Cookies are the name indexes, matching the index check in AcOpmGetPredefinedValue.
  for (DWORD i = 0; i < names.size(); ++i) values.push_back(i);
  return acopmFillStrings(names, values, strings, cookies);
}

HRESULT AcOpmGetPredefinedValue(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, DWORD cookie, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  std::vector<std::wstring> names = predefinedNames(acopmFindRow(map, dispid));
  if (names.empty()) return E_NOTIMPL;
  // Cookies run from 0 to the name count minus one; anything past that is E_INVALIDARG, and value
  // is left untouched.
  if (cookie >= names.size()) return E_INVALIDARG;
  // The previous content of value is released before the new BSTR is stored.
  VariantClear(value);
  value->vt = VT_BSTR;
  value->bstrVal = SysAllocString(names[cookie].c_str());
  return S_OK;
}

HRESULT acopmFillStrings(std::span<const std::wstring> names, std::span<const DWORD> cookieValues, CALPOLESTR* strings,
                         CADWORD* cookies) {
  if (strings == nullptr || cookies == nullptr) return E_POINTER;
  *strings = {};
  *cookies = {};
  // Only as many entries as the shorter of names and cookieValues are filled.
  const std::size_t n = names.size() < cookieValues.size() ? names.size() : cookieValues.size();
  if (n == 0) return S_OK;
  strings->pElems = static_cast<LPOLESTR*>(CoTaskMemAlloc(sizeof(LPOLESTR) * n));
  cookies->pElems = static_cast<DWORD*>(CoTaskMemAlloc(sizeof(DWORD) * n));
  // If either block fails, both are freed; cElems is still 0 from the reset, so no strings are
  // walked.
  if (strings->pElems == nullptr || cookies->pElems == nullptr) {
    acopmFreeStrings(strings, cookies);
    return E_OUTOFMEMORY;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t bytes = (names[i].size() + 1) * sizeof(wchar_t);
    auto* s = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (s == nullptr) {
      acopmFreeStrings(strings, cookies);
      return E_OUTOFMEMORY;
    }
    std::memcpy(s, names[i].c_str(), bytes);
    strings->pElems[i] = s;
    cookies->pElems[i] = cookieValues[i];
    // Both counts advance after each copied string, so a later allocation failure frees exactly
    // the strings already copied and leaves both arrays empty.
    strings->cElems = cookies->cElems = static_cast<ULONG>(i + 1);
  }
  return S_OK;
}

void acopmFreeStrings(CALPOLESTR* strings, CADWORD* cookies) {
  if (strings) {
    // Each string is freed before the block that holds their pointers, and both structs end up
    // empty, so a second call frees nothing.
    for (ULONG i = 0; i < strings->cElems; ++i) CoTaskMemFree(strings->pElems[i]);
    CoTaskMemFree(strings->pElems);
    *strings = {};
  }
  if (cookies) {
    CoTaskMemFree(cookies->pElems);
    *cookies = {};
  }
}

std::vector<AcOpmShownProperty> acopmWalkPalette(IUnknown* wrapper, std::span<const DISPID> order) {
  std::vector<AcOpmShownProperty> walk;
  IOPMPropertyExtension* ext = nullptr;
  // A failed QueryInterface leaves ext null, and every property is then reported shown with S_OK.
  if (wrapper) wrapper->QueryInterface(IID_IOPMPropertyExtension, reinterpret_cast<void**>(&ext));
  for (DISPID id : order) {
    BOOL show = TRUE;
    HRESULT hr = ext ? ext->ShowProperty(id, &show) : S_OK;
    // A failing ShowProperty is recorded as shown, with its HRESULT kept in showAnswer.
    walk.push_back({id, SUCCEEDED(hr) ? show != FALSE : true, hr});
  }
  if (ext) ext->Release();
  return walk;
}
