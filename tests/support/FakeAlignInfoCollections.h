#pragma once
// Fakes of the suite's two alignment-information collections. install() registers both classes with
// CoRegisterClassObject (until the destructor or uninstall(), when creating them fails again). A collection
// copies what it is handed during its build call (the records, the frame, the VIPs and curve lengths, as
// many as the VIP count says) and deletes the conversion object it holds when it is released.
#include <vector>

#include "AlignInfo.h"
#include "FakeDispatch.h"

namespace zqtest {

class FakeAlignInfoCollection final : public FakeDispatch<AlignInfoCollection> {
 public:
  explicit FakeAlignInfoCollection(bool vertical);

  // The fake behind an IDispatch a member handed out; null for null.
  static FakeAlignInfoCollection* of(IDispatch* handedOut);

  // What the build call found.
  struct Built {
    bool hadRecords = false;  // a record array was handed over
    int recordsLast = -2;     // its last index
    std::vector<AlignInfoRecord> records;
    double originX = 0, originY = 0, datum = 0, verticalScale = 0;
    std::vector<AcGePoint2d> vips;
    std::vector<double> curveLengths;
    int vipCount = 0;
  };
  int buildCalls() const { return buildCalls_; }
  const Built& built() const { return built_; }
  bool vertical() const { return vertical_; }

  STDMETHODIMP build() override;

 private:
  ~FakeAlignInfoCollection() override;

  bool vertical_;
  int buildCalls_ = 0;
  Built built_;
};

class FakeAlignInfoCollections {
 public:
  FakeAlignInfoCollections() = default;
  ~FakeAlignInfoCollections() { uninstall(); }
  FakeAlignInfoCollections(const FakeAlignInfoCollections&) = delete;
  FakeAlignInfoCollections& operator=(const FakeAlignInfoCollections&) = delete;

  void install();
  void uninstall();
  // Collections alive now (each one counts from its creation to its last release).
  static int alive();

 private:
  DWORD cookies_[2] = {0, 0};
};

}  // namespace zqtest
