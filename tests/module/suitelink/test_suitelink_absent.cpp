// No suite installed: a program of its own, so that nothing a fake installation made the library keep
// (it keeps the folders it found for the rest of the process) can answer for the suite. The library lives
// in this program, not in a module that unloads, so each case starts from the state a freshly loaded
// module's copy has: the defaults path a sibling computed would otherwise still answer.
#include <gtest/gtest.h>

#include <string>

#include "SuiteLink.h"
#include "SuiteLinkState.h"
#include "win/win.h"

namespace {

class NoSuite : public testing::Test {
 protected:
  void SetUp() override {
    winstub::registryReset();
    winstub::resetProcesses();
    suitelink::state() = suitelink::State{};
    self_ = GetModuleHandleW(nullptr);
    winstub::registerStringTable(self_, {{15168, L"Model"}});
  }
  void TearDown() override {
    winstub::unregisterStringTable(self_);
    winstub::destroyAllWindows();
    SuiteLink().setStringModule(nullptr);
  }
  HMODULE self_ = nullptr;
};

TEST_F(NoSuite, EveryCallAnswersItsFailureAndNothingIsLoaded) {
  winstub::createWindow(L"QRT", L"TELK Graphics Engine");  // even an engine window does not make a suite
  {
    SuiteLink link;
    EXPECT_FALSE(link.isProgramFolderKnown());
    EXPECT_STREQ(link.getDefaultsFilePath(), "");
    char buf[64] = "unchanged";
    EXPECT_EQ(link.getText(15168, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_STREQ(link.getTextArgs(15171, "a", "b"), "");
    EXPECT_FALSE(link.isEngineRunning());
    EXPECT_FALSE(link.isEngineProject());
    EXPECT_EQ(link.getHelpDir(buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(link.getSysDir(buf), 0);
    EXPECT_EQ(link.modelExists("Ground"), 0);
    for (int kind : {0, 1, 2, -999}) EXPECT_EQ(link.startSuiteProgram("x", kind), 0) << kind;
    EXPECT_EQ(link.convertDpf("C:\\p.dpf"), 1);  // no converter: nothing to do
    link.sendToEngineWindow("lost");             // no published handle: nothing sent

    char reply[1024];
    const int answers[] = {link.sendTelkData("x"),
                           link.vbRead(reply),
                           link.korGetProjDir("p", buf, sizeof buf, 0),
                           link.korEngineDialog(nullptr),
                           link.pyrOpen("f", 0),
                           link.pyrClose(),
                           link.pyrSetIndex(1, 2, 3, 4),
                           link.pyrGet(buf),
                           link.pyrPut(buf),
                           link.pyrGetKey("S", "K", buf, sizeof buf),
                           link.pyrPutKey("S", "K", "V", 0),
                           link.pyrGetKeyEx("f", "S", "K", buf, sizeof buf),
                           link.pyrPutKeyEx("f", "S", "K", "V", 0),
                           link.getCurrentDpfFilename(buf),
                           link.whichGuiRunning(),
                           link.sendStaticData("x")};
    for (size_t i = 0; i < std::size(answers); ++i) EXPECT_EQ(answers[i], SuiteLink::kMissing) << i;
    EXPECT_EQ(link.frontEndExists(), 0);

    // The module's own string table still answers, as in the user-interface module.
    link.setStringModule(self_);
    EXPECT_EQ(link.getText(15168, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "Model");
    EXPECT_STREQ(link.getText(15169), "");
  }
  for (const char* name :
       {"telkinp.dll", "kordll.dll", "ostrel.dll", "zqcommon.dll", "telklang.dll", "wexbin.dll", "pulmet.dll"})
    EXPECT_EQ(GetModuleHandleA(name), nullptr) << name;
  EXPECT_TRUE(winstub::startedProcesses().empty());
}

TEST_F(NoSuite, ADefaultsFileThatIsNotThereGivesNoProgramFolder) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                      0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  const char folder[] = "C:\\nonexistent-zq-data";
  RegSetValueExA(key, "Common AppData", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof folder);
  RegCloseKey(key);
  SuiteLink link;
  EXPECT_STREQ(link.getDefaultsFilePath(), "C:\\nonexistent-zq-data\\Corvane\\ZQ\\ZQDefaults.cfg");
  EXPECT_FALSE(link.isProgramFolderKnown());
  char buf[16];
  EXPECT_EQ(link.getText(1, buf, sizeof buf), 0);
  EXPECT_EQ(GetModuleHandleA("telklang.dll"), nullptr);
}

}  // namespace
