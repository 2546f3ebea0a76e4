#pragma once
// What the two profile wrappers share: their texts between BSTRs and the narrow code-page strings the
// profiles keep, the upper-casing of names, and the members both answer the same way (the names, the
// datum, the scale and the direction flag), each called with the wrapper itself (its frame supplies
// readMember and writeMember).
#include <cctype>
#include <string>

#include "com/Bstr.h"
#include "win/CodePage.h"

namespace zqprofile {

// A BSTR as a narrow string of the ANSI code page; a null BSTR is the empty string.
inline std::string narrowOf(BSTR s) {
  if (s == nullptr || s[0] == 0) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, s, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}
// A narrow text as a BSTR; a null text gives a null BSTR.
inline BSTR bstrOf(const char* s) {
  if (s == nullptr) return nullptr;
  if (s[0] == 0) return SysAllocString(L"");
  int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), n);
  return SysAllocString(wide.c_str());
}
// Upper-cased byte by byte as unsigned char (code-page bytes from 0x80 are negative as char).
inline std::string upperOf(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// A string name: upper-cased and cut after its fourth character.
inline std::string stringNameOf(BSTR s) {
  std::string name = upperOf(narrowOf(s));
  if (name.size() > 4) name.resize(4);
  return name;
}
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

}  // namespace zqprofile
