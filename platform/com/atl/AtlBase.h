#pragma once
// The ATL subset: smart pointers, BSTR holder, error reporting, narrow/wide conversions in the ANSI code page.
#include <string>
#include <utility>

#include "com/Activation.h"
#include "com/Dispatch.h"
#include "com/ErrorInfo.h"
#include "com/TaskMem.h"
#include "com/Variant.h"
#include "win/CodePage.h"

template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* p) : p(p) {  // NOLINT: as the ATL class
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& o) : CComPtr(o.p) {}
  CComPtr(CComPtr&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
  ~CComPtr() { Release(); }
  CComPtr& operator=(CComPtr o) {
    std::swap(p, o.p);
    return *this;
  }
  void Release() {
    if (T* old = std::exchange(p, nullptr)) old->Release();
  }
  T* operator->() const { return p; }
  operator T*() const { return p; }  // NOLINT
  T** operator&() { return &p; }     // NOLINT: the ATL idiom of an out parameter
  void Attach(T* q) {
    Release();
    p = q;
  }
  T* Detach() { return std::exchange(p, nullptr); }
  template <class Q>
  HRESULT QueryInterface(Q** out) const {
    return p ? p->QueryInterface(iidOf<Q>(), reinterpret_cast<void**>(out)) : E_POINTER;
  }
  T* p = nullptr;
};

// An owned BSTR.
class CComBSTR {
 public:
  CComBSTR() = default;
  explicit CComBSTR(const OLECHAR* text) : m_str(SysAllocString(text)) {}
  // Narrow text through the ANSI code page.
  explicit CComBSTR(const char* narrow) {
    if (narrow) {
      std::wstring w = winstub::acpToWide(narrow);
      m_str = SysAllocStringLen(w.c_str(), static_cast<UINT>(w.size()));
    }
  }
  CComBSTR(const CComBSTR&) = delete;
  CComBSTR& operator=(const CComBSTR&) = delete;
  ~CComBSTR() { SysFreeString(m_str); }
  BSTR Detach() { return std::exchange(m_str, nullptr); }
  BSTR* operator&() { return &m_str; }     // NOLINT
  operator BSTR() const { return m_str; }  // NOLINT
  UINT Length() const { return SysStringLen(m_str); }
  BSTR m_str = nullptr;
};

// A VARIANT cleared at the end of its scope.
class CComVariant : public VARIANT {
 public:
  CComVariant() { VariantInit(this); }
  explicit CComVariant(LONG v) : CComVariant() { vt = VT_I4, lVal = v; }
  explicit CComVariant(double v) : CComVariant() { vt = VT_R8, dblVal = v; }
  explicit CComVariant(const OLECHAR* s) : CComVariant() { vt = VT_BSTR, bstrVal = SysAllocString(s); }
  CComVariant(const CComVariant& o) : CComVariant() { VariantCopy(this, &o); }
  CComVariant& operator=(const CComVariant& o) {
    VariantCopy(this, &o);
    return *this;
  }
  ~CComVariant() { VariantClear(this); }
  HRESULT Clear() { return VariantClear(this); }
};

// Narrow text of a BSTR in the ANSI code page; a null BSTR is the empty text.
inline std::string bstrToNarrow(BSTR text) {
  return text ? winstub::wideToAcp(std::wstring_view(text, SysStringLen(text))) : std::string();
}

// Sets the thread's error information (description, interface id as its GUID, the class's ProgID as its
// source when registered) and answers hr.
inline HRESULT AtlReportError(REFCLSID clsid, LPCOLESTR description, REFIID iid, HRESULT hr) {
  ICreateErrorInfo* create = nullptr;
  if (SUCCEEDED(CreateErrorInfo(&create))) {
    create->SetGUID(iid);
    create->SetDescription(const_cast<LPOLESTR>(description));
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId))) {
      create->SetSource(progId);
      CoTaskMemFree(progId);
    }
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
      SetErrorInfo(0, info);
      info->Release();
    }
    create->Release();
  }
  return hr;
}
