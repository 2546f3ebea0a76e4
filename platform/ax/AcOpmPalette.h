#pragma once
// The Properties palette's interfaces of entity wrappers, the property-map row the host reads, the host's
// default answers through a map, and a palette walk for test drivers.
//
// Map rows: one per shown property, ended by an all-zero row. flags holds two 16-bit option words, the
// first in the low half; bit 0x1 of the first word marks the property read-only. Predefined values are a
// text of names separated by ';' (empty: none), their cookies 0, 1, ...
#include <span>
#include <string>
#include <vector>

#include "adesk/adesk.h"
#include "com/Dispatch.h"
#include "com/TaskMem.h"
#include "com/Unknown.h"

using PROPCAT = int;
inline constexpr PROPCAT PROPCAT_Misc = -15;  // the host palette's standard categories named by the classes
inline constexpr PROPCAT PROPCAT_General = -12;

// Arrays handed to the host, the block and each string allocated with CoTaskMemAlloc.
struct CALPOLESTR {
  ULONG cElems = 0;
  LPOLESTR* pElems = nullptr;
};
struct CADWORD {
  ULONG cElems = 0;
  DWORD* pElems = nullptr;
};

struct ACAD_OPMPROPMAP_ENTRY {
  UINT nDescId;
  DISPID dispId;
  PROPCAT catId;
  UINT nCatNameId;
  UINT nElementStrId;
  UINT nGroupingId;
  const wchar_t* predefinedValues;
  DWORD flags;
  GUID propPageId;
  GUID interfaceId;
  IID typeId;
  const wchar_t* ellipsisText;
};
inline constexpr DWORD kOpmReadOnly = 0x1;
inline constexpr DWORD opmOptions(unsigned short first, unsigned short second) {
  return DWORD(first) | (DWORD(second) << 16);
}

struct ICategorizeProperties : IUnknown {
  STDMETHOD(MapPropertyToCategory)(DISPID dispid, PROPCAT* category) PURE;
  STDMETHOD(GetCategoryName)(PROPCAT category, LCID lcid, BSTR* name) PURE;
};
COM_DECLARE_IID(ICategorizeProperties, "{4D07FC10-F931-11CE-B001-00AA006884E5}")

struct IPerPropertyBrowsing : IUnknown {
  STDMETHOD(GetDisplayString)(DISPID dispid, BSTR* text) PURE;
  STDMETHOD(MapPropertyToPage)(DISPID dispid, CLSID* page) PURE;
  STDMETHOD(GetPredefinedStrings)(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) PURE;
  STDMETHOD(GetPredefinedValue)(DISPID dispid, DWORD cookie, VARIANT* value) PURE;
};
COM_DECLARE_IID(IPerPropertyBrowsing, "{376BD3AA-3845-101B-84ED-08002B2EC713}")

struct IOPMPropertyExtension : IUnknown {
  STDMETHOD(GetDisplayName)(DISPID dispid, BSTR* name) PURE;
  STDMETHOD(Editable)(DISPID dispid, BOOL* editable) PURE;
  STDMETHOD(ShowProperty)(DISPID dispid, BOOL* show) PURE;
};
COM_DECLARE_IID(IOPMPropertyExtension, "{A7B6C3E1-2F40-4D8A-9B1C-5E3D7F0A2B61}")

struct IOPMPropertyExpander : IUnknown {
  STDMETHOD(GetElementValue)(DISPID dispid, DWORD cookie, VARIANT* value) PURE;
  STDMETHOD(SetElementValue)(DISPID dispid, DWORD cookie, VARIANT value) PURE;
  STDMETHOD(GetElementStrings)(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) PURE;
  STDMETHOD(GetElementGrouping)(DISPID dispid, short* grouping) PURE;
  STDMETHOD(GetGroupCount)(DISPID dispid, long* count) PURE;
};
COM_DECLARE_IID(IOPMPropertyExpander, "{A7B6C3E2-2F40-4D8A-9B1C-5E3D7F0A2B61}")

// The host's defaults through a map (rows up to the all-zero one).
ZQ_EXPORT const ACAD_OPMPROPMAP_ENTRY* acopmFindRow(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid);
ZQ_EXPORT HRESULT AcOpmShowProperty(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, BOOL* show);
ZQ_EXPORT HRESULT AcOpmEditable(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, BOOL* editable);
ZQ_EXPORT HRESULT AcOpmMapPropertyToCategory(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, PROPCAT* category);
ZQ_EXPORT HRESULT AcOpmGetPredefinedStrings(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, CALPOLESTR* strings,
                                            CADWORD* cookies);
ZQ_EXPORT HRESULT AcOpmGetPredefinedValue(const ACAD_OPMPROPMAP_ENTRY* map, DISPID dispid, DWORD cookie,
                                          VARIANT* value);

// Fills a CALPOLESTR and CADWORD pair from names and cookies (E_OUTOFMEMORY leaves both empty).
ZQ_EXPORT HRESULT acopmFillStrings(std::span<const std::wstring> names, std::span<const DWORD> cookieValues,
                                   CALPOLESTR* strings, CADWORD* cookies);
// Frees what a CALPOLESTR and CADWORD pair holds.
ZQ_EXPORT void acopmFreeStrings(CALPOLESTR* strings, CADWORD* cookies);

// One property as a palette walk saw it.
struct AcOpmShownProperty {
  DISPID dispid;
  bool shown;
  HRESULT showAnswer;
};
// Asks the wrapper's ShowProperty for each DISPID in the given order (a wrapper without the interface
// shows everything).
ZQ_EXPORT std::vector<AcOpmShownProperty> acopmWalkPalette(IUnknown* wrapper, std::span<const DISPID> order);
