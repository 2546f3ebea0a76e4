/*
 * Formats the fatal message once and passes it to the installed handler, which starts as one that
 * prints to stderr and aborts.
 */
#include "rx/acrx_abort.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "win/WinFormat.h"

namespace {
void defaultAbort(const std::wstring& message) {
  std::fprintf(stderr, "host stopped: %ls\n", message.c_str());
  std::abort();
}
AcRxAbortHandler gHandler = &defaultAbort;
}  // namespace

void acrx_abort(const ACHAR* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::wstring message = winFormatV(format, ap);
  va_end(ap);
  gHandler(message);
  std::abort();  // a handler that returns still stops the host
}

AcRxAbortHandler acrxSetAbortHandler(AcRxAbortHandler handler) {
  AcRxAbortHandler before = gHandler;
  // A null handler restores the printing default, so acrx_abort never calls through a null
  // gHandler.
  gHandler = handler ? handler : &defaultAbort;
  return before;
}

void acrxThrowingAbortHandler(const std::wstring& message) { throw AcRxAbort{message}; }
