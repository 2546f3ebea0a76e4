#pragma once
// Test support: a host for one test. Starts the stand-in host with the options given (full CAD program or
// database-only, editor or not, the two services at start, absent or later), from an empty registry, with
// the build's bin folder as module folder, and quits it at the end. Modules load, unload and reload by path
// or by file name.
#include <string>

#include "host/HostStandIn.h"

class TestHost {
 public:
  explicit TestHost(HostOptions options = {});
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // The folder that holds the built modules (the test executable's own folder).
  static std::string binFolder();
  // Windows-form path of a module in the bin folder.
  static std::wstring modulePath(const std::string& fileName);

  bool load(const std::string& fileName);         // by path in the bin folder
  bool loadByName(const std::wstring& fileName);  // bare file name, searched in the module folders
  bool unload(const std::wstring& fileName);
  bool isLoaded(const std::wstring& fileName) const;
};

// The usual object module file names.
#define ZQ_OBJECT_MODULE "ZQACCust17.dbx"
#define ZQ_COM_MODULE "ZQACCustCom17.dbx"
#define ZQ_UI_MODULE "ZQACCustUI17.arx"
