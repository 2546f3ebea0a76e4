#pragma once
// Running the build's programs (zqhost, zq_sample_drawing) from a test, each case in its own folder under
// build/test-output/golden, and the paths of the data folders.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "HostFixture.h"

namespace goldenrun {

struct Outcome {
  int code = -1;
  std::string out;  // stdout (stderr goes to err)
  std::string err;
};

inline std::string dataFolder() { return ZQ_GOLDEN_DATA; }

// A fresh folder for one case under build/test-output/golden.
inline std::string outputFolder(const std::string& name) {
  std::filesystem::path dir =
      std::filesystem::path(TestHost::binFolder()).parent_path() / "test-output" / "golden" / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

// Runs a program of the bin folder with args (already quoted), stdout captured.
inline Outcome program(const std::string& name, const std::string& args, const std::string& errFile) {
  std::string cmd = "'" + TestHost::binFolder() + "/" + name + "' " + args + " 2>'" + errFile + "'";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* e = std::fopen(errFile.c_str(), "rb")) {
    while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
    std::fclose(e);
  }
  return r;
}

// zqhost with its registry in folder/home.
inline Outcome zqhost(const std::string& folder, const std::string& args) {
  return program("zqhost", "--home '" + folder + "/home' " + args, folder + "/stderr.txt");
}

inline std::string q(const std::string& path) { return "'" + path + "'"; }

}  // namespace goldenrun
