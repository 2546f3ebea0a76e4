#pragma once
// The suite-link library's process-wide state. Hidden, so each module that compiles the library keeps its
// own (the user-interface module links the object module, whose copy would otherwise be shared).
#include "SuiteEntryPoints.h"

namespace suitelink {

constexpr int kLibraryCount = 8;
__attribute__((visibility("hidden"))) extern const char* const kLibraryNames[kLibraryCount];

struct EntryPoints {
  SuiteEntry::SendTelkData sendTelkData;
  SuiteEntry::VbRead vbread;
  SuiteEntry::KORGetProjDir korGetProjDir;
  SuiteEntry::KOREngineDialog korEngineDialog;
  SuiteEntry::PYROpen pyrOpen;
  SuiteEntry::PYRClose pyrClose;
  SuiteEntry::PYRSetIndex pyrSetIndex;
  SuiteEntry::PYRGet pyrGet;
  SuiteEntry::PYRPut pyrPut;
  SuiteEntry::PYRGetKey pyrGetKey;
  SuiteEntry::PYRPutKey pyrPutKey;
  SuiteEntry::PYRGetKeyEx pyrGetKeyEx;
  SuiteEntry::PYRPutKeyEx pyrPutKeyEx;
  SuiteEntry::DPFCIE dpfcie;
  SuiteEntry::GetCurrentDPFFilename getCurrentDpfFilename;
  SuiteEntry::GetTextFromBin getTextFromBin;
  SuiteEntry::OpenBinFile openBinFile;
  SuiteEntry::CloseBinFile closeBinFile;
  SuiteEntry::WhichGUIRunning whichGuiRunning;
  SuiteEntry::Exists exists;
  SuiteEntry::SendStaticData sendStaticData;
};

struct State {
  int instanceCount = 0;
  int languageUsers = 0;
  bool languageOpen = false;
  int languageFile = 0;  // handed to the language library's open
  char programFolder[1024] = {};
  char defaultsFilePath[512] = {};
  char commonFilesFolder[512] = {};
  bool defaultsFileKnown = false;
  bool commonFilesKnown = false;
  HMODULE library[kLibraryCount] = {};
  bool attempted[kLibraryCount] = {};
  EntryPoints entries = {};
  HWND engineWindow = nullptr;
  HMODULE stringModule = nullptr;
  int helpContextBase = 0;
  char textBuffer[512] = {};
  char argsBuffer[512] = {};
  char projectFile[SuiteEntry::kFileNameSize] = {};
};

__attribute__((visibility("hidden"))) State& state();
// Reads the defaults file's value of a key in section "DIRECTORIES" (default "").
__attribute__((visibility("hidden"))) int readDirectory(const char* key, char* buffer, int size);
// Copies text into a fixed field, cut to it and terminated.
__attribute__((visibility("hidden"))) void copyField(char* field, int size, const char* text);

}  // namespace suitelink
