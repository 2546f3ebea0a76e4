#pragma once
// The wide formatter with the host's rules, used by acutPrintf and the compat swprintf_s family.
// Differences from the C library's wide printf:
//   %s %ls %ws  a wide string (wchar_t*)          %S %hs  a narrow string (char*, read as code page 1252)
//   %c %lc %wc  a wide character                  %C %hc  a narrow character
//   a null string prints "(null)"; "%05s" pads with zeros; %p prints 2*sizeof(void*) upper-case hex digits.
// Integers: %d %i %u %x %X %o with h, hh, l, ll, I32, I64, I, z, j, t. "l" is the Windows LONG: it
// prints the low 32 bits of its argument (a LONG, a DWORD or a long), as the host would; use ll or I64
// for 64-bit values.
// Floating point: %f %F %e %E %g %G %a %A (L takes a long double). Flags - + space # 0, width and precision
// as digits or *. %n writes nothing (its pointer is skipped). %% prints %.
// Any other conversion goes to the hook (setWinFormatHook); unhandled, it is printed as written.
#include <cstdarg>
#include <cstddef>
#include <string>

struct WinFormatSpec {
  bool leftAlign = false, plus = false, space = false, alternate = false, zeroPad = false;
  int width = -1;       // -1: none
  int precision = -1;   // -1: none
  std::wstring length;  // "h", "l", "ll", "I64", ...
  wchar_t conversion = 0;
};

// Called with `at` on the conversion character of an unknown conversion and the arguments not yet read.
// Appends its text to out and answers how many format characters it used (1 or more), or 0 to decline.
using WinFormatHook = std::size_t (*)(const wchar_t* at, const WinFormatSpec& spec, va_list* args, std::wstring& out);
void setWinFormatHook(WinFormatHook hook);
WinFormatHook winFormatHook();

std::wstring winFormatV(const wchar_t* fmt, va_list args);
std::wstring winFormat(const wchar_t* fmt, ...);

// Pads text to spec's width (and cuts it to its precision when cutToPrecision), as %s does.
std::wstring winPadText(std::wstring text, const WinFormatSpec& spec, bool cutToPrecision);

// Compat functions. Each answers the characters written without the terminator, or -1 when the text does
// not fit; the buffer is always terminated (swprintf_s and vswprintf_s leave "" on overflow, _snwprintf
// keeps what fits).
int vswprintf_s(wchar_t* buf, std::size_t count, const wchar_t* fmt, va_list args);
int swprintf_s(wchar_t* buf, std::size_t count, const wchar_t* fmt, ...);
int _vsnwprintf(wchar_t* buf, std::size_t count, const wchar_t* fmt, va_list args);
int _snwprintf(wchar_t* buf, std::size_t count, const wchar_t* fmt, ...);
int _scwprintf(const wchar_t* fmt, ...);

template <std::size_t N>
int swprintf_s(wchar_t (&buf)[N], const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int n = vswprintf_s(buf, N, fmt, args);
  va_end(args);
  return n;
}
