/*
 * Declares IDispatch, through which a caller invokes members by DISPID. Alongside it are the
 * DISPPARAMS block that carries the arguments, the EXCEPINFO block filled when a call raises an
 * error, and the flag, id and locale constants callers pass.
 */
#pragma once
// IDispatch and its argument blocks.
#include "com/Variant.h"

struct ITypeInfo;

struct DISPPARAMS {
  VARIANTARG* rgvarg;         // arguments, last first
  DISPID* rgdispidNamedArgs;  // DISPID_PROPERTYPUT for the value of a put
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

// The call kinds are separate bits, so a caller may combine them, for example DISPATCH_METHOD |
// DISPATCH_PROPERTYGET.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)
#define DISPID_NEWENUM (-4)

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

struct IDispatch : IUnknown {
  STDMETHOD(GetTypeInfoCount)(UINT* count) PURE;
  STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) PURE;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) PURE;
  STDMETHOD(Invoke)
  (DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
   UINT* argErr) PURE;
};
using LPDISPATCH = IDispatch*;
COM_DECLARE_IID(IDispatch, "{00020400-0000-0000-C000-000000000046}")
