#include "FakeXSectionSurfaces.h"

#include "com/Activation.h"
#include "com/HeapObject.h"

namespace zqtest {

namespace {

int aliveCount = 0;

class Factory final : public HeapObject<1, IClassFactory> {
 public:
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
    auto* made = new FakeXSectionSurfaces;
    made->AddRef();
    HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

}  // namespace

FakeXSectionSurfaces::FakeXSectionSurfaces() { ++aliveCount; }
FakeXSectionSurfaces::~FakeXSectionSurfaces() = default;

FakeXSectionSurfaces* FakeXSectionSurfaces::of(IDispatch* handedOut) {
  if (handedOut == nullptr) return nullptr;
  return static_cast<FakeXSectionSurfaces*>(XSectionSurfaces::of(handedOut));
}

STDMETHODIMP FakeXSectionSurfaces::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_XSectionSurfaces) {
    *object = static_cast<XSectionSurfacesHead*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) FakeXSectionSurfaces::Release() {
  ULONG n = --refs_;
  if (n == 0) {
    --aliveCount;
    delete this;
  }
  return n;
}

STDMETHODIMP FakeXSectionSurfaces::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}
STDMETHODIMP FakeXSectionSurfaces::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

// The records are freed after this call: copy them.
STDMETHODIMP FakeXSectionSurfaces::take() {
  ++takeCalls_;
  seen_ = Seen();
  seen_.station = station;
  seen_.previous = previous;
  seen_.next = next;
  seen_.deflection = deflection;
  seen_.calculator = calculator;
  if (records != nullptr) {
    seen_.hadRecords = true;
    seen_.recordsLast = records->last;
    for (int i = 0; i <= records->last && i < records->allocated; ++i) {
      const XSectionSurfaceRecord& from = *records->data[i];
      Record r;
      for (int k = 0; k < XSectionSurfaceRecord::kTextSize; ++k) r.text[k] = from.text[k];
      for (int k = 0; k < XSectionSurfaceRecord::kNameSize; ++k) r.name[k] = from.name[k];
      r.prefix = from.prefix;
      for (int j = 0; j <= from.points.last && j < from.points.allocated; ++j) r.points.push_back(*from.points.data[j]);
      seen_.records.push_back(r);
    }
  }
  return S_OK;
}

std::array<double, 4> FakeXSectionSurfaces::volumes(double station1, double station2, char existing, char proposed,
                                                    std::array<double, 4> start) const {
  if (calculator != nullptr)
    calculator->calcVolumes(station1, station2, existing, proposed, start[0], start[1], start[2], start[3]);
  return start;
}

void FakeXSectionSurfacesClass::install() {
  uninstall();
  auto* factory = new Factory;
  CoRegisterClassObject(CLSID_XSectionSurfaces, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
  factory->Release();
}

void FakeXSectionSurfacesClass::uninstall() {
  if (cookie_ != 0) CoRevokeClassObject(cookie_);
  cookie_ = 0;
}

int FakeXSectionSurfacesClass::alive() { return aliveCount; }

}  // namespace zqtest
