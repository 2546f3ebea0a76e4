/*
 * Converts between wide text and Windows-1252 or UTF-8 bytes, and implements MultiByteToWideChar
 * and WideCharToMultiByte over those conversions. Both API functions check their arguments and
 * convert the whole input into a temporary string with the winstub helpers. They then hand it to
 * deliverConverted, which either measures or copies it and sets the last error on failure.
 * Surrogate pairs in wide input are joined before encoding, and invalid UTF-8 becomes U+FFFD.
 */
#include "win/CodePage.h"

#include <cstring>

#include "adesk/Utf8.h"
#include "win/winerror.h"

namespace winstub {
namespace {

// Bytes 0x80-0x9F of Windows-1252; the undefined ones stand for the C1 control of the same number.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr wchar_t kReplacement = 0xFFFD;

bool isHighSurrogate(unsigned c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(unsigned c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Reads one character of a wide text, joining a surrogate pair; advances i.
unsigned nextWide(const wchar_t* s, size_t n, size_t& i) {
  unsigned c = static_cast<unsigned>(s[i++]);
  if (isHighSurrogate(c) && i < n && isLowSurrogate(static_cast<unsigned>(s[i]))) {
    // Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a high
    // surrogate with no low one after it is returned alone.
    c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<unsigned>(s[i]) - 0xDC00);
    ++i;
  }
  return c;
}

// Decodes UTF-8; an invalid or truncated sequence, or a surrogate, gives U+FFFD and sets *invalid, and the
// decoding goes on after the lead byte and the continuation bytes it asked for.
template <class Out>
void decodeUtf8(const unsigned char* s, size_t n, Out out, bool* invalid) {
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out(static_cast<wchar_t>(b));
      ++i;
      continue;
    }
    char32_t cp = 0;
    const int length = adeskstub::utf8Decode(s + i, n - i, cp);
    if (length == 0 || adeskstub::isSurrogate(cp)) {
      if (invalid) *invalid = true;
      out(kReplacement);
      ++i;  // resynchronise on the next byte
      // The skip stops early at any byte that is not a continuation byte, so a truncated sequence
      // followed by ASCII loses only its own bytes.
      for (int need = adeskstub::utf8SequenceLength(b) - 1; need > 0 && i < n && (s[i] & 0xC0) == 0x80; --need) ++i;
      continue;
    }
    out(static_cast<wchar_t>(cp));
    i += static_cast<size_t>(length);
  }
}

// A lone surrogate or a value beyond U+10FFFF becomes U+FFFD.
void encodeUtf8(unsigned cp, std::string& out) {
  if (cp > adeskstub::kMaxCodePoint || adeskstub::isSurrogate(cp)) cp = 0xFFFD;
  char b[4];
  // utf8Encode answers the number of bytes it wrote into b, at most four.
  out.append(b, static_cast<size_t>(adeskstub::utf8Encode(cp, b)));
}

// Only 1252 and its two ANSI aliases are accepted, so the API functions fail for OEM and Mac code
// pages.
bool isAnsi(UINT cp) { return cp == CP_ACP || cp == CP_THREAD_ACP || cp == 1252; }

}  // namespace

wchar_t cp1252ToWide(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return static_cast<wchar_t>(kHigh1252[b - 0x80]);
  return static_cast<wchar_t>(b);
}

int wideToCp1252(wchar_t c) {
  const unsigned u = static_cast<unsigned>(c);
  // Characters below 0x80 and from 0xA0 to 0xFF map to the same byte. Others are searched for in
  // the table, which also returns the undefined bytes for their C1 controls, so those round-trip.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int i = 0; i < 32; ++i)
    if (kHigh1252[i] == u) return 0x80 + i;
  return -1;
}

std::wstring acpToWide(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (char c : s) out += cp1252ToWide(static_cast<unsigned char>(c));
  return out;
}

std::string wideToAcp(std::wstring_view s, bool* usedDefault) {
  std::string out;
  out.reserve(s.size());
  bool used = false;
  for (size_t i = 0; i < s.size();) {
    const unsigned c = nextWide(s.data(), s.size(), i);
    // A code point above 0xFFFF, from a joined surrogate pair, gives a single ? for the whole
    // pair.
    const int b = c > 0xFFFF ? -1 : wideToCp1252(static_cast<wchar_t>(c));
    if (b < 0) {
      used = true;
      out += '?';
    } else {
      out += static_cast<char>(b);
    }
  }
  if (usedDefault) *usedDefault = used;
  return out;
}

std::wstring utf8ToWide(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  decodeUtf8(
      reinterpret_cast<const unsigned char*>(s.data()), s.size(), [&](wchar_t c) { out += c; }, nullptr);
  return out;
}

std::string wideToUtf8(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) encodeUtf8(nextWide(s.data(), s.size(), i), out);
  return out;
}

}  // namespace winstub

// MultiByteToWideChar and WideCharToMultiByte reject the reported OEM value 437 itself, since
// isAnsi does not accept it.
UINT GetACP() { return 1252; }
UINT GetOEMCP() { return 437; }

namespace {
// The end of both conversions: the length when measuring (capacity 0), else the text copied into dst.
template <class Text, class Char>
int deliverConverted(const Text& out, Char* dst, int capacity) {
  if (out.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int len = static_cast<int>(out.size());
  // A capacity of 0 means measure only: the length is returned and dst is left untouched.
  if (capacity == 0) return len;
  // A buffer that is too small gets nothing written, not even a truncated prefix.
  if (len > capacity) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(out.begin(), out.end(), dst);
  return len;
}
}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbMultiByte, LPWSTR dst, int cchWideChar) {
  if (!src || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating zero is part of the input, so it is converted and counted as well.
  const size_t n = cbMultiByte == -1 ? std::strlen(src) + 1 : static_cast<size_t>(cbMultiByte);
  std::wstring out;
  if (winstub::isAnsi(codePage)) {
    out = winstub::acpToWide(std::string_view(src, n));
  } else if (codePage == CP_UTF8) {
    // Only MB_ERR_INVALID_CHARS is allowed for UTF-8; the ANSI branch ignores flags.
    if (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    bool invalid = false;
    winstub::decodeUtf8(
        reinterpret_cast<const unsigned char*>(src), n, [&](wchar_t c) { out += c; }, &invalid);
    // Without MB_ERR_INVALID_CHARS, invalid input still succeeds, with U+FFFD in place of each bad
    // sequence.
    invalid = invalid && (flags & MB_ERR_INVALID_CHARS);
    if (invalid) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return deliverConverted(out, dst, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR src, int cchWideChar, LPSTR dst, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!src || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = cchWideChar == -1 ? std::wcslen(src) + 1 : static_cast<size_t>(cchWideChar);
  std::string out;
  if (winstub::isAnsi(codePage)) {
    bool used = false;
    out = winstub::wideToAcp(std::wstring_view(src, n), &used);
    // The first pass always uses ?, so it is repeated only when the caller's default differs; the
    // used flag still comes from the first pass.
    if (used && defaultChar && *defaultChar != '?') {
      // Re-encode with the caller's default character.
      out.clear();
      for (size_t i = 0; i < n;) {
        const unsigned c = winstub::nextWide(src, n, i);
        const int b = c > 0xFFFF ? -1 : winstub::wideToCp1252(static_cast<wchar_t>(c));
        out += b < 0 ? *defaultChar : static_cast<char>(b);
      }
    }
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  } else if (codePage == CP_UTF8) {
    // Every code point has a UTF-8 encoding (unencodable values become U+FFFD), so a default
    // character or used-default pointer is rejected here.
    if (defaultChar || usedDefaultChar) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    out = winstub::wideToUtf8(std::wstring_view(src, n));
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return deliverConverted(out, dst, cbMultiByte);
}
