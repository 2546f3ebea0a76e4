/*
 * Declares the two base COM interfaces as abstract classes whose pure virtual members keep the
 * vtable order, and ties each interface type to its id through iidOf<I>().
 */
#pragma once
// IUnknown and IClassFactory. Interfaces are abstract classes in the Windows vtable order; iidOf<I>() names
// the id of an interface type (each interface header specialises it).
#include "com/ComErrors.h"
#include "com/Guid.h"

#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0

template <class I>
const IID& iidOf();
// Defines a constexpr IID_<I> from the GUID text and specialises iidOf<I>() to return it, so
// templates such as CComPtr::QueryInterface find the id from the interface type alone.
#define COM_DECLARE_IID(I, text)                 \
  inline constexpr IID IID_##I = makeGuid(text); \
  template <>                                    \
  inline const IID& iidOf<I>() {                 \
    return IID_##I;                              \
  }

struct IUnknown {
  STDMETHOD(QueryInterface)(REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)() PURE;
  STDMETHOD_(ULONG, Release)() PURE;

 protected:
  // Protected and non-virtual, so an interface pointer cannot be deleted directly; an object's
  // lifetime goes through Release.
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
COM_DECLARE_IID(IUnknown, "{00000000-0000-0000-C000-000000000046}")

struct IClassFactory : IUnknown {
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** object) PURE;
  STDMETHOD(LockServer)(BOOL lock) PURE;
};
COM_DECLARE_IID(IClassFactory, "{00000001-0000-0000-C000-000000000046}")

// Class contexts.
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
