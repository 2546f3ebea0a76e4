/*
 * Builds COM objects out of a class that supplies a COM map and the FinalConstruct and
 * FinalRelease hooks. CComObject wraps the class as a stand-alone object, and CComAggObject wraps
 * it as an inner object whose interfaces forward IUnknown to an outer one. CComClassFactory picks
 * one of the two in CreateInstance, and CComCoClass creates that factory. CAtlDllModule looks up
 * factories in its object map and runs the registration scripts. Every object and factory
 * constructor raises the shared count in atlModuleLocks(), each destructor lowers it, and
 * LockServer moves it too; DllCanUnloadNow reads it.
 */
#pragma once
// The ATL subset: object roots, COM maps, CComObject and CComAggObject, class factories, co-classes and
// the DLL module with its object map.
//
// The module's lock count (live objects and LockServer locks) is per module: the automation module builds
// with hidden symbols, so atlModuleLocks() is its own.
#include <new>
#include <vector>

#include "com/HeapObject.h"
#include "com/Registrar.h"
#include "com/TypeLib.h"
#include "com/atl/AtlBase.h"

// A function-local static, so the count exists before any object is built; one counter is shared
// by every class in the module.
inline LONG& atlModuleLocks() {
  static LONG locks = 0;
  return locks;
}

class CComSingleThreadModel {};

template <class ThreadModel>
class CComObjectRootEx {
 public:
  // A plain counter with no synchronisation; Release of the wrapping class deletes the object when
  // this reaches 0.
  ULONG InternalAddRef() { return ++m_dwRef; }
  ULONG InternalRelease() { return --m_dwRef; }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  // The controlling unknown when aggregated, else null.
  IUnknown* m_pOuterUnknown = nullptr;

 protected:
  ULONG m_dwRef = 0;
};

// COM map: QueryInterface over the listed interfaces; the first entry is the object's identity.
#define BEGIN_COM_MAP(x)                                    \
 public:                                                    \
  HRESULT _InternalQueryInterface(REFIID iid, void** ppv) { \
    if (ppv == nullptr) return E_POINTER;                   \
    *ppv = nullptr;                                         \
    bool wantUnknown = IsEqualGUID(iid, IID_IUnknown);
#define COM_INTERFACE_ENTRY2(I, Via)                      \
  if (wantUnknown || IsEqualGUID(iid, iidOf<I>())) {      \
    auto* itf = static_cast<I*>(static_cast<Via*>(this)); \
    itf->AddRef();                                        \
    *ppv = itf;                                           \
    return S_OK;                                          \
  }
#define COM_INTERFACE_ENTRY(I) COM_INTERFACE_ENTRY2(I, I)
// Answers only the exact iid and never IID_IUnknown, so an entry of this kind placed first does
// not give the identity.
#define COM_INTERFACE_ENTRY_IID(iidValue, I) \
  if (IsEqualGUID(iid, iidValue)) {          \
    auto* itf = static_cast<I*>(this);       \
    itf->AddRef();                           \
    *ppv = itf;                              \
    return S_OK;                             \
  }
// GetUnknown returns the identity pointer without keeping a reference: the QueryInterface AddRef
// is undone straight away. It returns null when no entry answers IID_IUnknown.
#define END_COM_MAP()                          \
  return E_NOINTERFACE;                        \
  }                                            \
  IUnknown* GetUnknown() {                     \
    void* p = nullptr;                         \
    _InternalQueryInterface(IID_IUnknown, &p); \
    auto* u = static_cast<IUnknown*>(p);       \
    if (u) u->Release();                       \
    return u;                                  \
  }

#define DECLARE_AGGREGATABLE(x) [[maybe_unused]] static constexpr bool kAggregatable = true;
#define DECLARE_NOT_AGGREGATABLE(x) [[maybe_unused]] static constexpr bool kAggregatable = false;

// A stand-alone object. Base::FinalRelease runs before the delete.
template <class Base>
class CComObject final : public Base {
 public:
  // Each live object counts as one module lock until its destructor runs.
  CComObject() { ++atlModuleLocks(); }
  ~CComObject() {
    this->FinalRelease();
    --atlModuleLocks();
  }
  STDMETHODIMP_(ULONG) AddRef() override { return this->InternalAddRef(); }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = this->InternalRelease();
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override { return this->_InternalQueryInterface(iid, ppv); }
  // A new object with no reference; FinalConstruct has run (on failure: deleted, null).
  static HRESULT CreateInstance(CComObject** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    auto* p = new (std::nothrow) CComObject();
    if (p == nullptr) return E_OUTOFMEMORY;
    // The temporary reference keeps the count at 1 during FinalConstruct, so an AddRef/Release
    // pair inside it cannot bring the count to 0 and delete the object. The count goes back to 0
    // afterwards, as promised to the caller.
    p->InternalAddRef();
    HRESULT hr = p->FinalConstruct();
    p->InternalRelease();
    if (FAILED(hr)) {
      delete p;
      return hr;
    }
    *out = p;
    return S_OK;
  }
};

// An aggregated object: the inner object's interfaces delegate their IUnknown to the outer one; this
// object's own IUnknown is the non-delegating one the outer object holds.
template <class Base>
class CComAggObject final : public HeapObject<0, IUnknown> {
 public:
  class Contained final : public Base {
   public:
    // The inner object's IUnknown methods all forward to the outer object, so references taken
    // through its interfaces keep the outer object alive.
    STDMETHODIMP_(ULONG) AddRef() override { return this->m_pOuterUnknown->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return this->m_pOuterUnknown->Release(); }
    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
      return this->m_pOuterUnknown->QueryInterface(iid, ppv);
    }
  };
  explicit CComAggObject(IUnknown* outer) {
    contained_.m_pOuterUnknown = outer;
    ++atlModuleLocks();
  }
  ~CComAggObject() {
    contained_.FinalRelease();
    --atlModuleLocks();
  }
  // IID_IUnknown answers this non-delegating wrapper; every other id goes to the inner COM map
  // directly, and the AddRef that map performs forwards to the outer object.
  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown)) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return contained_._InternalQueryInterface(iid, ppv);
  }
  static HRESULT CreateInstance(IUnknown* outer, CComAggObject** out) {
    *out = nullptr;
    auto* p = new (std::nothrow) CComAggObject(outer);
    if (p == nullptr) return E_OUTOFMEMORY;
    // Unlike the stand-alone path, no temporary reference is taken around FinalConstruct.
    HRESULT hr = p->contained_.FinalConstruct();
    if (FAILED(hr)) {
      delete p;
      return hr;
    }
    *out = p;
    return S_OK;
  }
  Base& inner() { return contained_; }

 private:
  Contained contained_;
};

template <class T>
class CComClassFactory final : public HeapObject<0, IClassFactory> {
 public:
  CComClassFactory() { ++atlModuleLocks(); }
  ~CComClassFactory() { --atlModuleLocks(); }
  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (!(IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IClassFactory))) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) {
      // Aggregation requires a class that declared itself aggregatable, and the outer object must
      // ask for IID_IUnknown, which gives it the non-delegating wrapper. Any other request answers
      // CLASS_E_NOAGGREGATION.
      if (!T::kAggregatable || !IsEqualGUID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
      CComAggObject<T>* agg = nullptr;
      if (HRESULT hr = CComAggObject<T>::CreateInstance(outer, &agg); FAILED(hr)) return hr;
      agg->AddRef();
      HRESULT hr = agg->QueryInterface(iid, ppv);
      agg->Release();
      return hr;
    }
    CComObject<T>* obj = nullptr;
    if (HRESULT hr = CComObject<T>::CreateInstance(&obj); FAILED(hr)) return hr;
    // The AddRef/Release pair brackets QueryInterface. On success the caller's reference remains
    // (0→1→2→1); on failure Release drops the count to 0 and deletes the new object.
    obj->AddRef();
    HRESULT hr = obj->QueryInterface(iid, ppv);
    obj->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    // A TRUE call adds one lock and a FALSE call removes one; the calls are expected to be
    // balanced.
    atlModuleLocks() += lock ? 1 : -1;
    return S_OK;
  }
};

// A class's factory and identity.
template <class T, const CLSID* pclsid>
class CComCoClass {
 public:
  static const CLSID& GetObjectCLSID() { return *pclsid; }
  static HRESULT Error(LPCOLESTR description, REFIID iid, HRESULT hr) {
    return AtlReportError(*pclsid, description, iid, hr);
  }
  static HRESULT CreateFactory(REFIID iid, void** ppv) {
    auto* f = new (std::nothrow) CComClassFactory<T>();
    if (f == nullptr) return E_OUTOFMEMORY;
    f->AddRef();
    HRESULT hr = f->QueryInterface(iid, ppv);
    f->Release();
    return hr;
  }
};

// One class of a module's object map.
struct AtlObjMapEntry {
  const CLSID* clsid;
  // Without a factory the class can still be registered, but DllGetClassObject answers
  // CLASS_E_CLASSNOTAVAILABLE for it.
  HRESULT (*createFactory)(REFIID iid, void** ppv);  // null: registered, but not creatable here
  const comstub::RegScript* script;
};

// The DLL module: object map in registration order and the type library.
class CAtlDllModule {
 public:
  CAtlDllModule(std::vector<AtlObjMapEntry> map, const comstub::TypeLibDesc* lib) : map_(std::move(map)), lib_(lib) {}
  // What the module's initialisation answered (DllMain answers FALSE on a failure).
  HRESULT initResult() const { return lib_ == nullptr ? E_UNEXPECTED : S_OK; }
  const std::vector<AtlObjMapEntry>& objectMap() const { return map_; }
  const comstub::TypeLibDesc* typeLib() const { return lib_; }

  HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) const {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // The first entry whose CLSID matches decides the answer; any later duplicate is never
    // reached.
    for (const AtlObjMapEntry& e : map_)
      if (IsEqualGUID(*e.clsid, clsid)) return e.createFactory ? e.createFactory(iid, ppv) : CLASS_E_CLASSNOTAVAILABLE;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  HRESULT DllCanUnloadNow() const { return atlModuleLocks() == 0 ? S_OK : S_FALSE; }
  // Every class's script in map order, then the type library; the first failing HRESULT.
  HRESULT DllRegisterServer(const std::wstring& modulePath, bool typeLib = true) const {
    // Each script sees MODULE replaced by the module path.
    comstub::RegReplacements vars{{L"MODULE", modulePath}};
    for (const AtlObjMapEntry& e : map_)
      if (e.script)
        if (HRESULT hr = comstub::runRegScript(*e.script, true, vars); FAILED(hr)) return hr;
    return typeLib && lib_ ? RegisterTypeLib(lib_, modulePath.c_str(), nullptr) : S_OK;
  }
  // Unlike registration, this keeps going after a failure so that as much as possible is removed,
  // and it answers the first failing HRESULT.
  HRESULT DllUnregisterServer(const std::wstring& modulePath, bool typeLib = true) const {
    comstub::RegReplacements vars{{L"MODULE", modulePath}};
    HRESULT first = S_OK;
    for (const AtlObjMapEntry& e : map_)
      if (e.script)
        if (HRESULT hr = comstub::runRegScript(*e.script, false, vars); FAILED(hr) && first == S_OK) first = hr;
    if (typeLib && lib_)
      if (HRESULT hr = UnRegisterTypeLib(lib_->libid, lib_->major, lib_->minor, lib_->lcid);
          FAILED(hr) && first == S_OK)
        first = hr;
    return first;
  }

 private:
  std::vector<AtlObjMapEntry> map_;
  const comstub::TypeLibDesc* lib_;
};

template <class T>
class ISupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override {
    // Only the single interface the class names through errorInterface() reports error
    // information; any other id answers S_FALSE.
    return IsEqualGUID(iid, T::errorInterface()) ? S_OK : S_FALSE;
  }
};
