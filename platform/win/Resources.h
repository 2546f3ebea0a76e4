#pragma once
// Resources. A module declares its resources in C++ and registers them under its HINSTANCE at load
// (DllMain or its start-up): string tables for LoadString, and typed resources (registry scripts, type
// library descriptions, menus, dialogs) as bytes for FindResource. A null instance means the host executable.
// Resource names and types are texts or numbers (MAKEINTRESOURCE); texts compare without case.
#include <map>
#include <string>
#include <vector>

#include "win/wintypes.h"

// Answers the characters copied without the terminator (cut to size - 1), 0 when the string is absent.
// LoadStringW with size 0 stores a read-only pointer to the text in *(const wchar_t**)buf and answers its
// length (the text is then not terminated in Windows, here it is).
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buf, int size);
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buf, int size);

struct HRSRC__;
using HRSRC = HRSRC__*;
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#define MAKEINTRESOURCEW(i) ((LPWSTR)(ULONG_PTR)((WORD)(i)))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)

// Null when the module has no such resource (ERROR_RESOURCE_NAME_NOT_FOUND).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes, valid while its module's registration stands.
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace winstub {

// type and name: a text, or "#123" for the number 123. Registering again replaces the bytes.
void registerResource(HINSTANCE instance, const std::wstring& type, const std::wstring& name, std::vector<BYTE> bytes);
void unregisterResources(HINSTANCE instance);

void registerStringTable(HINSTANCE instance, std::map<UINT, std::wstring> strings);
void unregisterStringTable(HINSTANCE instance);

}  // namespace winstub
