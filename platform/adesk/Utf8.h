#pragma once
// UTF-8, the stand-in's one codec: the code-page calls (win/CodePage) and the tapes (db) both encode and
// decode through it. A code point is any value up to U+10FFFF, surrogates included; what a caller does with
// NUL, a surrogate or bytes that are not UTF-8 is its own rule:
//   utf8Encode / utf8Decode   one code point; the caller's rule applies around them
//   utf8AppendText / utf8ParseText   a whole text as a tape files it: every code point from U+0001 to
//                                    U+10FFFF (lone surrogates too, so every filed text comes back), NUL and
//                                    any damage refused
#include <cstddef>
#include <string>

namespace adeskstub {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

constexpr bool isSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Bytes in the sequence a lead byte begins: 1 for ASCII, 2 to 4, or 0 for a continuation byte and for the
// bytes that begin no sequence (C0, C1, F5 to FF).
constexpr int utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Writes cp (at most U+10FFFF) at out; answers the bytes written, 1 to 4.
inline int utf8Encode(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// Decodes the sequence that begins at p (n > 0 bytes there): its code point in cp and its length, or 0 when
// the bytes begin no well-formed sequence (a bad lead byte, a continuation byte missing or cut off, an
// overlong form, a code point beyond U+10FFFF).
inline int utf8Decode(const unsigned char* p, std::size_t n, char32_t& cp) {
  const int length = utf8SequenceLength(p[0]);
  if (length == 0 || n < static_cast<std::size_t>(length)) return 0;
  if (length == 1) {
    cp = p[0];
    return 1;
  }
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t c = p[0] & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[k] & 0x3F);
  }
  if (c < kLeast[length] || c > kMaxCodePoint) return 0;
  cp = c;
  return length;
}

// Appends the UTF-8 of text; false at a NUL or a value beyond U+10FFFF (out then holds part of it).
inline bool utf8AppendText(const std::wstring& text, std::string& out) {
  for (wchar_t wc : text) {
    const auto c = static_cast<char32_t>(wc);
    if (c - 1 < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (c == 0 || c > kMaxCodePoint) {
      return false;
    } else {
      char b[4];
      out.append(b, static_cast<std::size_t>(utf8Encode(c, b)));
    }
  }
  return true;
}

// Decodes n bytes into *text; false at a NUL or bytes that are not UTF-8 (*text then unspecified). With text
// null it only checks.
inline bool utf8ParseText(const unsigned char* p, std::size_t n, std::wstring* text) {
  if (text) {
    text->clear();
    text->reserve(n);
  }
  std::size_t i = 0;
  while (i < n) {
    if (p[i] - 1u < 0x7Fu) {
      if (text) text->push_back(static_cast<wchar_t>(p[i]));
      ++i;
      continue;
    }
    char32_t c = 0;
    const int length = utf8Decode(p + i, n - i, c);
    if (length == 0 || c == 0) return false;
    if (text) text->push_back(static_cast<wchar_t>(c));
    i += static_cast<std::size_t>(length);
  }
  return true;
}

}  // namespace adeskstub
