/*
 * Defines the Windows base types with the widths Windows uses, so LONG and DWORD stay 32-bit under
 * LP64. Handle kinds are pointers to distinct incomplete structs, so an HWND cannot be passed
 * where an HKEY is taken. The calling-convention macros expand to nothing. The file also defines a
 * few plain structs, the access-right masks and the GUID layout.
 */
#pragma once
// Windows base types of the stand-in. LP64 note: LONG, DWORD and HRESULT stay 32-bit as on Windows;
// handles are pointers. Window handles are small integers cast to pointers so they survive "%ld" text.
#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using UINT = unsigned int;
using SHORT = short;
using USHORT = unsigned short;
using CHAR = char;
using WCHAR = wchar_t;
using TCHAR = wchar_t;
using OLECHAR = wchar_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using SIZE_T = std::size_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;

using HANDLE = void*;
// Never defined; it only gives each handle kind its own pointer type.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using HGLOBAL = HANDLE;
using FARPROC = void (*)();

#ifndef TRUE
// Guarded so an earlier definition of TRUE and FALSE takes precedence.
#define TRUE 1
#define FALSE 0
#endif
#define MAX_PATH 260
#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE

// The fields are LONG, so the layout is four 32-bit values as on Windows.
struct RECT {
  LONG left, top, right, bottom;
};
struct POINT {
  LONG x, y;
};

using LSTATUS = LONG;
using REGSAM = DWORD;
using errno_t = int;
using LPBOOL = BOOL*;
using PBYTE = BYTE*;
using LPLONG = LONG*;

// One 64-bit count held as two 32-bit halves, low half first.
struct FILETIME {
  DWORD dwLowDateTime, dwHighDateTime;
};
using PFILETIME = FILETIME*;

// Standard access rights.
#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define WRITE_DAC 0x00040000L
#define WRITE_OWNER 0x00080000L
#define SYNCHRONIZE 0x00100000L
// Both read and write map to READ_CONTROL alone.
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000L
#define MAXIMUM_ALLOWED 0x02000000L
#define GENERIC_ALL 0x10000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_WRITE 0x40000000L
// With the L suffix these are long, which is 64-bit under LP64, so 0x80000000L stays positive.
#define GENERIC_READ 0x80000000L

// Class and interface ids.
struct _GUID {
  // 4 + 2 + 2 + 8 bytes, 16 in all.
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using GUID = _GUID;
using CLSID = GUID;
using IID = GUID;
