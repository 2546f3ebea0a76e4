// The host driver's exit codes and outputs, run as a separate process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "CaseNames.h"
#include "HostFixture.h"

namespace {

struct DriverRun {
  int code;
  std::string out;
};

std::string driverHome() {
  return std::filesystem::temp_directory_path() / ("zqhost-test-" + std::to_string(getpid()));
}

// The driver's home folder is shared by every run in this process and removed when the tests end.
class DriverHomeCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(driverHome(), ec);
  }
};
const auto* const driverHomeCleanup = ::testing::AddGlobalTestEnvironment(new DriverHomeCleanup);

DriverRun zqhost(const std::string& args) {
  std::string home = driverHome();
  std::string cmd = TestHost::binFolder() + "/zqhost --home " + home + " " + args + " 2>&1";
  DriverRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct DriverCase {
  const char* args;
  int code;
  const char* contains;
};

std::ostream& operator<<(std::ostream& os, const DriverCase& c) { return os << c.args; }

class Driver : public ::testing::TestWithParam<DriverCase> {};

TEST_P(Driver, ExitCodeAndOutput) {
  DriverRun r = zqhost(GetParam().args);
  EXPECT_EQ(r.code, GetParam().code) << r.out;
  EXPECT_NE(r.out.find(GetParam().contains), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Driver,
    ::testing::Values(DriverCase{"--help", 0, "usage: zqhost"}, DriverCase{"", 2, "usage: zqhost"},
                      DriverCase{"nosuchcommand", 2, "unknown command nosuchcommand"},
                      DriverCase{"--bogus classes", 2, "unknown option --bogus"},
                      DriverCase{"registry", 0, "Applications\\ZQACCUST\\LOADCTRLS = dword:9"},
                      DriverCase{"apps", 0, "ZQACCust17.dbx"}, DriverCase{"--dbx-only apps", 0, "ZQACCust17.dbx"},
                      DriverCase{"classes extra", 2, "usage"},
                      DriverCase{"convert", 2,
                                 "zqhost convert: IN and OUT are missing\n"
                                 "usage: zqhost [--dbx-only] [--home DIR] convert IN OUT [--version 21|23|25|27]\n"},
                      DriverCase{"convert in.dxf --version 23", 2, "zqhost convert: OUT is missing\nusage: zqhost"},
                      DriverCase{"convert a.dxf b.dxf c.dxf", 2, "zqhost convert: unexpected argument c.dxf\n"},
                      DriverCase{"new a.sdwg --version 22", 2,
                                 "zqhost new: unknown version 22 (21, 23, 25 or 27)\n"
                                 "usage: zqhost [--dbx-only] [--home DIR] new FILE [--version 21|23|25|27]\n"},
                      DriverCase{"convert a.dxf b.dxf --version", 2,
                                 "zqhost convert: --version needs a value (21, 23, 25 or 27)\nusage: zqhost"},
                      DriverCase{
                          "list", 2,
                          "zqhost list: FILE is missing\nusage: zqhost [--dbx-only] [--home DIR] list FILE [HANDLE]\n"},
                      DriverCase{"list a.dxf 2A extra", 2, "zqhost list: unexpected argument extra\n"},
                      DriverCase{"new", 2, "zqhost new: FILE is missing\nusage: zqhost"},
                      DriverCase{"settings", 2, "zqhost settings: FILE is missing\nusage: zqhost"},
                      DriverCase{"options", 0,
                                 "tab \"ZQ Custom\" dialog 201\n  page \"16308:ZQ Custom\" help 800126308\n"
                                 "  1007 static \"Null Levels Displayed as\"\n"},
                      DriverCase{"options extra", 2, "zqhost options: unexpected argument extra\n"},
                      DriverCase{"--dbx-only options", 1, "needs the full host (run without --dbx-only)\n"},
                      DriverCase{"props a.sdwg", 2, "zqhost props: HANDLE is missing\nusage: zqhost"},
                      DriverCase{"menu a.sdwg", 2, "zqhost menu: HANDLE is missing\nusage: zqhost"},
                      DriverCase{"menu a.sdwg 1 ITEM", 2, "zqhost menu: OUT is missing\nusage: zqhost"},
                      DriverCase{"--dbx-only menu a.sdwg 1", 1, "needs the full host"}),
    zqtest::caseNamesBy(&DriverCase::args));

TEST(Driver, OutThatIsAFolderNamesTheCauseOfTheFailedRename) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-out-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/out.dxf");
  ASSERT_EQ(zqhost("new " + dir + "/in.dxf").code, 0);
  DriverRun r = zqhost("convert " + dir + "/in.dxf " + dir + "/out.dxf");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "zqhost: " + dir + "/out.dxf: cannot rename the temporary file into place: Is a directory\n");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"in.dxf", "out.dxf"}));
  std::filesystem::remove_all(dir);
}

TEST(Driver, RegistryPersistsInTheHomeFolder) {
  DriverRun first = zqhost("registry");
  DriverRun second = zqhost("registry");
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(second.out.find("Software\\Quarvane\\zqaccust\\TELKARCANGLE = 15"), std::string::npos) << second.out;
}

// True once process pid waits for a flock of the file with that inode (a "->" line of /proc/locks).
bool waitsForLock(pid_t pid, ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string who = " " + std::to_string(pid) + " ", what = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(who) != std::string::npos &&
        line.find(what) != std::string::npos)
      return true;
  return false;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A slow host that read the registry before a second host saved must not save its stale copy over the second
// host's keys. The first host (list) is held at its save by the registry's lock and stopped there; the second
// (options, which loads the user-interface module) runs whole and saves; then the first goes on.
TEST(Driver, HostsSharingAHomeKeepEachOthersRegistryWrites) {
  namespace fs = std::filesystem;
  const std::string dir = fs::temp_directory_path() / ("zqhost-shared-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir + "/home");
  ASSERT_EQ(zqhost("new " + dir + "/in.dxf").code, 0);
  const std::string home = dir + "/home", registry = home + "/registry.txt";
  const int lock = open((registry + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  struct stat st {};
  ASSERT_EQ(fstat(lock, &st), 0);

  const std::string zq = TestHost::binFolder() + "/zqhost", out = dir + "/list.out";
  std::vector<std::string> args = {zq, "--home", home, "list", dir + "/in.dxf"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t slow = 0;
  ASSERT_EQ(posix_spawn(&slow, zq.c_str(), &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!waitsForLock(slow, st.st_ino) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool waited = waitsForLock(slow, st.st_ino);
  int status = 0;
  kill(slow, SIGSTOP);
  waitpid(slow, &status, WUNTRACED);
  const bool ended = WIFEXITED(status) || WIFSIGNALED(status);
  close(lock);
  EXPECT_TRUE(waited) << "the list host never waited for the registry's lock";

  const DriverRun options = zqhost("--home " + home + " options");
  EXPECT_EQ(options.code, 0) << options.out;
  const std::string afterOptions = slurp(registry);
  kill(slow, SIGCONT);
  if (!ended) {
    ASSERT_EQ(waitpid(slow, &status, 0), slow);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(out);

  const std::string uiKey = "Applications\\zqaccustui\\LOADCTRLS = dword:8";
  EXPECT_NE(afterOptions.find(uiKey), std::string::npos) << afterOptions;
  EXPECT_EQ(slurp(registry), afterOptions);
  fs::remove_all(dir);
}

// The full host's start loads the automation module, which registers its server.
TEST(Driver, RegistryShowsTheAutomationServerAfterAFullStart) {
  DriverRun r = zqhost("registry");
  EXPECT_EQ(r.code, 0);
  for (const char* line : {"ZQACCUSTCOM.ZQACCustApp.1\\CLSID\\@ = {0F65E8C2-3750-11D2-82AC-0060976DF0B6}",
                           "ObjectDBX\\ActiveXCLSID\\TELKString\\CLSID = {18D337F5-DE19-11D2-B0B7-00600857EB90}",
                           "TypeLib\\{770472E4-02E5-4932-9B07-25FA6E9A1DE6}\\1.0\\0\\win32\\@ = "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

// The handle of the first object of a class in the one-argument listing ("" when there is none).
std::string firstHandleOf(const std::string& listing, const std::string& cls) {
  std::size_t at = 0;
  while (at < listing.size()) {
    std::size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(at, end - at);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos && line.compare(tab + 1, cls.size() + 1, cls + "\t") == 0) return line.substr(0, tab);
    at = end + 1;
  }
  return "";
}

// The two-argument form prints what LIST prints for one entity of the sample drawing.
TEST(Driver, ListOfOneHandlePrintsTheEntitysListing) {
  const std::string dir = std::filesystem::temp_directory_path() / ("zqhost-list-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const std::string build = TestHost::binFolder() + "/zq_sample_drawing " + dir + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0);
  const std::string sample = dir + "/sample.sdwg";
  const DriverRun all = zqhost("list " + sample);
  ASSERT_EQ(all.code, 0) << all.out;

  const std::string string = firstHandleOf(all.out, "ZQACString");
  ASSERT_FALSE(string.empty()) << all.out;
  DriverRun r = zqhost("list " + sample + " " + string);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.rfind("\n        ZQACSTRING    Layer: \"0\"\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Handle = " + string + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  1 - X = "), std::string::npos) << r.out;

  const std::string raster = firstHandleOf(all.out, "ZQACRaster");
  ASSERT_FALSE(raster.empty()) << all.out;
  r = zqhost("list " + sample + " " + raster);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("ZQACRASTER"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Origin: X = 270.0000 , Y = 180.0000 , Z = 0.0000   \n"), std::string::npos) << r.out;

  const std::string dictionary = firstHandleOf(all.out, "AcDbDictionary");
  ASSERT_FALSE(dictionary.empty());
  r = zqhost("list " + sample + " " + dictionary);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "zqhost: " + dictionary + " is not an entity\n");
  r = zqhost("list " + sample + " FFFF");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "zqhost: no object with handle FFFF\n");
  r = zqhost("list " + sample + " not-hex");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "zqhost: no object with handle not-hex\n");
  std::filesystem::remove_all(dir);
}

// Every command that takes a handle refuses the same texts with the same message: none, the null handle,
// not hex, more than 16 digits, not UTF-8, and a handle the drawing does not hold.
TEST(Driver, CommandsTakingAHandleRefuseTheSameTexts) {
  const std::string dir = std::filesystem::temp_directory_path() / ("zqhost-handles-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/new.sdwg";
  ASSERT_EQ(zqhost("new " + file).code, 0);
  struct Use {
    const char* before;  // the operands before the handle
    std::string after;   // and after it
    std::string prefix;  // what the message starts with
  };
  const Use uses[] = {{"list ", "", ""},
                      {"props ", "", ""},
                      {"volumes ", " 0 40", ""},
                      {"menu ", "", ""},
                      {"wblock ", " " + dir + "/out.sdwg", file + ": "}};
  for (const char* text : {"''", "0", "not-hex", "12345678901234567", "\xe9\x31", "FFFFFF"}) {
    for (const Use& use : uses) {
      const DriverRun r = zqhost(use.before + file + " " + text + use.after);
      SCOPED_TRACE(std::string(use.before) + text);
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_EQ(r.out.rfind("zqhost: " + use.prefix + "no object with handle ", 0), 0u) << r.out;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.sdwg"));
  std::filesystem::remove_all(dir);
}

// A DXF of the sample drawing, whose profiles and cross sections DXF carries only as their host base
// class's data, says so once per class with its count; the same drawing as .sdwg says nothing.
TEST(Driver, DxfWithObjectsWhoseDataItDoesNotCarryWarnsOncePerClass) {
  const std::string dir = std::filesystem::temp_directory_path() / ("zqhost-basedata-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const std::string build = TestHost::binFolder() + "/zq_sample_drawing " + dir + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0);
  const std::string sample = dir + "/sample.sdwg";
  const DriverRun all = zqhost("list " + sample);
  ASSERT_EQ(all.code, 0) << all.out;
  const DriverRun dxf = zqhost("convert " + sample + " " + dir + "/out.dxf");
  EXPECT_EQ(dxf.code, 0) << dxf.out;
  for (const char* cls : {"ZQACQVAlign", "ZQACQVExist", "ZQACXSection", "ZQACXSecData", "ZQACXSectionStyle"}) {
    std::size_t n = 0;
    const std::string column = std::string("\t") + cls + "\t";  // the listing's class column
    for (std::size_t at = all.out.find(column); at != std::string::npos; at = all.out.find(column, at + 1)) ++n;
    ASSERT_GT(n, 0u) << cls << " in " << all.out;
    const std::string line = "zqhost: " + dir + "/out.dxf: warning: " + std::to_string(n) + " " + cls +
                             ": their own data is not kept in DXF; save as .sdwg to keep it\n";
    EXPECT_NE(dxf.out.find(line), std::string::npos) << line << dxf.out;
  }
  const DriverRun sdwg = zqhost("convert " + sample + " " + dir + "/out.sdwg");
  EXPECT_EQ(sdwg.code, 0);
  EXPECT_EQ(sdwg.out, "");
  std::filesystem::remove_all(dir);
}

// What DXF cannot carry of a class drawing is warned of, per kind with its count; the same drawing saved as
// .sdwg says nothing.
struct LossCase {
  const char* name;
  const char* drawing;  // a class drawing of tests/data/drawings/classes
  const char* version;
  std::vector<const char*> warnings;
};
class DxfLosses : public ::testing::TestWithParam<LossCase> {};

TEST_P(DxfLosses, AreWarnedOfAtSave) {
  const LossCase& c = GetParam();
  const std::string dir = std::filesystem::temp_directory_path() / ("zqhost-losses-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string in = std::string(ZQ_SOURCE_DIR) + "/tests/data/drawings/classes/" + c.drawing;
  const DriverRun dxf = zqhost("convert " + in + " " + dir + "/out.dxf --version " + c.version);
  EXPECT_EQ(dxf.code, 0) << dxf.out;
  for (const char* w : c.warnings)
    EXPECT_NE(dxf.out.find("zqhost: " + dir + "/out.dxf: warning: " + w + "\n"), std::string::npos) << w << dxf.out;
  const DriverRun sdwg = zqhost("convert " + in + " " + dir + "/out.sdwg --version " + c.version);
  EXPECT_EQ(sdwg.code, 0);
  EXPECT_EQ(sdwg.out, "");
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, DxfLosses,
    ::testing::Values(LossCase{"DataObjectsByteBlock",
                               "ZQAcDpfData-27.sdwg",
                               "27",
                               {"1 ZQAcDpfData: their byte blocks are not kept in DXF; save as .sdwg to keep them"}},
                      LossCase{"LayersLineweightAndPlotFlagAtVersion21",
                               "LayerRecord-27.sdwg",
                               "21",
                               {"1 lineweight(s) dropped: version 21 (AC1014) holds none",
                                "1 layer plot flag(s) dropped: version 21 (AC1014) holds none"}}),
    zqtest::caseNames);

// The palette of the sample's first string through its wrapper: the host's members, the names in "ZQ",
// the feature type by its name, the points item by item; a handle that names nothing is refused.
TEST(Driver, PropsPrintsAStringsPalette) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-props-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string string = firstHandleOf(zqhost("list " + dir + "/sample.sdwg").out, "ZQACString");
  ASSERT_FALSE(string.empty());
  DriverRun r = zqhost("props " + dir + "/sample.sdwg " + string);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Properties of " + string + " (IZQACString)\n"), std::string::npos) << r.out;
  for (const char* line :
       {"General\tLayer\t\"0\"\teditable\n", "ZQ\tStringName\t\"KB01\"\teditable\n", "ZQ\tDrawingObject\t",
        "\tread-only\n", "Misc\tPoints\t6 items\teditable\n\t  [0] X=100 Y=200 Z=10.25\n",
        "ZQ\tFeatureType\tFeature\tread-only\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(r.out.find("SectionCount"), std::string::npos);  // hidden
  DriverRun none = zqhost("props " + dir + "/sample.sdwg FFFFFF");
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.out, "zqhost: no object with handle FFFFFF\n");
  DriverRun table = zqhost("props " + dir + "/sample.sdwg 1");
  EXPECT_EQ(table.code, 1);
  EXPECT_NE(table.out.find("has no automation wrapper"), std::string::npos) << table.out;
  std::filesystem::remove_all(dir);
}

// The palette of the sample's surface: flow arrows and banding in their categories, the bands as a group of
// start, end and colour, the levels and face count read-only in the host's category.
TEST(Driver, PropsPrintsASurfacesPalette) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-props-surface-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string surface = firstHandleOf(zqhost("list " + dir + "/sample.sdwg").out, "ZQACTriangle");
  ASSERT_FALSE(surface.empty());
  DriverRun r = zqhost("props " + dir + "/sample.sdwg " + surface);
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* line :
       {"(IZQACTriangle)\n", "Flow Arrows\tFlowArrows\tTrue\teditable\n", "Level Banding\tNumOfBands\t5\teditable\n",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one item of two lines
        "Level Banding\tBandIndex\t5 items\teditable\n"
        "\t  [0] BandRangeStart=9.35 BandRangeEnd=9.82 BandColor=10\n",
        "General\tMinLevel\t9.35\tread-only\n", "General\tNumTriangles\t21\tread-only\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  std::filesystem::remove_all(dir);
}

// The palette of the sample's first cross section: its placement and the names of its data object in
// "ZQ", the master flag in the host's category.
TEST(Driver, PropsPrintsACrossSectionsPalette) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-props-section-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string section = firstHandleOf(zqhost("list " + dir + "/sample.sdwg").out, "ZQACXSection");
  ASSERT_FALSE(section.empty());
  DriverRun r = zqhost("props " + dir + "/sample.sdwg " + section);
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* line : {"(IZQACXSection)\n", "ZQ\tStation\t40\teditable\n", "ZQ\tNormal\t(0 0 1)\teditable\n",
                           "ZQ\tOrigin\t(330 320 0)\teditable\n", "ZQ\tDatum\t9\teditable\n",
                           "ZQ\tVertExaggeration\t2\teditable\n", "ZQ\tModelName\t\"CL01 SECTIONS\"\teditable\n",
                           "ZQ\tRefStringName\t\"CL01\"\teditable\n", "General\tMaster\tTrue\tread-only\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  std::filesystem::remove_all(dir);
}

// WBLOCK of the sample: all of model space by default, or the entities named, into a new drawing with the
// strings' style definitions; a handle that names no entity is refused.
TEST(Driver, WblockWritesTheChosenEntitiesWithTheirStyles) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-wblock-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string in = dir + "/sample.sdwg";
  auto count = [](const std::string& listing, const std::string& cls) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = listing.find("\t" + cls + "\t", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  const std::size_t strings = count(zqhost("list " + in).out, "ZQACString");
  ASSERT_GT(strings, 1u);
  DriverRun all = zqhost("wblock " + in + " " + dir + "/all.dxf");
  ASSERT_EQ(all.code, 0) << all.out;
  const std::string listed = zqhost("list " + dir + "/all.dxf").out;
  EXPECT_EQ(count(listed, "ZQACString"), strings);
  EXPECT_GT(count(listed, "ZQACMacro"), 0u) << listed;
  const std::string string = firstHandleOf(zqhost("list " + in).out, "ZQACString");
  DriverRun one = zqhost("wblock " + in + " " + dir + "/one.sdwg " + string);
  ASSERT_EQ(one.code, 0) << one.out;
  EXPECT_EQ(count(zqhost("list " + dir + "/one.sdwg").out, "ZQACString"), 1u);
  DriverRun bad = zqhost("wblock " + in + " " + dir + "/bad.dxf 1");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("is not an entity"), std::string::npos) << bad.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/bad.dxf"));
  EXPECT_EQ(zqhost("wblock " + in).code, 2);
  std::filesystem::remove_all(dir);
}

// EXPLODE of the sample's suite entities, each in its own command on the drawing read: only the baseline
// profile goes with the string it follows; the design and existing-ground profiles that follow that
// profile explode in their turn (the command's flag is on the drawing's own record), the cross sections
// (curves of the suite without its entity base) explode into their lines and are counted, and the raster
// stays.
TEST(Driver, ExplodeLeavesOnlyTheBaselineProfileToGoWithItsString) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-explode-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  DriverRun r = zqhost("explode " + dir + "/sample.sdwg " + dir + "/exploded.dxf");
  ASSERT_EQ(r.code, 0) << r.out;
  // The report is the last line; the DXF save's warnings (data the sections' classes do not keep in DXF) come
  // before it on stderr.
  const std::string body = r.out.substr(0, r.out.size() - 1);
  const std::string report = r.out.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
  EXPECT_EQ(report.rfind("exploded 17 entities into ", 0), 0u) << r.out;
  const std::string tail = "; 1 cannot be exploded and stay; 1 went with an entity exploded before them\n";
  EXPECT_TRUE(report.size() >= tail.size() && report.compare(report.size() - tail.size(), tail.size(), tail) == 0)
      << r.out;
  const std::string listed = zqhost("list " + dir + "/exploded.dxf").out;
  for (const char* cls : {"ZQACQVAlign", "ZQACQVExist", "ZQACXSection"})
    EXPECT_TRUE(firstHandleOf(listed, cls).empty()) << cls << " left in\n" << listed;
  std::filesystem::remove_all(dir);
}

// A cross section just read explodes into its lines, one polyline per model, as a section the host has
// drawn does: the driver draws the drawing read first, as the host does on opening it.
TEST(Driver, ExplodeOfASectionJustReadGivesItsLines) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-xsexplode-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string section = firstHandleOf(zqhost("list " + dir + "/sample.sdwg").out, "ZQACXSection");
  ASSERT_FALSE(section.empty());
  ASSERT_EQ(zqhost("wblock " + dir + "/sample.sdwg " + dir + "/section.sdwg " + section).code, 0);
  DriverRun r = zqhost("explode " + dir + "/section.sdwg " + dir + "/lines.sdwg");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "exploded 1 entities into 2 pieces; 0 cannot be exploded and stay\n");
  const std::string listed = zqhost("list " + dir + "/lines.sdwg").out;
  EXPECT_TRUE(firstHandleOf(listed, "ZQACXSection").empty()) << listed;
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = listed.find("\tAcDbPolyline\t", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 2u) << listed;
  std::filesystem::remove_all(dir);
}

// WBLOCK of the sample's model space draws as the sample does: the new drawing takes the header values the
// drawing depends on (the profiles' markers are sized by the point size).
TEST(Driver, AWblockOfModelSpaceDrawsAsTheSourceDoes) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-wbdraw-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string in = dir + "/sample.sdwg", out = dir + "/wb.sdwg";
  ASSERT_EQ(zqhost("wblock " + in + " " + out).code, 0);
  ASSERT_EQ(zqhost("render " + in + " " + dir + "/sample.svg").code, 0);
  ASSERT_EQ(zqhost("render " + out + " " + dir + "/wb.svg").code, 0);
  auto text = [](const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  const std::string source = text(dir + "/sample.svg"), written = text(dir + "/wb.svg");
  EXPECT_NE(source.find("<circle"), std::string::npos) << "the sample draws its profiles' markers";
  EXPECT_EQ(written, source);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The sample's surface through its context menu: the menu with its states, the level key inserted and saved,
// then a second insert that only rebuilds the key; an entity without a menu and a greyed item are refused.
TEST(Driver, MenuInsertsTheSurfacesLevelKeyOnce) {
  std::string dir = std::filesystem::temp_directory_path() / ("zqhost-menu-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(std::system((TestHost::binFolder() + "/zq_sample_drawing " + dir + " > /dev/null").c_str()), 0);
  const std::string listing = zqhost("list " + dir + "/sample.sdwg").out;
  const std::string surface = firstHandleOf(listing, "ZQACTriangle");
  ASSERT_FALSE(surface.empty()) << listing;
  DriverRun r = zqhost("menu " + dir + "/sample.sdwg " + surface);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "Show Flow Arrows [32768] checked\nShow Level Banding [32769] checked\nInsert Level Key [32770]\n");

  r = zqhost("menu " + dir + "/sample.sdwg " + surface + " \"insert level key\" " + dir + "/key.dxf");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("sent \"-insert \"TK_"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\\n\"\ninserted 1 block reference\n"), std::string::npos) << r.out;
  const std::string keyed = zqhost("list " + dir + "/key.dxf").out;
  EXPECT_NE(keyed.find("\tAcDbSolid\t"), std::string::npos) << keyed;
  EXPECT_NE(keyed.find("\tAcDbBlockReference\t"), std::string::npos) << keyed;

  r = zqhost("menu " + dir + "/key.dxf " + surface + " 32770 " + dir + "/key2.dxf");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("sent"), std::string::npos) << r.out;

  // Banding switched off greys the key.
  r = zqhost("menu " + dir + "/sample.sdwg " + surface + " 32769 " + dir + "/off.sdwg");
  EXPECT_EQ(r.code, 0) << r.out;
  r = zqhost("menu " + dir + "/off.sdwg " + surface + " 32770 " + dir + "/never.sdwg");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("is greyed"), std::string::npos) << r.out;

  const std::string string = firstHandleOf(listing, "ZQACString");
  r = zqhost("menu " + dir + "/sample.sdwg " + string);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "zqhost: the object with handle " + string + " has no context menu\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
