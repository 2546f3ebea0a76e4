// SuiteLink: the running suite engine, its folders, and the suite's programs.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SuiteLink.h"
#include "SuiteLinkState.h"
#include "win/win.h"

using namespace suitelink;

namespace {

constexpr const char* kEngineClass = "QRT";
constexpr const char* kEngineTitle = "TELK Graphics Engine";
constexpr const char* kEngineKey = "Software\\TELK for Windows\\Windows";
constexpr const char* kStartEvent = "sulvaevent";
// A program that neither ends nor signals is given up after this long (the waits are in 100 ms and 1 s).
constexpr int kStartSteps = 1200;
// Two minutes for the start event once it exists. kFrontEndChecks allows up to 120 further
// one-second waits.
constexpr DWORD kEventWaitMs = 120000;
constexpr int kFrontEndChecks = 120;

// The window handle the engine publishes as decimal text, or null.
HWND publishedEngineWindow() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kEngineKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return nullptr;
  char text[101] = {};
  // Reads at most 100 bytes, so text[100] always remains a terminator.
  DWORD type = 0, size = 100;
  const LSTATUS rc = RegQueryValueExA(key, "Object Comms", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return nullptr;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // Text with no digits, a zero value or a value above 32 bits gives no handle.
  if (end == text || value == 0 || value > 0xFFFFFFFFull) return nullptr;
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value));
}

std::string upper(std::string s) {
  // _strupr works in place, here on the by-value copy.
  _strupr(s.data());
  return s;
}

// programFolder in upper case with its first "\EXEC" replaced by replacement.
std::string suiteFolder(const char* programFolder, const char* replacement) {
  // Uppercasing first makes "\exec" in any case match. For example, "C:\Telk\Exec\Bin" with "\dax"
  // gives "C:\TELK\dax\BIN". Without "\EXEC" the folder is returned only uppercased.
  std::string folder = upper(programFolder);
  const size_t at = folder.find("\\EXEC");
  if (at != std::string::npos) folder.replace(at, 5, replacement);
  return folder;
}

bool hasText(const char* text) { return text && text[0]; }

}  // namespace

// True only when the program folder is known and a window of the engine class exists.
bool SuiteLink::isEngineRunning() { return isProgramFolderKnown() && FindWindowA(kEngineClass, nullptr) != nullptr; }

bool SuiteLink::isEngineProject() {
  if (!isEngineRunning()) return false;
  State& s = state();
  bindLibrary(3);
  if (!s.entries.getCurrentDpfFilename) return false;
  // Zeroed before the call and terminated after it, so whatever the library writes, projectFile
  // stays a string. convertDpf reads it after this refresh.
  std::memset(s.projectFile, 0, sizeof s.projectFile);
  s.entries.getCurrentDpfFilename(s.projectFile);
  s.projectFile[sizeof s.projectFile - 1] = 0;
  return s.projectFile[0] != 0;
}

void SuiteLink::sendToEngineWindow(const char* text) {
  State& s = state();
  // The handle is looked up only while none is cached. Once set, it is kept until the last
  // instance clears it.
  if (!s.engineWindow) {
    HWND published = publishedEngineWindow();
    if (published && IsWindow(published)) s.engineWindow = published;
  }
  if (s.engineWindow) SendMessageA(s.engineWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int SuiteLink::helpOrSysDir(const char* key, char* buffer) {
  if (!buffer) return 0;
  State& s = state();
  // Inside an engine project, the project's key store answers first. A negative answer, or a
  // missing entry, falls back to the defaults file.
  if (isEngineProject()) {
    bindLibrary(1);
    if (s.entries.pyrGetKey) {
      // buffer is taken to hold kFolderSize characters, both here and in readDirectory.
      const int answer = s.entries.pyrGetKey("DIRECTORIES", key, buffer, kFolderSize);
      buffer[kFolderSize - 1] = 0;
      if (answer >= 0) return answer;
    }
  }
  return readDirectory(key, buffer, kFolderSize);
}

int SuiteLink::getHelpDir(char* buffer) { return helpOrSysDir("TelkHelp", buffer); }
int SuiteLink::getSysDir(char* buffer) { return helpOrSysDir("TelkSys", buffer); }

int SuiteLink::modelExists(const char* modelName) {
  if (!isEngineProject()) return 0;
  State& s = state();
  bindLibrary(6);
  bindLibrary(0);
  if (!s.entries.sendStaticData || !s.entries.vbread) return 0;
  // The name cut or padded with blanks to 32 characters.
  std::string name = modelName ? modelName : "";
  // Pads or cuts to exactly 32: "PUMP" becomes "PUMP" followed by 28 blanks.
  name.resize(32, ' ');
  const std::string message = "VBTELK,MODEXIST," + name + ",";
  s.entries.sendStaticData(message.c_str());
  std::vector<char> reply(SuiteEntry::kReplySize, 0);
  s.entries.vbread(reply.data());
  reply.back() = 0;
  // The engine answers a number; anything but 0 means the model exists.
  return std::atoi(reply.data()) != 0 ? 1 : 0;
}

int SuiteLink::startSuiteProgram(const char* text, int kind) {
  State& s = state();
  // Nothing is started while the program folder is unknown or an engine project is already open.
  if (!isProgramFolderKnown() || isEngineProject()) return 0;
  std::string command;
  switch (kind) {
    case 0:
      command = std::string(s.programFolder) + "\\TELK.EXE";
      if (hasText(text)) command += std::string(" ") + text;
      break;
    case 1:
    case 2:
      command =
          suiteFolder(s.programFolder, kind == 1 ? "\\dax" : "\\dex") + (kind == 1 ? "\\daxlo.EXE" : "\\dexlo.EXE");
      if (hasText(text)) command += std::string(" /project=\"") + text + "\"";
      break;
    // For kind kMissing, text is the whole command line, and an empty text starts nothing.
    case kMissing:
      if (!hasText(text)) return 0;
      command = text;
      break;
    default: return 0;
  }
  // CreateProcessA may write into its command line, so it gets a writable, terminated copy.
  std::vector<char> commandLine(command.begin(), command.end());
  commandLine.push_back(0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 0;
  // Until the program ends or publishes its start event, then until the event is set.
  HANDLE event = nullptr;
  // Polls every 100 ms, up to 1200 times, about two minutes. The loop stops as soon as the process
  // ends or the event can be opened.
  for (int step = 0; step < kStartSteps; ++step) {
    if (WaitForSingleObject(process.hProcess, 100) != WAIT_TIMEOUT) break;
    if ((event = OpenEventA(SYNCHRONIZE, FALSE, kStartEvent))) break;
  }
  // One last try, in case the event appeared after the process ended or after the final poll.
  if (!event) event = OpenEventA(SYNCHRONIZE, FALSE, kStartEvent);
  if (event) {
    WaitForSingleObject(event, kEventWaitMs);
    CloseHandle(event);
  }
  int answer = 1;
  // While the front end reports itself and no project is open yet, each check waits up to a
  // second. A missing engine window, or the process ending, makes the answer 0.
  for (int check = 0; check < kFrontEndChecks && !isEngineProject() && frontEndExists() > 0; ++check) {
    if (!FindWindowA(nullptr, kEngineTitle) || WaitForSingleObject(process.hProcess, 1000) == WAIT_OBJECT_0) {
      answer = 0;
      break;
    }
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return answer;
}

int SuiteLink::convertDpf(const char* fileName) {
  State& s = state();
  bindLibrary(2);
  // With no converter entry the answer is 1. Otherwise the answer is 1 only when the entry leaves
  // status at 0.
  if (!s.entries.dpfcie) return 1;
  std::string file;
  if (fileName) {
    file = fileName;
  } else {
    // A null name converts the current project file, which isEngineProject refreshes into
    // projectFile.
    isEngineProject();  // refreshes the current project-definition file name
    file = s.projectFile;
  }
  std::vector<char> work1(SuiteEntry::kWorkSize, 0), work2(SuiteEntry::kWorkSize, 0);
  int status = 1;
  try {
    s.entries.dpfcie(file.c_str(), work1.data(), work2.data(), &status);
  } catch (...) {
    status = 1;
  }
  return status == 0 ? 1 : 0;
}
