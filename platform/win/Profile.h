#pragma once
// Private-profile (.ini) files, text in code page 1252. Sections and keys compare without case; a value
// loses the blanks around it and one pair of enclosing double quotation marks. The file name is in
// Windows form (or Linux form); a relative name is taken from the current directory.
#include "win/wintypes.h"

// Answers the characters copied without the terminator; a value that does not fit is cut to size - 1.
// A null section lists the section names, a null key the section's keys, each terminated, the list ending
// with a second terminator (cut to size - 2 when it does not fit). A missing file, section or key copies
// the default (null: ""), without its trailing blanks.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buf, DWORD size, LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// A null value removes the key, a null key the whole section. Creates the file when needed.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
