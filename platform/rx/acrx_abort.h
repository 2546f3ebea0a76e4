#pragma once
// The host's fatal stop. The default handler prints the message and aborts; tests install one that throws.
#include <string>

#include "adesk/adesk.h"

using AcRxAbortHandler = void (*)(const std::wstring& message);
[[noreturn]] ZQ_EXPORT void acrx_abort(const ACHAR* format, ...);
// Installs a handler (null restores the default); answers the previous one. A handler must not return.
ZQ_EXPORT AcRxAbortHandler acrxSetAbortHandler(AcRxAbortHandler handler);

// What tests catch when their handler throws.
struct AcRxAbort {
  std::wstring message;
};
ZQ_EXPORT void acrxThrowingAbortHandler(const std::wstring& message);
