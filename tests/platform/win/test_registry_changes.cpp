// Saving what one host changed in the registry into the registry file as another host left it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CaseNames.h"
#include "win/Registry.h"

namespace {

// Prefix for the file lines in these cases; string literals written after it are joined at compile
// time.
#define CU "HKEY_CURRENT_USER\\Software\\"

// Creates or opens a key under HKCU with full access; the caller must close it.
HKEY open(const wchar_t* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}
// Stores text as REG_SZ, with the terminator counted in the size.
void set(const wchar_t* path, const wchar_t* name, const std::wstring& text) {
  HKEY key = open(path);
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}
void dropValue(const wchar_t* path, const wchar_t* name) {
  HKEY key = open(path);
  EXPECT_EQ(RegDeleteValueW(key, name), ERROR_SUCCESS);
  RegCloseKey(key);
}
// The path is relative to HKCU. RegDeleteKeyW refuses a key that still has subkeys, so callers
// delete children first.
void dropKey(const wchar_t* path) { EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, path), ERROR_SUCCESS); }

// Reads the whole file as bytes; a missing file gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line runs.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class RegistryChanges : public testing::Test {
 protected:
  void SetUp() override {
    winstub::registryReset();
    // The process id in the directory name keeps test runs in different processes from sharing one
    // file.
    dir_ = std::filesystem::temp_directory_path() / ("zqregchanges-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    file_ = dir_ + "/registry.txt";
  }
  void TearDown() override {
    winstub::registryReset();
    std::filesystem::remove_all(dir_);
  }
  // This host reads the file as it is now; the answer is the registry as loaded.
  winstub::RegistrySnapshot load(const std::string& text) {
    put(file_, text);
    std::string error;
    EXPECT_TRUE(winstub::registryLoadFile(file_, &error)) << error;
    // The returned snapshot is the base that a later save compares against to find this host's
    // changes.
    return winstub::registrySnapshot();
  }
  std::string dir_, file_;
};

// One scenario: a file loaded, a change made through the registry calls, the file replaced as
// another host left it, and the text expected after the save.
struct ChangeCase {
  const char* name;
  const char* atLoad;     // the file as this host read it
  void (*change)();       // what this host did
  const char* meanwhile;  // the file as another host saved it before this one quits (null: removed)
  const char* saved;      // the file after this host's save
};
// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class RegistryChangesCase : public RegistryChanges, public testing::WithParamInterface<ChangeCase> {};

// The order matters: load first to get the base, then change the live registry, then overwrite or
// remove the file, so the save meets a file that differs from what was loaded.
TEST_P(RegistryChangesCase, SaveAppliesThisHostsChangesToTheFileAsItIsNow) {
  const ChangeCase& c = GetParam();
  const winstub::RegistrySnapshot loaded = load(c.atLoad);
  c.change();
  if (c.meanwhile) put(file_, c.meanwhile);
  else std::remove(file_.c_str());
  std::string error;
  ASSERT_TRUE(winstub::registrySaveChangesFile(file_, loaded, &error)) << error;
  EXPECT_EQ(slurp(file_), c.saved);
}

// In the second case the base has v = 1, this host sets 2, and the file meanwhile holds v = 3 and
// x = 4. Because v differs from the base, this host's 2 replaces 3, while x, untouched here,
// stays. Saved lines come out in name order (u before v in the third case). A key with no values
// is written with a trailing backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryChangesCase,
    testing::Values(
        ChangeCase{"another host's new key stays", "", [] { set(L"Software\\A", L"v", L"1"); }, CU "B\\w = 2\n",
                   CU "A\\v = 1\n" CU "B\\w = 2\n"},
        ChangeCase{"a value this host set wins over another host's older write", CU "A\\v = 1\n",
                   [] { set(L"Software\\A", L"v", L"2"); }, CU "A\\v = 3\n" CU "A\\x = 4\n",
                   CU "A\\v = 2\n" CU "A\\x = 4\n"},
        ChangeCase{"a value this host left alone keeps another host's change", CU "A\\v = 1\n",
                   [] { set(L"Software\\A", L"u", L"5"); }, CU "A\\v = 3\n", CU "A\\u = 5\n" CU "A\\v = 3\n"},
        ChangeCase{"a value set again unchanged is no change", CU "A\\v = 1\n", [] { set(L"Software\\A", L"v", L"1"); },
                   CU "A\\v = 3\n", CU "A\\v = 3\n"},
        ChangeCase{"a deleted value goes", CU "A\\v = 1\n" CU "A\\w = 2\n", [] { dropValue(L"Software\\A", L"v"); },
                   CU "A\\v = 1\n" CU "A\\w = 2\n" CU "A\\x = 3\n", CU "A\\w = 2\n" CU "A\\x = 3\n"},
        ChangeCase{"a deleted key goes but for what another host wrote in it", CU "K\\v = 1\n" CU "L\\Sub\\v = 1\n",
                   [] {
                     dropKey(L"Software\\K");
                     // Sub is deleted before L because a key with subkeys cannot be deleted. K
                     // survives in the result only because another host wrote z into it.
                     dropKey(L"Software\\L\\Sub");
                     dropKey(L"Software\\L");
                   },
                   CU "K\\v = 1\n" CU "K\\z = 9\n" CU "L\\Sub\\v = 1\n", CU "K\\z = 9\n"},
        ChangeCase{"a key another host deleted stays deleted where this host did not write",
                   CU "K\\v = 1\n" CU "M\\v = 1\n", [] { set(L"Software\\M", L"w", L"2"); }, CU "M\\v = 1\n",
                   CU "M\\v = 1\n" CU "M\\w = 2\n"},
        ChangeCase{"an empty key this host made is made", "", [] { RegCloseKey(open(L"Software\\A\\E")); },
                   CU "B\\w = 2\n", CU "A\\E\\\n" CU "B\\w = 2\n"},
        ChangeCase{"a key made again under another spelling takes it", CU "Key\\v = 1\n",
                   [] {
                     // Deleting and recreating under another case changes the key's spelling, so
                     // the save writes KEY.
                     dropKey(L"Software\\Key");
                     set(L"Software\\KEY", L"v", L"1");
                   },
                   CU "Key\\v = 1\n", CU "KEY\\v = 1\n"},
        ChangeCase{"a removed file starts empty", CU "A\\v = 1\n", [] { set(L"Software\\A", L"w", L"2"); }, nullptr,
                   CU "A\\w = 2\n"}),
    zqtest::caseNames);

TEST_F(RegistryChanges, AFileThatCannotBeReadStaysAsItWas) {
  const winstub::RegistrySnapshot loaded = load("");
  set(L"Software\\A", L"v", L"1");
  // The second line has neither " = " nor a trailing backslash, so the file cannot be parsed.
  put(file_, "HKEY_CURRENT_USER\\A\\v = 1\nbroken\n");
  std::string error;
  EXPECT_FALSE(winstub::registrySaveChangesFile(file_, loaded, &error));
  // The error names the file and the line, counted from 1.
  EXPECT_EQ(error, file_ + ": registry line 2: expected \" = \" or a key ending in \\");
  // A failed save leaves the file byte for byte as the other host wrote it.
  EXPECT_EQ(slurp(file_), "HKEY_CURRENT_USER\\A\\v = 1\nbroken\n");
}

// A save that changes nothing in the file does not replace it: its comments and spelling stay.
TEST_F(RegistryChanges, AFileTheChangesLeaveAsItIsIsNotRewritten) {
  // The file has a comment line and the short hive name HKCU, which a rewritten file would not
  // have.
  const std::string text = "# kept\nHKCU\\Software\\A\\v = 1\n";
  const winstub::RegistrySnapshot loaded = load(text);
  set(L"Software\\A", L"v", L"1");
  struct stat before {
  }, after{};
  ASSERT_EQ(stat(file_.c_str(), &before), 0);
  std::string error;
  ASSERT_TRUE(winstub::registrySaveChangesFile(file_, loaded, &error)) << error;
  ASSERT_EQ(stat(file_.c_str(), &after), 0);
  // The same inode shows that the file was not replaced by a new one.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(slurp(file_), text);
}

#undef CU

}  // namespace
