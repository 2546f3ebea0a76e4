/*
 * Holds a wide copy of a string, either copied from wide text or converted from the ANSI code
 * page, and builds a narrow copy on the first call to narrow, which it keeps until destruction.
 * Null input becomes an empty string.
 */
#include "StringConv.h"

#include <cwchar>

#include "win/win.h"

StringConv::StringConv(const wchar_t* text) {
  if (text == nullptr) text = L"";
  std::size_t n = std::wcslen(text);
  wide = new wchar_t[n + 1];
  std::wmemcpy(wide, text, n + 1);
}

StringConv::StringConv(const char* text) {
  if (text == nullptr) text = "";
  // The first call asks only for the size, terminator included; a failed count falls back to 1,
  // which leaves an empty string.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) n = 1;
  wide = new wchar_t[n];
  wide[0] = 0;
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide, n);
  wide[n - 1] = 0;
}

StringConv::~StringConv() {
  delete[] wide;
  delete[] narrowText;
}

const char* StringConv::narrow() {
  if (narrowText == nullptr) {
    // Characters that have no ANSI form become "?".
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, "?", nullptr);
    if (n <= 0) n = 1;
    narrowText = new char[n];
    narrowText[0] = 0;
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrowText, n, "?", nullptr);
    narrowText[n - 1] = 0;
  }
  return narrowText;
}
