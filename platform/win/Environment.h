#pragma once
// Environment strings: %NAME% is looked up in the stand-in's own table first (names without case), then
// in the process environment; a name found in neither stays as written, percent signs included.
#include <string>

#include "win/wintypes.h"

// Answers the characters of the expanded text with its terminator, also when dst is too small (then dst is
// left unchanged); 0 on failure.
DWORD ExpandEnvironmentStringsA(LPCSTR src, LPSTR dst, DWORD size);
DWORD ExpandEnvironmentStringsW(LPCWSTR src, LPWSTR dst, DWORD size);

namespace winstub {

// value null removes the name from the stand-in's table.
void setEnvironmentValue(const std::wstring& name, const wchar_t* value);
void clearEnvironmentValues();
std::wstring expandEnvironment(const std::wstring& text);

}  // namespace winstub
