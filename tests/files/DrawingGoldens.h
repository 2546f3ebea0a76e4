#pragma once
// Comparing a written drawing with its golden files under tests/data/drawings: DXF text line by line, a
// container (.sdwg) first as its text (golden X.sdwg.txt beside X.sdwg), so a difference names the section,
// object and item that moved, then byte for byte. With the one switch set (ZQ_REGENERATE=1) the goldens are
// written instead.
#include <gtest/gtest.h>

#include <string>

#include "ContainerText.h"
#include "GoldenText.h"
#include "Regenerate.h"

namespace drawinggoldens {

inline std::string goldenPath(const std::string& name) {
  std::string path = ZQ_GOLDEN_DATA;
  path.append("/drawings/").append(name);
  return path;
}

// text (named by what) against golden (a name under tests/data/drawings).
inline void expectGoldenText(const std::string& text, const std::string& what, const std::string& golden) {
  const std::string report = golden::compareWithGolden(text, goldenPath(golden));
  EXPECT_TRUE(report.empty()) << what << "\n" << report;
}

// Container bytes (named by what) against golden and golden.txt; a byte difference is reported by its first
// offset.
inline void expectGoldenBytes(const std::string& bytes, const std::string& what, const std::string& golden) {
  const std::string path = goldenPath(golden);
  std::string text, why;
  ASSERT_TRUE(golden::containerText(bytes, text, why)) << what << ": " << why;
  const std::string report = golden::compareWithGolden(text, path + ".txt");
  EXPECT_TRUE(report.empty()) << what << " as text\n" << report;
  if (golden::regenerating()) {
    EXPECT_TRUE(golden::writeFile(path, bytes)) << "cannot write " << path;
    return;
  }
  std::string expected;
  ASSERT_TRUE(golden::readFile(path, expected))
      << "golden file " << path << " is missing (" << zqtest::kRegenerateHint << ")";
  if (bytes == expected) return;
  std::size_t at = 0;
  while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
  ADD_FAILURE() << what << " differs from " << path << " at byte " << at << " (expected " << expected.size()
                << " bytes, got " << bytes.size() << ")\n(" << zqtest::kRegenerateHint << ")";
}

}  // namespace drawinggoldens
