#pragma once
// IDispatch of dual interfaces, driven by the type library's description and a per-class table of thunks.
//
// Invoke finds the function by DISPID and kind in the interface's description (bases included), checks
// the argument count, fills missing optional arguments (their default value, or VT_ERROR with
// DISP_E_PARAMNOTFOUND), converts each argument to its declared type, calls the class's thunk for that
// DISPID and kind, and converts the answer to the declared result type. A failing member answers
// DISP_E_EXCEPTION with the error information in EXCEPINFO when the caller gave one, else its HRESULT.
//
// A class lists its thunks in `static std::span<const DispatchEntry<T>> dispatchMap()`, built with
// DISP_GET, DISP_PUT, DISP_METHOD and DISP_METHOD_RET on its interface members.
#include <cwchar>
#include <span>
#include <tuple>
#include <utility>

#include "com/TypeLib.h"
#include "com/atl/AtlBase.h"

template <class T>
struct DispatchEntry {
  DISPID id;
  WORD kind;
  HRESULT (*call)(void* self, VARIANT* args, UINT argc, VARIANT* result);
};

namespace comstub {

template <class>
struct MemberFn;
template <class C, class... A>
struct MemberFn<HRESULT (C::*)(A...)> {
  static constexpr std::size_t arity = sizeof...(A);
  using Args = std::tuple<A...>;
};

// Arguments arrive converted to their declared types.
template <class A>
A argValue(VARIANT& v);
template <>
inline LONG argValue<LONG>(VARIANT& v) {
  return v.lVal;
}
template <>
inline SHORT argValue<SHORT>(VARIANT& v) {
  return v.iVal;
}
template <>
inline double argValue<double>(VARIANT& v) {
  return v.dblVal;
}
template <>
inline BSTR argValue<BSTR>(VARIANT& v) {
  return v.bstrVal;
}
template <>
inline VARIANT argValue<VARIANT>(VARIANT& v) {
  return v;
}
template <>
inline VARIANT* argValue<VARIANT*>(VARIANT& v) {
  return &v;
}
template <>
inline IDispatch* argValue<IDispatch*>(VARIANT& v) {
  return v.pdispVal;
}

inline void storeResult(VARIANT* out, LONG v) { out->vt = VT_I4, out->lVal = v; }
inline void storeResult(VARIANT* out, SHORT v) { out->vt = VT_I2, out->iVal = v; }
inline void storeResult(VARIANT* out, double v) { out->vt = VT_R8, out->dblVal = v; }
inline void storeResult(VARIANT* out, BSTR v) { out->vt = VT_BSTR, out->bstrVal = v; }
inline void storeResult(VARIANT* out, VARIANT v) { *out = v; }
inline void storeResult(VARIANT* out, IDispatch* v) { out->vt = VT_DISPATCH, out->pdispVal = v; }

template <class T, auto Pm, std::size_t... I>
HRESULT callIn(T* self, VARIANT* args, std::index_sequence<I...>) {
  using Args = typename MemberFn<decltype(Pm)>::Args;
  return (self->*Pm)(argValue<std::tuple_element_t<I, Args>>(args[I])...);
}
template <class T, auto Pm>
HRESULT dispIn(void* self, VARIANT* args, UINT argc, VARIANT*) {
  constexpr std::size_t n = MemberFn<decltype(Pm)>::arity;
  if (argc < n) return DISP_E_BADPARAMCOUNT;
  return callIn<T, Pm>(static_cast<T*>(self), args, std::make_index_sequence<n>{});
}

template <class T, auto Pm, std::size_t... I>
HRESULT callOut(T* self, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
  using Fn = MemberFn<decltype(Pm)>;
  using Args = typename Fn::Args;
  using Out = std::remove_pointer_t<std::tuple_element_t<Fn::arity - 1, Args>>;
  Out value{};
  HRESULT hr = (self->*Pm)(argValue<std::tuple_element_t<I, Args>>(args[I])..., &value);
  if (SUCCEEDED(hr)) storeResult(result, value);
  return hr;
}
template <class T, auto Pm>
HRESULT dispOut(void* self, VARIANT* args, UINT argc, VARIANT* result) {
  constexpr std::size_t n = MemberFn<decltype(Pm)>::arity;
  if (argc + 1 < n) return DISP_E_BADPARAMCOUNT;
  return callOut<T, Pm>(static_cast<T*>(self), args, result, std::make_index_sequence<n - 1>{});
}

// The declared type an argument is converted to (VT_VARIANT: passed as it is).
inline VARTYPE declaredType(const ParamDesc& p) {
  VARTYPE t = p.type & ~VT_BYREF;
  if (t == VT_USERDEFINED) return VT_I4;
  if (p.type == (VT_VARIANT | VT_BYREF)) return VT_VARIANT;
  return t;
}

HRESULT invokeFunction(const FuncDesc& f, void* self, HRESULT (*call)(void*, VARIANT*, UINT, VARIANT*),
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

template <class T>
HRESULT dispatchInvoke(T* self, const InterfaceDesc* itf, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* excepInfo, UINT* argErr) {
  if (itf == nullptr) return TYPE_E_ELEMENTNOTFOUND;
  const FuncDesc* f = findFunction(*itf, id, flags);
  if (f == nullptr) return DISP_E_MEMBERNOTFOUND;
  for (const DispatchEntry<T>& e : T::dispatchMap())
    if (e.id == id && e.kind == f->kind) return invokeFunction(*f, self, e.call, params, result, excepInfo, argErr);
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace comstub

#define DISP_GET(id, T, member) \
  DispatchEntry<T> { id, comstub::kGet, &comstub::dispOut<T, &T::member> }
#define DISP_PUT(id, T, member) \
  DispatchEntry<T> { id, comstub::kPut, &comstub::dispIn<T, &T::member> }
#define DISP_METHOD(id, T, member) \
  DispatchEntry<T> { id, comstub::kMethod, &comstub::dispIn<T, &T::member> }
#define DISP_METHOD_RET(id, T, member) \
  DispatchEntry<T> { id, comstub::kMethod, &comstub::dispOut<T, &T::member> }

// IDispatch of interface Itf (id *piid) for class T.
template <class T, class Itf, const IID* piid>
class IDispatchImpl : public Itf {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;  // type information is reached through the library's description, not ITypeInfo
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    const comstub::InterfaceDesc* d = description();
    return d ? comstub::idsOfNames(*d, names, count, ids) : TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                      UINT* argErr) override {
    return comstub::dispatchInvoke<T>(static_cast<T*>(this), description(), id, flags, params, result, excepInfo,
                                      argErr);
  }
  static const comstub::InterfaceDesc* description() {
    static const comstub::InterfaceDesc* cached = nullptr;
    if (cached == nullptr) cached = comstub::findInterface(*piid);
    return cached;
  }
};
