// Fake of the suite's common library: the current project-definition file of the engine.
#include "FakeCommon.h"

FAKE_EXPORT int GetCurrentDPFFilename(char* fileName) {
  fake::log("zqcommon GetCurrentDPFFilename");
  return fake::put(fileName, SuiteEntry::kFileNameSize, fake::configText("project", ""));
}

static_assert(std::is_same_v<decltype(&GetCurrentDPFFilename), SuiteEntry::GetCurrentDPFFilename>);
