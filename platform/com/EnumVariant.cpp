/*
 * Implements IEnumVARIANT over the enumerator's own copies of a run of VARIANTs.
 * newVariantEnumerator fills it with VariantCopy, and Next hands out further copies, so the caller
 * owns and must clear what it receives. The destructor clears the stored copies when the last
 * reference is released.
 */
#include "com/EnumVariant.h"
#include "com/HeapObject.h"

namespace {

class VariantEnumerator final : public HeapObject<1, IEnumVARIANT> {
 public:
  ~VariantEnumerator() {
    for (VARIANT& v : items_) VariantClear(&v);
  }
  // On a failed copy, the items copied so far stay in items_ and are cleared by the destructor
  // when the caller releases the object.
  bool init(const VARIANT* begin, const VARIANT* end) {
    for (const VARIANT* p = begin; p != end; ++p) {
      VARIANT v;
      VariantInit(&v);
      if (FAILED(VariantCopy(&v, p))) return false;
      items_.push_back(v);
    }
    return true;
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IEnumVARIANT)) return E_NOINTERFACE;
    *out = static_cast<IEnumVARIANT*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP Next(ULONG count, VARIANT* out, ULONG* fetched) override {
    if (out == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && pos_ < items_.size(); ++n, ++pos_) {
      VariantInit(&out[n]);
      // On a failed copy, the outputs already written are cleared and fetched is set to 0, so the
      // caller is left owning nothing.
      if (HRESULT hr = VariantCopy(&out[n], &items_[pos_]); FAILED(hr)) {
        for (ULONG i = 0; i < n; ++i) VariantClear(&out[i]);
        if (fetched) *fetched = 0;
        return hr;
      }
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    std::size_t left = items_.size() - pos_;
    pos_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override { return pos_ = 0, S_OK; }
  STDMETHODIMP Clone(IEnumVARIANT** out) override {
    if (out == nullptr) return E_POINTER;
    auto* copy = new VariantEnumerator();
    if (!copy->init(items_.data(), items_.data() + items_.size())) {
      // The copy starts with one reference, so this Release deletes it.
      copy->Release();
      *out = nullptr;
      return E_OUTOFMEMORY;
    }
    copy->pos_ = pos_;
    *out = copy;
    return S_OK;
  }

 private:
  std::vector<VARIANT> items_;
  std::size_t pos_ = 0;
};

}  // namespace

IEnumVARIANT* comstub::newVariantEnumerator(const VARIANT* begin, const VARIANT* end) {
  // Starts with one reference, which is handed to the caller or dropped by the Release below.
  auto* e = new VariantEnumerator();
  if (!e->init(begin, end)) {
    e->Release();
    return nullptr;
  }
  return e;
}
