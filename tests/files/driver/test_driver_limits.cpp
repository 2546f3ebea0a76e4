// The host driver at the limits of the machine: out of memory, a file-size limit, a small stack under
// deeply nested blocks, a deep registry key and temporary files left by a killed save. Each runs the driver as a child
// process with a lowered limit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "HostFixture.h"
#include "ModuleClasses.h"
#include "TELKMacro.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLinetypeTable.h"
#include "ed/AcApDocManager.h"
#include "win/CodePage.h"

// A limit on the address space stops the address sanitizer's own reservations, so those cases skip there.
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_UNDER_ASAN 1
#endif
#endif
#ifndef ZQ_UNDER_ASAN
#define ZQ_UNDER_ASAN 0
#endif

namespace {

namespace fs = std::filesystem;

struct ChildRun {
  int code;
  std::string out;  // stdout and stderr
};

// The driver under the shell's limits ("ulimit -v 100000; "), in folder dir, its home dir/home.
ChildRun zqhostUnder(const std::string& limits, const std::string& dir, const std::string& args) {
  const std::string cmd = "cd " + dir + " && sh -c '" + limits + "exec " + TestHost::binFolder() + "/zqhost --home " +
                          dir + "/home " + args + "' 2>&1";
  ChildRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return r;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The drawings the cases read, made once: "small.sdwg" (a string of 10 points), "medium.sdwg" (20,000),
// "awkward.sdwg" (10^6 points of long decimals: its DXF text is about twice what its read takes), "dense.sdwg"
// (two points drawn with a kerb pattern at a ten-thousandth of its size: its drawing takes far more memory
// than its read) and "huge.sdwg" (900 MB of holes, more than the limits let the read hold).
class Limits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("zqhost-limits-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/home");
    static TestHost host;
    zqtest::registerModuleClasses();
    writeString(dir_ + "/small.sdwg", 10, 2.5);
    writeString(dir_ + "/medium.sdwg", 20000, 2.5 / 3);
    awkwardHandle_ = writeString(dir_ + "/awkward.sdwg", 1000000, 2.5 / 3);
    writeString(dir_ + "/dense.sdwg", 2, 150, 0.0001);
    fs::resize_file(put(dir_ + "/huge.sdwg", ""), 900u << 20);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    fs::remove_all(dir_ + "/out");
    fs::create_directories(dir_ + "/out");
  }

  // A drawing of one string of n points step apart saved at path (drawn with the kerb pattern at
  // kerbScale when that is above 0); answers the string's handle.
  static std::string writeString(const std::string& path, int n, double step, double kerbScale = 0) {
    AcDbDatabase db;
    acDocManager->appendDocument(&db);
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    AcDbObjectId kerb;
    if (kerbScale > 0) {
      AcArray<int> macro;
      for (int v : {0, 0, 3, 100, 0, 2, 50, 0, 3, 50, -25, 2, 100, 0, -1}) macro.append(v);
      auto* m = new TELKMacro(macro, 1);
      EXPECT_EQ(TELKMacro::addToDictionary("KERB", m, &db), Acad::eOk);
      m->close();
      AcDbLinetypeTable* linetypes = nullptr;
      EXPECT_EQ(db.getLinetypeTable(linetypes, AcDb::kForRead), Acad::eOk);
      linetypes->getAt(L"KERB", kerb);
      linetypes->close();
    }
    auto* s = new TELKString;
    AcGePoint3dArray pts(n, 1);
    for (int k = 0; k < n; ++k) pts.append(AcGePoint3d(1000 + k * step, 5000 + (k % 97) * step, 10 + (k % 5) * step));
    s->setPoints(pts);
    if (kerbScale > 0) {
      s->styles.data[0].macroId = kerb;
      s->setLineScale(AcGeScale2d(kerbScale, kerbScale));
    }
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    ms->appendAcDbEntity(s);
    const AcDbHandle handle = s->objectId().handle();
    s->close();
    ms->close();
    EXPECT_EQ(db.saveAs(winstub::utf8ToWide(path).c_str()), Acad::eOk) << db.lastFileError();
    acDocManager->closeDocument(acDocManager->document(&db));
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    return winstub::wideToUtf8(handle.toString());
  }

  // args with {H} replaced by awkward.sdwg's string handle.
  static std::string expand(std::string args) {
    for (std::size_t at; (at = args.find("{H}")) != std::string::npos;) args.replace(at, 3, awkwardHandle_);
    return args;
  }

  static std::string dir_;
  static std::string awkwardHandle_;
};
std::string Limits::dir_;
std::string Limits::awkwardHandle_;

// Out of memory in each phase of a command: exit 1 and a message naming the file and the phase; a drawing
// to be written is kept as it was, with nothing left beside it. control runs under the same limit and
// succeeds, so the phase named is the one that ran out.
struct MemoryCase {
  const char* name;
  int limitKb;
  const char* args;
  const char* message;
  const char* control;
};

class OutOfMemory : public Limits, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(OutOfMemory, EndsTheCommandWithAMessageAndKeepsOut) {
  if (ZQ_UNDER_ASAN) GTEST_SKIP() << "the address sanitizer does not run under a lowered address-space limit";
  const MemoryCase& c = GetParam();
  const std::string limit = "ulimit -v " + std::to_string(c.limitKb) + "; ";
  put(dir_ + "/out/kept.dxf", "old");
  put(dir_ + "/out/kept.svg", "old");
  const ChildRun r = zqhostUnder(limit, dir_, expand(c.args));
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(r.out, expand(c.message));
  EXPECT_EQ(slurp(dir_ + "/out/kept.dxf"), "old");
  EXPECT_EQ(slurp(dir_ + "/out/kept.svg"), "old");
  EXPECT_EQ(entries(dir_ + "/out"), (std::vector<std::string>{"kept.dxf", "kept.svg"}));
  if (*c.control) {
    const ChildRun control = zqhostUnder(limit, dir_, c.control);
    EXPECT_EQ(control.code, 0) << control.out.substr(0, 400);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, OutOfMemory,
    ::testing::Values(MemoryCase{"ReadOfAnObject", 45000, "convert awkward.sdwg out/kept.dxf",
                                 "zqhost: awkward.sdwg: not enough memory to read object {H}\n", ""},
                      MemoryCase{"ReadOfTheWholeFile", 200000, "convert huge.sdwg out/kept.dxf",
                                 "zqhost: huge.sdwg: not enough memory to read the drawing\n", ""},
                      MemoryCase{"Write", 220000, "convert awkward.sdwg out/kept.dxf",
                                 "zqhost: out/kept.dxf: not enough memory to write the drawing\n", "list awkward.sdwg"},
                      MemoryCase{"Draw", 150000, "render dense.sdwg out/kept.svg",
                                 "zqhost: dense.sdwg: not enough memory to draw its model space\n", "list dense.sdwg"},
                      MemoryCase{"AnyOtherPartOfACommand", 220000, "list awkward.sdwg {H}",
                                 "zqhost: awkward.sdwg: not enough memory to run list\n", "list awkward.sdwg"}),
    zqtest::caseNamesBy(&MemoryCase::name));

// A DXF record too large for memory names its line: the reader reports the record it was reading when an
// allocation failed.
TEST_F(Limits, DxfRecordTooLargeForMemoryNamesItsLine) {
  if (ZQ_UNDER_ASAN) GTEST_SKIP() << "the address sanitizer does not run under a lowered address-space limit";
  ASSERT_EQ(zqhostUnder("", dir_, "convert awkward.sdwg awkward.dxf").code, 0);
  // The line of the string record's "0" group.
  const std::string text = slurp(dir_ + "/awkward.dxf");
  const std::size_t at = text.find("\n  0\nZQACSTRING\n", text.find("\nENTITIES\n"));
  ASSERT_NE(at, std::string::npos);
  const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at) + 1, '\n') + 1;
  const ChildRun r = zqhostUnder("ulimit -v 130000; ", dir_, "list awkward.dxf");
  EXPECT_EQ(r.code, 1) << r.out.substr(0, 400);
  EXPECT_EQ(r.out, "zqhost: awkward.dxf: not enough memory to read the record at line " + std::to_string(line) + "\n");
}

// A file-size limit fails the write instead of killing the driver: exit 1, the cause named, OUT kept.
TEST_F(Limits, FileSizeLimitFailsTheWriteAndKeepsOut) {
  put(dir_ + "/out/kept.dxf", "old");
  const ChildRun r = zqhostUnder("ulimit -f 200; ", dir_, "convert medium.sdwg out/kept.dxf");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(r.out, "zqhost: out/kept.dxf: write failed: File too large\n");
  EXPECT_EQ(slurp(dir_ + "/out/kept.dxf"), "old");
  EXPECT_EQ(entries(dir_ + "/out"), (std::vector<std::string>{"kept.dxf"}));
}

// The registry file is replaced whole: one the limit stops stays as it was, and the driver says so (the
// command itself succeeded).
TEST_F(Limits, RegistryThatCannotBeSavedStaysAsItWas) {
  const std::string home = dir_ + "/out/home";
  fs::create_directories(home);
  put(home + "/registry.txt", "HKEY_CURRENT_USER\\Software\\Kept\\v = 1\n");
  const ChildRun r = zqhostUnder("ulimit -f 1; ", dir_, "--home " + home + " classes");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("zqhost: " + home + "/registry.txt: write failed: File too large\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(slurp(home + "/registry.txt"), "HKEY_CURRENT_USER\\Software\\Kept\\v = 1\n");
  EXPECT_EQ(entries(home), (std::vector<std::string>{"registry.txt", "registry.txt.lock"}));  // no temporary file
}

// A key deeper than the registry allows is a bad line of the registry file, named with its line; a key at
// the limit loads.
TEST_F(Limits, RegistryKeyDeeperThanAllowedIsRefusedNamingItsLine) {
  const std::string home = dir_ + "/out/home";
  fs::create_directories(home);
  auto key = [](int depth) {
    std::string k = "HKEY_CURRENT_USER";
    for (int i = 0; i < depth; ++i) k += "\\k" + std::to_string(i);
    return k;
  };
  put(home + "/registry.txt", key(512) + "\\v = 1\n");
  ChildRun r = zqhostUnder("", dir_, "--home " + home + " registry");
  EXPECT_EQ(r.code, 0) << r.out.substr(0, 400);
  EXPECT_NE(r.out.find(key(512) + "\\v = 1\n"), std::string::npos);

  put(home + "/registry.txt", "# deep\n" + key(4000) + "\\v = 1\n");
  r = zqhostUnder("", dir_, "--home " + home + " registry");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "zqhost: cannot read registry file " + home +
                       "/registry.txt: registry line 2: a key 4000 levels deep "
                       "(the registry allows 512)\n");
}

// A DXF of blocks B0 ... B(n-1), each inserting the one before (B0 holds a line), and model space inserting
// the last.
std::string nestedBlocksDxf(int n) {
  std::string out;
  auto groups = [&out](std::initializer_list<std::pair<int, std::string>> list) {
    for (const auto& [code, value] : list) out += std::to_string(code) + "\n" + value + "\n";
  };
  auto insert = [&](int k) { groups({{0, "INSERT"}, {8, "0"}, {2, "B" + std::to_string(k)}, {10, "0"}, {20, "0"}}); };
  groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  for (int k = 0; k < n; ++k) {
    groups({{0, "BLOCK"}, {8, "0"}, {2, "B" + std::to_string(k)}, {70, "0"}, {10, "0"}, {20, "0"}});
    if (k == 0) groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    else insert(k - 1);
    groups({{0, "ENDBLK"}, {8, "0"}});
  }
  groups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  insert(n - 1);
  groups({{0, "ENDSEC"}, {0, "EOF"}});
  return out;
}

// Blocks nested deeper than drawing follows draw down to its limit and stop there with a warning naming the
// block where drawing stopped, on a stack of 1 MB; a nesting at the limit draws whole and without a word.
TEST_F(Limits, RenderOfDeeplyNestedBlocksStopsAtTheLimitNamingTheBlock) {
  const std::string stack = ZQ_UNDER_ASAN ? "" : "ulimit -s 1024; ";
  put(dir_ + "/out/at-limit.dxf", nestedBlocksDxf(256));
  ChildRun r = zqhostUnder(stack, dir_, "render out/at-limit.dxf out/at-limit.svg");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(slurp(dir_ + "/out/at-limit.svg").find("<polyline"), std::string::npos) << "B0's line is drawn";

  put(dir_ + "/out/deep.dxf", nestedBlocksDxf(5000));
  r = zqhostUnder(stack, dir_, "render out/deep.dxf out/deep.svg");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out,
            "zqhost: out/deep.dxf: warning: drawing stopped at block B4743: blocks nested more than 256 deep are "
            "not drawn\n");
  EXPECT_TRUE(fs::exists(dir_ + "/out/deep.svg"));
}

}  // namespace
