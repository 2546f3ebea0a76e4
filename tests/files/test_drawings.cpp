// The DXF text of the sample drawing and of the settings drawing in every save version, and the listing
// of each, against tests/data/drawings.
#include <gtest/gtest.h>

#include "GoldenRun.h"
#include "GoldenText.h"

namespace {

using namespace goldenrun;

std::string goldenPath(const std::string& name) { return dataFolder() + "/drawings/" + name; }

void expectGolden(const std::string& actualFile, const std::string& golden) {
  std::string text;
  ASSERT_TRUE(golden::readFile(actualFile, text)) << actualFile;
  const std::string report = golden::compareWithGolden(text, goldenPath(golden));
  EXPECT_TRUE(report.empty()) << actualFile << "\n" << report;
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
  if (v != "27") {
    dxf = dir + "/sample-" + v + ".dxf";
    Outcome r = zqhost(dir, "convert " + q(dir + "/sample.sdwg") + " " + q(dxf) + " --version " + v);
    ASSERT_EQ(r.code, 0) << r.err;
  } else {
    expectListing(dir, dir + "/sample.sdwg", "sample-sdwg.list");
  }
  expectGolden(dxf, "sample-" + v + ".dxf");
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
  if (v == "27") {
    Outcome s = zqhost(dir, "settings " + q(dir + "/settings.sdwg"));
    ASSERT_EQ(s.code, 0) << s.err;
    expectListing(dir, dir + "/settings.sdwg", "settings-sdwg.list");
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, Drawings, ::testing::Values(21, 23, 25, 27),
                         [](const ::testing::TestParamInfo<int>& info) { return "v" + std::to_string(info.param); });

}  // namespace
