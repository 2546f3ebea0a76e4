/*
 * Fakes both alignment collections behind COM class registrations: install registers one factory
 * per class that makes a FakeAlignInfoCollection, each counted in aliveCount from construction to
 * destruction, and build copies what it is handed into built_.
 */
#include "FakeAlignInfoCollections.h"

#include "FakeClassFactory.h"
#include "com/Activation.h"

namespace zqtest {

namespace {

int aliveCount = 0;

}  // namespace

FakeAlignInfoCollection::FakeAlignInfoCollection(bool vertical)
    : FakeDispatch(vertical ? IID_VertAlignInfoCollection : IID_HorizAlignInfoCollection,
                   FakeLifetime::kDeletedAtLastRelease),
      vertical_(vertical) {
  ++aliveCount;
}
// The conversion object belongs to the collection.
FakeAlignInfoCollection::~FakeAlignInfoCollection() {
  delete conversion;
  --aliveCount;
}

FakeAlignInfoCollection* FakeAlignInfoCollection::of(IDispatch* handedOut) {
  if (handedOut == nullptr) return nullptr;
  // The IDispatch handed out is the AlignInfoCollectionHead base of the fake, so the cast goes
  // through that base to reach the fake.
  return static_cast<FakeAlignInfoCollection*>(static_cast<AlignInfoCollectionHead*>(handedOut));
}

// Everything handed over is freed after this call: copy it.
STDMETHODIMP FakeAlignInfoCollection::build() {
  ++buildCalls_;
  // built_ is reset on every call, so it holds only the latest build.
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
    // Each array is copied only when it is non-null, vipCount entries long.
    if (vips) built_.vips.push_back(vips[i]);
    if (curveLengths) built_.curveLengths.push_back(curveLengths[i]);
  }
  return S_OK;
}

void FakeAlignInfoCollections::install() {
  // Revoking first keeps a second install from leaving the earlier registrations behind.
  uninstall();
  const CLSID* classes[2] = {&CLSID_HorizAlignInfoCollection, &CLSID_VertAlignInfoCollection};
  for (int k = 0; k < 2; ++k) {
    const bool vertical = k == 1;
    cookies_[k] = registerFakeClass(
        *classes[k], [vertical] { return static_cast<IDispatch*>(new FakeAlignInfoCollection(vertical)); });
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
