/*
 * Folds wide characters to upper case by code-point ranges, and compares texts one character at a
 * time on the folded values.
 */
#include "win/CaseFold.h"

namespace winstub {

wchar_t foldCase(wchar_t c) {
  const unsigned u = static_cast<unsigned>(c);
  if (u >= 'a' && u <= 'z') return static_cast<wchar_t>(u - 32);
  if (u < 0xE0) return c;
  // 0xE0 to 0xFE map 32 down, for example 0xE9 to 0xC9, except 0xF7, which has no case.
  if (u <= 0xFE) return u == 0xF7 ? c : static_cast<wchar_t>(u - 32);
  if (u == 0xFF) return static_cast<wchar_t>(0x178);
  // Here capitals and small letters alternate with the capital on the even value, so clearing bit
  // 0 maps 0x101 to 0x100; in the next range the capital is odd, so 0x13A becomes 0x139.
  if (u >= 0x100 && u <= 0x137) return static_cast<wchar_t>(u & ~1u);
  if (u >= 0x139 && u <= 0x148) return (u & 1u) ? c : static_cast<wchar_t>(u - 1);
  if (u >= 0x14A && u <= 0x177) return static_cast<wchar_t>(u & ~1u);
  if (u >= 0x179 && u <= 0x17E) return (u & 1u) ? c : static_cast<wchar_t>(u - 1);
  if (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2) return static_cast<wchar_t>(u - 32);
  if (u == 0x3C2) return static_cast<wchar_t>(0x3A3);
  if (u >= 0x430 && u <= 0x44F) return static_cast<wchar_t>(u - 32);
  if (u >= 0x450 && u <= 0x45F) return static_cast<wchar_t>(u - 80);
  return c;
}

std::wstring foldCase(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out) c = foldCase(c);
  return out;
}

int compareNoCase(std::wstring_view a, std::wstring_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned x = static_cast<unsigned>(foldCase(a[i]));
    const unsigned y = static_cast<unsigned>(foldCase(b[i]));
    // Texts are ordered by the first differing folded code point; when one text is a prefix of the
    // other, the shorter one orders first.
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool equalNoCase(std::wstring_view a, std::wstring_view b) { return a.size() == b.size() && compareNoCase(a, b) == 0; }

}  // namespace winstub
