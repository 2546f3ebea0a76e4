#pragma once
// Code pages: the ANSI code page is Windows-1252 (CP_ACP and CP_THREAD_ACP), plus UTF-8.
// wchar_t holds whole code points here (4 bytes); a UTF-16 surrogate pair handed in is read as one
// character. Undefined 1252 bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to U+0081 ... U+009D and back,
// as Windows maps them. Wide characters outside the code page become the default character ("?"),
// without best-fit substitutes.
#include <string>
#include <string_view>
#include "win/wintypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

UINT GetACP();
UINT GetOEMCP();
// Answers the characters written (or needed, when cchWideChar is 0); 0 with the last error on failure
// (ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION, ERROR_INVALID_FLAGS).
// A length of -1 reads up to and including the terminating zero.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbMultiByte, LPWSTR dst, int cchWideChar);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchWideChar, LPSTR dst, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

namespace winstub {

// Conversions for the stand-in's own use (A-function arguments, file names).
std::wstring acpToWide(std::string_view s);
std::string wideToAcp(std::wstring_view s, bool* usedDefault = nullptr);
std::wstring utf8ToWide(std::string_view s);
std::string wideToUtf8(std::wstring_view s);
// The 1252 character of a byte, and the byte of a character (-1 when the code page has none).
wchar_t cp1252ToWide(unsigned char b);
int wideToCp1252(wchar_t c);

}  // namespace winstub

using winstub::acpToWide;
using winstub::cp1252ToWide;
using winstub::utf8ToWide;
using winstub::wideToAcp;
using winstub::wideToCp1252;
using winstub::wideToUtf8;
