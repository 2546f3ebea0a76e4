// Fake of the suite's static-data channel to the engine.
#include "FakeCommon.h"

FAKE_EXPORT int SendStaticData(const char* text) {
  fake::log("pulmet SendStaticData [" + fake::show(text) + "]");
  return 0;
}

static_assert(std::is_same_v<decltype(&SendStaticData), SuiteEntry::SendStaticData>);
