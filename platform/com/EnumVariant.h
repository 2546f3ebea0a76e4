#pragma once
// IEnumVARIANT and an enumerator over a copy of a run of VARIANTs.
#include <vector>

#include "com/Variant.h"

struct IEnumVARIANT : IUnknown {
  STDMETHOD(Next)(ULONG count, VARIANT* items, ULONG* fetched) PURE;
  STDMETHOD(Skip)(ULONG count) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumVARIANT** out) PURE;
};
COM_DECLARE_IID(IEnumVARIANT, "{00020404-0000-0000-C000-000000000046}")

namespace comstub {
// A new enumerator (one reference) holding copies of [begin, end); null when a copy fails.
IEnumVARIANT* newVariantEnumerator(const VARIANT* begin, const VARIANT* end);
}  // namespace comstub
