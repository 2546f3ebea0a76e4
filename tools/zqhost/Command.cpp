#include "Command.h"

#include <cstdio>

namespace {
std::vector<const ZqhostCommand*>& table() {
  static std::vector<const ZqhostCommand*> commands;
  return commands;
}
}  // namespace

ZqhostCommand::ZqhostCommand(const char* n, const char* u, ZqhostCommandFunc f) : name(n), usage(u), func(f) {
  table().push_back(this);
}

const std::vector<const ZqhostCommand*>& zqhostCommands() { return table(); }

int zqhostFail(const std::string& what) {
  std::fprintf(stderr, "zqhost: %s\n", what.c_str());
  return 1;
}
