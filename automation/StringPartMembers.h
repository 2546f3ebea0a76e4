#pragma once
// What the wrappers of the string classes share, each member called with the wrapper itself (its frame
// supplies readMember, readUnlocked and writeMember): the members answered on the string part (the model,
// string and drawing object names, the segment count, a segment's points and one point), whose reads take
// no lock. The host's entity members are in EntityMembers.h.
#include <cctype>
#include <string>

#include "EntityMembers.h"
#include "TELKString.h"
#include "WrapperFrame.h"
#include "ax/AcAxPoint.h"
#include "com/Bstr.h"
#include "win/CodePage.h"

namespace zqcom {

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
inline BSTR bstrOf(const char* s) {
  if (s == nullptr || s[0] == 0) return SysAllocString(L"");
  int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), n);
  return SysAllocString(wide.c_str());
}

namespace stringpart {

template <class W>
HRESULT getModelName(W& w, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readUnlocked([&](TELKString* s) { *out = bstrOf(s->getModel()); });
}
template <class W>
HRESULT putModelName(W& w, BSTR value) {
  std::string name = narrowOf(value);
  return w.writeMember([&](TELKString* s) { s->setModel(name.c_str()); });
}
template <class W>
HRESULT getStringName(W& w, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readUnlocked([&](TELKString* s) { *out = bstrOf(s->getStringName()); });
}
// Upper-cased byte by byte as unsigned char (code-page bytes from 0x80 are negative as char), cut after
// the fourth character.
template <class W>
HRESULT putStringName(W& w, BSTR value) {
  std::string name = narrowOf(value);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() > 4) name.resize(4);
  return w.writeMember([&](TELKString* s) { s->setStringName(name.c_str()); });
}
template <class W>
HRESULT getDrawingObject(W& w, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readUnlocked([&](TELKString* s) { *out = bstrOf(s->getDrawingObject()); });
}
template <class W>
HRESULT putDrawingObject(W& w, BSTR value) {
  std::string name = narrowOf(value);
  return w.writeMember([&](TELKString* s) { s->setDrawingObject(name.c_str()); });
}
template <class W>
HRESULT numOfStyles(W& w, int* out) {
  if (out == nullptr) return E_POINTER;
  return w.readUnlocked([&](TELKString* s) { *out = s->numStyles(); });
}
// number may be the segment count, which gives an empty array.
template <class W>
HRESULT getPoints(W& w, int number, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return w.readUnlocked([&](TELKString* s) {
    if (number < 0 || number > s->numStyles()) acax::raise(E_INVALIDARG);
    AcAxPoint3dArray points;
    if (number < s->numStyles()) static_cast<AcGePoint3dArray&>(points) = s->styles[number].points;
    points.setVariant(*out);
  });
}
// Point index of segment style as one 3-D point VARIANT; style may be the segment count (an empty segment,
// so no index fits).
template <class W>
HRESULT getPoint(W& w, int style, int index, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return w.readUnlocked([&](TELKString* s) {
    if (style < 0 || style > s->numStyles()) acax::raise(E_INVALIDARG);
    int count = style < s->numStyles() ? s->styles[style].points.logicalLength() : 0;
    if (index < 0 || index >= count) acax::raise(E_INVALIDARG);
    AcAxPoint3d(s->styles[style].points[index]).setVariant(*out);
  });
}

}  // namespace stringpart
}  // namespace zqcom
