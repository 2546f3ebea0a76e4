#pragma once
// One run of the stand-in host for the driver: the registry is read from the home folder, the host is
// started and the object module loaded from the driver's own folder; at the end the host quits and what it
// changed in the registry is saved into the registry file as that file is then, so hosts sharing a home keep
// each other's writes.
#include <set>
#include <string>

#include "Command.h"
#include "win/Registry.h"

class HostSession {
 public:
  explicit HostSession(const ZqhostContext& ctx);
  ~HostSession();
  // Starts the host and loads the object module; false (with error() set) when either fails.
  bool start();
  const std::string& error() const { return error_; }
  // Class names that were not in the class dictionary before the module loaded.
  const std::set<std::wstring>& hostClassNames() const { return hostClasses_; }

 private:
  const ZqhostContext& ctx_;
  std::string registryFile_;
  RegistrySnapshot loaded_;  // the registry as read at start: what the save compares with
  std::string error_;
  std::set<std::wstring> hostClasses_;
  bool started_ = false;
};
