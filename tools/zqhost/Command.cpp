/*
 * Keeps the driver's list of commands and the helpers they share for converting text and reporting
 * failures and usage errors. Each ZqhostCommand object, when constructed, adds its own address to
 * one list, and zqhostCommands hands that list out. zqhostUsageLine searches the same list by name
 * to print a command's usage line.
 */
#include "Command.h"

#include <cstdio>
#include <cstring>

#include "win/CodePage.h"

namespace {
// The list is a function-local static, so commands built by static constructors in other files
// find it ready whatever order those files initialize in.
std::vector<const ZqhostCommand*>& table() {
  static std::vector<const ZqhostCommand*> commands;
  return commands;
}
}  // namespace

ZqhostCommand::ZqhostCommand(const char* n, const char* u, ZqhostCommandFunc f) : name(n), usage(u), func(f) {
  table().push_back(this);
}

const std::vector<const ZqhostCommand*>& zqhostCommands() { return table(); }

std::string zqhostUtf8(const std::wstring& text) {
  // With length -1 the first call measures the text and counts its terminating null, e.g. n is 3
  // for L"ab".
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return "";
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  // Drops the terminating null that was counted in n, so L"ab" ends as a 2-byte string.
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

int zqhostFail(const std::string& what) {
  std::fprintf(stderr, "zqhost: %s\n", what.c_str());
  return 1;
}

bool zqhostOperands(const char* command, const std::vector<std::string>& args,
                    std::initializer_list<const char*> names) {
  if (args.size() == names.size()) return true;
  std::string what;
  if (args.size() > names.size()) {
    what = "unexpected argument " + args[names.size()];
  } else {
    // Only the trailing names are missing: names {IN, OUT} with no args print "IN and OUT are
    // missing", and three missing names print "A, B and C are missing".
    std::vector<const char*> missing(names.begin() + static_cast<std::ptrdiff_t>(args.size()), names.end());
    for (std::size_t k = 0; k < missing.size(); ++k)
      what += std::string(k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    what += missing.size() == 1 ? " is missing" : " are missing";
  }
  zqhostUsageLine(command, what);
  return false;
}

void zqhostUsageLine(const char* command, const std::string& what) {
  std::fprintf(stderr, "zqhost %s: %s\n", command, what.c_str());
  for (const ZqhostCommand* c : table())
    if (std::strcmp(c->name, command) == 0) {
      const char* colon = std::strstr(c->usage, ": ");
      // Only the part of the usage before ": " is printed, e.g. "IN OUT [--version 21|23|25|27]"
      // for convert; with no ": " the whole text is printed.
      int n = colon ? static_cast<int>(colon - c->usage) : static_cast<int>(std::strlen(c->usage));
      std::fprintf(stderr, "usage: zqhost [--dbx-only] [--home DIR] %s %.*s\n", command, n, c->usage);
    }
}
