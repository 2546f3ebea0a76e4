/*
 * Wraps a maker function in an IClassFactory and registers it with COM, handing back the
 * registration cookie.
 */
#include "FakeClassFactory.h"

#include <utility>

#include "com/HeapObject.h"

namespace zqtest {

namespace {

class FakeClassFactory final : public HeapObject<1, IClassFactory> {
 public:
  explicit FakeClassFactory(std::function<IUnknown*()> make) : make_(std::move(make)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // A fresh object with no references goes to 1 at AddRef, to 2 at a successful QueryInterface
    // and back to the caller's 1 at Release; when QueryInterface fails, Release takes it to 0, so
    // an object deleted at its last release is freed.
    IUnknown* made = make_();
    made->AddRef();
    HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  std::function<IUnknown*()> make_;
};

}  // namespace

DWORD registerFakeClass(const CLSID& clsid, std::function<IUnknown*()> make) {
  auto* factory = new FakeClassFactory(std::move(make));
  DWORD cookie = 0;
  // A failed registration answers 0; after this Release the factory rests on the references the
  // registration took.
  if (FAILED(CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie))) cookie = 0;
  factory->Release();
  return cookie;
}

}  // namespace zqtest
