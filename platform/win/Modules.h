#pragma once
// Modules (shared libraries) in the Windows manner.
//
// HMODULE = HINSTANCE = the stand-in's record of one module file, the same for as long as the process runs
// (a module unmapped and mapped again gets its old record back). Records are checked before use, so a stale
// or made-up handle answers an error instead of being read.
//
// Search of LoadLibrary for a bare file name: a module already mapped in the process with that file name
// (without case), then the current directory, then the host's module folders (setModuleSearchFolders).
// A name with a folder is taken as given (Windows or Linux form, components resolved without case).
// A name without an extension gets ".dll"; a trailing "." means "no extension".
// GetModuleHandle looks at every mapped module, dependencies included; null is the host executable.
// GetProcAddress tries the exact name, then the name without a leading "_" and a trailing "@digits"
// ("_GetTextFromBin@8" -> "GetTextFromBin"), and only answers symbols defined in that module.
// Built-in pseudo-modules (registerBuiltinModule, e.g. "shell32.dll") answer from a table of functions.
#include <string>
#include <utility>
#include <vector>

#include "win/wintypes.h"

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

HMODULE LoadLibraryA(LPCSTR fileName);
HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
HMODULE GetModuleHandleA(LPCSTR moduleName);
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// Without GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT the module gains a reference (FreeLibrary it).
BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module);
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// The module's path in Windows form. When it does not fit, the buffer holds size - 1 characters and the
// terminator, the answer is size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace winstub {

// Linux folders searched last by LoadLibrary for a bare file name.
void setModuleSearchFolders(std::vector<std::string> linuxFolders);
const std::vector<std::string>& moduleSearchFolders();

// A module made of a table of functions. Resident ones count as mapped from the start; others only
// between LoadLibrary and the last FreeLibrary. Registering a name again replaces the table.
HMODULE registerBuiltinModule(const std::wstring& fileName, const std::wstring& windowsPath,
                              const std::vector<std::pair<std::string, FARPROC>>& exports, bool resident);
// The module that holds an address (no reference taken), or null.
HMODULE moduleFromAddress(const void* address);
// The module's Linux path ("" for a built-in or unknown handle).
std::string modulePath(HMODULE module);
bool isModuleMapped(HMODULE module);
// The DllMain shim reports the answer of DLL_PROCESS_ATTACH; LoadLibrary fails a module that answered FALSE.
void noteModuleAttach(HMODULE module, bool succeeded);
// The loader's message for the last LoadLibrary that failed to map a file.
std::string lastLoadError();
// "_Name@8" -> "Name"; other names unchanged.
std::string undecoratedName(const std::string& name);

}  // namespace winstub
