#pragma once
// Shared by the fake suite libraries: each reads its behaviour from "fakesuite.cfg" (key=value lines) and
// its texts from "telklang.txt" (key<TAB>text lines, "\n" for a line break) in the folder it was loaded
// from, and appends every call to "calls.log" there ("library entry arguments").
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>

#include "SuiteEntryPoints.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fake {

inline std::string ownFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname) return ".";
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

inline void log(const std::string& line) { std::ofstream(ownFolder() + "/calls.log", std::ios::app) << line << "\n"; }

inline bool config(const std::string& key, std::string& value) {
  std::ifstream in(ownFolder() + "/fakesuite.cfg");
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos && line.substr(0, eq) == key) {
      value = line.substr(eq + 1);
      return true;
    }
  }
  return false;
}

inline std::string configText(const std::string& key, const std::string& fallback) {
  std::string v;
  return config(key, v) ? v : fallback;
}

inline int configInt(const std::string& key, int fallback) {
  std::string v;
  return config(key, v) ? std::atoi(v.c_str()) : fallback;
}

// Copies text into a buffer of size bytes, cut and terminated; answers the length copied.
inline int put(char* buffer, int size, const std::string& text) {
  if (!buffer || size <= 0) return 0;
  const size_t n = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

inline std::string show(const char* s) { return s ? s : "(null)"; }

}  // namespace fake
