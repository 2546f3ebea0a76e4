#pragma once
// Texts between the BSTRs of automation callers and the narrow ANSI code-page strings the drawing's
// objects keep, shared by every wrapper.
#include <cctype>
#include <string>

#include "com/Bstr.h"
#include "win/CodePage.h"

namespace zqcom {

// A BSTR as a narrow string of the ANSI code page; a null BSTR is the empty string.
inline std::string narrowOf(BSTR s) {
  if (s == nullptr || s[0] == 0) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, s, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}
// A narrow text as a BSTR; a null text is the empty BSTR.
inline BSTR bstrOf(const char* s) {
  if (s == nullptr || s[0] == 0) return SysAllocString(L"");
  int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), n);
  return SysAllocString(wide.c_str());
}
// Upper-cased byte by byte as unsigned char (code-page bytes from 0x80 are negative as char).
inline std::string upperOf(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// A string name: upper-cased and cut after its fourth character.
inline std::string stringNameOf(BSTR s) {
  std::string name = upperOf(narrowOf(s));
  if (name.size() > 4) name.resize(4);
  return name;
}

}  // namespace zqcom
