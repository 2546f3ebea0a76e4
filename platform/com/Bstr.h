#pragma once
// BSTRs: wide text with a length prefix (bytes, 4 bytes wide) before the first character and a terminator.
// A null BSTR is the empty text.
#include "win/wintypes.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
// len characters from text (null: len characters of zeros).
BSTR SysAllocStringLen(const OLECHAR* text, UINT len);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
