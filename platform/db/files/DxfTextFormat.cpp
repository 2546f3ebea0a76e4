/*
 * Writes DXF groups as "code\nvalue\n" text into Out::bytes, and reads text values back. Each
 * writer builds one group in a stack buffer with codeLine and the number formatters, then appends
 * it in one call. Text goes through encode, which keeps UTF-8 or maps to Windows-1252, writing
 * control characters and unmappable ones as \U+XXXX. decode reverses this: it turns bytes into
 * wide characters by UTF-8, a code-page table or Windows-1252, then folds the \U+ escapes back,
 * joining surrogate pairs.
 */
#include "db/files/DxfTextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "db/AcDbDatabase.h"
#include "win/CodePage.h"

namespace AcDbDxfTextFormat {

std::string narrow(const std::wstring& w) { return wideToUtf8(w); }

namespace {
// The shortest text of a finite double, with ".0" when it would read as an integer; answers its end.
char* realText(char* buf, std::size_t size, double d) {
  if (!std::isfinite(d)) return std::copy_n("0.0", 3, buf);
  // The bound stops two bytes short so that ".0" always fits. For example, 3.0 gives "3", which
  // becomes "3.0", while 1e20 prints with an 'e' and is left as it is.
  char* end = std::to_chars(buf, buf + size - 2, d).ptr;
  if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
    *end++ = '.';
    *end++ = '0';
  }
  return end;
}

void escape(std::string& out, unsigned c) {
  static const char* kHex = "0123456789ABCDEF";
  char buf[16] = {'\\', 'U', '+'};
  int n = 0;
  // n counts the hex digits of c, and is never below four. 0x1F gives four digits, "001F", while
  // 0x1F600 gives five. The 16-byte buffer holds the three-byte prefix plus the eight digits of a
  // 32-bit value.
  for (unsigned v = c; v != 0 || n < 4; v >>= 4) ++n;  // at least four digits, as %04X
  for (int k = 0; k < n; ++k) buf[3 + k] = kHex[(c >> (4 * (n - 1 - k))) & 15];
  out.append(buf, 3 + n);
}

// The code right-aligned in three columns ("%3d"), then the line end; answers the end (at most 12 bytes).
char* codeLine(char* p, int c) {
  // This is the common path. For example, code 5 gives "  5\n" and code 330 gives "330\n".
  if (c >= 0 && c < 1000) {
    p[0] = c >= 100 ? static_cast<char>('0' + c / 100) : ' ';
    p[1] = c >= 10 ? static_cast<char>('0' + c / 10 % 10) : ' ';
    p[2] = static_cast<char>('0' + c % 10);
    p[3] = '\n';
    return p + 4;
  }
  // Negative codes and codes of 1000 or more are padded to three columns only when shorter. For
  // example, -1 gives " -1\n" and 1071 gives "1071\n".
  char buf[12];
  char* end = std::to_chars(buf, buf + sizeof buf, c).ptr;
  const std::size_t n = static_cast<std::size_t>(end - buf);
  for (std::size_t k = n; k < 3; ++k) *p++ = ' ';
  p = std::copy(buf, end, p);
  *p++ = '\n';
  return p;
}
// A real's code and value lines (at most 12 + 32 + 1 bytes).
char* realLines(char* p, int c, double d) {
  p = realText(codeLine(p, c), 32, d);
  *p++ = '\n';
  return p;
}
}  // namespace

std::string formatReal(double d) {
  char buf[64];
  return std::string(buf, realText(buf, sizeof buf, d));
}

// Each group is composed in a buffer of its own and appended at once.
void Out::code(int c) {
  char buf[12];
  bytes.append(buf, codeLine(buf, c));
}

std::string Out::encode(const std::wstring& s) const {
  std::string out;
  out.reserve(s.size());
  std::wstring pending;
  // pending gathers a run of characters that go through one wideToUtf8 call. It is flushed before
  // each escape so that the output keeps the order of the input.
  auto flush = [&] {
    if (!pending.empty()) out += wideToUtf8(pending);
    pending.clear();
  };
  for (wchar_t wc : s) {
    auto c = static_cast<unsigned>(wc);
    // Control characters are escaped in both encodings. For example, a tab becomes "\U+0009".
    if (c < 0x20 || c == 0x7f) {
      flush();
      escape(out, c);
    } else if (utf8_) {
      pending.push_back(wc);
    } else {
      // ASCII passes through unchanged. A mapping result of zero or below means the character has
      // no single byte, so it takes one of the escape branches.
      int b = c < 0x80 ? static_cast<int>(c) : winstub::wideToCp1252(wc);
      if (b > 0) {
        out.push_back(static_cast<char>(b));
      } else if (c > 0xFFFF) {  // outside the 16-bit range: as its two surrogates
        c -= 0x10000;
        escape(out, 0xD800 + (c >> 10));
        escape(out, 0xDC00 + (c & 0x3FF));
      } else {
        escape(out, c);
      }
    }
  }
  flush();
  return out;
}

void Out::text(int c, const std::wstring& s) {
  // Printable ASCII is the same bytes in every encoding.
  if (std::all_of(s.begin(), s.end(), [](wchar_t ch) { return ch >= 0x20 && ch < 0x7f; })) {
    char head[12];
    char* headEnd = codeLine(head, c);
    const std::size_t at = bytes.size(), headSize = static_cast<std::size_t>(headEnd - head);
    // The output is sized once and the group is written in place. The all_of check means every
    // character is 0x20 to 0x7E, so the narrowing cast keeps it unchanged.
    bytes.resize(at + headSize + s.size() + 1);
    char* p = std::copy(head, headEnd, bytes.data() + at);
    p = std::transform(s.begin(), s.end(), p, [](wchar_t ch) { return static_cast<char>(ch); });
    *p = '\n';
    return;
  }
  code(c);
  bytes += encode(s);
  bytes.push_back('\n');
}
void Out::ascii(int c, std::string_view s) {
  char buf[12 + 116];
  // Values shorter than 116 bytes share the code's buffer. Longer ones are appended directly after
  // the code line.
  if (s.size() < sizeof buf - 12) {
    char* p = std::copy(s.begin(), s.end(), codeLine(buf, c));
    *p++ = '\n';
    bytes.append(buf, p);
    return;
  }
  code(c);
  bytes.append(s);
  bytes.push_back('\n');
}
void Out::handle(int c, const AcDbHandle& h) {
  char buf[12 + 24];
  char* p = codeLine(buf, c);
  // The handle is written in hex, up to 16 digits for 64 bits. The bound keeps one byte free for
  // the line end, and the loop below makes the digits upper case.
  char* end = std::to_chars(p, buf + sizeof buf - 1, h.value(), 16).ptr;
  for (; p != end; ++p)
    if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
  *end++ = '\n';
  bytes.append(buf, end);
}
void Out::real(int c, double d) {
  char buf[48];
  bytes.append(buf, realLines(buf, c, d));
}
void Out::point(int c, const double* v, int dims) {
  char buf[3 * 48];
  char* p = realLines(buf, c, v[0]);
  p = realLines(p, c + 10, v[1]);
  if (dims == 3) p = realLines(p, c + 20, v[2]);
  bytes.append(buf, p);
}
void Out::integer(int c, long long v) {
  char buf[12 + 24];
  char* p = codeLine(buf, c);
  // A long long takes at most 20 characters, which fits within the 24 bytes left after the code.
  p = std::to_chars(p, buf + sizeof buf - 1, v).ptr;
  *p++ = '\n';
  bytes.append(buf, p);
}

void Out::value(const AcDbDxfValue& v, AcDbDatabase* db) {
  switch (v.kind) {
    case AcDbGroupKind::kString: text(v.code, v.s); break;
    case AcDbGroupKind::kHandle: handle(v.code, AcDbHandle(v.handle)); break;
    case AcDbGroupKind::kReal: real(v.code, v.v[0]); break;
    case AcDbGroupKind::kPoint: point(v.code, v.v, v.dims); break;
    case AcDbGroupKind::kInt8:
    case AcDbGroupKind::kInt16:
    case AcDbGroupKind::kInt32:
    case AcDbGroupKind::kInt64:
    case AcDbGroupKind::kBool: integer(v.code, v.i); break;
    case AcDbGroupKind::kId: {
      AcDbHandle h;
      if (v.id.isValid() && !v.id.isErased() && v.id.database() == db) h = v.id.handle();
      handle(v.code, h);
      break;
    }
    case AcDbGroupKind::kBinary: {
      static const char* kHex = "0123456789ABCDEF";
      std::size_t pos = 0;
      // A do-while is used so that an empty value still writes one group with an empty line. For
      // example, 300 bytes give lines of 127, 127 and 46 bytes, each byte as two hex digits.
      do {
        code(v.code);
        std::size_t n = std::min<std::size_t>(127, v.bin.size() - pos);
        for (std::size_t i = 0; i < n; ++i) {
          bytes.push_back(kHex[v.bin[pos + i] >> 4]);
          bytes.push_back(kHex[v.bin[pos + i] & 15]);
        }
        bytes += '\n';
        pos += n;
      } while (pos < v.bin.size());
      break;
    }
    case AcDbGroupKind::kInvalid: break;
  }
}

std::wstring decode(std::string_view raw, bool utf8, const char16_t* high) {
  // ASCII without escapes is the same characters in every encoding.
  if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\\'; }))
    return std::wstring(raw.begin(), raw.end());
  std::wstring w;
  if (utf8) {
    w = utf8ToWide(raw);
  } else if (high) {
    w.reserve(raw.size());
    for (unsigned char b : raw)
      w.push_back(b < 0x80 || high[b - 0x80] == 0 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(high[b - 0x80]));
  } else {
    w.reserve(raw.size());
    for (unsigned char b : raw) w.push_back(winstub::cp1252ToWide(b));
  }
  // With no escape present, the conversion above is the result.
  if (w.find(L"\\U+") == std::wstring::npos) return w;
  std::wstring out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    unsigned c = 0;
    // An escape needs seven characters: "\U+" followed by four hex digits.
    bool esc = w.compare(i, 3, L"\\U+") == 0 && i + 7 <= w.size();
    for (std::size_t k = 0; esc && k < 4; ++k) {
      wchar_t h = w[i + 3 + k];
      int d = h >= L'0' && h <= L'9'   ? h - L'0'
              : h >= L'A' && h <= L'F' ? h - L'A' + 10
              : h >= L'a' && h <= L'f' ? h - L'a' + 10
                                       : -1;
      if (d < 0) esc = false;
      else c = c * 16 + static_cast<unsigned>(d);
    }
    // A broken escape, or \U+0000, is kept as a literal backslash. Scanning then resumes at the
    // next character, so the 'U', '+' and digits are copied as they stand.
    if (!esc || c == 0) {
      out.push_back(w[i]);
      continue;
    }
    // A high surrogate followed by a low one is one character.
    if (c >= 0xD800 && c < 0xDC00 && i + 14 <= w.size() && w.compare(i + 7, 3, L"\\U+") == 0) {
      unsigned lo = 0;
      bool ok = true;
      for (std::size_t k = 0; k < 4; ++k) {
        wchar_t h = w[i + 10 + k];
        int d = h >= L'0' && h <= L'9'   ? h - L'0'
                : h >= L'A' && h <= L'F' ? h - L'A' + 10
                : h >= L'a' && h <= L'f' ? h - L'a' + 10
                                         : -1;
        if (d < 0) ok = false;
        else lo = lo * 16 + static_cast<unsigned>(d);
      }
      if (ok && lo >= 0xDC00 && lo < 0xE000) {
        // For example, "\U+D83D\U+DE00" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The step
        // of 13, plus the loop's increment, skips all 14 characters of the pair.
        out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00)));
        i += 13;
        continue;
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate is no character
    out.push_back(static_cast<wchar_t>(c));
    // Together with the loop's increment, this skips the seven characters of the escape.
    i += 6;
  }
  return out;
}

}  // namespace AcDbDxfTextFormat
