// Fake of the suite's input library: data to the engine and the engine's reply.
#include "FakeCommon.h"

FAKE_EXPORT int SendTelkData(const char* text) {
  fake::log("telkinp SendTelkData [" + fake::show(text) + "]");
  return 0;
}

FAKE_EXPORT int vbread(char* reply) {
  fake::log("telkinp vbread");
  return fake::put(reply, SuiteEntry::kReplySize, fake::configText("vbread", "0"));
}

static_assert(std::is_same_v<decltype(&SendTelkData), SuiteEntry::SendTelkData>);
static_assert(std::is_same_v<decltype(&vbread), SuiteEntry::VbRead>);
