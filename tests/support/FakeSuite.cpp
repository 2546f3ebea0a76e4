/*
 * Builds a throwaway installation of the suite under a per-process temporary root: the constructor
 * copies the program and common libraries into their folders, optionally points the registry,
 * shell folders and environment at them, writes the defaults entries, and writes the text and
 * configuration files. The setters rewrite those files in every library folder, startEngine fakes
 * the engine's windows and its registry handle, and calls reads back what the libraries logged.
 * The destructor clears the winstub windows, registry, shell folders and environment, then removes
 * the root.
 */
#include "FakeSuite.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "win/win.h"

namespace fs = std::filesystem;

namespace {

// Writes a string value under HKLM, its size counting the terminating NUL; when the key cannot be
// opened or created nothing is written.
void setMachineText(const char* keyName, const char* valueName, const std::string& text, DWORD type) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExA(key, valueName, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

}  // namespace

// The program libraries copied when the options ask for the default set.
const std::vector<std::string>& FakeSuite::allLibraries() {
  static const std::vector<std::string> all = {"telkinp.dll",  "kordll.dll", "ostrel.dll", "zqcommon.dll",
                                               "telklang.dll", "wexbin.dll", "pulmet.dll"};
  return all;
}

// The fakesuite folder beside the running executable, found through /proc/self/exe; when that link
// cannot be read, a relative fakesuite.
std::string FakeSuite::defaultLibraryFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("fakesuite") : (program.parent_path() / "fakesuite").string();
}

FakeSuite::FakeSuite(FakeSuiteOptions options) : FakeSuite(defaultLibraryFolder(), std::move(options)) {}

FakeSuite::FakeSuite(const std::string& libraryFolder, FakeSuiteOptions options) : options_(std::move(options)) {
  // An empty program list is filled with all libraries only when the default is asked for;
  // otherwise an empty list copies nothing.
  if (options_.useDefaultProgramLibraries && options_.programLibraries.empty())
    options_.programLibraries = allLibraries();
  // One root per process: the library keeps the folders it computed for the rest of the process, so every
  // fake installation of a process lies at the same place.
  root_ = (fs::temp_directory_path() / ("zqsuite-" + std::to_string(getpid()))).string();
  std::error_code ec;
  // Removing the root first drops whatever an earlier suite in this process left there.
  fs::remove_all(root_, ec);
  for (const char* sub :
       {"/ProgramData/Corvane/ZQ", "/Telk/Exec", "/Telk/Help", "/Telk/Sys", "/Common Files/Corvane Shared/ZQ"})
    fs::create_directories(root_ + sub);
  // copy_file without an error code throws when a library is missing from the source folder.
  auto copy = [&](const std::vector<std::string>& names, const std::string& to) {
    for (const auto& name : names)
      fs::copy_file(libraryFolder + "/" + name, to + "/" + name, fs::copy_options::overwrite_existing);
  };
  copy(options_.programLibraries, programFolderLinux());
  copy(options_.commonLibraries, commonFolderLinux());
  if (options_.installed) {
    const std::string appData = winstub::windowsPathFromLinuxA(root_ + "/ProgramData");
    // With expandAppData the value is expandable text naming ZQ_FAKE_DATA, which is set to the
    // root, so it expands to the same ProgramData folder as the plain value.
    if (options_.expandAppData) {
      winstub::setEnvironmentValue(L"ZQ_FAKE_DATA", winstub::windowsPathFromLinux(root_).c_str());
      setMachineText("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Common AppData",
                     "%ZQ_FAKE_DATA%\\ProgramData", REG_EXPAND_SZ);
    } else {
      setMachineText("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Common AppData",
                     appData, REG_SZ);
    }
    const std::wstring common = winstub::windowsPathFromLinux(root_ + "/Common Files");
    // Common Files comes either from a faked shell folder or from CommonFilesDir, converted with
    // wideToAcp.
    if (options_.shellFolder) winstub::setShellFolder(CSIDL_PROGRAM_FILES_COMMON, common);
    else
      setMachineText("Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir", winstub::wideToAcp(common),
                     REG_SZ);
    setDefaultsValue("TelkExec", programFolder());
    setDefaultsValue("TelkHelp", helpFolder());
    setDefaultsValue("TelkSys", sysFolder());
  }
  // Written even when nothing was set, so every library folder has both files.
  writeFiles();
}

FakeSuite::~FakeSuite() {
  winstub::destroyAllWindows();
  winstub::registryReset();
  winstub::clearShellFolders();
  winstub::clearEnvironmentValues();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string FakeSuite::programFolder() const { return winstub::windowsPathFromLinuxA(programFolderLinux()); }
std::string FakeSuite::helpFolder() const { return winstub::windowsPathFromLinuxA(root_ + "/Telk/Help"); }
std::string FakeSuite::sysFolder() const { return winstub::windowsPathFromLinuxA(root_ + "/Telk/Sys"); }

std::vector<std::string> FakeSuite::libraryFolders() const { return {programFolderLinux(), commonFolderLinux()}; }

void FakeSuite::setText(int key, const std::string& text) {
  // Each setter rewrites both files in every library folder.
  texts_[key] = text;
  writeFiles();
}

void FakeSuite::setConfig(const std::string& key, const std::string& value) {
  config_[key] = value;
  writeFiles();
}

void FakeSuite::setDefaultsValue(const std::string& key, const std::string& value) {
  WritePrivateProfileStringA("DIRECTORIES", key.c_str(), value.c_str(), defaultsFileLinux().c_str());
}

void FakeSuite::writeFiles() {
  for (const auto& folder : libraryFolders()) {
    // Each file is truncated and written whole: the texts file has one tab-separated key and text
    // per line, the config one key=value per line.
    std::ofstream texts(folder + "/telklang.txt", std::ios::trunc);
    for (const auto& [key, text] : texts_) texts << key << "\t" << text << "\n";
    std::ofstream config(folder + "/fakesuite.cfg", std::ios::trunc);
    for (const auto& [key, value] : config_) config << key << "=" << value << "\n";
  }
}

HWND FakeSuite::startEngine() {
  HWND engine = winstub::createWindow(L"QRT", L"");
  winstub::createWindow(L"TelkMain", L"TELK Graphics Engine");
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\TELK for Windows\\Windows", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                  &key, nullptr);
  // The engine window's handle is stored as decimal text in Object Comms under HKCU.
  const std::string handle = std::to_string(reinterpret_cast<ULONG_PTR>(engine));
  RegSetValueExA(key, "Object Comms", 0, REG_SZ, reinterpret_cast<const BYTE*>(handle.c_str()),
                 static_cast<DWORD>(handle.size() + 1));
  RegCloseKey(key);
  return engine;
}

std::vector<std::string> FakeSuite::calls() const {
  std::vector<std::string> out;
  // The program folder's log comes first, then the common folder's; a missing log adds nothing.
  for (const auto& folder : libraryFolders()) {
    std::ifstream in(folder + "/calls.log");
    for (std::string line; std::getline(in, line);) out.push_back(line);
  }
  return out;
}

void FakeSuite::clearCalls() {
  for (const auto& folder : libraryFolders()) fs::remove(folder + "/calls.log");
}
