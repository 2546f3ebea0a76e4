// Fake of the suite's project library: key lookups from the configuration, every other entry a stub.
#include "FakeCommon.h"

namespace {
// Logs the call as "kordll <name> <args>" and answers the integer configured under the entry's own
// name, or 0 when fakesuite.cfg has no such key. For example, a line "PYRSetIndex=12" makes
// PYRSetIndex answer 12.
int stub(const std::string& name, const std::string& args) {
  fake::log("kordll " + name + " " + args);
  return fake::configInt(name, 0);
}
}  // namespace

FAKE_EXPORT int KORGetProjDir(const char* project, char* folder, int size, int flags) {
  // The folder is copied from "KORGetProjDir.folder" before the call is logged, so the caller's
  // buffer holds a terminated string even when nothing is configured.
  fake::put(folder, size, fake::configText("KORGetProjDir.folder", ""));
  return stub("KORGetProjDir", fake::show(project) + " " + std::to_string(size) + " " + std::to_string(flags));
}
FAKE_EXPORT void KOREngineDialog(HWND) { stub("KOREngineDialog", ""); }
FAKE_EXPORT int PYROpen(const char* file, int mode) {
  return stub("PYROpen", fake::show(file) + " " + std::to_string(mode));
}
FAKE_EXPORT int PYRClose() { return stub("PYRClose", ""); }
FAKE_EXPORT int PYRSetIndex(int index, int a, int b, int c) {
  return stub("PYRSetIndex",
              std::to_string(index) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
}
FAKE_EXPORT int PYRGet(void*) { return stub("PYRGet", ""); }
FAKE_EXPORT int PYRPut(const void*) { return stub("PYRPut", ""); }
// Bypasses stub: it answers -1 and leaves the buffer untouched when "PYRGetKey.<key>" is not
// configured, and otherwise answers the length put copied. The section is logged but plays no part
// in the lookup.
FAKE_EXPORT int PYRGetKey(const char* section, const char* key, char* buffer, int size) {
  fake::log("kordll PYRGetKey " + fake::show(section) + " " + fake::show(key) + " " + std::to_string(size));
  std::string value;
  if (!fake::config("PYRGetKey." + fake::show(key), value)) return -1;
  return fake::put(buffer, size, value);
}
FAKE_EXPORT int PYRPutKey(const char* section, const char* key, const char* value, int) {
  return stub("PYRPutKey", fake::show(section) + " " + fake::show(key) + " " + fake::show(value));
}
FAKE_EXPORT int PYRGetKeyEx(const char* file, const char* section, const char* key, char* buffer, int size) {
  // The buffer is always emptied, so every successful read answers an empty value.
  fake::put(buffer, size, "");
  return stub("PYRGetKeyEx", fake::show(file) + " " + fake::show(section) + " " + fake::show(key));
}
FAKE_EXPORT int PYRPutKeyEx(const char* file, const char* section, const char* key, const char* value, int) {
  return stub("PYRPutKeyEx",
              fake::show(file) + " " + fake::show(section) + " " + fake::show(key) + " " + fake::show(value));
}

// These asserts stop the build when an exported signature drifts from the pointer type
// SuiteEntryPoints.h declares for it.
static_assert(std::is_same_v<decltype(&PYRGetKey), SuiteEntry::PYRGetKey>);
static_assert(std::is_same_v<decltype(&KOREngineDialog), SuiteEntry::KOREngineDialog>);
static_assert(std::is_same_v<decltype(&PYRPutKeyEx), SuiteEntry::PYRPutKeyEx>);
