#pragma once
// Shell folders and the current directory, in Windows form.
//
// SHGetFolderPathA/W answer the folder a test or the host set for an id (setShellFolder), E_FAIL when none
// is set. They are also reached as on Windows, through the built-in module "shell32.dll": it is not mapped
// until loaded (LoadLibrary), unless made resident (setShellModuleResident).
#include <string>

#include "win/wintypes.h"

#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PERSONAL 0x0005
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_PROGRAM_FILES_COMMON 0x002b
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// path must hold MAX_PATH characters; a folder that would not fit answers E_FAIL.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// Answers the characters copied without the terminator, or, when buf is too small, the size needed with it.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buf);
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buf);
BOOL SetCurrentDirectoryA(LPCSTR path);
BOOL SetCurrentDirectoryW(LPCWSTR path);

namespace winstub {

// windowsPath empty removes the folder.
void setShellFolder(int folder, const std::wstring& windowsPath);
void clearShellFolders();
void setShellModuleResident(bool resident);
HMODULE shellModule();

}  // namespace winstub
