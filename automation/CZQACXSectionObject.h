#pragma once
// What the cross-section object wrappers share: the host's object members (handle, class name, ids,
// erase) of a wrapper of an object that is not an entity, each through the frame's member protocol.
#include "WrapperFrame.h"
#include "ax/AcadObject.h"
#include "com/Bstr.h"

namespace zqxsection {

// T is the wrapper (an ObjectFrame<T, Db>); name is the object's class name as the host shows it.
template <class T, class Db>
struct ObjectMembers {
  static HRESULT handle(T& w, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    return w.readMember([&](Db* p) {
      AcDbHandle h;
      p->getAcDbHandle(h);
      *out = SysAllocString(h.toString().c_str());
    });
  }
  static HRESULT objectName(T& w, BSTR* out, const wchar_t* name) {
    if (out == nullptr) return E_POINTER;
    return w.readMember([&](Db*) { *out = SysAllocString(name); });
  }
  static HRESULT objectId(T& w, LONG* out) {
    if (out == nullptr) return E_POINTER;
    *out = w.objectId().asOldId();
    return S_OK;
  }
  static HRESULT ownerId(T& w, LONG* out) {
    if (out == nullptr) return E_POINTER;
    return w.readMember([&](Db* p) { *out = p->ownerId().asOldId(); });
  }
  static HRESULT erase(T& w) {
    return w.writeMember([&](Db* p) { acax::check(p->erase()); });
  }
};

}  // namespace zqxsection
