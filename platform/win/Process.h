#pragma once
// Processes, events and time as a recorder: CreateProcess starts nothing real. It records the command line
// and asks the process script what the "process" does; waits and Sleep advance a fake clock and run the
// actions scheduled up to the new time. Nothing ever blocks: an infinite wait on something that never
// comes answers WAIT_FAILED.
#include <functional>
#include <string>
#include <vector>

#include "win/wintypes.h"

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
#define STILL_ACTIVE 259
#define EVENT_ALL_ACCESS 0x1F0003
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved, lpDesktop, lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow, cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;
struct PROCESS_INFORMATION {
  HANDLE hProcess, hThread;
  DWORD dwProcessId, dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;
struct SECURITY_ATTRIBUTES;

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, SECURITY_ATTRIBUTES* processAttributes,
                    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo, LPPROCESS_INFORMATION processInformation);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
HANDLE OpenEventA(DWORD access, BOOL inheritHandle, LPCSTR name);
HANDLE CreateEventA(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL CloseHandle(HANDLE handle);
void Sleep(DWORD milliseconds);
DWORD GetTickCount();

namespace winstub {

struct ProcessScript {
  bool fails = false;  // CreateProcessA answers FALSE
  DWORD runsFor = 0;   // fake milliseconds until it ends; INFINITE: it runs until the test ends
  DWORD exitCode = 0;
  std::function<void()> onStart;  // e.g. create the engine window and the event
};
struct StartedProcess {
  std::string application;  // as passed (may be empty)
  std::string commandLine;
  std::string currentDirectory;  // as passed (may be empty)
};

// Decides what each started process does (default: ends at once with exit code 0).
void setProcessScript(std::function<ProcessScript(const StartedProcess&)> script);
const std::vector<StartedProcess>& startedProcesses();
// Runs action when the fake clock reaches atMs (at once when it already has).
void scheduleAt(DWORD atMs, std::function<void()> action);
DWORD fakeClock();
// A named event (as another program would create it); signalled at once or at a clock time.
void createNamedEvent(const std::string& name, bool signalled);
void removeNamedEvent(const std::string& name);
// Forgets processes, events, handles, scheduled actions and the script; the clock restarts at 0.
void resetProcesses();

}  // namespace winstub
