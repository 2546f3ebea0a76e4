/*
 * Keeps a table of shell folder paths per CSIDL id and answers SHGetFolderPathA/W from it. It also
 * maps the current directory between host form and Windows form. A namespace-scope initializer
 * registers the built-in "shell32.dll" with the two folder functions as named exports, and asProc
 * turns their addresses into FARPROC. GetCurrentDirectory converts the host working directory with
 * the WinPath helpers, and SetCurrentDirectory converts the other way before calling chdir.
 */
#include "win/Folders.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <map>

#include "win/CodePage.h"
#include "win/Modules.h"
#include "win/WinPath.h"
#include "win/winerror.h"

namespace winstub {
namespace {

std::map<int, std::wstring>& folders() {
  static auto* f = new std::map<int, std::wstring>;  // kept to process exit
  return *f;
}

bool folderOf(int folder, std::wstring& out) {
  // Flag bits such as CSIDL_FLAG_CREATE are masked off, so CSIDL_APPDATA | CSIDL_FLAG_CREATE finds
  // the entry for CSIDL_APPDATA.
  auto it = folders().find(folder & ~CSIDL_FLAG_MASK);
  if (it == folders().end()) return false;
  out = it->second;
  return true;
}

template <class F>
FARPROC asProc(F f) {
  FARPROC p;
  // The memcpy conversion of a function pointer needs both types to have the same size, which is
  // checked at compile time.
  static_assert(sizeof p == sizeof f);
  std::memcpy(&p, &f, sizeof p);
  return p;
}

HMODULE registerShell(bool resident) {
  return registerBuiltinModule(
      L"shell32.dll", L"C:\\Windows\\System32\\shell32.dll",
      {{"SHGetFolderPathA", asProc(&SHGetFolderPathA)}, {"SHGetFolderPathW", asProc(&SHGetFolderPathW)}}, resident);
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  // If getcwd fails, for example on a directory longer than PATH_MAX, "/" is used instead.
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

template <class C>
DWORD deliver(const std::basic_string<C>& text, C* buf, DWORD size) {
  // A buffer too small for the text and its terminator answers the size needed. For a 4-character
  // directory, size 4 answers 5, while size 5 copies and answers 4.
  if (!buf || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buf, text.c_str(), (text.size() + 1) * sizeof(C));
  return static_cast<DWORD>(text.size());
}

BOOL changeDirectory(const std::string& path) {
  // An empty host path, or a failing chdir, sets ERROR_PATH_NOT_FOUND.
  if (path.empty() || ::chdir(path.c_str()) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

// "shell32.dll" exists from the start, like any module the system may ask for.
const HMODULE gShell = registerShell(false);

}  // namespace

void setShellFolder(int folder, const std::wstring& windowsPath) {
  if (windowsPath.empty()) folders().erase(folder);
  else folders()[folder] = windowsPath;
}

void clearShellFolders() { folders().clear(); }

void setShellModuleResident(bool resident) { registerShell(resident); }

HMODULE shellModule() { return gShell; }

}  // namespace winstub

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  std::wstring value;
  // A null path, an unset folder, or a folder of MAX_PATH characters or more answers E_FAIL and
  // writes nothing.
  if (!path || !winstub::folderOf(folder, value) || value.size() >= MAX_PATH) return E_FAIL;
  std::wmemcpy(path, value.c_str(), value.size() + 1);
  return S_OK;
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  std::wstring value;
  if (!path || !winstub::folderOf(folder, value)) return E_FAIL;
  const std::string narrow = winstub::wideToAcp(value);
  // The limit is checked after conversion, so it applies to the ANSI byte count.
  if (narrow.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, narrow.c_str(), narrow.size() + 1);
  return S_OK;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buf) {
  return winstub::deliver(winstub::windowsPathFromLinuxA(winstub::currentDirectory()), buf, size);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buf) {
  return winstub::deliver(winstub::windowsPathFromLinux(winstub::currentDirectory()), buf, size);
}

// A null path answers FALSE without setting a last error.
BOOL SetCurrentDirectoryA(LPCSTR path) { return path ? winstub::changeDirectory(winstub::hostPathA(path)) : FALSE; }

BOOL SetCurrentDirectoryW(LPCWSTR path) { return path ? winstub::changeDirectory(winstub::hostPath(path)) : FALSE; }
