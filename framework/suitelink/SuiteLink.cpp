// SuiteLink: the library state's life, the suite's folders and the loading of its libraries.
#include "SuiteLink.h"

#include <cstring>
#include <string>

#include "SuiteLinkState.h"
#include "win/win.h"

namespace suitelink {

// Indexed by the same number that bindLibrary and resolveEntryPoints take. The last slot is null,
// so bindLibrary refuses index 7 while kLibraryCount still sizes the state's library and attempted
// arrays at 8.
const char* const kLibraryNames[kLibraryCount] = {"telkinp.dll",  "kordll.dll", "ostrel.dll", "zqcommon.dll",
                                                  "telklang.dll", "wexbin.dll", "pulmet.dll", nullptr};

// A function-local static, built on the first call. Every SuiteLink instance in this module
// reaches the folders, libraries and entry points through this one object.
State& state() {
  static State s;
  return s;
}

// Copies at most size - 1 characters and always terminates the field. A null text leaves it empty,
// and a null field or a size of 0 or less leaves it untouched. For example, size 4 with "abcdef"
// gives "abc".
void copyField(char* field, int size, const char* text) {
  if (!field || size <= 0) return;
  const size_t n = text ? strnlen(text, static_cast<size_t>(size) - 1) : 0;
  if (n) std::memcpy(field, text, n);
  field[n] = 0;
}

namespace {

constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr int kCommonProgramFiles = 43;

// A string value of HKEY_LOCAL_MACHINE, expanded when it is REG_EXPAND_SZ; false when absent or too long.
bool machineText(const char* keyName, const char* valueName, std::string& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  // A value longer than this buffer makes RegQueryValueExA fail, so the function answers false
  // rather than returning part of it.
  char data[512];
  DWORD type = 0, size = sizeof data;
  const LSTATUS rc = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) return false;
  // The registry does not guarantee a terminator, and size counts bytes, including any terminator
  // the writer stored.
  data[size < sizeof data ? size : sizeof data - 1] = 0;  // terminated whatever the writer stored
  if (type == REG_SZ) {
    out = data;
    return true;
  }
  char expanded[512];
  // need counts the terminator. A result larger than the buffer means the expansion did not fit,
  // and that counts as not found.
  const DWORD need = ExpandEnvironmentStringsA(data, expanded, sizeof expanded);
  if (need == 0 || need > sizeof expanded) return false;
  out = expanded;
  return true;
}

// The common program-files folder from the shell, through "shell32.dll" (loaded for the call when it is
// not loaded already).
bool shellCommonFiles(std::string& out) {
  HMODULE shell = GetModuleHandleA("shell32.dll");
  // Only a module this call loaded is freed afterwards, so a module the process already holds
  // keeps its load count.
  const bool loadedHere = !shell;
  if (!shell) shell = LoadLibraryA("shell32.dll");
  if (!shell) return false;
  using GetFolderPath = HRESULT (*)(HWND, int, HANDLE, DWORD, LPSTR);
  const FARPROC proc = GetProcAddress(shell, "SHGetFolderPathA");
  bool ok = false;
  if (proc) {
    GetFolderPath get;
    // memcpy turns the FARPROC into the typed pointer without a function-pointer cast. resolve
    // does the same.
    std::memcpy(&get, &proc, sizeof get);
    char path[MAX_PATH + 1] = {};
    // Success needs both S_OK and a non-empty path; kCommonProgramFiles is the folder id passed to
    // the shell.
    ok = get(nullptr, kCommonProgramFiles, nullptr, 0, path) == S_OK && path[0];
    path[MAX_PATH] = 0;
    if (ok) out = path;
  }
  if (loadedHere) FreeLibrary(shell);
  return ok;
}

// Computed once the registry or the shell can tell; until then each call tries again.
const char* commonFilesFolder() {
  State& s = state();
  if (!s.commonFilesKnown) {
    std::string folder;
    // The shell is asked first, and the registry value is the fallback when the shell fails.
    if (shellCommonFiles(folder) || machineText(kCurrentVersionKey, "CommonFilesDir", folder)) {
      folder += "\\Corvane Shared\\ZQ";
      // As with the defaults file, a path that would be cut to the field counts as not found, so a
      // later call tries again.
      if (folder.size() < sizeof s.commonFilesFolder) {
        copyField(s.commonFilesFolder, sizeof s.commonFilesFolder, folder.c_str());
        s.commonFilesKnown = true;
      }
    }
  }
  // Callers test the first character: bindLibrary skips the common folder when it is empty.
  return s.commonFilesKnown ? s.commonFilesFolder : "";
}

const char* defaultsFilePath() {
  State& s = state();
  if (!s.defaultsFileKnown) {
    std::string path;
    if (machineText(kShellFoldersKey, "Common AppData", path)) {
      path += "\\Corvane\\ZQ\\ZQDefaults.cfg";
      // A path cut to the field would name another file: too long counts as not found.
      if (path.size() < sizeof s.defaultsFilePath) {
        copyField(s.defaultsFilePath, sizeof s.defaultsFilePath, path.c_str());
        s.defaultsFileKnown = true;
      }
    }
  }
  return s.defaultsFileKnown ? s.defaultsFilePath : "";
}

// A missing export leaves the slot null. The wrappers test for null and answer kMissing. The
// static_assert makes sure the slot is pointer-sized.
template <class F>
void resolve(HMODULE module, const char* name, F& slot) {
  const FARPROC proc = GetProcAddress(module, name);
  static_assert(sizeof slot == sizeof proc);
  std::memcpy(&slot, &proc, sizeof slot);
}

// index matches kLibraryNames, and each case fills only the entries that library exports. Most
// names carry the stdcall decoration, whose "@n" is the byte count of the arguments.
void resolveEntryPoints(int index, HMODULE m) {
  EntryPoints& e = state().entries;
  switch (index) {
    case 0:
      resolve(m, "_SendTelkData@4", e.sendTelkData);
      resolve(m, "_vbread@4", e.vbread);
      break;
    case 1:
      resolve(m, "_KORGetProjDir@16", e.korGetProjDir);
      resolve(m, "KOREngineDialog", e.korEngineDialog);
      resolve(m, "_PYROpen@8", e.pyrOpen);
      resolve(m, "_PYRClose@0", e.pyrClose);
      resolve(m, "_PYRSetIndex@16", e.pyrSetIndex);
      resolve(m, "_PYRGet@4", e.pyrGet);
      resolve(m, "_PYRPut@4", e.pyrPut);
      resolve(m, "_PYRGetKey@16", e.pyrGetKey);
      resolve(m, "_PYRPutKey@16", e.pyrPutKey);
      resolve(m, "_PYRGetKeyEx@20", e.pyrGetKeyEx);
      resolve(m, "_PYRPutKeyEx@20", e.pyrPutKeyEx);
      break;
    case 2: resolve(m, "_DPFCIE@16", e.dpfcie); break;
    case 3: resolve(m, "_GetCurrentDPFFilename@4", e.getCurrentDpfFilename); break;
    case 4:
      resolve(m, "_GetTextFromBin@8", e.getTextFromBin);
      resolve(m, "_OpenBinFile@4", e.openBinFile);
      resolve(m, "_CloseBinFile@0", e.closeBinFile);
      break;
    case 5:
      resolve(m, "_WhichGUIRunning@4", e.whichGuiRunning);
      resolve(m, "_exists@0", e.exists);
      break;
    case 6: resolve(m, "_SendStaticData@4", e.sendStaticData); break;
    default: break;
  }
}

}  // namespace

// Returns the count of characters copied. A missing key gives the default "", so the buffer ends
// up empty and the result is 0.
int readDirectory(const char* key, char* buffer, int size) {
  return static_cast<int>(
      GetPrivateProfileStringA("DIRECTORIES", key, "", buffer, static_cast<DWORD>(size), defaultsFilePath()));
}

}  // namespace suitelink

using namespace suitelink;

SuiteLink::SuiteLink() {
  State& s = state();
  // Only the first live instance reads the program folder; later ones share it. If the key is
  // absent, the folder stays empty and bindLibrary loads nothing.
  if (s.instanceCount++ == 0) readDirectory("TelkExec", s.programFolder, sizeof s.programFolder);
}

SuiteLink::~SuiteLink() {
  State& s = state();
  // Only an instance whose getText opened the language file gives up its share. The last such user
  // closes the file, provided the open succeeded.
  if (openedLanguage && --s.languageUsers == 0 && s.languageOpen) {
    if (s.entries.closeBinFile) s.entries.closeBinFile();
    s.languageOpen = false;
  }
  // Instances other than the last leave the shared libraries and entry points in place.
  if (--s.instanceCount > 0) return;
  // The last instance: forget the folder and every library; the fallback text module stays.
  s.entries = EntryPoints{};
  s.engineWindow = nullptr;
  s.programFolder[0] = 0;
  for (int i = 0; i < kLibraryCount; ++i) {
    if (s.library[i]) FreeLibrary(s.library[i]);
    s.library[i] = nullptr;
    // Clearing attempted lets bindLibrary try each library again after a new first instance.
    s.attempted[i] = false;
  }
  s.languageUsers = 0;
  s.languageOpen = false;
}

bool SuiteLink::isProgramFolderKnown() const { return state().programFolder[0] != 0; }

const char* SuiteLink::getDefaultsFilePath() const { return defaultsFilePath(); }

void SuiteLink::setStringModule(HMODULE module) { state().stringModule = module; }

void SuiteLink::bindLibrary(int index) {
  State& s = state();
  if (index < 0 || index >= kLibraryCount || !kLibraryNames[index] || s.attempted[index]) return;
  // attempted is set before the program-folder check. A library asked for while the folder is
  // unknown is therefore not tried again until the last instance is destroyed.
  s.attempted[index] = true;
  if (!s.programFolder[0]) return;
  // The libraries find their own dependencies in the program folder: make it current for the load.
  char saved[MAX_PATH * 4];
  // On success GetCurrentDirectoryA returns the length without its terminator, and a larger value
  // means the buffer was too small. The directory is restored only when it fitted and the change
  // succeeded.
  const DWORD savedLength = GetCurrentDirectoryA(sizeof saved, saved);
  const bool restore = savedLength > 0 && savedLength < sizeof saved && SetCurrentDirectoryA(s.programFolder);
  const std::string name = kLibraryNames[index];
  HMODULE module = nullptr;
  // The copy in the common-files folder wins, and the program folder's copy is loaded only when
  // that load fails.
  if (const char* common = commonFilesFolder(); common[0])
    module = LoadLibraryA((std::string(common) + "\\" + name).c_str());
  if (!module) module = LoadLibraryA((std::string(s.programFolder) + "\\" + name).c_str());
  if (module) {
    s.library[index] = module;
    resolveEntryPoints(index, module);
  }
  if (restore) SetCurrentDirectoryA(saved);
}
