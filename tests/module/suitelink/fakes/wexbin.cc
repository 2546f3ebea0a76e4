// Fake of the suite's front-end library.
#include "FakeCommon.h"

FAKE_EXPORT int WhichGUIRunning(int* which) {
  fake::log("wexbin WhichGUIRunning");
  // The value comes from "WhichGUIRunning" (1 when unset) and goes through the pointer, while the
  // answer is always 0.
  if (which) *which = fake::configInt("WhichGUIRunning", 1);
  return 0;
}

FAKE_EXPORT int exists() {
  fake::log("wexbin exists");
  return fake::configInt("exists", 0);
}

static_assert(std::is_same_v<decltype(&WhichGUIRunning), SuiteEntry::WhichGUIRunning>);
static_assert(std::is_same_v<decltype(&exists), SuiteEntry::Exists>);
