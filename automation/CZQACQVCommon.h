#pragma once
// What the two profile wrappers share: their texts (WrapperText.h, but a null text is a null BSTR here),
// and the members both answer the same way (the names, the datum, the scale and the direction flag), each
// called with the wrapper itself (its frame supplies readMember and writeMember).
#include <array>
#include <cstddef>
#include <string>

#include "EntityMembers.h"
#include "WrapperText.h"

namespace zqprofile {

using zqcom::narrowOf;
using zqcom::stringNameOf;
using zqcom::upperOf;

// A narrow text as a BSTR; unlike the string wrappers' texts, a null text gives a null BSTR.
inline BSTR bstrOf(const char* s) { return s == nullptr ? nullptr : zqcom::bstrOf(s); }

inline void setDouble(VARIANT* v, double d) {
  VariantClear(v);
  v->vt = VT_R8;
  v->dblVal = d;
}

// The members both profile wrappers answer alike.

template <class W>
HRESULT getModelName(W& w, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](auto* p) { *out = bstrOf(p->getModel()); });
}
template <class W>
HRESULT putModelName(W& w, BSTR value) {
  std::string name = narrowOf(value);
  return w.writeMember([&](auto* p) { p->setModel(name.c_str()); });
}
template <class W>
HRESULT getStringName(W& w, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](auto* p) { *out = bstrOf(p->getStringName()); });
}
template <class W>
HRESULT putStringName(W& w, BSTR value) {
  std::string name = stringNameOf(value);
  return w.writeMember([&](auto* p) { p->setStringName(name.c_str()); });
}
template <class W>
HRESULT getDrawingObject(W& w, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](auto* p) { *out = bstrOf(p->getDrawingObject()); });
}
template <class W>
HRESULT putDrawingObject(W& w, BSTR value) {
  std::string name = narrowOf(value);
  return w.writeMember([&](auto* p) { p->setDrawingObject(name.c_str()); });
}
template <class W>
HRESULT getDatum(W& w, double* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](auto* p) { *out = p->datm(); });
}
template <class W>
HRESULT putDatum(W& w, double value) {
  return w.writeMember([&](auto* p) { p->setDatm(value); });
}
template <class W>
HRESULT getScale(W& w, double* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](auto* p) { *out = p->scale(); });
}
template <class W>
HRESULT putScale(W& w, double value) {
  return w.writeMember([&](auto* p) { p->setScale(value); });
}
template <class W>
HRESULT getReversedProfile(W& w, VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](auto* p) { *out = p->reverseProfile() != 0 ? VARIANT_TRUE : VARIANT_FALSE; });
}

// A profile wrapper's dispatch table: the host members, the names above, then the wrapper's own entries.
template <class T, std::size_t N>
std::array<DispatchEntry<T>, N + 15> dispatchWith(const DispatchEntry<T> (&own)[N]) {
  DispatchEntry<T> named[N + 6] = {
      DISP_GET(1, T, get_ModelName),  DISP_PUT(1, T, put_ModelName),     DISP_GET(2, T, get_StringName),
      DISP_PUT(2, T, put_StringName), DISP_GET(3, T, get_DrawingObject), DISP_PUT(3, T, put_DrawingObject),
  };
  for (std::size_t i = 0; i < N; ++i) named[6 + i] = own[i];
  return zqcom::entity::dispatchWith<T>(named);
}

}  // namespace zqprofile
