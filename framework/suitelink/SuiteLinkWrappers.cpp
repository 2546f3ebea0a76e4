// SuiteLink: one thin wrapper per entry point of the suite's libraries.
#include "SuiteLink.h"
#include "SuiteLinkState.h"

using namespace suitelink;

// Each wrapper first binds its library, which is tried at most once per lifetime of the instances.
// It then calls the entry, or answers kMissing when the library or the export is absent.
int SuiteLink::sendTelkData(const char* text) {
  bindLibrary(0);
  return state().entries.sendTelkData ? state().entries.sendTelkData(text) : kMissing;
}
int SuiteLink::vbRead(char* reply) {
  bindLibrary(0);
  return state().entries.vbread ? state().entries.vbread(reply) : kMissing;
}
int SuiteLink::korGetProjDir(const char* project, char* folder, int size, int flags) {
  bindLibrary(1);
  return state().entries.korGetProjDir ? state().entries.korGetProjDir(project, folder, size, flags) : kMissing;
}
int SuiteLink::korEngineDialog(HWND owner) {
  bindLibrary(1);
  // The entry's own result is not used: 0 reports that the dialog ran, and kMissing that it could
  // not be found.
  if (!state().entries.korEngineDialog) return kMissing;
  state().entries.korEngineDialog(owner);
  return 0;
}
int SuiteLink::pyrOpen(const char* file, int mode) {
  bindLibrary(1);
  return state().entries.pyrOpen ? state().entries.pyrOpen(file, mode) : kMissing;
}
int SuiteLink::pyrClose() {
  bindLibrary(1);
  return state().entries.pyrClose ? state().entries.pyrClose() : kMissing;
}
int SuiteLink::pyrSetIndex(int index, int a, int b, int c) {
  bindLibrary(1);
  return state().entries.pyrSetIndex ? state().entries.pyrSetIndex(index, a, b, c) : kMissing;
}
int SuiteLink::pyrGet(void* record) {
  bindLibrary(1);
  return state().entries.pyrGet ? state().entries.pyrGet(record) : kMissing;
}
int SuiteLink::pyrPut(const void* record) {
  bindLibrary(1);
  return state().entries.pyrPut ? state().entries.pyrPut(record) : kMissing;
}
int SuiteLink::pyrGetKey(const char* section, const char* key, char* buffer, int size) {
  bindLibrary(1);
  return state().entries.pyrGetKey ? state().entries.pyrGetKey(section, key, buffer, size) : kMissing;
}
int SuiteLink::pyrPutKey(const char* section, const char* key, const char* value, int flags) {
  bindLibrary(1);
  return state().entries.pyrPutKey ? state().entries.pyrPutKey(section, key, value, flags) : kMissing;
}
int SuiteLink::pyrGetKeyEx(const char* file, const char* section, const char* key, char* buffer, int size) {
  bindLibrary(1);
  return state().entries.pyrGetKeyEx ? state().entries.pyrGetKeyEx(file, section, key, buffer, size) : kMissing;
}
int SuiteLink::pyrPutKeyEx(const char* file, const char* section, const char* key, const char* value, int flags) {
  bindLibrary(1);
  return state().entries.pyrPutKeyEx ? state().entries.pyrPutKeyEx(file, section, key, value, flags) : kMissing;
}
int SuiteLink::getCurrentDpfFilename(char* fileName) {
  bindLibrary(3);
  // Unlike isEngineProject, this writes into the caller's buffer without zeroing or terminating
  // it.
  return state().entries.getCurrentDpfFilename ? state().entries.getCurrentDpfFilename(fileName) : kMissing;
}
int SuiteLink::whichGuiRunning() {
  bindLibrary(5);
  if (!state().entries.whichGuiRunning) return kMissing;
  int which = 0;
  // The answer arrives through the out-parameter, and which stays 0 if the entry leaves it alone.
  state().entries.whichGuiRunning(&which);
  return which;
}
int SuiteLink::frontEndExists() {
  bindLibrary(5);
  // Answers 0 rather than kMissing when absent, so startSuiteProgram's "> 0" test treats a missing
  // library as no front end.
  return state().entries.exists ? state().entries.exists() : 0;
}
int SuiteLink::sendStaticData(const char* text) {
  bindLibrary(6);
  return state().entries.sendStaticData ? state().entries.sendStaticData(text) : kMissing;
}
