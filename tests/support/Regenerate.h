#pragma once
// The one switch that rewrites what the tests compare with or read back from the source tree: the golden
// files (tests/data, frozen inputs aside) and the fuzz targets' seeds (fuzz/corpus). With ZQ_REGENERATE=1 a
// writer writes its files from the build under test; without it a golden test compares and a seed writer
// skips. tools/regenerate.sh BUILD runs every writer, in the order their files depend on each other.
#include <cstdlib>
#include <cstring>

namespace zqtest {

inline bool regenerating() {
  const char* v = std::getenv("ZQ_REGENERATE");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// The hint a skipped writer and a failed golden comparison give.
inline constexpr const char* kRegenerateHint =
    "tools/regenerate.sh BUILD (ZQ_REGENERATE=1) rewrites it from this build";

}  // namespace zqtest
