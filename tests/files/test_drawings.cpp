// The DXF text and the container bytes of the sample drawing and of the settings drawing in every save
// version, and the listing of each, against tests/data/drawings; the container bytes do not depend on the
// process that writes them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ContainerText.h"
#include "GoldenRun.h"
#include "GoldenText.h"
#include "Regenerate.h"

namespace {

using namespace goldenrun;

std::string goldenPath(const std::string& name) { return dataFolder() + "/drawings/" + name; }

void expectGolden(const std::string& actualFile, const std::string& golden) {
  std::string text;
  ASSERT_TRUE(golden::readFile(actualFile, text)) << actualFile;
  const std::string report = golden::compareWithGolden(text, goldenPath(golden));
  EXPECT_TRUE(report.empty()) << actualFile << "\n" << report;
}

// Container files are compared as their text (golden X.sdwg.txt beside X.sdwg), so a difference names the
// section, object and item that moved, then byte for byte; a byte difference is reported by its first offset.
void expectGoldenBytes(const std::string& actualFile, const std::string& golden) {
  std::string bytes;
  ASSERT_TRUE(golden::readFile(actualFile, bytes)) << actualFile;
  const std::string path = goldenPath(golden);
  std::string text, why;
  ASSERT_TRUE(golden::containerText(bytes, text, why)) << actualFile << ": " << why;
  const std::string report = golden::compareWithGolden(text, path + ".txt");
  EXPECT_TRUE(report.empty()) << actualFile << " as text\n" << report;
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
  ADD_FAILURE() << actualFile << " differs from " << path << " at byte " << at << " (expected " << expected.size()
                << " bytes, got " << bytes.size() << ")\n(" << zqtest::kRegenerateHint << ")";
}

void expectListing(const std::string& folder, const std::string& drawing, const std::string& golden) {
  Outcome r = zqhost(folder, "list " + q(drawing));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string report = golden::compareWithGolden(r.out, goldenPath(golden));
  EXPECT_TRUE(report.empty()) << "zqhost list " << drawing << "\n" << report;
}

class Drawings : public ::testing::TestWithParam<int> {};

TEST_P(Drawings, SampleDrawing) {
  const std::string v = std::to_string(GetParam());
  const std::string dir = outputFolder("sample-" + v);
  Outcome made = program("zq_sample_drawing", q(dir), dir + "/stderr.txt");
  ASSERT_EQ(made.code, 0) << made.err;
  std::string dxf = dir + "/sample.dxf";  // written in version 27
  std::string sdwg = dir + "/sample.sdwg";
  if (v != "27") {
    dxf = dir + "/sample-" + v + ".dxf";
    sdwg = dir + "/sample-" + v + ".sdwg";
    for (const std::string& out : {dxf, sdwg}) {
      Outcome r = zqhost(dir, "convert " + q(dir + "/sample.sdwg") + " " + q(out) + " --version " + v);
      ASSERT_EQ(r.code, 0) << r.err;
    }
  } else {
    expectListing(dir, dir + "/sample.sdwg", "sample-sdwg.list");
  }
  expectGolden(dxf, "sample-" + v + ".dxf");
  expectGoldenBytes(sdwg, "sample-" + v + ".sdwg");
  expectListing(dir, dxf, "sample-" + v + ".list");
}

TEST_P(Drawings, SettingsDrawing) {
  const std::string v = std::to_string(GetParam());
  const std::string dir = outputFolder("settings-" + v);
  const std::string dxf = dir + "/settings-" + v + ".dxf";
  Outcome r = zqhost(dir, "settings " + q(dxf) + " --version " + v);
  ASSERT_EQ(r.code, 0) << r.err;
  expectGolden(dxf, "settings-" + v + ".dxf");
  expectListing(dir, dxf, "settings-" + v + ".list");
  const std::string sdwg = dir + "/settings-" + v + ".sdwg";
  Outcome b = zqhost(dir, "settings " + q(sdwg) + " --version " + v);
  ASSERT_EQ(b.code, 0) << b.err;
  expectGoldenBytes(sdwg, "settings-" + v + ".sdwg");
  if (v == "27") {
    Outcome s = zqhost(dir, "settings " + q(dir + "/settings.sdwg"));
    ASSERT_EQ(s.code, 0) << s.err;
    expectListing(dir, dir + "/settings.sdwg", "settings-sdwg.list");
  }
}

// The same drawing converted twice, by two processes whose fresh heap memory holds different bytes
// (glibc's MALLOC_PERTURB_), gives the same container bytes: nothing unwritten reaches the file.
TEST_P(Drawings, ContainerBytesDoNotDependOnTheWritingProcess) {
  const std::string v = std::to_string(GetParam());
  const std::string dir = outputFolder("sdwg-twice-" + v);
  Outcome made = program("zq_sample_drawing", q(dir), dir + "/stderr.txt");
  ASSERT_EQ(made.code, 0) << made.err;
  std::string bytes[2];
  const char* perturb[2] = {"165", "90"};
  for (int i = 0; i < 2; ++i) {
    const std::string out = dir + "/converted-" + std::to_string(i) + ".sdwg";
    setenv("MALLOC_PERTURB_", perturb[i], 1);
    Outcome r = zqhost(dir, "convert " + q(dir + "/sample.sdwg") + " " + q(out) + " --version " + v);
    unsetenv("MALLOC_PERTURB_");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(golden::readFile(out, bytes[i])) << out;
  }
  ASSERT_FALSE(bytes[0].empty());
  EXPECT_TRUE(bytes[0] == bytes[1]) << "the two conversions differ";
}

INSTANTIATE_TEST_SUITE_P(Versions, Drawings, ::testing::Values(21, 23, 25, 27),
                         [](const ::testing::TestParamInfo<int>& info) { return "v" + std::to_string(info.param); });

}  // namespace
