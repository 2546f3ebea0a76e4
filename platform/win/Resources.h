#pragma once
// String resources. A module declares its string table in C++ and registers it under its HINSTANCE at
// load (DllMain or its start-up); LoadString reads it. A null instance means the host executable.
#include <map>
#include <string>

#include "win/wintypes.h"

// Answers the characters copied without the terminator (cut to size - 1), 0 when the string is absent.
// LoadStringW with size 0 stores a read-only pointer to the text in *(const wchar_t**)buf and answers its
// length (the text is then not terminated in Windows, here it is).
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buf, int size);
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buf, int size);

namespace winstub {

void registerStringTable(HINSTANCE instance, std::map<UINT, std::wstring> strings);
void unregisterStringTable(HINSTANCE instance);

}  // namespace winstub
