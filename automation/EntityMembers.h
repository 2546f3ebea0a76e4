#pragma once
// The host's entity members (IAcadObject, IAcadEntity) every entity wrapper answers the same way, each
// called with the wrapper itself (its frame supplies objectId, readMember and writeMember).
#include <array>
#include <cstddef>

#include "WrapperFrame.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"
#include "db/AcDbEntity.h"

namespace zqcom {
// Each under the member protocol; className is the object's class name.
namespace entity {

template <class W>
HRESULT getHandle(W& w, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](AcDbEntity* e) {
    AcDbHandle h;
    e->getAcDbHandle(h);
    *out = SysAllocString(h.toString().c_str());
  });
}
template <class W>
HRESULT getObjectName(W& w, const wchar_t* className, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](AcDbEntity*) { *out = SysAllocString(className); });
}
template <class W>
HRESULT getObjectID(W& w, LONG* out) {
  if (out == nullptr) return E_POINTER;
  *out = w.objectId().asOldId();
  return S_OK;
}
template <class W>
HRESULT getOwnerID(W& w, LONG* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](AcDbEntity* e) { *out = e->ownerId().asOldId(); });
}
template <class W>
HRESULT erase(W& w) {
  return w.writeMember([&](AcDbEntity* e) { acax::check(e->erase()); });
}
template <class W>
HRESULT getLayer(W& w, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](AcDbEntity* e) {
    ACHAR* name = e->layer();
    *out = SysAllocString(name ? name : L"");
    delete[] name;
  });
}
template <class W>
HRESULT putLayer(W& w, BSTR layer) {
  return w.writeMember([&](AcDbEntity* e) { acax::check(e->setLayer(layer ? layer : L"")); });
}
template <class W>
HRESULT getVisible(W& w, VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  return w.readMember([&](AcDbEntity* e) { *out = e->visibility() == AcDb::kVisible ? VARIANT_TRUE : VARIANT_FALSE; });
}
template <class W>
HRESULT putVisible(W& w, VARIANT_BOOL visible) {
  return w.writeMember(
      [&](AcDbEntity* e) { acax::check(e->setVisibility(visible ? AcDb::kVisible : AcDb::kInvisible)); });
}

// A wrapper's dispatch table: the host members above, then the wrapper's own entries.
template <class T, std::size_t N>
std::array<DispatchEntry<T>, N + 9> dispatchWith(const DispatchEntry<T> (&own)[N]) {
  std::array<DispatchEntry<T>, N + 9> map{{
      DISP_GET(kDispHandle, T, get_Handle),
      DISP_GET(kDispObjectName, T, get_ObjectName),
      DISP_GET(kDispObjectID, T, get_ObjectID),
      DISP_GET(kDispOwnerID, T, get_OwnerID),
      DISP_METHOD(kDispErase, T, Erase),
      DISP_GET(kDispLayer, T, get_Layer),
      DISP_PUT(kDispLayer, T, put_Layer),
      DISP_GET(kDispVisible, T, get_Visible),
      DISP_PUT(kDispVisible, T, put_Visible),
  }};
  for (std::size_t i = 0; i < N; ++i) map[9 + i] = own[i];
  return map;
}

}  // namespace entity
}  // namespace zqcom
