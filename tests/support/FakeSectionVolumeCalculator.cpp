/*
 * Fakes the section volume calculator: install registers a factory whose maker builds a Calculator
 * tied to this object, and each calculator records its computeVolumes arguments into calls_ and
 * answers with the scripted results_ and status_. Each calculator keeps a reference to its owner,
 * so the owner must outlive every calculator it made as well as its registration.
 */
#include "FakeSectionVolumeCalculator.h"

#include "FakeClassFactory.h"
#include "com/Activation.h"
#include "com/HeapObject.h"

namespace zqtest {

class FakeSectionVolumeCalculator::Calculator final : public HeapObject<0, ISectionVolumeCalculator> {
 public:
  // Construction and destruction keep the owner's alive_ equal to the calculators now living.
  explicit Calculator(FakeSectionVolumeCalculator& owner) : owner_(owner) { ++owner_.alive_; }
  ~Calculator() override { --owner_.alive_; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISectionVolumeCalculator) {
      *object = static_cast<ISectionVolumeCalculator*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The reserved members do nothing and answer E_NOTIMPL.
  STDMETHODIMP reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP reserved12() override { return E_NOTIMPL; }
  STDMETHODIMP reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP reserved14() override { return E_NOTIMPL; }
  STDMETHODIMP reserved15() override { return E_NOTIMPL; }
  STDMETHODIMP reserved16() override { return E_NOTIMPL; }
  STDMETHODIMP reserved17() override { return E_NOTIMPL; }
  STDMETHODIMP reserved18() override { return E_NOTIMPL; }

  STDMETHODIMP computeVolumes(double* existing1, int* existingCount1, double* proposed1, int* proposedCount1,
                              double* chainage1, double* level1, double* existing2, int* existingCount2,
                              double* proposed2, int* proposedCount2, double* chainage2, double* level2, double* r1,
                              double* r2, double* r3, double* r4, double* r5, double* r6, int* status) override {
    Call c;
    // The counts are read first because they size the copies: each point is four doubles, so a
    // count of 3 copies 12 values.
    c.existingCount1 = *existingCount1;
    c.proposedCount1 = *proposedCount1;
    c.existingCount2 = *existingCount2;
    c.proposedCount2 = *proposedCount2;
    c.existing1.assign(existing1, existing1 + 4 * c.existingCount1);
    c.proposed1.assign(proposed1, proposed1 + 4 * c.proposedCount1);
    c.existing2.assign(existing2, existing2 + 4 * c.existingCount2);
    c.proposed2.assign(proposed2, proposed2 + 4 * c.proposedCount2);
    c.chainage1 = *chainage1;
    c.level1 = *level1;
    c.chainage2 = *chainage2;
    c.level2 = *level2;
    // status is read and written: the value handed in is kept before it is overwritten with the
    // scripted one.
    c.statusIn = *status;
    owner_.calls_.push_back(c);
    double* out[6] = {r1, r2, r3, r4, r5, r6};
    // Each call answers the same scripted values until script changes them, and every call returns
    // S_OK whatever the scripted status.
    for (int k = 0; k < 6; ++k) *out[k] = owner_.results_[k];
    *status = owner_.status_;
    return S_OK;
  }

 private:
  FakeSectionVolumeCalculator& owner_;
};

void FakeSectionVolumeCalculator::install() {
  // Revoking first keeps a second install from leaving an earlier registration; the maker captures
  // this, so the fake must stay alive while registered, and its destructor uninstalls.
  uninstall();
  cookie_ = registerFakeClass(CLSID_SectionVolumeCalculator,
                              [this] { return static_cast<ISectionVolumeCalculator*>(new Calculator(*this)); });
}

void FakeSectionVolumeCalculator::uninstall() {
  if (cookie_ != 0) CoRevokeClassObject(cookie_);
  cookie_ = 0;
}

}  // namespace zqtest
