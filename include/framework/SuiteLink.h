#pragma once
// The suite-link library: how the system finds the installed design suite and talks to it. Each module
// that compiles it has its own process-wide state, which lives from the first SuiteLink to the last; an
// instance is cheap, made on the stack where texts are needed.
//
// Buffers are narrow (code page 1252). A language text that does not fit the caller's buffer is cut to it
// (terminated) and the call answers 0, as for a missing text.
#include <initializer_list>

#include "win/wintypes.h"

class SuiteLink {
 public:
  // The answer of a wrapper whose entry point is missing.
  static constexpr int kMissing = -999;
  // Size of the buffers of getHelpDir and getSysDir.
  static constexpr int kFolderSize = 1024;

  SuiteLink();
  ~SuiteLink();
  SuiteLink(const SuiteLink&) = delete;
  SuiteLink& operator=(const SuiteLink&) = delete;

  bool isProgramFolderKnown() const;
  // The suite's defaults file ("...\Corvane\ZQ\ZQDefaults.cfg"), "" when the registry does not say where
  // the common application data live.
  const char* getDefaultsFilePath() const;

  // 1 and the text of a message number, or 0 and "" (or the text cut to the buffer when it does not fit).
  int getText(int messageNumber, char* buffer, int size);
  // The same into a buffer of the library's own (valid until the next call).
  const char* getText(int messageNumber);
  // The text with "#1", "#2", ... replaced by the strings in order; a marker without a string stays.
  template <class... Texts>
  const char* getTextArgs(int messageNumber, const Texts&... texts) {
    return getTextArgsList(messageNumber, {static_cast<const char*>(texts)...});
  }
  const char* getTextArgsList(int messageNumber, std::initializer_list<const char*> texts);

  // Localises the captions of a dialog and its controls from their leading numbers and sets their help ids.
  int localiseDialog(HWND dialog, int helpBase, int hiddenControlId);
  // The module whose string table stands in for missing language texts.
  void setStringModule(HMODULE module);

  bool isEngineRunning();
  bool isEngineProject();
  void sendToEngineWindow(const char* text);
  // buffer: kFolderSize bytes. Answers the length, or the suite's own answer.
  int getHelpDir(char* buffer);
  int getSysDir(char* buffer);
  int modelExists(const char* modelName);
  // kind 0: TELK.EXE, 1: daxlo.EXE, 2: dexlo.EXE, -999: text is the whole command line. Answers 1 when
  // the program runs.
  int startSuiteProgram(const char* text, int kind);
  int convertDpf(const char* fileName);

  // Thin wrappers of the suite's entry points (kMissing when absent).
  int sendTelkData(const char* text);
  int vbRead(char* reply);
  int korGetProjDir(const char* project, char* folder, int size, int flags);
  int korEngineDialog(HWND owner);
  int pyrOpen(const char* file, int mode);
  int pyrClose();
  int pyrSetIndex(int index, int a, int b, int c);
  int pyrGet(void* record);
  int pyrPut(const void* record);
  int pyrGetKey(const char* section, const char* key, char* buffer, int size);
  int pyrPutKey(const char* section, const char* key, const char* value, int flags);
  int pyrGetKeyEx(const char* file, const char* section, const char* key, char* buffer, int size);
  int pyrPutKeyEx(const char* file, const char* section, const char* key, const char* value, int flags);
  int getCurrentDpfFilename(char* fileName);
  int whichGuiRunning();
  int frontEndExists();
  int sendStaticData(const char* text);

 private:
  void bindLibrary(int index);
  int helpOrSysDir(const char* key, char* buffer);

  int openedLanguage = 0;
};
