#pragma once
// A fake of the suite's cross-section surfaces object. FakeXSectionSurfacesClass::install() registers the
// class with CoRegisterClassObject (until uninstall() or the destructor, when creating it fails again). An
// object copies what it finds during its take() call (the station, neighbours and deflection, the records
// with their points, the callback address), since the records are freed right after, and can ask the
// callback it holds for volumes at any later time.
#include <array>
#include <vector>

#include "FakeDispatch.h"
#include "XSectionSurfaces.h"

namespace zqtest {

class FakeXSectionSurfaces final : public FakeDispatch<XSectionSurfaces> {
 public:
  FakeXSectionSurfaces();

  // The fake behind an IDispatch a member handed out; null for null.
  static FakeXSectionSurfaces* of(IDispatch* handedOut);

  struct Record {
    std::array<char, XSectionSurfaceRecord::kTextSize> text{};
    std::array<char, XSectionSurfaceRecord::kNameSize> name{};
    char prefix = 0;
    std::vector<XSectionSurfacePoint> points;
  };
  // What the take() call found.
  struct Seen {
    double station = 0, previous = 0, next = 0, deflection = 0;
    bool hadRecords = false;  // a record list was handed over
    int recordsLast = -2;     // its last index
    std::vector<Record> records;
    CCrossVolumeCalculator* calculator = nullptr;
  };
  int takeCalls() const { return takeCalls_; }
  const Seen& seen() const { return seen_; }

  // Asks the callback held now for the volumes between two chainages; the four results start as start.
  std::array<double, 4> volumes(double station1, double station2, char existing, char proposed,
                                std::array<double, 4> start = {-1, -1, -1, -1}) const;

  STDMETHODIMP take() override;

 private:
  ~FakeXSectionSurfaces() override;

  int takeCalls_ = 0;
  Seen seen_;
};

class FakeXSectionSurfacesClass {
 public:
  FakeXSectionSurfacesClass() = default;
  ~FakeXSectionSurfacesClass() { uninstall(); }
  FakeXSectionSurfacesClass(const FakeXSectionSurfacesClass&) = delete;
  FakeXSectionSurfacesClass& operator=(const FakeXSectionSurfacesClass&) = delete;

  void install();
  void uninstall();
  // Objects alive now (each one counts from its creation to its last release).
  static int alive();

 private:
  DWORD cookie_ = 0;
};

}  // namespace zqtest
