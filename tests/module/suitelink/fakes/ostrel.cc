// Fake of the suite's project-definition converter.
#include <stdexcept>

#include "FakeCommon.h"

FAKE_EXPORT void DPFCIE(const char* file, char* work1, char* work2, int* status) {
  // The status is logged as passed in, before it is overwritten. Both work buffers are filled
  // before the throw check, so they are written even when the call throws.
  fake::log("ostrel DPFCIE " + fake::show(file) + " " + (status ? std::to_string(*status) : "(null)"));
  fake::put(work1, SuiteEntry::kWorkSize, "work");
  fake::put(work2, SuiteEntry::kWorkSize, "work");
  if (fake::configInt("DPFCIE.throw", 0)) throw std::runtime_error("conversion failed");
  if (status) *status = fake::configInt("DPFCIE.status", 0);
}

static_assert(std::is_same_v<decltype(&DPFCIE), SuiteEntry::DPFCIE>);
