#pragma once
// A fake of the suite's volume calculator (ISectionVolumeCalculator). install() registers its class with
// CoRegisterClassObject until uninstall() or the destructor; without it the class is absent and creating
// it fails. Each computeVolumes call is recorded (the point sets copied as their counts say, the chainages
// and levels) and answered with the scripted results and status.
#include <array>
#include <vector>

#include "SectionVolumeCalculator.h"

namespace zqtest {

class FakeSectionVolumeCalculator {
 public:
  struct Call {
    std::vector<double> existing1, proposed1, existing2, proposed2;  // flat: x, y, z, offset per point
    int existingCount1 = 0, proposedCount1 = 0, existingCount2 = 0, proposedCount2 = 0;
    double chainage1 = 0, level1 = 0, chainage2 = 0, level2 = 0;
    int statusIn = 0;  // the status the caller handed in
  };

  FakeSectionVolumeCalculator() = default;
  ~FakeSectionVolumeCalculator() { uninstall(); }
  FakeSectionVolumeCalculator(const FakeSectionVolumeCalculator&) = delete;
  FakeSectionVolumeCalculator& operator=(const FakeSectionVolumeCalculator&) = delete;

  void install();
  void uninstall();

  // What the next calls answer: r1 to r6, and the status (0: success).
  void script(const std::array<double, 6>& results, int status) {
    results_ = results;
    status_ = status;
  }
  const std::vector<Call>& calls() const { return calls_; }
  // Calculators created and not yet released.
  int alive() const { return alive_; }

 private:
  class Calculator;
  DWORD cookie_ = 0;
  std::array<double, 6> results_{};
  int status_ = 0;
  std::vector<Call> calls_;
  int alive_ = 0;
};

}  // namespace zqtest
