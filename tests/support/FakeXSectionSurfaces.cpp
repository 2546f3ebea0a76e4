/*
 * Implements the fake cross-section surfaces object and the registration of its class. A
 * file-local counter goes up in each constructor and down in each destructor, and alive() reports
 * it, so a test can check that every object handed out was released. take() copies the station,
 * neighbour, deflection and calculator fields into seen_, along with deep copies of the records
 * and their points, because those records do not outlive the call. volumes() later calls back into
 * whichever calculator the object holds at that time. install() swaps any earlier registration for
 * one whose factory makes a new fake on each request.
 */
#include "FakeXSectionSurfaces.h"

#include "FakeClassFactory.h"
#include "com/Activation.h"

namespace zqtest {

namespace {

// Shared by every object across all installs and never reset here; only the constructor and
// destructor change it.
int aliveCount = 0;

}  // namespace

FakeXSectionSurfaces::FakeXSectionSurfaces() : FakeDispatch(IID_XSectionSurfaces, FakeLifetime::kDeletedAtLastRelease) {
  ++aliveCount;
}
FakeXSectionSurfaces::~FakeXSectionSurfaces() { --aliveCount; }

FakeXSectionSurfaces* FakeXSectionSurfaces::of(IDispatch* handedOut) {
  // Null is answered here without reaching XSectionSurfaces::of.
  if (handedOut == nullptr) return nullptr;
  return static_cast<FakeXSectionSurfaces*>(XSectionSurfaces::of(handedOut));
}

// The records are freed after this call: copy them.
STDMETHODIMP FakeXSectionSurfaces::take() {
  ++takeCalls_;
  // Reset first so a second take() keeps nothing from the first one; takeCalls_ still counts both
  // calls.
  seen_ = Seen();
  seen_.station = station;
  seen_.previous = previous;
  seen_.next = next;
  seen_.deflection = deflection;
  seen_.calculator = calculator;
  if (records != nullptr) {
    seen_.hadRecords = true;
    seen_.recordsLast = records->last;
    // last is the highest used index, so an empty list (last -1) copies nothing; the allocated
    // bound stops the copy at the array's end, e.g. last 5 with 3 allocated copies indices 0 to 2.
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
  // With no calculator, start comes back unchanged, so the default -1s show that no callback ran.
  if (calculator != nullptr)
    calculator->calcVolumes(station1, station2, existing, proposed, start[0], start[1], start[2], start[3]);
  return start;
}

void FakeXSectionSurfacesClass::install() {
  // Revoking first means a second install leaves only one registration, named by the new cookie.
  uninstall();
  cookie_ = registerFakeClass(CLSID_XSectionSurfaces, [] { return static_cast<IDispatch*>(new FakeXSectionSurfaces); });
}

void FakeXSectionSurfacesClass::uninstall() {
  // A zero cookie means nothing is registered, so calling this twice, or before install, does
  // nothing.
  if (cookie_ != 0) CoRevokeClassObject(cookie_);
  cookie_ = 0;
}

int FakeXSectionSurfacesClass::alive() { return aliveCount; }

}  // namespace zqtest
