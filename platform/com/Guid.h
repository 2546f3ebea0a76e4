#pragma once
// Class and interface ids: comparison, compile-time parsing of "{...}" text, and the text forms.
#include <string>

#include "win/winerror.h"
#include "win/wintypes.h"

using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }
#define IsEqualIID IsEqualGUID
#define IsEqualCLSID IsEqualGUID

namespace comstub {
constexpr unsigned hexDigit(char c) {
  return c >= '0' && c <= '9'   ? unsigned(c - '0')
         : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
         : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                : throw "not a hexadecimal digit";
}
constexpr unsigned long long hexField(const char* s, int n) {
  unsigned long long v = 0;
  for (int i = 0; i < n; ++i) v = v * 16 + hexDigit(s[i]);
  return v;
}
}  // namespace comstub

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time.
constexpr GUID makeGuid(const char (&s)[39]) {
  if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
    throw "malformed GUID text";
  GUID g{};
  g.Data1 = static_cast<DWORD>(comstub::hexField(s + 1, 8));
  g.Data2 = static_cast<WORD>(comstub::hexField(s + 10, 4));
  g.Data3 = static_cast<WORD>(comstub::hexField(s + 15, 4));
  g.Data4[0] = static_cast<BYTE>(comstub::hexField(s + 20, 2));
  g.Data4[1] = static_cast<BYTE>(comstub::hexField(s + 22, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(comstub::hexField(s + 25 + 2 * i, 2));
  return g;
}

inline constexpr GUID GUID_NULL{};
#define CLSID_NULL GUID_NULL
#define IID_NULL GUID_NULL

// Writes "{...}" in upper case with the terminator; answers the characters written with it (39), or 0 when
// the buffer holds fewer than 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
// Reads "{...}" (either case); CO_E_CLASSSTRING for any other text.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
#define IIDFromString CLSIDFromString

namespace comstub {
std::wstring guidText(REFGUID guid);
}
