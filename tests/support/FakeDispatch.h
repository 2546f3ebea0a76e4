#pragma once
// The IUnknown and IDispatch members of a test's fake of a dispatch interface Itf. QueryInterface answers
// IUnknown, IDispatch and the fake's own interface with its IDispatch; there is no type information, and
// GetIDsOfNames and Invoke answer E_NOTIMPL (a fake that takes calls overrides Invoke). A fake the test owns
// starts with one reference and is never deleted by a Release; one that lives by its references starts
// with none (its maker AddRefs it) and is deleted by its last Release.
#include "com/Dispatch.h"

namespace zqtest {

enum class FakeLifetime { kOwnedByTest, kDeletedAtLastRelease };

template <class Itf>
class FakeDispatch : public Itf {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == ownIid_) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG n = --refs_;
    if (n == 0 && lifetime_ == FakeLifetime::kDeletedAtLastRelease) delete this;
    return n;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // The references held now.
  ULONG refs() const { return refs_; }

 protected:
  FakeDispatch(const IID& ownIid, FakeLifetime lifetime)
      : ownIid_(ownIid), lifetime_(lifetime), refs_(lifetime == FakeLifetime::kOwnedByTest ? 1 : 0) {}
  virtual ~FakeDispatch() = default;

 private:
  IID ownIid_;
  FakeLifetime lifetime_;
  ULONG refs_;
};

}  // namespace zqtest
