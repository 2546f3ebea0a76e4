/*
 * Formats command-line text with winFormatV and appends each result to one process-wide buffer,
 * echoing it to stdout as UTF-8 when echo is on. For the length of each call a format hook adds
 * the %q<digit> distance conversion, and the earlier hook is put back afterwards.
 */
#include "db/acutPrintf.h"

#include <cstdarg>
#include <cstdio>

#include "db/AcDbDatabase.h"
#include "db/AcDbHostApplicationServices.h"
#include "win/CodePage.h"
#include "win/WinFormat.h"
#include "win/WinPath.h"

namespace {
std::wstring& output() {
  static std::wstring text;
  return text;
}
bool gEcho = false;

// The distance conversions %q<n>: the value as %f with the working drawing's LUPREC places (4 without a
// drawing), flags and width as written; a precision written in the format is ignored.
std::size_t distanceConversion(const wchar_t* at, const WinFormatSpec& spec, va_list* args, std::wstring& out) {
  // Only q followed by a digit is taken, and the digit's value is not used. Returning 0 leaves the
  // text to the normal formatter, while returning 2 consumes the q and the digit.
  if (*at != L'q' || at[1] < L'0' || at[1] > L'9') return 0;
  const double value = va_arg(*args, double);
  int places = 4;
  if (AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase()) places = db->luprec();
  if (places < 0) places = 0;
  // Places are clamped to 0..16, so a LUPREC of 20 prints 16 places.
  if (places > 16) places = 16;
  std::wstring f = L"%";
  if (spec.leftAlign) f += L'-';
  if (spec.plus) f += L'+';
  if (spec.space) f += L' ';
  if (spec.alternate) f += L'#';
  if (spec.zeroPad) f += L'0';
  f += L"*.*f";
  // Width and places go in through the * fields, and a negative width is passed as 0.
  out += winFormat(f.c_str(), spec.width < 0 ? 0 : spec.width, places, value);
  return 2;
}
}  // namespace

int acutPrintf(const ACHAR* format, ...) {
  if (format == nullptr) return 0;
  va_list ap;
  va_start(ap, format);
  const WinFormatHook previous = winFormatHook();
  setWinFormatHook(&distanceConversion);
  std::wstring text = winFormatV(format, ap);
  setWinFormatHook(previous);
  va_end(ap);
  output() += text;
  if (gEcho) std::fputs(winstub::wideToUtf8(text).c_str(), stdout);
  // The count is of wide characters produced, not of bytes echoed.
  return static_cast<int>(text.size());
}

const std::wstring& acutPrintfOutput() { return output(); }
void acutPrintfClear() { output().clear(); }
void acutPrintfSetEcho(bool on) { gEcho = on; }
