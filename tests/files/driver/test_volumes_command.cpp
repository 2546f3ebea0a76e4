// zqhost volumes on the sample drawing: the cut and fill between two chainages through the data wrapper of
// a section's data object, from the driver's stand-in calculator; the refusals of chainages the data lacks,
// of objects that are no cross section, of a section read from DXF (no data) and of bad operands.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HostFixture.h"

namespace {

struct DriverRun {
  int code = -1;
  std::string out;
};

DriverRun zqhost(const std::string& home, const std::string& args) {
  const std::string cmd = TestHost::binFolder() + "/zqhost --home " + home + " " + args + " 2>&1";
  DriverRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The handle on the first line of a listing whose class column is cls.
std::string handleOf(const std::string& listing, const std::string& cls) {
  const std::string key = "\t" + cls + "\t";
  const std::size_t at = listing.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = listing.rfind('\n', at);
  return listing.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
}

TEST(VolumesCommand, PrintsTheCutAndFillOfTheSamplesSections) {
  const std::string dir = std::filesystem::temp_directory_path() / ("zqhost-volumes-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string sample = dir + "/sample.sdwg";
  const std::string listing = zqhost(dir, "list " + sample).out;
  const std::string section = handleOf(listing, "ZQACXSection");
  const std::string data = handleOf(listing, "ZQACXSecData");
  ASSERT_FALSE(section.empty()) << listing;
  ASSERT_FALSE(data.empty()) << listing;

  // The design lies above the ground: all fill. Mean end areas of 7.445 and 12.695 over 40.
  DriverRun r = zqhost(dir, "volumes " + sample + " " + section + " 0 40");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out,
            "Volumes of \"CL01 SECTIONS\" between chainages 0 and 40 (existing E, design D)\n"
            "cut\t0.000\nfill\t402.800\n");
  // the data object's own handle, chainages in either order
  r = zqhost(dir, "volumes " + sample + " " + data + " 80 40");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("fill\t367.800\n"), std::string::npos) << r.out;

  struct Refusal {
    std::string args;
    int code;
    std::string out;
  };
  for (const Refusal& c : {Refusal{section + " 0 10", 1, "zqhost: chainage 0 or 10 is not in the cross-section data\n"},
                           Refusal{"1 0 40", 1, "zqhost: the object with handle 1 is no cross section\n"},
                           Refusal{"FFFFFF 0 40", 1, "zqhost: no object with handle FFFFFF\n"},
                           Refusal{section + " 0 4O", 1, "zqhost: not a chainage: 4O\n"},
                           Refusal{section + " 0", 2, "zqhost volumes: CH2 is missing\n"}}) {
    r = zqhost(dir, "volumes " + sample + " " + c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.args;
  }
  // A section read from DXF is one, without its data (DXF keeps only the curve's): the refusal says so.
  const std::string dxf = dir + "/sample.dxf";
  const std::string dxfSection = handleOf(zqhost(dir, "list " + dxf).out, "ZQACXSection");
  ASSERT_FALSE(dxfSection.empty());
  r = zqhost(dir, "volumes " + dxf + " " + dxfSection + " 0 40");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("zqhost: the cross section with handle " + dxfSection +
                       " has no cross-section data (a section read from DXF does not keep it)\n"),
            std::string::npos)
      << r.out;
  std::filesystem::remove_all(dir);
}

// A section written to a new drawing through WBLOCK takes its data object along (under a new handle there),
// so the volumes of the new drawing's section are the sample's.
TEST(VolumesCommand, AWblockedSectionKeepsItsData) {
  const std::string dir = std::filesystem::temp_directory_path() / ("zqhost-wbvolumes-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string sample = dir + "/sample.sdwg", out = dir + "/section.sdwg";
  const std::string section = handleOf(zqhost(dir, "list " + sample).out, "ZQACXSection");
  ASSERT_FALSE(section.empty());
  DriverRun r = zqhost(dir, "wblock " + sample + " " + out + " " + section);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string listing = zqhost(dir, "list " + out).out;
  const std::string copied = handleOf(listing, "ZQACXSection");
  ASSERT_FALSE(copied.empty()) << listing;
  EXPECT_FALSE(handleOf(listing, "ZQACXSecData").empty()) << listing;
  EXPECT_FALSE(handleOf(listing, "ZQACXSectionStyle").empty()) << listing;
  r = zqhost(dir, "volumes " + out + " " + copied + " 0 40");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("cut\t0.000\nfill\t402.800\n"), std::string::npos) << r.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
