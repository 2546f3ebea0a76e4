/*
 * Tests profile (INI) files from win/Profile.h, along with shell folders, the current directory
 * and string resource tables. The Profile fixture writes a small file with CRLF line ends and
 * gives tests both its Linux path and a Windows-form path in another case, so reads and writes
 * also go through path resolution. The shell folder, current directory and string table tests
 * change process-wide state and undo it at their end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "win/Folders.h"
#include "win/Modules.h"
#include "win/Profile.h"
#include "win/Resources.h"
#include "win/WinPath.h"
#include "win/winerror.h"

namespace {

class Profile : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/zqiniXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    file_ = dir_ + "/ZQDefaults.cfg";
    // The space after EXEC and the quotes around Help are there to be trimmed and removed. [Other]
    // repeats TelkExec to show that a lookup stays inside the named section.
    std::ofstream(file_) << "; defaults\r\n[DIRECTORIES]\r\nTelkExec = C:\\Telk\\EXEC \r\n"
                            "TelkHelp=\"C:\\Telk\\Help\"\r\n\r\n[Other]\r\nTelkExec=wrong\r\n";
    winFile_ = winstub::windowsPathFromLinuxA(dir_) + "\\zqdefaults.CFG";  // Windows form, other case
  }
  void TearDown() override {
    unlink(file_.c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_, file_, winFile_;
};

TEST_F(Profile, ReadsSectionsAndKeysWithoutCase) {
  char buf[64];
  // 12 is the value's length after trimming, without the terminator.
  EXPECT_EQ(GetPrivateProfileStringA("directories", "TELKEXEC", "", buf, sizeof buf, winFile_.c_str()), 12u);
  EXPECT_STREQ(buf, "C:\\Telk\\EXEC");
  EXPECT_EQ(GetPrivateProfileStringA("DIRECTORIES", "TelkHelp", "", buf, sizeof buf, winFile_.c_str()), 12u);
  EXPECT_STREQ(buf, "C:\\Telk\\Help");  // quotes removed
  // The default is trimmed too: "dflt  " becomes "dflt", 4 characters.
  EXPECT_EQ(GetPrivateProfileStringA("DIRECTORIES", "TelkSys", "dflt  ", buf, sizeof buf, winFile_.c_str()), 4u);
  EXPECT_STREQ(buf, "dflt");
  // A missing file with a null default gives an empty result and 0.
  EXPECT_EQ(GetPrivateProfileStringA("DIRECTORIES", "TelkExec", nullptr, buf, sizeof buf, "C:\\no\\such.cfg"), 0u);
  EXPECT_STREQ(buf, "");
  // Cut to size - 1, terminated.
  char small[5];
  EXPECT_EQ(GetPrivateProfileStringA("DIRECTORIES", "TelkExec", "", small, sizeof small, winFile_.c_str()), 4u);
  EXPECT_STREQ(small, "C:\\T");
  // Lists of sections and keys.
  char list[64];
  // A null section lists the section names, each terminated: "DIRECTORIES" is 11 + 1 bytes and
  // "Other" 5 + 1, so n is 18.
  const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, winFile_.c_str());
  EXPECT_EQ(std::string(list, n), std::string("DIRECTORIES\0Other\0", 18));
  // A null key lists the section's keys: 9 + 9 gives k = 18. Reading k + 1 bytes takes in the
  // extra terminator that ends the list, which the count leaves out.
  const DWORD k = GetPrivateProfileStringA("Directories", nullptr, "", list, sizeof list, winFile_.c_str());
  EXPECT_EQ(std::string(list, k + 1), std::string("TelkExec\0TelkHelp\0\0", 19));
}

TEST_F(Profile, WritesReplaceAddAndRemove) {
  // Writes go through the Windows-form path and reads through file_, so both must name one file.
  // "telkexec" replaces the existing TelkExec rather than adding a second key.
  ASSERT_TRUE(WritePrivateProfileStringA("Directories", "TelkSys", "C:\\Sys", winFile_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("DIRECTORIES", "telkexec", "C:\\New", winFile_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Fresh", "Key", "1", winFile_.c_str()));
  // A null value deletes that key, and on the next line a null key deletes the whole section.
  ASSERT_TRUE(WritePrivateProfileStringA("DIRECTORIES", "TelkHelp", nullptr, winFile_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, winFile_.c_str()));
  char buf[64];
  GetPrivateProfileStringA("DIRECTORIES", "TelkExec", "", buf, sizeof buf, file_.c_str());
  EXPECT_STREQ(buf, "C:\\New");
  GetPrivateProfileStringA("DIRECTORIES", "TelkSys", "", buf, sizeof buf, file_.c_str());
  EXPECT_STREQ(buf, "C:\\Sys");
  EXPECT_EQ(GetPrivateProfileIntA("Fresh", "Key", 7, file_.c_str()), 1u);
  // The deleted key now yields the default "gone", 4 characters.
  EXPECT_EQ(GetPrivateProfileStringA("DIRECTORIES", "TelkHelp", "gone", buf, sizeof buf, file_.c_str()), 4u);
  const DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, file_.c_str());
  // The new section follows DIRECTORIES and the removed Other is gone.
  EXPECT_EQ(std::string(buf, n), std::string("DIRECTORIES\0Fresh\0", 18));
}

TEST(ShellFolders, ThroughTheShellModule) {
  // Folders are cleared first, so the first lookup below must fail with E_FAIL.
  winstub::clearShellFolders();
  using Fn = HRESULT (*)(HWND, int, HANDLE, DWORD, LPSTR);
  EXPECT_EQ(GetModuleHandleA("shell32.dll"), nullptr);  // not mapped until loaded
  HMODULE shell = LoadLibraryA("SHELL32.DLL");
  ASSERT_EQ(shell, winstub::shellModule());
  FARPROC p = GetProcAddress(shell, "SHGetFolderPathA");
  ASSERT_NE(p, nullptr);
  Fn get;
  std::memcpy(&get, &p, sizeof get);
  char path[MAX_PATH];
  EXPECT_EQ(get(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, 0, path), E_FAIL);
  winstub::setShellFolder(CSIDL_PROGRAM_FILES_COMMON, L"C:\\Program Files\\Common Files");
  // The CSIDL_FLAG_CREATE bit is accepted together with the folder id.
  EXPECT_EQ(get(nullptr, CSIDL_PROGRAM_FILES_COMMON | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_STREQ(path, "C:\\Program Files\\Common Files");
  // MAX_PATH characters need MAX_PATH + 1 bytes with the terminator, so the lookup fails instead
  // of cutting the path.
  winstub::setShellFolder(CSIDL_PROGRAM_FILES_COMMON, std::wstring(MAX_PATH, L'x'));  // would not fit
  EXPECT_EQ(get(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, 0, path), E_FAIL);
  EXPECT_TRUE(FreeLibrary(shell));
  EXPECT_EQ(GetModuleHandleA("shell32.dll"), nullptr);
  // Marking the shell module resident makes it findable without LoadLibrary. It is unmarked again
  // before the test ends.
  winstub::setShellModuleResident(true);
  EXPECT_EQ(GetModuleHandleA("shell32.dll"), shell);
  winstub::setShellModuleResident(false);
  winstub::clearShellFolders();
}

TEST(CurrentDirectory, InWindowsForm) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\TMP"));  // components without case
  char buf[MAX_PATH];
  // The folder is reported as named on disk, "C:\\tmp", 6 characters without the terminator.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), 6u);
  EXPECT_STREQ(buf, "C:\\tmp");
  char small[3];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), 7u);  // the size needed, terminator included
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\no\\such\\folder"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ASSERT_EQ(chdir(saved), 0);
}

TEST(StringResources, PerModuleTables) {
  HINSTANCE self = GetModuleHandleW(nullptr);
  // The table is registered against the program's handle, and the null instance passed next
  // reaches the same table.
  winstub::registerStringTable(self, {{16308, L"Options \u20AC"}, {2, L"x"}});
  char buf[32];
  // 9 characters are returned, with U+20AC converted to its code page 1252 byte.
  EXPECT_EQ(LoadStringA(nullptr, 16308, buf, sizeof buf), 9);
  EXPECT_STREQ(buf, "Options \x80");
  // A 4-character buffer holds 3 characters and the terminator.
  EXPECT_EQ(LoadStringA(self, 16308, buf, 4), 3);
  EXPECT_STREQ(buf, "Opt");
  EXPECT_EQ(LoadStringA(self, 99, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  const wchar_t* direct = nullptr;
  // Size 0 makes LoadStringW store a pointer to the table's own text in the buffer instead of
  // copying it.
  EXPECT_EQ(LoadStringW(self, 16308, reinterpret_cast<wchar_t*>(&direct), 0), 9);
  EXPECT_EQ(std::wstring(direct), L"Options \u20AC");
  EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(0x10), 16308, buf, sizeof buf), 0);  // other module
  winstub::unregisterStringTable(self);
  EXPECT_EQ(LoadStringA(self, 16308, buf, sizeof buf), 0);
}

}  // namespace
