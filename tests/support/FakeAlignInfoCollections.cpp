#include "FakeAlignInfoCollections.h"

#include "com/Activation.h"
#include "com/HeapObject.h"

namespace zqtest {

namespace {

int aliveCount = 0;

class Factory final : public HeapObject<1, IClassFactory> {
 public:
  explicit Factory(bool vertical) : vertical_(vertical) {}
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
    auto* made = new FakeAlignInfoCollection(vertical_);
    made->AddRef();
    HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  bool vertical_;
};

}  // namespace

FakeAlignInfoCollection::FakeAlignInfoCollection(bool vertical) : vertical_(vertical) { ++aliveCount; }
// The conversion object belongs to the collection.
FakeAlignInfoCollection::~FakeAlignInfoCollection() { delete conversion; }

FakeAlignInfoCollection* FakeAlignInfoCollection::of(IDispatch* handedOut) {
  if (handedOut == nullptr) return nullptr;
  return static_cast<FakeAlignInfoCollection*>(static_cast<AlignInfoCollectionHead*>(handedOut));
}

STDMETHODIMP FakeAlignInfoCollection::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  const IID& own = vertical_ ? IID_VertAlignInfoCollection : IID_HorizAlignInfoCollection;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == own) {
    *object = static_cast<AlignInfoCollectionHead*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) FakeAlignInfoCollection::Release() {
  ULONG n = --refs_;
  if (n == 0) {
    --aliveCount;
    delete this;
  }
  return n;
}

STDMETHODIMP FakeAlignInfoCollection::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}
STDMETHODIMP FakeAlignInfoCollection::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

// Everything handed over is freed after this call: copy it.
STDMETHODIMP FakeAlignInfoCollection::build() {
  ++buildCalls_;
  built_ = Built();
  if (records != nullptr) {
    built_.hadRecords = true;
    built_.recordsLast = records->last;
    for (int i = 0; i <= records->last && i < records->allocated; ++i) built_.records.push_back(*records->data[i]);
  }
  built_.originX = originX;
  built_.originY = originY;
  built_.datum = datum;
  built_.verticalScale = verticalScale;
  built_.vipCount = vipCount;
  for (int i = 0; i < vipCount; ++i) {
    if (vips) built_.vips.push_back(vips[i]);
    if (curveLengths) built_.curveLengths.push_back(curveLengths[i]);
  }
  return S_OK;
}

void FakeAlignInfoCollections::install() {
  uninstall();
  const CLSID* classes[2] = {&CLSID_HorizAlignInfoCollection, &CLSID_VertAlignInfoCollection};
  for (int k = 0; k < 2; ++k) {
    auto* factory = new Factory(k == 1);
    CoRegisterClassObject(*classes[k], factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookies_[k]);
    factory->Release();
  }
}

void FakeAlignInfoCollections::uninstall() {
  for (DWORD& c : cookies_) {
    if (c != 0) CoRevokeClassObject(c);
    c = 0;
  }
}

int FakeAlignInfoCollections::alive() { return aliveCount; }

}  // namespace zqtest
