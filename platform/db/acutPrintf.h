#pragma once
// The host's command-line output. Text is collected in a buffer that tests and the host driver read;
// it is also echoed to stdout when echo is on.
#include <string>

#include "adesk/adesk.h"

// Wide format with the host's rules (%s is a wide string, %S/%hs narrow).
ZQ_EXPORT int acutPrintf(const ACHAR* format, ...);
ZQ_EXPORT const std::wstring& acutPrintfOutput();
ZQ_EXPORT void acutPrintfClear();
ZQ_EXPORT void acutPrintfSetEcho(bool on);
