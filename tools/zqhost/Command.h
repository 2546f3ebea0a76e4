#pragma once
// The host driver's commands. Each command lives in its own file and registers itself with a static
// ZqhostCommand. A command answers 0 on success, 1 on failure (after printing a message that names what
// failed to stderr), 2 for a usage error.
#include <initializer_list>
#include <string>
#include <vector>

struct ZqhostContext {
  std::string binFolder;   // where the driver and the modules are
  std::string homeFolder;  // holds the registry file
  bool dbxOnly = false;
};

using ZqhostCommandFunc = int (*)(ZqhostContext& ctx, const std::vector<std::string>& args);

struct ZqhostCommand {
  ZqhostCommand(const char* name, const char* usage, ZqhostCommandFunc func);
  const char* name;
  const char* usage;
  ZqhostCommandFunc func;
};

const std::vector<const ZqhostCommand*>& zqhostCommands();
// The text in UTF-8 ("" when it does not convert).
std::string zqhostUtf8(const std::wstring& text);
// Prints "zqhost: <what>" to stderr and answers 1.
int zqhostFail(const std::string& what);
// Prints the usage to stderr and answers 2.
int zqhostUsage();
// Prints "zqhost COMMAND: what" and the command's usage line to stderr (a usage error).
void zqhostUsageLine(const char* command, const std::string& what);
// True when args are exactly the operands named; otherwise prints what is missing or left over and the
// command's usage line to stderr and answers false (the command then answers 2).
bool zqhostOperands(const char* command, const std::vector<std::string>& args,
                    std::initializer_list<const char*> names);
