// The DXF text and the container bytes of the sample drawing (the demo's drawing, the one whole-drawing
// case) and of the settings drawing in every save version, and the listing of each, against
// tests/data/drawings; the container bytes do not depend on the process that writes them. Each filed class
// has its own small drawing besides (test_class_drawings.cpp).
#include <gtest/gtest.h>

#include <cstdlib>

#include "DrawingGoldens.h"
#include "GoldenRun.h"

namespace {

using namespace goldenrun;

using drawinggoldens::goldenPath;

void expectGolden(const std::string& actualFile, const std::string& golden) {
  std::string text;
  ASSERT_TRUE(golden::readFile(actualFile, text)) << actualFile;
  drawinggoldens::expectGoldenText(text, actualFile, golden);
}

void expectGoldenBytes(const std::string& actualFile, const std::string& golden) {
  std::string bytes;
  ASSERT_TRUE(golden::readFile(actualFile, bytes)) << actualFile;
  drawinggoldens::expectGoldenBytes(bytes, actualFile, golden);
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
