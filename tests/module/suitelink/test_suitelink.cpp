/*
 * Module tests of SuiteLink against a fake suite installation. Each case installs a FakeSuite,
 * drives SuiteLink instances, and checks their answers, the lines the fake libraries append to
 * calls.log, and what the win stub records (windows, help ids, registry, started processes). The
 * Suite fixture resets the stub registry and process list first and, on teardown, clears the
 * string module, removes the installation, then resets processes. Several cases show that
 * SuiteLink instances share one state: libraries, the defaults file and failed loads persist while
 * any instance lives, and the next instance after the last one is gone starts anew.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "CaseNames.h"
#include "FakeSuite.h"
#include "SuiteLink.h"
#include "win/win.h"

namespace {

// Matches whole lines exactly; the log is fetched once per query.
bool logged(const FakeSuite& suite, const std::string& line) {
  const auto calls = suite.calls();
  return std::find(calls.begin(), calls.end(), line) != calls.end();
}

// rfind(prefix, 0) == 0 is a starts-with test, so lines that carry more text after the prefix are
// counted too.
size_t count(const FakeSuite& suite, const std::string& prefix) {
  size_t n = 0;
  for (const auto& c : suite.calls()) n += c.rfind(prefix, 0) == 0;
  return n;
}

class Suite : public testing::Test {
 protected:
  void SetUp() override {
    winstub::registryReset();
    winstub::resetProcesses();
  }
  void TearDown() override {
    // The string module is cleared through a throwaway instance before the installation is
    // removed, so a module set by one case does not carry into the next.
    SuiteLink().setStringModule(nullptr);
    suite_.reset();
    winstub::resetProcesses();
  }
  // Replaces any earlier installation; the returned reference is valid until the next install or
  // TearDown.
  FakeSuite& install(FakeSuiteOptions options = {}) {
    suite_ = std::make_unique<FakeSuite>(std::move(options));
    return *suite_;
  }
  std::unique_ptr<FakeSuite> suite_;
};

// ---- folders and libraries ----

struct InstallCase {
  // Read by zqtest::caseNames to name each instantiated case.
  const char* name;
  bool expandAppData;
  bool shellFolder;
};

class SuiteFolders : public Suite, public testing::WithParamInterface<InstallCase> {};

TEST_P(SuiteFolders, FoundThroughTheRegistryAndTheDefaultsFile) {
  FakeSuiteOptions options;
  options.expandAppData = GetParam().expandAppData;
  options.shellFolder = GetParam().shellFolder;
  // Only telklang.dll goes into the common-files folder, so the module path checked below shows
  // which folder it was loaded from.
  options.commonLibraries = {"telklang.dll"};
  FakeSuite& suite = install(options);
  suite.setText(100, "hundred");
  SuiteLink link;
  EXPECT_TRUE(link.isProgramFolderKnown());
  EXPECT_EQ(winstub::hostPathA(link.getDefaultsFilePath()), suite.defaultsFileLinux());
  char folder[SuiteLink::kFolderSize];
  // getHelpDir answers the length of the folder it copied.
  EXPECT_EQ(link.getHelpDir(folder), static_cast<int>(suite.helpFolder().size()));
  EXPECT_EQ(std::string(folder), suite.helpFolder());
  link.getSysDir(folder);
  EXPECT_EQ(std::string(folder), suite.sysFolder());
  // The common-files folder comes before the program folder.
  EXPECT_STREQ(link.getText(100), "hundred");
  char path[MAX_PATH];
  // The loaded module's file name, mapped back to a host path, must be the copy in the
  // common-files folder.
  ASSERT_GT(GetModuleFileNameA(GetModuleHandleA("telklang.dll"), path, sizeof path), 0u);
  EXPECT_EQ(winstub::hostPathA(path), suite.commonFolderLinux() + "/telklang.dll");
}

// The third install turns shellFolder off, so the common-files folder must come from somewhere
// other than the shell folder.
INSTANTIATE_TEST_SUITE_P(Installs, SuiteFolders,
                         testing::Values(InstallCase{"plain", false, true}, InstallCase{"expanded", true, true},
                                         InstallCase{"registryCommonFiles", false, false}),
                         zqtest::caseNames);

TEST_F(Suite, LibrariesLoadWithTheProgramFolderCurrentWhichIsRestored) {
  FakeSuite& suite = install();
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  {
    SuiteLink link;
    // Asking for a text is what loads the libraries.
    link.getText(1);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
    // The fake's load-time log shows the program folder was current during the load, while the
    // check above shows the previous directory is back afterwards.
    EXPECT_TRUE(logged(suite, "telklang loaded in " + suite.programFolderLinux()));
    EXPECT_NE(GetModuleHandleA("telklang.dll"), nullptr);
  }
  // The last instance frees every library.
  EXPECT_EQ(GetModuleHandleA("telklang.dll"), nullptr);
}

TEST_F(Suite, AFailedLoadIsNotRetriedWhileTheStateLives) {
  FakeSuiteOptions options;
  // Only kordll.dll is installed, so loading telklang.dll fails and every text reads empty.
  options.programLibraries = {"kordll.dll"};
  FakeSuite& suite = install(options);
  suite.setText(5, "five");
  std::optional<SuiteLink> link(std::in_place);
  EXPECT_STREQ(link->getText(5), "");
  // Putting the library in place afterwards does not help the same instance.
  std::filesystem::copy_file(FakeSuite::defaultLibraryFolder() + "/telklang.dll",
                             suite.programFolderLinux() + "/telklang.dll");
  EXPECT_STREQ(link->getText(5), "");
  {
    SuiteLink second;  // the state still lives: still not retried
    EXPECT_STREQ(second.getText(5), "");
  }
  link.reset();
  // Only after every instance is gone does a new one retry the load and find "five".
  link.emplace();  // a new state
  EXPECT_STREQ(link->getText(5), "five");
}

TEST_F(Suite, TheDefaultsFileIsReadByTheFirstInstanceOnly) {
  FakeSuite& suite = install();
  // Answers the command line of the most recent start; with no text and kind 0 it is the TELK.EXE
  // path built from the defaults.
  auto programRun = [](SuiteLink& link) {
    link.startSuiteProgram(nullptr, 0);
    return winstub::startedProcesses().back().commandLine;
  };
  const std::string original = suite.programFolder() + "\\TELK.EXE";
  auto first = std::make_unique<SuiteLink>();
  auto second = std::make_unique<SuiteLink>();
  // The defaults file changes after two instances exist. The second still starts the original
  // path, so the file was read by the first. Only the third, made after both are gone, sees the
  // new folder.
  suite.setDefaultsValue("TelkExec", "C:\\Elsewhere\\EXEC");
  EXPECT_EQ(programRun(*second), original);
  first.reset();
  second.reset();
  SuiteLink third;
  EXPECT_EQ(programRun(third), "C:\\Elsewhere\\EXEC\\TELK.EXE");
}

// ---- language texts ----

TEST_F(Suite, LanguageTextsWithTheBufferRules) {
  FakeSuite& suite = install();
  suite.setText(15168, "Model");
  suite.setText(20, std::string(10, 'x'));
  SuiteLink link;
  char buf[10];
  // A text that fits its buffer answers 1.
  EXPECT_EQ(link.getText(15168, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "Model");
  // A text as long as the buffer does not fit: cut to it and terminated, answered as not found.
  EXPECT_EQ(link.getText(20, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "xxxxxxxxx");
  char exact[11];
  // Eleven bytes hold the ten characters plus the terminator, so the same text is found.
  EXPECT_EQ(link.getText(20, exact, sizeof exact), 1);
  // An unknown key empties the buffer and answers 0, and a null buffer answers 0.
  EXPECT_EQ(link.getText(999, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(link.getText(15168, nullptr, 10), 0);
}

// Each instance that asks for a text opens the file once (a twice asked, b once: two opens), and
// the file is closed only when the last of them ends.
TEST_F(Suite, TheLanguageFileIsOpenedPerInstanceAndClosedWithItsLastUser) {
  FakeSuite& suite = install();
  suite.setText(1, "one");
  {
    SuiteLink a;
    a.getText(1);
    a.getText(1);
    {
      SuiteLink b;
      b.getText(1);
    }
    EXPECT_EQ(count(suite, "telklang OpenBinFile"), 2u);
    EXPECT_EQ(count(suite, "telklang CloseBinFile"), 0u);
  }
  EXPECT_EQ(count(suite, "telklang CloseBinFile"), 1u);
  suite.clearCalls();
  {
    SuiteLink c;  // an instance that asks for no text opens nothing and closes nothing
  }
  EXPECT_TRUE(suite.calls().empty());
}

struct ArgsCase {
  const char* text;
  std::vector<const char*> args;
  const char* expected;
};

TEST_F(Suite, ArgumentMarkersAreReplacedInOrderAndNeverBeyondTheArguments) {
  FakeSuite& suite = install();
  // Markers are replaced by their number, not their position ("#2 before #1"), and an argument's
  // own text is not scanned again ("has #2 inside").
  const ArgsCase cases[] = {
      {"Arrows colour #1, size #2", {"3", "1.5"}, "Arrows colour 3, size 1.5"},
      {"#1 and #2", {"a", "b", "ignored"}, "a and b"},
      {"#1 #2 #3", {"a", "b"}, "a b #3"},  // the file asks for more than the caller passed
      {"#2 before #1", {"first", "second"}, "second before first"},
      {"#1 #3", {"a", "b", "c"}, "a #3"},  // stops at the first number whose marker is missing
      {"#1 then #2", {"has #2 inside", "x"}, "has #2 inside then x"},
      {"none", {"a"}, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    suite.setText(7, c.text);
    // A fresh instance per case; the switch picks the overload by the number of arguments.
    SuiteLink link;
    const char* got = "";
    switch (c.args.size()) {
      case 1: got = link.getTextArgs(7, c.args[0]); break;
      case 2: got = link.getTextArgs(7, c.args[0], c.args[1]); break;
      default: got = link.getTextArgs(7, c.args[0], c.args[1], c.args[2]); break;
    }
    EXPECT_STREQ(got, c.expected);
  }
  suite.setText(8, "#1");
  SuiteLink link;
  // With a text that is a single marker, the result is the argument itself, so its length shows
  // the result's bound: 511 characters plus the terminator.
  const std::string longArg(600, 'y');
  EXPECT_EQ(std::string(link.getTextArgs(8, longArg.c_str())), std::string(511, 'y'));  // cut to 512 bytes
}

// ---- captions ----

TEST_F(Suite, CaptionsFromTheLanguageLibraryTheModuleTableOrAsWritten) {
  FakeSuite& suite = install();
  suite.setText(16308, "Optionen");
  suite.setText(3437, "Hilfe");
  suite.setText(16000, std::string(150, 'L'));  // longer than a caption's 100 bytes
  HINSTANCE self = GetModuleHandleW(nullptr);
  // The table also holds 16308, yet the dialog gets "Optionen", so the language library answers
  // before the table. Key 15150 exists only in the table.
  winstub::registerStringTable(self, {{15150, L"From the table"}, {16308, L"not used"}});
  HWND dialog = winstub::createWindow(L"#32770", L"16308:ZQ Custom");
  // The control with id 203 is the one localiseDialog is told to read. Its text "MD0012" gives the
  // number 12, so the base is 80 x 1000 + 12 = 80012.
  winstub::createWindow(L"Static", L"MD0012", dialog, 203);
  HWND help = winstub::createWindow(L"Button", L"3437:Help", dialog, 1);
  HWND table = winstub::createWindow(L"Static", L"15150:Table", dialog, 2);
  HWND neither = winstub::createWindow(L"Static", L"15999:Neither", dialog, 3);
  HWND low = winstub::createWindow(L"Static", L"999:Low", dialog, 4);
  HWND tooLong = winstub::createWindow(L"Static", L"16000:Long", dialog, 5);
  // Created under another control, so the expectations show that grandchildren of the dialog are
  // handled too.
  HWND nested = winstub::createWindow(L"Static", L"3437:Nested", table, 6);
  {
    SuiteLink link;
    link.setStringModule(self);
    // The instance ends before the checks, so the captions and help ids it set stay on the
    // windows.
    EXPECT_EQ(link.localiseDialog(dialog, 80, 203), 1);
  }
  auto text = [](HWND w) {
    char buf[256];
    GetWindowTextA(w, buf, sizeof buf);
    return std::string(buf);
  };
  const struct {
    HWND window;
    const char* caption;
    DWORD helpId;
  } expected[] = {
      {dialog, "Optionen", 800126308},       // 80012 x 10000 + 6308
      {help, "Hilfe", 3437},                 // keeps its own id
      {table, "From the table", 800125150},  // last four digits of the key
      {neither, "15999:Neither", 800125999},
      {low, "999:Low", 0},  // keys up to 1000 are left alone
      {tooLong, "16000:Long", 800126000},
      {nested, "Hilfe", 3437},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.caption);
    EXPECT_EQ(text(e.window), e.caption);
    EXPECT_EQ(GetWindowContextHelpId(e.window), e.helpId);
  }
  // The table is removed here because TearDown does not do it.
  winstub::unregisterStringTable(self);
}

TEST_F(Suite, AShortOrHugeHiddenControlTextGivesSoundHelpIds) {
  install();
  HWND dialog = winstub::createWindow(L"#32770", L"16308:x");
  // A hidden text with no digits adds nothing, so the base is 80 x 1000 = 80000, and 80000 x 10000
  // + 6308 = 800006308.
  HWND hidden = winstub::createWindow(L"Static", L"M", dialog, 203);
  SuiteLink link;
  link.localiseDialog(dialog, 80, 203);
  EXPECT_EQ(GetWindowContextHelpId(dialog), 800006308u);  // no number: base 80 x 1000
  // No text exists for 16308, so the caption still reads "16308:x" and the second pass finds the
  // key again with the new hidden number.
  SetWindowTextA(hidden, "MD999999999");
  link.localiseDialog(dialog, 80, 203);
  EXPECT_EQ(GetWindowContextHelpId(dialog), 0u);  // beyond 32 bits: no help id rather than a wrapped one
}

// ---- engine ----

TEST_F(Suite, EngineRunningProjectAndMessages) {
  FakeSuite& suite = install();
  SuiteLink link;
  EXPECT_FALSE(link.isEngineRunning());
  link.sendToEngineWindow("lost");  // nothing published yet
  // Starting the engine publishes its window, which the same instance then sees as running.
  HWND engine = suite.startEngine();
  EXPECT_TRUE(link.isEngineRunning());
  EXPECT_FALSE(link.isEngineProject());  // no project-definition file
  link.sendToEngineWindow("HH,C:\\help,zqfnacad.chm,800126308");
  // The message reaches the engine window once, as the same text in wide characters.
  EXPECT_EQ(winstub::sentTexts(engine), std::vector<std::wstring>{L"HH,C:\\help,zqfnacad.chm,800126308"});
  // Configuring a project makes the current project-definition name non-empty, and the same
  // instance then reports a project, so the answer is not kept from the earlier query.
  suite.setConfig("project", "C:\\Projects\\Road.dpf");
  EXPECT_TRUE(link.isEngineProject());
}

TEST_F(Suite, APublishedHandleThatIsNoWindowSendsNothing) {
  FakeSuite& suite = install();
  HWND engine = suite.startEngine();
  HKEY key = nullptr;
  // The published "Object Comms" value is overwritten with "123456" (seven bytes with the
  // terminator), which names no window, so nothing reaches the real engine window.
  RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TELK for Windows\\Windows", 0, KEY_ALL_ACCESS, &key);
  RegSetValueExA(key, "Object Comms", 0, REG_SZ, reinterpret_cast<const BYTE*>("123456"), 7);
  RegCloseKey(key);
  SuiteLink link;
  link.sendToEngineWindow("x");
  EXPECT_TRUE(winstub::sentTexts(engine).empty());
}

TEST_F(Suite, HelpAndSystemFoldersFromTheOpenProjectFirst) {
  FakeSuite& suite = install();
  suite.startEngine();
  suite.setConfig("project", "C:\\p.dpf");
  suite.setConfig("PYRGetKey.TelkHelp", "C:\\ProjectHelp");
  SuiteLink link;
  char folder[SuiteLink::kFolderSize];
  // 14 is the length of "C:\ProjectHelp", taken from the open project's DIRECTORIES section.
  EXPECT_EQ(link.getHelpDir(folder), 14);
  EXPECT_STREQ(folder, "C:\\ProjectHelp");
  EXPECT_TRUE(logged(suite, "kordll PYRGetKey DIRECTORIES TelkHelp 1024"));
  link.getSysDir(folder);  // the project does not know it: the defaults file answers
  EXPECT_EQ(std::string(folder), suite.sysFolder());
}

TEST_F(Suite, ModelExistsAsksTheEngineOnlyWithAProjectOpen) {
  FakeSuite& suite = install();
  SuiteLink link;
  // With no engine and no project it answers 0.
  EXPECT_EQ(link.modelExists("Ground"), 0);
  suite.startEngine();
  suite.setConfig("project", "C:\\p.dpf");
  suite.setConfig("vbread", "1");
  EXPECT_EQ(link.modelExists("Ground"), 1);
  // The name is padded with spaces to 32 characters: "Ground" plus 26 spaces.
  EXPECT_TRUE(logged(suite, "pulmet SendStaticData [VBTELK,MODEXIST,Ground                          ,]"));
  suite.setConfig("vbread", "0");
  EXPECT_EQ(link.modelExists("A model name longer than thirty-two characters"), 0);
  // A longer name is cut to its first 32 characters, and the answer follows the reply "0".
  EXPECT_TRUE(logged(suite, "pulmet SendStaticData [VBTELK,MODEXIST,A model name longer than thirty-,]"));
}

// ---- programs ----

TEST_F(Suite, ProgramCommandLines) {
  FakeSuite& suite = install();
  suite.setDefaultsValue("TelkExec", "C:\\Suite\\Exec\\Bin");
  SuiteLink link;
  const struct {
    const char* text;
    int kind;
    int answer;
    const char* commandLine;
  } cases[] = {
      {nullptr, 0, 1, "C:\\Suite\\Exec\\Bin\\TELK.EXE"},
      {"Road.dpf", 0, 1, "C:\\Suite\\Exec\\Bin\\TELK.EXE Road.dpf"},
      {"Road", 1, 1, "C:\\SUITE\\dax\\BIN\\daxlo.EXE /project=\"Road\""},
      {nullptr, 2, 1, "C:\\SUITE\\dex\\BIN\\dexlo.EXE"},
      {"notepad.exe x", -999, 1, "notepad.exe x"},
      {nullptr, -999, 0, nullptr},
      {"x", 3, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The process list is cleared each round, so the first entry is this round's start.
    winstub::resetProcesses();
    EXPECT_EQ(link.startSuiteProgram(c.text, c.kind), c.answer);
    if (c.commandLine) {
      ASSERT_EQ(winstub::startedProcesses().size(), 1u);
      EXPECT_EQ(winstub::startedProcesses()[0].commandLine, c.commandLine);
    } else {
      EXPECT_TRUE(winstub::startedProcesses().empty());
    }
  }
  (void)suite;
}

TEST_F(Suite, ProgramStartWaitsForItsEventAndTheEngine) {
  FakeSuite& suite = install();
  suite.setConfig("exists", "1");  // the front end runs
  SuiteLink link;
  // The program runs, publishes its event after 300 ms, its engine window at once, and opens a project
  // after 3 s.
  winstub::setProcessScript([&](const winstub::StartedProcess&) {
    winstub::ProcessScript s;
    s.runsFor = INFINITE;
    s.onStart = [&] {
      // Times are on the stub's fake clock. The check below shows the start returned only after
      // 3000 ms, when the project was open.
      winstub::scheduleAt(winstub::fakeClock() + 300, [] { winstub::createNamedEvent("sulvaevent", true); });
      winstub::scheduleAt(winstub::fakeClock() + 3000, [&] { suite.setConfig("project", "C:\\p.dpf"); });
      suite.startEngine();
    };
    return s;
  });
  EXPECT_EQ(link.startSuiteProgram(nullptr, 0), 1);
  EXPECT_GE(winstub::fakeClock(), 3000u);
  // With a project open, no program is started.
  EXPECT_EQ(link.startSuiteProgram(nullptr, 0), 0);
  // The second call started nothing, so there is still one process.
  EXPECT_EQ(winstub::startedProcesses().size(), 1u);
}

TEST_F(Suite, ProgramStartFailures) {
  FakeSuite& suite = install();
  suite.setConfig("exists", "1");
  SuiteLink link;
  // Ends at once, no engine window: the front end runs but the engine does not.
  EXPECT_EQ(link.startSuiteProgram(nullptr, 0), 0);
  winstub::setProcessScript([](const winstub::StartedProcess&) {
    winstub::ProcessScript s;
    // A process that fails to start answers 0.
    s.fails = true;
    return s;
  });
  EXPECT_EQ(link.startSuiteProgram(nullptr, 0), 0);
  // A program that never signals and never ends is given up on, it does not hang the host.
  winstub::setProcessScript([&](const winstub::StartedProcess&) {
    winstub::ProcessScript s;
    s.runsFor = INFINITE;
    s.onStart = [&] { suite.startEngine(); };
    return s;
  });
  // The engine window published at start is enough for 1 here, while the first attempt, without
  // one, answered 0.
  EXPECT_EQ(link.startSuiteProgram(nullptr, 0), 1);
}

TEST_F(Suite, ConvertingAProjectDefinition) {
  FakeSuite& suite = install();
  const struct {
    const char* status;
    const char* throws;
    int answer;
  } cases[] = {{"0", "0", 1}, {"3", "0", 0}, {"0", "1", 0}};
  SuiteLink link;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    suite.setConfig("DPFCIE.status", c.status);
    suite.setConfig("DPFCIE.throw", c.throws);
    EXPECT_EQ(link.convertDpf("C:\\p.dpf"), c.answer);
  }
  EXPECT_TRUE(logged(suite, "ostrel DPFCIE C:\\p.dpf 1"));  // the status is preset to 1
  suite.startEngine();
  suite.setConfig("project", "C:\\current.dpf");
  suite.setConfig("DPFCIE.throw", "0");
  // With no file named, the engine's current project-definition file is converted.
  link.convertDpf(nullptr);
  EXPECT_TRUE(logged(suite, "ostrel DPFCIE C:\\current.dpf 1"));
}

TEST_F(Suite, WrappersPassThrough) {
  FakeSuite& suite = install();
  suite.setConfig("PYRSetIndex", "12");
  suite.setConfig("WhichGUIRunning", "4");
  suite.setConfig("exists", "1");
  SuiteLink link;
  char buf[64];
  // The configured 12 is passed through unchanged.
  EXPECT_EQ(link.pyrSetIndex(1, 2, 3, 4), 12);
  EXPECT_TRUE(logged(suite, "kordll PYRSetIndex 1 2 3 4"));
  EXPECT_EQ(link.whichGuiRunning(), 4);  // the value written, not the answer
  EXPECT_EQ(link.frontEndExists(), 1);
  // The library's entry returns nothing, and the wrapper answers 0.
  EXPECT_EQ(link.korEngineDialog(nullptr), 0);
  EXPECT_TRUE(logged(suite, "kordll KOREngineDialog "));
  // An unconfigured key's -1 is passed through.
  EXPECT_EQ(link.pyrGetKey("DIRECTORIES", "Nope", buf, sizeof buf), -1);
  EXPECT_EQ(link.sendTelkData("data"), 0);
  EXPECT_TRUE(logged(suite, "telkinp SendTelkData [data]"));
  // No project is configured, so the empty name copied answers 0.
  EXPECT_EQ(link.getCurrentDpfFilename(buf), 0);
}

}  // namespace
