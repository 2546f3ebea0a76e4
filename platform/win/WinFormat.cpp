/*
 * Formats Windows-style wide printf strings into a std::wstring. winFormatV walks the format once,
 * reading flags, width and precision (taking * from the arguments) and the Microsoft length
 * modifiers. It then takes one of three paths: numbers get a rebuilt narrow C printf spec run
 * through snprintf, strings and characters are converted and padded here, and unknown conversions
 * go to the process-wide hook. The swprintf_s, _snwprintf and _scwprintf entry points format the
 * whole text first and then apply their own size and truncation rules. Widths and precisions are
 * capped at kMaxField.
 */
#include "win/WinFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "win/CodePage.h"
#include "win/wintypes.h"

namespace {

WinFormatHook gHook = nullptr;
constexpr int kMaxField = 1 << 20;  // width and precision beyond this are cut to it

bool isFlag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0'; }

// Reads decimal digits at p and leaves p after them. The value is capped at kMaxField during the
// read, so 99999999 gives 1048576 and the long never overflows.
int readNumber(const wchar_t*& p) {
  long v = 0;
  while (*p >= L'0' && *p <= L'9') {
    v = v * 10 + (*p - L'0');
    if (v > kMaxField) v = kMaxField;
    ++p;
  }
  return static_cast<int>(v);
}

std::wstring widenAscii(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The flags, width and precision of spec as a narrow printf prefix ("%-08.3").
std::string narrowSpec(const WinFormatSpec& spec) {
  std::string s = "%";
  if (spec.leftAlign) s += '-';
  if (spec.plus) s += '+';
  if (spec.space) s += ' ';
  if (spec.alternate) s += '#';
  if (spec.zeroPad) s += '0';
  if (spec.width >= 0) s += std::to_string(spec.width);
  if (spec.precision >= 0) s += "." + std::to_string(spec.precision);
  return s;
}

template <class T>
std::wstring formatNumber(const std::string& fmt, T value) {
  // The first snprintf call only measures. The buffer then gets n plus one for the terminator,
  // which is cut off again afterwards. A failed or empty result gives an empty string.
  const int n = std::snprintf(nullptr, 0, fmt.c_str(), value);
  if (n <= 0) return {};
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(buf.data(), buf.size(), fmt.c_str(), value);
  buf.resize(static_cast<size_t>(n));
  return widenAscii(buf);
}

enum class Size { Char, Short, Int, Long, LongLong, Ptr, IntMax };

Size integerSize(const std::wstring& length) {
  if (length == L"hh") return Size::Char;
  if (length == L"h") return Size::Short;
  if (length == L"l") return Size::Long;  // the Windows LONG: 32 bits
  if (length == L"ll" || length == L"I64" || length == L"L") return Size::LongLong;
  if (length == L"I" || length == L"z" || length == L"t") return Size::Ptr;
  if (length == L"j") return Size::IntMax;
  return Size::Int;  // none, "I32", "w"
}

std::wstring formatInteger(const WinFormatSpec& spec, va_list* ap) {
  const bool isSigned = spec.conversion == L'd' || spec.conversion == L'i';
  // Every integer is printed with ll and its conversion letter, from a value widened to long long.
  // The casts below first cut the argument to its declared size, so %hhd with 300 prints 44 and
  // %hhu with -1 prints 255.
  const std::string fmt = narrowSpec(spec) + "ll" + static_cast<char>(spec.conversion);
  const Size size = integerSize(spec.length);
  if (isSigned) {
    long long v;
    switch (size) {
      case Size::Char: v = static_cast<signed char>(va_arg(*ap, int)); break;
      case Size::Short: v = static_cast<short>(va_arg(*ap, int)); break;
      case Size::Int: v = va_arg(*ap, int); break;
      // A Windows LONG is 32 bits while a Linux long is 64, so the value is cut to LONG.
      case Size::Long: v = static_cast<LONG>(va_arg(*ap, long)); break;
      case Size::LongLong: v = va_arg(*ap, long long); break;
      case Size::Ptr: v = va_arg(*ap, std::intptr_t); break;  // NOLINT(bugprone-branch-clone): one type on Linux
      default: v = va_arg(*ap, std::intmax_t); break;
    }
    return formatNumber(fmt, v);
  }
  unsigned long long v;
  switch (size) {
    case Size::Char: v = static_cast<unsigned char>(va_arg(*ap, unsigned)); break;
    case Size::Short: v = static_cast<unsigned short>(va_arg(*ap, unsigned)); break;
    case Size::Int: v = va_arg(*ap, unsigned); break;
    case Size::Long: v = static_cast<ULONG>(va_arg(*ap, unsigned long)); break;
    case Size::LongLong: v = va_arg(*ap, unsigned long long); break;
    case Size::Ptr: v = va_arg(*ap, std::uintptr_t); break;  // NOLINT(bugprone-branch-clone): one type on Linux
    default: v = va_arg(*ap, std::uintmax_t); break;
  }
  return formatNumber(fmt, v);
}

std::wstring formatFloat(const WinFormatSpec& spec, va_list* ap) {
  // Only L selects long double. Every other length reads a double, since float arguments are
  // promoted to double.
  if (spec.length == L"L") {
    const long double v = va_arg(*ap, long double);
    return formatNumber(narrowSpec(spec) + "L" + static_cast<char>(spec.conversion), v);
  }
  const double v = va_arg(*ap, double);
  return formatNumber(narrowSpec(spec) + static_cast<char>(spec.conversion), v);
}

// h forces a narrow string or character, and l or w forces a wide one. Without them, %s and %c are
// wide while %S and %C are narrow.
bool narrowLength(const std::wstring& length) { return length == L"h"; }
bool wideLength(const std::wstring& length) { return length == L"l" || length == L"w"; }

}  // namespace

void setWinFormatHook(WinFormatHook hook) { gHook = hook; }
WinFormatHook winFormatHook() { return gHook; }

// cutToPrecision is true only for strings. Zero padding applies only if zeroPad survived, and
// winFormatV clears it for left alignment. Width 5 on ab gives three spaces then ab, or ab then
// three spaces when left-aligned.
std::wstring winPadText(std::wstring text, const WinFormatSpec& spec, bool cutToPrecision) {
  if (cutToPrecision && spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
    text.resize(static_cast<size_t>(spec.precision));
  if (spec.width > 0 && text.size() < static_cast<size_t>(spec.width)) {
    const size_t pad = static_cast<size_t>(spec.width) - text.size();
    if (spec.leftAlign) text.append(pad, L' ');
    else text.insert(0, pad, spec.zeroPad ? L'0' : L' ');
  }
  return text;
}

std::wstring winFormatV(const wchar_t* fmt, va_list args) {
  std::wstring out;
  if (!fmt) return out;
  va_list ap;
  // Works on a copy so args stays untouched for the caller. The helpers take &ap so that each one
  // consumes its arguments in order.
  va_copy(ap, args);
  const wchar_t* p = fmt;
  while (*p) {
    if (*p != L'%') {
      out += *p++;
      continue;
    }
    const wchar_t* start = p++;
    // %% prints a single percent sign and takes no argument.
    if (*p == L'%') {
      out += L'%';
      ++p;
      continue;
    }
    WinFormatSpec spec;
    for (; isFlag(*p); ++p) {
      switch (*p) {
        case L'-': spec.leftAlign = true; break;
        case L'+': spec.plus = true; break;
        case L' ': spec.space = true; break;
        case L'#': spec.alternate = true; break;
        default: spec.zeroPad = true; break;
      }
    }
    if (*p == L'*') {
      ++p;
      int w = va_arg(ap, int);
      // A negative * width means left alignment with its magnitude, as in C. INT32_MIN cannot be
      // negated in an int, so it goes straight to the cap.
      if (w < 0) {
        spec.leftAlign = true;
        w = w == INT32_MIN ? kMaxField : -w;
      }
      spec.width = w > kMaxField ? kMaxField : w;
    } else if (*p >= L'0' && *p <= L'9') {
      spec.width = readNumber(p);
    }
    if (*p == L'.') {
      ++p;
      if (*p == L'*') {
        ++p;
        const int prec = va_arg(ap, int);
        // A negative * precision means no precision, stored as -1.
        spec.precision = prec < 0 ? -1 : (prec > kMaxField ? kMaxField : prec);
      } else {
        spec.precision = readNumber(p);
      }
    }
    // Length modifiers.
    if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') spec.length = L"I64", p += 3;
    else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') spec.length = L"I32", p += 3;
    else if (p[0] == L'h' && p[1] == L'h') spec.length = L"hh", p += 2;
    else if (p[0] == L'l' && p[1] == L'l') spec.length = L"ll", p += 2;
    else if (*p == L'I' || *p == L'h' || *p == L'l' || *p == L'L' || *p == L'w' || *p == L'z' || *p == L'j' ||
             *p == L't')
      spec.length = std::wstring(1, *p++);
    // After the modifiers, p sits at the conversion letter, or at the terminator if the format
    // ends early.
    spec.conversion = *p;
    // Left alignment overrides zero padding, as in C printf.
    if (spec.leftAlign) spec.zeroPad = false;
    switch (spec.conversion) {
      case L'd':
      case L'i':
      case L'u':
      case L'x':
      case L'X':
      case L'o':
        out += formatInteger(spec, &ap);
        ++p;
        break;
      case L'f':
      case L'F':
      case L'e':
      case L'E':
      case L'g':
      case L'G':
      case L'a':
      case L'A':
        out += formatFloat(spec, &ap);
        ++p;
        break;
      case L's':
      case L'S': {
        const bool narrow = narrowLength(spec.length) || (spec.conversion == L'S' && !wideLength(spec.length));
        std::wstring text;
        if (narrow) {
          const char* s = va_arg(ap, const char*);
          // A null pointer prints (null). With a precision, at most that many units are read, so
          // the buffer need not be terminated within that range. For narrow strings this counts
          // bytes before the ANSI conversion, and winPadText then cuts again in wide characters.
          if (!s) text = L"(null)";
          else if (spec.precision >= 0) text = winstub::acpToWide(std::string_view(s, strnlen(s, spec.precision)));
          else text = winstub::acpToWide(s);
        } else {
          const wchar_t* s = va_arg(ap, const wchar_t*);
          if (!s) text = L"(null)";
          else if (spec.precision >= 0) text.assign(s, wcsnlen(s, static_cast<size_t>(spec.precision)));
          else text = s;
        }
        out += winPadText(std::move(text), spec, true);
        ++p;
        break;
      }
      case L'c':
      case L'C': {
        const bool narrow = narrowLength(spec.length) || (spec.conversion == L'C' && !wideLength(spec.length));
        const int v = va_arg(ap, int);
        // A narrow character goes through code page 1252, not the ANSI code page used for narrow
        // strings.
        const wchar_t c = narrow ? winstub::cp1252ToWide(static_cast<unsigned char>(v)) : static_cast<wchar_t>(v);
        out += winPadText(std::wstring(1, c), spec, false);
        ++p;
        break;
      }
      case L'p': {
        const void* v = va_arg(ap, const void*);
        WinFormatSpec digits = spec;
        // A pointer prints as uppercase hex with two digits per byte and no 0x, so 16 digits with
        // 8-byte pointers. Zero padding and # are dropped, but width still applies.
        digits.precision = static_cast<int>(2 * sizeof(void*));
        digits.alternate = false;
        digits.zeroPad = false;
        out += formatNumber(narrowSpec(digits) + "llX",
                            static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v)));
        ++p;
        break;
      }
      case L'n':
        (void)va_arg(ap, void*);  // never written through
        ++p;
        break;
      case L'\0':
        out.append(start, p);  // the format ends inside a conversion
        // p stays on the terminator, so the outer loop ends after this.
        break;
      default: {
        // The hook answers how many format characters it used from p, counting the conversion
        // letter. An answer of 0, or no hook at all, copies the spec from % through the unknown
        // letter as literal text.
        std::size_t used = gHook ? gHook(p, spec, &ap, out) : 0;
        if (used == 0) {
          out.append(start, p + 1);
          used = 1;
        }
        // Advancing stops at the terminator even if the hook claims more characters.
        for (std::size_t i = 0; i < used && *p; ++i) ++p;
        break;
      }
    }
  }
  va_end(ap);
  return out;
}

std::wstring winFormat(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::wstring out = winFormatV(fmt, args);
  va_end(args);
  return out;
}

int vswprintf_s(wchar_t* buf, std::size_t count, const wchar_t* fmt, va_list args) {
  // No buffer or a zero count fails without writing. A null format empties the buffer and fails.
  if (!buf || count == 0) return -1;
  if (!fmt) {
    buf[0] = L'\0';
    return -1;
  }
  const std::wstring out = winFormatV(fmt, args);
  // The text must fit together with its terminator: count 4 takes abc but not abcd. On failure the
  // buffer is left empty.
  if (out.size() >= count) {
    buf[0] = L'\0';
    return -1;
  }
  std::wmemcpy(buf, out.c_str(), out.size() + 1);
  return static_cast<int>(out.size());
}

int swprintf_s(wchar_t* buf, std::size_t count, const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int n = vswprintf_s(buf, count, fmt, args);
  va_end(args);
  return n;
}

int _vsnwprintf(wchar_t* buf, std::size_t count, const wchar_t* fmt, va_list args) {
  if (!buf || count == 0 || !fmt) return -1;
  const std::wstring out = winFormatV(fmt, args);
  // When the text is too long, the first count - 1 characters are kept and terminated, and -1 is
  // answered.
  if (out.size() >= count) {
    std::wmemcpy(buf, out.c_str(), count - 1);
    buf[count - 1] = L'\0';
    return -1;
  }
  std::wmemcpy(buf, out.c_str(), out.size() + 1);
  return static_cast<int>(out.size());
}

int _snwprintf(wchar_t* buf, std::size_t count, const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int n = _vsnwprintf(buf, count, fmt, args);
  va_end(args);
  return n;
}

int _scwprintf(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::wstring out = winFormatV(fmt, args);
  va_end(args);
  // Answers the length without the terminator, which is the buffer size a caller needs minus one.
  return static_cast<int>(out.size());
}
