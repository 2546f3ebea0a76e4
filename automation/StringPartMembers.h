#pragma once
// What the wrappers of the string classes share, each member called with the wrapper itself (its frame
// supplies readMember, readUnlocked and writeMember): the members answered on the string part (the model,
// string and drawing object names, the segment count, a segment's points and one point), whose reads take
// no lock. The host's entity members are in EntityMembers.h.
#include <array>
#include <cstddef>
#include <string>

#include "EntityMembers.h"
#include "TELKString.h"
#include "WrapperFrame.h"
#include "WrapperText.h"
#include "ax/AcAxPoint.h"

namespace zqcom {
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
// Upper-cased and cut after the fourth character.
template <class W>
HRESULT putStringName(W& w, BSTR value) {
  std::string name = stringNameOf(value);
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

// A string wrapper's dispatch table: the host members, the string part's members above, then the
// wrapper's own entries.
template <class T, std::size_t N>
std::array<DispatchEntry<T>, N + 18> dispatchWith(const DispatchEntry<T> (&own)[N]) {
  DispatchEntry<T> part[N + 9] = {
      DISP_GET(1, T, get_ModelName),      DISP_PUT(1, T, put_ModelName),     DISP_GET(2, T, get_StringName),
      DISP_PUT(2, T, put_StringName),     DISP_GET(3, T, get_DrawingObject), DISP_PUT(3, T, put_DrawingObject),
      DISP_METHOD_RET(4, T, numOfStyles), DISP_GET(5, T, get_Points),        DISP_PUT(5, T, put_Points),
  };
  for (std::size_t i = 0; i < N; ++i) part[9 + i] = own[i];
  return entity::dispatchWith<T>(part);
}

}  // namespace stringpart
}  // namespace zqcom
