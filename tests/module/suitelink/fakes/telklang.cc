// Fake of the suite's language library.
#include "FakeCommon.h"

// telklang.txt is reread on every call, and the first line whose key atoi reads as the number
// matches, so "07" also matches key 7. Each literal backslash-n pair becomes a line break before
// the copy. The answer is -1 when no line matches.
FAKE_EXPORT int GetTextFromBin(int key, char* text) {
  fake::log("telklang GetTextFromBin " + std::to_string(key));
  std::ifstream in(fake::ownFolder() + "/telklang.txt");
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || std::atoi(line.substr(0, tab).c_str()) != key) continue;
    std::string value = line.substr(tab + 1);
    for (size_t at; (at = value.find("\\n")) != std::string::npos;) value.replace(at, 2, "\n");
    return fake::put(text, SuiteEntry::kTextBufferSize, value);
  }
  return -1;
}

FAKE_EXPORT int OpenBinFile(int* file) {
  fake::log("telklang OpenBinFile");
  // The handle written is a fixed value, and the answer comes from "OpenBinFile", defaulting to 1.
  if (file) *file = 7;
  return fake::configInt("OpenBinFile", 1);
}

FAKE_EXPORT int CloseBinFile() {
  fake::log("telklang CloseBinFile");
  return 0;
}

static_assert(std::is_same_v<decltype(&GetTextFromBin), SuiteEntry::GetTextFromBin>);
static_assert(std::is_same_v<decltype(&OpenBinFile), SuiteEntry::OpenBinFile>);
static_assert(std::is_same_v<decltype(&CloseBinFile), SuiteEntry::CloseBinFile>);

#include <unistd.h>

// Records the current directory at load, so tests see the program folder made current for it.
__attribute__((constructor)) static void recordLoad() {
  // If getcwd fails, "?" is logged instead of the buffer.
  char cwd[4096];
  fake::log(std::string("telklang loaded in ") + (getcwd(cwd, sizeof cwd) ? cwd : "?"));
}
