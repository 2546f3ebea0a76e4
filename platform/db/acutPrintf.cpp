#include "db/acutPrintf.h"

#include <cstdarg>
#include <cstdio>

#include "win/WinFormat.h"
#include "win/CodePage.h"
#include "win/WinPath.h"

namespace {
std::wstring& output() {
  static std::wstring text;
  return text;
}
bool gEcho = false;
}  // namespace

int acutPrintf(const ACHAR* format, ...) {
  if (format == nullptr) return 0;
  va_list ap;
  va_start(ap, format);
  std::wstring text = winFormatV(format, ap);
  va_end(ap);
  output() += text;
  if (gEcho) std::fputs(winstub::wideToUtf8(text).c_str(), stdout);
  return static_cast<int>(text.size());
}

const std::wstring& acutPrintfOutput() { return output(); }
void acutPrintfClear() { output().clear(); }
void acutPrintfSetEcho(bool on) { gEcho = on; }
