#pragma once
// A fake installation of the design suite for tests, in a temporary folder (the same for every
// installation of one process; one at a time):
//   <root>/ProgramData/Corvane/ZQ/ZQDefaults.cfg    the defaults file (section "DIRECTORIES")
//   <root>/Telk/Exec/                                the program folder ("TelkExec"), with the fake libraries
//   <root>/Telk/Help/, <root>/Telk/Sys/              "TelkHelp" and "TelkSys"
//   <root>/Common Files/Corvane Shared/ZQ/           the suite's common-files folder
// and the registry values and shell folder that point at it. The fake libraries (built by
// tests/module/suitelink as "telklang.dll" and so on) are copied from libraryFolder into the folders chosen, with
// their behaviour file "fakesuite.cfg" and language texts "telklang.txt"; each logs its calls to
// "calls.log" beside it. The destructor removes the folder and resets the registry, the shell folders,
// the environment values and the stand-in windows.
#include <map>
#include <string>
#include <vector>

#include "win/wintypes.h"

struct FakeSuiteOptions {
  bool installed = true;                      // registry values, shell folder and defaults file
  bool expandAppData = false;                 // "Common AppData" as REG_EXPAND_SZ naming %ZQ_FAKE_DATA%
  bool shellFolder = true;                    // common program files from the shell; otherwise from "CommonFilesDir"
  std::vector<std::string> programLibraries;  // copied into the program folder (default: all of them)
  std::vector<std::string> commonLibraries;   // copied into the common-files folder
  bool useDefaultProgramLibraries = true;
};

class FakeSuite {
 public:
  static const std::vector<std::string>& allLibraries();

  // Where the test build puts the fake libraries: "fakesuite" beside the test program. A test that uses
  // them depends on the targets fake_telklang, fake_kordll, ... (tests/module/suitelink/CMakeLists.txt).
  static std::string defaultLibraryFolder();

  explicit FakeSuite(FakeSuiteOptions options = {});
  FakeSuite(const std::string& libraryFolder, FakeSuiteOptions options);
  ~FakeSuite();
  FakeSuite(const FakeSuite&) = delete;
  FakeSuite& operator=(const FakeSuite&) = delete;

  // Language texts and behaviour, written beside every copy of the libraries.
  void setText(int key, const std::string& text);
  void setConfig(const std::string& key, const std::string& value);
  void setDefaultsValue(const std::string& key, const std::string& value);
  // The engine: a window of class "QRT", one titled "TELK Graphics Engine", and its handle published in
  // HKEY_CURRENT_USER "Software\TELK for Windows\Windows" value "Object Comms". Answers the QRT window.
  HWND startEngine();
  // Every call the fake libraries logged, in order, from both folders.
  std::vector<std::string> calls() const;
  void clearCalls();

  const std::string& root() const { return root_; }
  std::string programFolderLinux() const { return root_ + "/Telk/Exec"; }
  std::string commonFolderLinux() const { return root_ + "/Common Files/Corvane Shared/ZQ"; }
  std::string defaultsFileLinux() const { return root_ + "/ProgramData/Corvane/ZQ/ZQDefaults.cfg"; }
  // Windows form.
  std::string programFolder() const;
  std::string helpFolder() const;
  std::string sysFolder() const;

 private:
  void writeFiles();
  std::vector<std::string> libraryFolders() const;

  std::string root_;
  FakeSuiteOptions options_;
  std::map<int, std::string> texts_;
  std::map<std::string, std::string> config_;
};
