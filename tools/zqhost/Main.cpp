// zqhost: plays the host. Starts the stand-in host, loads the object module from the driver's own folder,
// runs one command and exits: 0 on success, 1 with a message on stderr naming what failed, 2 for a usage
// error.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <stdexcept>

#include "Command.h"
#include "HostSession.h"

namespace {
void usage(std::FILE* out) {
  std::fprintf(out, "usage: zqhost [--dbx-only] [--home DIR] COMMAND [ARGS]\n\ncommands:\n");
  for (const ZqhostCommand* c : zqhostCommands()) std::fprintf(out, "  %-10s %s\n", c->name, c->usage);
  std::fprintf(out,
               "\noptions:\n  --dbx-only  run as a database-only host (no editor, no user interface)\n"
               "  --home DIR  the folder that holds the host's registry file (default: ~/.zqhost)\n");
}

std::string defaultHome() {
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.zqhost";
}

std::string binFolder(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0);
  return exe.parent_path().string();
}

// The file a command works on, for a message: its first operand (the value of an option is none).
std::string firstOperand(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--version" || args[i] == "--view") ++i;
    else if (args[i].rfind("--", 0) != 0) return args[i];
  }
  return "";
}

// Runs the command; running out of memory where the command did not say so itself ends it with a message.
int run(const ZqhostCommand& cmd, ZqhostContext& ctx, const std::vector<std::string>& args) {
  try {
    return cmd.func(ctx, args);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  const std::string file = firstOperand(args);
  return zqhostFail((file.empty() ? "" : file + ": ") + "not enough memory to run " + cmd.name);
}
}  // namespace

int zqhostUsage() {
  usage(stderr);
  return 2;
}

int main(int argc, char** argv) {
  // A file-size limit fails the write (EFBIG) instead of killing the driver, so the message names it.
  ::signal(SIGXFSZ, SIG_IGN);
  ZqhostContext ctx;
  ctx.binFolder = binFolder(argv[0]);
  ctx.homeFolder = defaultHome();
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage(stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--dbx-only") == 0) {
      ctx.dbxOnly = true;
    } else if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) {
      ctx.homeFolder = argv[++i];
    } else {
      std::fprintf(stderr, "zqhost: unknown option %s\n", argv[i]);
      usage(stderr);
      return 2;
    }
  }
  if (i >= argc) {
    usage(stderr);
    return 2;
  }
  const ZqhostCommand* cmd = nullptr;
  for (const ZqhostCommand* c : zqhostCommands())
    if (std::strcmp(c->name, argv[i]) == 0) cmd = c;
  if (cmd == nullptr) {
    std::fprintf(stderr, "zqhost: unknown command %s\n", argv[i]);
    usage(stderr);
    return 2;
  }
  std::vector<std::string> args(argv + i + 1, argv + argc);
  return run(*cmd, ctx, args);
}
