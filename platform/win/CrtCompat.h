#pragma once
// The MSVC run-time functions the system uses, with their Windows behaviour in the C locale (case
// conversions are ASCII only). The *_s copies answer 0, EINVAL (null arguments) or ERANGE (does not fit:
// the destination becomes ""); with _TRUNCATE, strncpy_s keeps what fits and answers STRUNCATE.
// _splitpath and _makepath cut each part to its documented field size (_MAX_DRIVE, _MAX_DIR, _MAX_FNAME,
// _MAX_EXT, _MAX_PATH) and always terminate; the _s forms take the caller's sizes.
#include <cstdarg>
#include <cstddef>

#include "win/wintypes.h"

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#ifndef EINVAL
#define EINVAL 22
#endif
#ifndef ERANGE
#define ERANGE 34
#endif
#define STRUNCATE 80
#define _TRUNCATE (static_cast<std::size_t>(-1))

namespace winstub_detail {
template <class T, std::size_t N>
char (&countofHelper(T (&)[N]))[N];
}
// Element count of an array (refuses pointers).
#define _countof(a) (sizeof(winstub_detail::countofHelper(a)))

int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t n);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t n);
char* _strupr(char* s);
char* _strlwr(char* s);
wchar_t* _wcsupr(wchar_t* s);
wchar_t* _wcslwr(wchar_t* s);

// Each output may be null. The directory keeps its trailing separator; the extension keeps its dot.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);
errno_t _splitpath_s(const char* path, char* drive, std::size_t driveSize, char* dir, std::size_t dirSize, char* fname,
                     std::size_t fnameSize, char* ext, std::size_t extSize);
errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveSize, wchar_t* dir, std::size_t dirSize,
                      wchar_t* fname, std::size_t fnameSize, wchar_t* ext, std::size_t extSize);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
errno_t _makepath_s(char* path, std::size_t size, const char* drive, const char* dir, const char* fname,
                    const char* ext);

errno_t strcpy_s(char* dst, std::size_t size, const char* src);
errno_t strncpy_s(char* dst, std::size_t size, const char* src, std::size_t count);
errno_t strcat_s(char* dst, std::size_t size, const char* src);
errno_t wcscpy_s(wchar_t* dst, std::size_t size, const wchar_t* src);
errno_t wcsncpy_s(wchar_t* dst, std::size_t size, const wchar_t* src, std::size_t count);
errno_t wcscat_s(wchar_t* dst, std::size_t size, const wchar_t* src);
template <std::size_t N>
errno_t strcpy_s(char (&dst)[N], const char* src) {
  return strcpy_s(dst, N, src);
}
template <std::size_t N>
errno_t strncpy_s(char (&dst)[N], const char* src, std::size_t count) {
  return strncpy_s(dst, N, src, count);
}
template <std::size_t N>
errno_t strcat_s(char (&dst)[N], const char* src) {
  return strcat_s(dst, N, src);
}
template <std::size_t N>
errno_t wcscpy_s(wchar_t (&dst)[N], const wchar_t* src) {
  return wcscpy_s(dst, N, src);
}
template <std::size_t N>
errno_t wcsncpy_s(wchar_t (&dst)[N], const wchar_t* src, std::size_t count) {
  return wcsncpy_s(dst, N, src, count);
}
template <std::size_t N>
errno_t wcscat_s(wchar_t (&dst)[N], const wchar_t* src) {
  return wcscat_s(dst, N, src);
}

// Narrow formats follow the C library (its %s is narrow there as on Windows). Answer the length, or -1
// when the text does not fit: sprintf_s then leaves "", _snprintf keeps what fits, terminated.
int vsprintf_s(char* buf, std::size_t size, const char* fmt, va_list args);
int sprintf_s(char* buf, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int _snprintf(char* buf, std::size_t count, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
template <std::size_t N>
int sprintf_s(char (&buf)[N], const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int n = vsprintf_s(buf, N, fmt, args);
  va_end(args);
  return n;
}

// Radix 2 to 36; a negative value has a sign only in radix 10 (otherwise its two's complement).
// buf must hold 33 characters (65 for _i64toa).
char* _itoa(int value, char* buf, int radix);
char* _ltoa(long value, char* buf, int radix);
char* _ultoa(unsigned long value, char* buf, int radix);
char* _i64toa(long long value, char* buf, int radix);
wchar_t* _itow(int value, wchar_t* buf, int radix);
