// The transmittal hook: the three modules travel as dependents of the first file of each transmittal.
#include <unistd.h>

#include <cwctype>
#include <filesystem>

#include "UiTestHost.h"
#include "rx/AcRxDynamicLinker.h"
#include "win/WinPath.h"

namespace {

// Two drawings; only the first one becomes the parent of the added modules.
const std::vector<std::wstring> kDrawings = {L"C:\\Jobs\\site.dwg", L"C:\\Jobs\\levels.dwg"};

std::wstring moduleFolder() {
  const std::wstring path = TestHost::modulePath(ZQ_UI_MODULE);
  // Keeps the trailing backslash: the index of the last one plus one. With no backslash, npos plus
  // one wraps to 0 and the result is empty.
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

class TransmittalHook : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake is installed before the module loads, so the module's start registers its handler
    // with it.
    transmittal.install();
    ASSERT_TRUE(host.load(ZQ_UI_MODULE));
  }
  TestHost host;
  uistub::FakeTransmittal transmittal;
};

TEST_F(TransmittalHook, TwoDrawingsAddTheThreeModulesOnceFromTheModulesFolderWhateverTheCurrentFolder) {
  const std::filesystem::path kept = std::filesystem::current_path();
  // Running from the temporary folder shows that the module paths come from the module's own
  // location, not the current folder.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  transmittal.run(kDrawings);
  // The current folder is restored before any assertion, so a failing ASSERT cannot leave later
  // tests in the temporary folder.
  std::filesystem::current_path(kept);

  const std::wstring folder = moduleFolder();
  ASSERT_EQ(transmittal.adds().size(), 3u);
  const wchar_t* names[] = {L"zqaccust17.dbx", L"zqaccustcom17.dbx", L"zqaccustui17.arx"};
  for (size_t i = 0; i < 3; ++i) {
    const uistub::TransmittalAdd& add = transmittal.adds()[i];
    EXPECT_EQ(add.path, folder + names[i]);
    EXPECT_EQ(add.parent, kDrawings[0]);
    EXPECT_TRUE(add.asDependency);
  }
  // A single report line for the whole run, even though three modules were added.
  EXPECT_EQ(transmittal.report(), std::vector<std::wstring>{L"Drag all zqac* files on to the autocad Drawing."});
  EXPECT_EQ(transmittal.outsideFileReferences(), 0);

  // A second transmittal adds them again, once; the paths are known now (result 1), so the line is added.
  transmittal.run(kDrawings);
  EXPECT_EQ(transmittal.adds().size(), 6u);
  // On the second run the host already knows the paths and reports result 1; a report line is
  // still added.
  EXPECT_EQ(transmittal.adds()[3].result, 1);
  EXPECT_EQ(transmittal.report().size(), 2u);
}

TEST_F(TransmittalHook, AResultOtherThanZeroOrOneAddsNoReportLineAndStopsNothing) {
  // The first module's add is scripted to answer 2. All three are still added, but no report line
  // appears.
  transmittal.scriptResult(moduleFolder() + L"zqaccust17.dbx", 2);
  transmittal.run(kDrawings);
  EXPECT_EQ(transmittal.adds().size(), 3u);
  EXPECT_TRUE(transmittal.report().empty());
}

TEST_F(TransmittalHook, NothingRemainsAfterUnload) {
  EXPECT_EQ(transmittal.handlerCount(), 1);
  ASSERT_TRUE(host.unload(L"zqaccustui17.arx"));
  // Unloading removes the handler, so a later transmittal adds nothing.
  EXPECT_EQ(transmittal.handlerCount(), 0);
  transmittal.run(kDrawings);
  EXPECT_TRUE(transmittal.adds().empty());
}

TEST(TransmittalHookAbsent, WithoutTheOperationClassTheModuleStillStarts) {
  TestHost host;
  ASSERT_TRUE(host.load(ZQ_UI_MODULE));
  // With no fake installed, the start prints nothing.
  EXPECT_EQ(acutPrintfOutput(), L"");
  EXPECT_EQ(uistub::openOptionsDialog().size(), 1u);
  uistub::optionsCancel();
}

// A module path longer than the handler's buffer of 1024 characters would be cut to another folder's name.
TEST(TransmittalHookLongPath, AModulePathThatDoesNotFitItsBufferAddsNothing) {
  namespace fs = std::filesystem;
  // The process id keeps concurrent runs from sharing the folder.
  fs::path deep = fs::temp_directory_path() / ("zq-ui-deep-" + std::to_string(getpid()));
  // Five levels of 220 characters give more than 1100 characters, past the 1024 that the check
  // below requires.
  for (int i = 0; i < 5; ++i) deep /= std::string(220, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const fs::path bin = TestHost::binFolder();
  for (const char* name : {ZQ_UI_MODULE, ZQ_OBJECT_MODULE}) {
    fs::remove(deep / name);
    // Symbolic links to the built modules let the loader find them in the deep folder without
    // copying.
    fs::create_symlink(bin / name, deep / name);
  }
  {
    HostOptions options;
    options.moduleFolders = {deep.string()};
    TestHost host(options);
    uistub::FakeTransmittal transmittal;
    transmittal.install();
    const std::wstring path = winstub::windowsPathFromLinux((deep / ZQ_UI_MODULE).string());
    // Without a path over 1024 characters the test would prove nothing, so it stops here.
    ASSERT_GT(path.size(), 1024u);
    ASSERT_TRUE(acrxLoadModule(path.c_str(), false, false));
    transmittal.run(kDrawings);
    EXPECT_TRUE(transmittal.adds().empty());
    EXPECT_TRUE(transmittal.report().empty());
  }
  // The tree is removed only after the host's scope has ended.
  fs::remove_all(fs::temp_directory_path() / ("zq-ui-deep-" + std::to_string(getpid())));
}

}  // namespace
