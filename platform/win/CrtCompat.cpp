/*
 * Reimplements MSVC C run-time string, path, formatting and integer-to-text functions on top of
 * the standard C library. Private templates do the work once for both char and wchar_t.
 * compareNoCase and mapInPlace handle case, splitPath and makePath handle paths, copyS and catS do
 * the bounded copies, and toText with signedText produce number text. The exported functions are
 * thin wrappers that choose the template, the character type and the field sizes or sentinel
 * counts.
 */
#include "win/CrtCompat.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Only the 26 ASCII letters change case; every other code unit, including values above 127, passes
// through unchanged, so the result does not depend on the locale.
template <class C>
C lowerAscii(C c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<C>(c + 32) : c;
}
template <class C>
C upperAscii(C c) {
  return (c >= 'a' && c <= 'z') ? static_cast<C>(c - 32) : c;
}

// Compares at most n code units after folding both to lower case. The mismatch test comes before
// the terminator test, so a string that ends early is caught as a mismatch against 0: for "Ab"
// against "abc" the third step compares 0 with 'c' and answers -1.
template <class C>
int compareNoCase(const C* a, const C* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const long x = static_cast<long>(lowerAscii(a[i]));
    const long y = static_cast<long>(lowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

// A null string answers null without touching anything; otherwise f is applied to each code unit
// up to the terminator and the same pointer is returned.
template <class C>
C* mapInPlace(C* s, C (*f)(C)) {
  if (s)
    for (C* p = s; *p; ++p) *p = f(*p);
  return s;
}

template <class C>
std::size_t length(const C* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Copies part (n characters) into out of size characters, cut to fit and terminated.
template <class C>
void putPart(C* out, std::size_t size, const C* part, std::size_t n) {
  // A null or zero-size output is skipped, so callers may pass null for any part they do not want.
  if (!out || size == 0) return;
  // Keeps one slot for the terminator: with size 3 and n 5, only 2 characters are copied.
  if (n > size - 1) n = size - 1;
  std::memcpy(out, part, n * sizeof(C));
  out[n] = 0;
}

// Answers false when a non-null part does not fit its size.
template <class C>
bool splitPath(const C* path, C* drive, std::size_t driveSize, C* dir, std::size_t dirSize, C* fname,
               std::size_t fnameSize, C* ext, std::size_t extSize) {
  // path must be non-null here; every caller checks it before calling.
  const std::size_t n = length(path);
  std::size_t pos = 0;
  // A drive is recognised only by a colon in the second position; the first character is not
  // checked to be a letter.
  if (n >= 2 && path[1] == ':') pos = 2;
  std::size_t lastSep = pos;  // end of the directory part
  // Both backslash and slash end the directory, and lastSep lands just past the last one, so the
  // directory keeps its trailing separator.
  for (std::size_t i = pos; i < n; ++i)
    if (path[i] == '\\' || path[i] == '/') lastSep = i + 1;
  // The extension starts at the last dot after the directory; with no dot, dot stays at n and the
  // extension is empty. "C:\\a\\b.tar.gz" splits into "C:", "\\a\\", "b.tar" and ".gz", while
  // ".profile" gives an empty file name and the extension ".profile".
  std::size_t dot = n;
  for (std::size_t i = lastSep; i < n; ++i)
    if (path[i] == '.') dot = i;
  const std::size_t lens[4] = {pos, lastSep - pos, dot - lastSep, n - dot};
  const std::size_t sizes[4] = {driveSize, dirSize, fnameSize, extSize};
  C* outs[4] = {drive, dir, fname, ext};
  bool fits = true;
  // Fit is judged before anything is written, and each part is still copied, cut to its size.
  // _splitpath ignores the answer, while the _s forms clear every output when it is false.
  for (int i = 0; i < 4; ++i)
    if (outs[i] && lens[i] >= sizes[i]) fits = false;
  putPart(drive, driveSize, path, lens[0]);
  putPart(dir, dirSize, path + pos, lens[1]);
  putPart(fname, fnameSize, path + lastSep, lens[2]);
  putPart(ext, extSize, path + dot, lens[3]);
  return fits;
}

// Builds the whole path in a std::string so callers can check or cut its full length at once. Only
// the first character of drive is used, followed by a colon.
std::string makePath(const char* drive, const char* dir, const char* fname, const char* ext) {
  std::string out;
  if (drive && *drive) {
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    out += dir;
    // A separator is added only when dir does not already end in one, so "a" and "a\\" both give
    // "a\\".
    if (out.back() != '\\' && out.back() != '/') out += '\\';
  }
  if (fname) out += fname;
  if (ext && *ext) {
    // A dot is added only when ext lacks one: drive "C", dir "x", fname "f" and ext "txt" give
    // "C:x\\f.txt".
    if (*ext != '.') out += '.';
    out += ext;
  }
  return out;
}

// count limits how many characters of src are taken, and the value _TRUNCATE asks for truncation
// instead of failure. The callers pass _TRUNCATE - 1 to read up to the terminator without ever
// requesting truncation.
template <class C>
errno_t copyS(C* dst, std::size_t size, const C* src, std::size_t count) {
  if (!dst || size == 0) return EINVAL;
  // A null source still leaves dst terminated, so dst becomes "" on every failure except a null or
  // zero-size dst.
  if (!src) {
    dst[0] = 0;
    return EINVAL;
  }
  std::size_t n = 0;
  while (n < count && src[n]) ++n;
  // n equal to size fails too, because the terminator needs one more slot. A 5-character source
  // into size 5 answers ERANGE, or, with _TRUNCATE, copies 4 characters and answers STRUNCATE.
  if (n >= size) {
    if (count == _TRUNCATE) {
      std::memcpy(dst, src, (size - 1) * sizeof(C));
      dst[size - 1] = 0;
      return STRUNCATE;
    }
    dst[0] = 0;
    return ERANGE;
  }
  std::memcpy(dst, src, n * sizeof(C));
  dst[n] = 0;
  return 0;
}

template <class C>
errno_t catS(C* dst, std::size_t size, const C* src) {
  if (!dst || size == 0) return EINVAL;
  std::size_t used = 0;
  while (used < size && dst[used]) ++used;
  if (used == size) {  // the destination was not terminated within its size
    dst[0] = 0;
    return EINVAL;
  }
  // The source goes after the existing text, into the remaining size - used slots. On any failure
  // the whole destination is cleared, not only the appended tail.
  const errno_t rc = copyS(dst + used, size - used, src, _TRUNCATE - 1);
  if (rc) dst[0] = 0;
  return rc;
}

template <class C>
C* toText(unsigned long long magnitude, bool negative, C* buf, int radix) {
  if (!buf) return buf;
  if (radix < 2 || radix > 36) {
    buf[0] = 0;
    return buf;
  }
  // 72 slots exceed the 64 digits an unsigned long long can need in radix 2.
  C tmp[72];
  int n = 0;
  // The do-while writes at least one digit, so zero becomes "0". Digits come out least significant
  // first and are reversed into buf after any sign.
  do {
    const int d = static_cast<int>(magnitude % static_cast<unsigned>(radix));
    // Digits above 9 use lower-case letters: 255 in radix 16 gives "ff".
    tmp[n++] = static_cast<C>(d < 10 ? '0' + d : 'a' + d - 10);
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude);
  int k = 0;
  if (negative) buf[k++] = '-';
  while (n) buf[k++] = tmp[--n];
  buf[k] = 0;
  return buf;
}

template <class C>
C* signedText(long long v, unsigned long long asUnsigned, C* buf, int radix) {
  // Negating in unsigned arithmetic gives the magnitude of the most negative value without
  // overflow. Other radixes print asUnsigned, the value reinterpreted at the caller's width.
  if (radix == 10 && v < 0) return toText(0ull - static_cast<unsigned long long>(v), true, buf, radix);
  return toText(radix == 10 ? static_cast<unsigned long long>(v) : asUnsigned, false, buf, radix);
}

}  // namespace

// The largest size_t as the count leaves the terminators as the only stop.
int _stricmp(const char* a, const char* b) { return compareNoCase(a, b, static_cast<std::size_t>(-1)); }
int _strnicmp(const char* a, const char* b, std::size_t n) { return compareNoCase(a, b, n); }
int _wcsicmp(const wchar_t* a, const wchar_t* b) { return compareNoCase(a, b, static_cast<std::size_t>(-1)); }
int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t n) { return compareNoCase(a, b, n); }
char* _strupr(char* s) { return mapInPlace<char>(s, upperAscii<char>); }
char* _strlwr(char* s) { return mapInPlace<char>(s, lowerAscii<char>); }
wchar_t* _wcsupr(wchar_t* s) { return mapInPlace<wchar_t>(s, upperAscii<wchar_t>); }
wchar_t* _wcslwr(wchar_t* s) { return mapInPlace<wchar_t>(s, lowerAscii<wchar_t>); }

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  // The fixed field sizes bound each part; a null path writes nothing.
  if (path) splitPath(path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT);
}
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
  if (path) splitPath(path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT);
}
errno_t _splitpath_s(const char* path, char* drive, std::size_t driveSize, char* dir, std::size_t dirSize, char* fname,
                     std::size_t fnameSize, char* ext, std::size_t extSize) {
  if (!path) return EINVAL;
  if (splitPath(path, drive, driveSize, dir, dirSize, fname, fnameSize, ext, extSize)) return 0;
  // On a misfit every non-null output is emptied, including the parts that did fit.
  for (char* out : {drive, dir, fname, ext})
    if (out) out[0] = 0;
  return ERANGE;
}
errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, std::size_t driveSize, wchar_t* dir, std::size_t dirSize,
                      wchar_t* fname, std::size_t fnameSize, wchar_t* ext, std::size_t extSize) {
  if (!path) return EINVAL;
  if (splitPath(path, drive, driveSize, dir, dirSize, fname, fnameSize, ext, extSize)) return 0;
  for (wchar_t* out : {drive, dir, fname, ext})
    if (out) out[0] = 0;
  return ERANGE;
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  const std::string out = makePath(drive, dir, fname, ext);
  // The result is cut to _MAX_PATH - 1 characters and always terminated.
  putPart(path, _MAX_PATH, out.c_str(), out.size());
}
errno_t _makepath_s(char* path, std::size_t size, const char* drive, const char* dir, const char* fname,
                    const char* ext) {
  if (!path || size == 0) return EINVAL;
  const std::string out = makePath(drive, dir, fname, ext);
  // A result of exactly size characters fails, since the terminator needs a slot; the copy below
  // includes the terminator.
  if (out.size() >= size) {
    path[0] = 0;
    return ERANGE;
  }
  std::memcpy(path, out.c_str(), out.size() + 1);
  return 0;
}

errno_t strcpy_s(char* dst, std::size_t size, const char* src) { return copyS(dst, size, src, _TRUNCATE - 1); }
errno_t strncpy_s(char* dst, std::size_t size, const char* src, std::size_t count) {
  return copyS(dst, size, src, count);
}
errno_t strcat_s(char* dst, std::size_t size, const char* src) { return catS(dst, size, src); }
errno_t wcscpy_s(wchar_t* dst, std::size_t size, const wchar_t* src) { return copyS(dst, size, src, _TRUNCATE - 1); }
errno_t wcsncpy_s(wchar_t* dst, std::size_t size, const wchar_t* src, std::size_t count) {
  return copyS(dst, size, src, count);
}
errno_t wcscat_s(wchar_t* dst, std::size_t size, const wchar_t* src) { return catS(dst, size, src); }

int vsprintf_s(char* buf, std::size_t size, const char* fmt, va_list args) {
  if (!buf || size == 0) return -1;
  if (!fmt) {
    buf[0] = 0;
    return -1;
  }
  // vsnprintf writes at most size bytes but answers the full length the text needs, which is how a
  // misfit is detected.
  const int n = std::vsnprintf(buf, size, fmt, args);
  // Both a formatting error and a text that is too long leave buf as "".
  if (n < 0 || static_cast<std::size_t>(n) >= size) {
    buf[0] = 0;
    return -1;
  }
  return n;
}

int sprintf_s(char* buf, std::size_t size, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int n = vsprintf_s(buf, size, fmt, args);
  va_end(args);
  return n;
}

int _snprintf(char* buf, std::size_t count, const char* fmt, ...) {
  // A null buffer, a zero count or a null format answers -1 with nothing written.
  if (!buf || count == 0 || !fmt) return -1;
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(buf, count, fmt, args);
  va_end(args);
  // Unlike vsprintf_s, this keeps the cut, terminated text that vsnprintf left in buf.
  return (n < 0 || static_cast<std::size_t>(n) >= count) ? -1 : n;
}

// long is taken as the Windows 32-bit LONG, so the text fits the 33 characters Windows callers reserve.
char* _itoa(int value, char* buf, int radix) {
  // The unsigned int view supplies the two's complement digits for non-decimal radixes.
  return signedText<char>(value, static_cast<unsigned>(value), buf, radix);
}
char* _ltoa(long value, char* buf, int radix) {
  // Narrowing to LONG first makes both the digits and the two's complement follow LONG's width
  // rather than the host long.
  const LONG v = static_cast<LONG>(value);
  return signedText<char>(v, static_cast<ULONG>(v), buf, radix);
}
char* _ultoa(unsigned long value, char* buf, int radix) {
  // The value is narrowed to ULONG before conversion, so only its ULONG-width part is printed.
  return toText<char>(static_cast<ULONG>(value), false, buf, radix);
}
char* _i64toa(long long value, char* buf, int radix) {
  return signedText<char>(value, static_cast<unsigned long long>(value), buf, radix);
}
wchar_t* _itow(int value, wchar_t* buf, int radix) {
  return signedText<wchar_t>(value, static_cast<unsigned>(value), buf, radix);
}
