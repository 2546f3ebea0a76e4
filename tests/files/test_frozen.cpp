// Frozen inputs (tests/data/frozen, never rewritten by ZQ_REGENERATE): drawings of today's layouts
// and records of older layouts made by hand (tests/files/make_frozen.cpp). Each must list as recorded
// beside it (X.list) and convert to version 27 as recorded (X.v27.dxf); today's DXF files also convert back
// to their own version unchanged. The .sdwg files are compared only through what is read from them.
#include <gtest/gtest.h>

#include <filesystem>

#include "GoldenRun.h"
#include "GoldenText.h"

namespace {

using namespace goldenrun;

struct FrozenCase {
  const char* file;
  const char* ownVersion;  // today's DXF files: the version they convert back to unchanged; else null
};

std::ostream& operator<<(std::ostream& os, const FrozenCase& c) { return os << c.file; }

std::string frozen(const std::string& name) { return dataFolder() + "/frozen/" + name; }

void expectSameAsFile(const std::string& actual, const std::string& expectedFile, const std::string& what) {
  std::string expected;
  ASSERT_TRUE(golden::readFile(expectedFile, expected)) << "missing frozen file " << expectedFile;
  const std::string report = golden::diffTexts(expected, actual, expectedFile);
  EXPECT_TRUE(report.empty()) << what << "\n" << report;
}

class Frozen : public ::testing::TestWithParam<FrozenCase> {};

TEST_P(Frozen, ReadsAsRecorded) {
  const FrozenCase& c = GetParam();
  const std::string input = frozen(c.file);
  ASSERT_TRUE(std::filesystem::exists(input)) << input;
  std::string name = c.file;
  for (char& ch : name)
    if (ch == '.') ch = '-';
  const std::string dir = outputFolder("frozen-" + name);

  Outcome listed = zqhost(dir, "list " + q(input));
  ASSERT_EQ(listed.code, 0) << listed.err;
  expectSameAsFile(listed.out, input + ".list", "zqhost list " + input);

  const std::string back = dir + "/" + name + ".v27.dxf";
  Outcome converted = zqhost(dir, "convert " + q(input) + " " + q(back));
  ASSERT_EQ(converted.code, 0) << converted.err;
  std::string text;
  ASSERT_TRUE(golden::readFile(back, text));
  expectSameAsFile(text, input + ".v27.dxf", "zqhost convert " + input + " (version 27)");

  if (c.ownVersion) {
    const std::string same = dir + "/" + name + ".again.dxf";
    Outcome again = zqhost(dir, "convert " + q(input) + " " + q(same) + " --version " + c.ownVersion);
    ASSERT_EQ(again.code, 0) << again.err;
    ASSERT_TRUE(golden::readFile(same, text));
    expectSameAsFile(text, input, "zqhost convert " + input + " --version " + c.ownVersion);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Frozen,
    ::testing::Values(
        // Today's layouts (container version 1; the sample also in the old format of version 21).
        FrozenCase{"sample.sdwg", nullptr}, FrozenCase{"sample-21.sdwg", nullptr}, FrozenCase{"settings.sdwg", nullptr},
        FrozenCase{"sample-21.dxf", "21"}, FrozenCase{"sample-23.dxf", "23"}, FrozenCase{"sample-25.dxf", "25"},
        FrozenCase{"sample-27.dxf", "27"}, FrozenCase{"settings-21.dxf", "21"}, FrozenCase{"settings-23.dxf", "23"},
        FrozenCase{"settings-25.dxf", "25"}, FrozenCase{"settings-27.dxf", "27"},
        // The string's older layouts by TELKBase version: 0 (shared points, 9-byte hatch flag, 121-byte
        // texts, 80-byte block names), 2 (lineweights, 10-byte block names), 3 (blocks by id), 5 (own
        // segments, no version word, window number), 7 (feature type in TELKBase, no version word).
        FrozenCase{"string-base0.sdwg", nullptr}, FrozenCase{"string-base0.dxf", nullptr},
        FrozenCase{"string-base2.sdwg", nullptr}, FrozenCase{"string-base2.dxf", nullptr},
        FrozenCase{"string-base3.sdwg", nullptr}, FrozenCase{"string-base3.dxf", nullptr},
        FrozenCase{"string-base5.sdwg", nullptr}, FrozenCase{"string-base5.dxf", nullptr},
        FrozenCase{"string-base7.sdwg", nullptr}, FrozenCase{"string-base7.dxf", nullptr},
        // TELKData version 2 (viewports without matrices in DWG, none in DXF).
        FrozenCase{"telkdata-v2.sdwg", nullptr}, FrozenCase{"telkdata-v2.dxf", nullptr}),
    [](const ::testing::TestParamInfo<FrozenCase>& info) {
      std::string n = info.param.file;
      for (char& ch : n)
        if (ch == '.' || ch == '-') ch = '_';
      return n;
    });

}  // namespace
