/*
 * Tests the module loader in win/Modules.h: loading, freeing, handle lookup by name and by
 * address, export lookup and file names, using probe libraries in WIN_PROBE_DIR. The Modules
 * fixture saves the global list of search folders, empties it before each test and restores it
 * afterwards, so each test chooses where a library may be found. The probes export functions that
 * report what their DllMain saw, fetched by name through proc. Loads are counted: the last
 * FreeLibrary runs the detach, and from then on name lookup no longer finds the module.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/CodePage.h"
#include "win/Modules.h"
#include "win/WinPath.h"
#include "win/winerror.h"

namespace {

const std::string kProbeDir = WIN_PROBE_DIR;

// memcpy copies the FARPROC bits into F instead of casting between function pointer types. A name
// that is not exported gives a null F.
template <class F>
F proc(HMODULE module, const char* name) {
  FARPROC p = GetProcAddress(module, name);
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}

// onDetach stores the handle it is given here. The test clears it just before the last
// FreeLibrary, so a match afterwards proves that this free made the call.
HINSTANCE gDetachedInstance = nullptr;
void onDetach(HINSTANCE instance) { gDetachedInstance = instance; }

class Modules : public testing::Test {
 protected:
  // The list is read before it is emptied, so TearDown can put back the exact folders even if a
  // test sets its own.
  void SetUp() override {
    saved_ = winstub::moduleSearchFolders();
    winstub::setModuleSearchFolders({});
  }
  void TearDown() override { winstub::setModuleSearchFolders(saved_); }
  std::vector<std::string> saved_;
};

TEST_F(Modules, LoadThroughTheModuleFoldersAndDllMain) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("winprobe.dll"), nullptr);  // not in the current directory, no folders yet
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // The first folder does not exist, so the search must go on to the next one. The requested name
  // also differs in case from the file, WinProbe.dll.
  winstub::setModuleSearchFolders({"/nonexistent", kProbeDir});
  HMODULE probe = LoadLibraryA("WINPROBE.DLL");
  ASSERT_NE(probe, nullptr) << winstub::lastLoadError();
  // DllMain ran once, after the module's statics, with the module's own handle.
  EXPECT_EQ(proc<HINSTANCE (*)()>(probe, "ProbeAttachInstance")(), probe);
  EXPECT_TRUE(proc<bool (*)()>(probe, "ProbeStaticsBuiltAtAttach")());
  EXPECT_EQ(proc<int (*)()>(probe, "ProbeAttachCount")(), 1);

  // Found again by file name, without case and with the default extension; the record is stable.
  EXPECT_EQ(GetModuleHandleA("winprobe.dll"), probe);
  EXPECT_EQ(GetModuleHandleW(L"WinProbe"), probe);
  // Loading a module that is already loaded returns the same handle and adds a reference, without
  // running DllMain again, as the count of 1 below shows.
  HMODULE second = LoadLibraryW(L"winprobe");
  EXPECT_EQ(second, probe);
  EXPECT_EQ(proc<int (*)()>(probe, "ProbeAttachCount")(), 1);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("winprobe.dll"), probe);  // still one reference

  // File name in Windows form.
  char path[MAX_PATH];
  // The returned count is the length of the name without its terminator.
  const DWORD n = GetModuleFileNameA(probe, path, sizeof path);
  const std::string expected = winstub::windowsPathFromLinuxA(kProbeDir + "/WinProbe.dll");
  EXPECT_EQ(std::string(path), expected);
  EXPECT_EQ(n, expected.size());

  // The callback is handed to the probe so its detach can report the handle it was given.
  proc<void (*)(void (*)(HINSTANCE))>(probe, "ProbeSetDetachCallback")(&onDetach);
  gDetachedInstance = nullptr;
  EXPECT_TRUE(FreeLibrary(probe));
  EXPECT_EQ(gDetachedInstance, probe);
  EXPECT_EQ(GetModuleHandleA("winprobe.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(probe));  // no reference left: refused, not unmapped twice
  EXPECT_EQ(GetProcAddress(probe, "ProbeAdd"), nullptr);
  // A handle whose module has been freed fails with ERROR_MOD_NOT_FOUND. A pointer that never was
  // a module gives ERROR_INVALID_HANDLE in the next test instead.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  // Mapped again, the module gets its old record back.
  HMODULE again = LoadLibraryA("winprobe.dll");
  EXPECT_EQ(again, probe);
  EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(Modules, GetProcAddressUndecoratesAndStaysInsideTheModule) {
  const std::wstring full = winstub::windowsPathFromLinux(kProbeDir) + L"\\WINPROBE.dll";
  HMODULE probe = LoadLibraryW(full.c_str());  // a path is taken as given, components without case
  ASSERT_NE(probe, nullptr) << winstub::lastLoadError();
  // The decorated and plain names resolve to the same function. The table below shows that partly
  // decorated names also match, but a malformed suffix or another case does not.
  auto add = proc<int (*)(int, int)>(probe, "_ProbeAdd@8");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(proc<int (*)(int, int)>(probe, "ProbeAdd"), add);
  const std::pair<const char*, bool> names[] = {
      {"ProbeAdd@8", true},   {"_ProbeAdd", true}, {"ProbeData", true},
      {"_ProbeAdd@x", false}, {"probeadd", false},  // names are exact
      {"strlen", false},                            // defined in a dependency, not in the module
  };
  for (const auto& [name, found] : names) {
    SCOPED_TRACE(name);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(probe, name) != nullptr, found);
    if (!found) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
  }
  EXPECT_EQ(GetProcAddress(probe, reinterpret_cast<LPCSTR>(1)), nullptr);           // ordinals are not exported
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&add), "ProbeAdd"), nullptr);  // not a module handle
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(FreeLibrary(probe));
}

TEST_F(Modules, CurrentDirectoryAndModulesWithoutDllMain) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(kProbeDir.c_str()), 0);
  // The directory is changed only around this call and restored before any assertion, so a failed
  // load cannot leave the process in the probe folder. The name has no extension, so the default
  // one is added.
  HMODULE plain = LoadLibraryA("nodllmain");
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_NE(plain, nullptr) << winstub::lastLoadError();
  EXPECT_EQ(proc<int (*)()>(plain, "NoDllMainAnswer")(), 7);
  EXPECT_TRUE(FreeLibrary(plain));
}

TEST_F(Modules, AFailedAttachFailsTheLoad) {
  // The variable is cleared so only this load's entries are seen. The expected value shows the
  // library recorded its detach even though its attach refused the load.
  unsetenv("REFUSE_PROBE_EVENTS");
  winstub::setModuleSearchFolders({kProbeDir});
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("RefuseProbe.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  const char* events = std::getenv("REFUSE_PROBE_EVENTS");
  EXPECT_STREQ(events, "attach;detach;");
  EXPECT_EQ(GetModuleHandleA("RefuseProbe.dll"), nullptr);
}

TEST_F(Modules, HandlesOfTheProgramAndItsDependencies) {
  // A null name gives the program's own handle. Its file name must be in Windows form under C:\.
  HMODULE program = GetModuleHandleW(nullptr);
  ASSERT_NE(program, nullptr);
  wchar_t name[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, name, MAX_PATH), 0u);
  const std::wstring programName = name;
  EXPECT_EQ(programName.rfind(L"C:\\", 0), 0u);
  EXPECT_NE(programName.find(L"\\test_win"), std::wstring::npos);

  HMODULE byAddress = nullptr;
  // UNCHANGED_REFCOUNT means a lookup by address takes no reference, so no FreeLibrary has to
  // follow.
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&onDetach), &byAddress));
  EXPECT_EQ(byAddress, program);

  // The stand-in library is a dependency of this program: found by name and by an address inside it.
  HMODULE host = GetModuleHandleA("LIBHOSTSTUB.SO");
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(&GetACP), &byAddress));
  EXPECT_EQ(byAddress, host);
  // libc is found by its exact shared object name.
  HMODULE libc = GetModuleHandleA("libc.so.6");
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(GetProcAddress(libc, "getppid"), nullptr);
  // The program itself does not define it (a sanitizer runtime linked into the program may define strlen).
  EXPECT_EQ(GetProcAddress(nullptr, "getppid"), nullptr);
  EXPECT_EQ(GetModuleHandleA("no-such-module.dll"), nullptr);
  // A failed GetModuleHandle also sets the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(Modules, FileNameTruncation) {
  wchar_t full[MAX_PATH];
  const DWORD len = GetModuleFileNameW(nullptr, full, MAX_PATH);
  ASSERT_GT(len, 4u);
  wchar_t buf[5] = {L'#', L'#', L'#', L'#', L'#'};
  SetLastError(0);
  // With size 4 only 3 characters and a terminator are written. The call still returns the size,
  // 4, and sets ERROR_INSUFFICIENT_BUFFER, while buf[4] stays '#'.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buf, 4), 4u);
  EXPECT_EQ(std::wstring(buf), std::wstring(full, 3));
  EXPECT_EQ(buf[4], L'#');
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char exact[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameA(nullptr, exact, len), len);  // no room for the terminator: cut by one
  EXPECT_EQ(std::strlen(exact), len - 1);
  // One more byte holds the whole name, and the count returns to len.
  EXPECT_EQ(GetModuleFileNameA(nullptr, exact, len + 1), len);
  // An address that is not a module handle gives 0.
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(exact), exact, MAX_PATH), 0u);
}

int builtinAnswer() { return 43; }

TEST_F(Modules, BuiltinModules) {
  // Registering gives the module its handle at once, and the later LoadLibrary returns that
  // handle. Lookup by name finds it only between that load and its FreeLibrary.
  HMODULE fake = winstub::registerBuiltinModule(L"fakeshell.dll", L"C:\\Windows\\System32\\fakeshell.dll",
                                                {{"FakeAnswer", reinterpret_cast<FARPROC>(&builtinAnswer)}}, false);
  EXPECT_EQ(GetModuleHandleA("FAKESHELL.DLL"), nullptr);  // not resident: mapped only while loaded
  HMODULE loaded = LoadLibraryA("fakeshell.dll");
  EXPECT_EQ(loaded, fake);
  EXPECT_EQ(GetModuleHandleA("fakeshell"), fake);
  // A decorated name also finds an export of a registered module.
  EXPECT_EQ(proc<int (*)()>(fake, "_FakeAnswer@0")(), 43);
  char path[MAX_PATH];
  GetModuleFileNameA(fake, path, MAX_PATH);
  EXPECT_STREQ(path, "C:\\Windows\\System32\\fakeshell.dll");
  EXPECT_TRUE(FreeLibrary(loaded));
  EXPECT_EQ(GetModuleHandleA("fakeshell.dll"), nullptr);
}

}  // namespace
