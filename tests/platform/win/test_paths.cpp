/*
 * Tests how win/WinPath.h maps paths between Windows and Linux form and resolves existing paths
 * without regard to case. The fixture builds a temporary tree with mixed-case names. It removes
 * the tree innermost first, because rmdir needs an empty directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <string>

#include "win/WinPath.h"

namespace {

class WinPath : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so dir must be a writable array.
    char dir[] = "/tmp/zqpathXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    mkdir((root_ + "/Corvane Shared").c_str(), 0755);
    mkdir((root_ + "/Corvane Shared/ZQ").c_str(), 0755);
    std::ofstream(root_ + "/Corvane Shared/ZQ/ZQDefaults.cfg") << "x";
  }
  void TearDown() override {
    unlink((root_ + "/Corvane Shared/ZQ/ZQDefaults.cfg").c_str());
    rmdir((root_ + "/Corvane Shared/ZQ").c_str());
    rmdir((root_ + "/Corvane Shared").c_str());
    rmdir(root_.c_str());
  }
  std::string root_;
};

TEST_F(WinPath, MapsBetweenWindowsAndLinuxForm) {
  const std::pair<std::wstring, std::string> cases[] = {
      {L"C:\\a\\b", "/a/b"}, {L"c:\\", "/"},           {L"C:", "/"},
      {L"\\a", "/a"},        {L"a\\b.dll", "a/b.dll"}, {L"/already/linux", "/already/linux"},
      {L"C:a", "/a"},
  };
  for (const auto& [win, linux] : cases) {
    SCOPED_TRACE(linux);
    EXPECT_EQ(winstub::linuxPathFromWindows(win), linux);
  }
  EXPECT_EQ(winstub::windowsPathFromLinux("/a/b/ZQACCust17.dbx"), L"C:\\a\\b\\ZQACCust17.dbx");
  EXPECT_EQ(winstub::windowsPathFromLinux("rel/x"), L"rel\\x");
  EXPECT_EQ(winstub::windowsPathFromLinuxA("/\xC3\xA9t\xC3\xA9"), "C:\\\xE9t\xE9");  // UTF-8 in, 1252 out
}

TEST_F(WinPath, ResolvesEachComponentWithoutCase) {
  const std::string want = root_ + "/Corvane Shared/ZQ/ZQDefaults.cfg";
  // Each existing component is replaced by its name as stored on disk, whatever case was asked
  // for.
  EXPECT_EQ(winstub::resolvePathCase(root_ + "/corvane shared/zq/zqdefaults.CFG"), want);
  EXPECT_EQ(winstub::hostPath(winstub::windowsPathFromLinux(root_) + L"\\CORVANE SHARED\\Zq\\zqdefaults.cfg"), want);
  EXPECT_EQ(winstub::hostPathA(winstub::windowsPathFromLinuxA(root_) + "\\corvane shared\\zq\\ZQDEFAULTS.CFG"), want);
  // From the first missing component on, the rest stays as written.
  EXPECT_EQ(winstub::resolvePathCase(root_ + "/corvane shared/New Dir/File.TXT"),
            root_ + "/Corvane Shared/New Dir/File.TXT");
  // A trailing separator is kept after the resolved components.
  EXPECT_EQ(winstub::resolvePathCase(root_ + "/CORVANE SHARED/zq/"), root_ + "/Corvane Shared/ZQ/");
}

}  // namespace
