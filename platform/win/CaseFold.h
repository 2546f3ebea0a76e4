#pragma once
// Case-insensitive comparison of names (registry keys and values, module and file names).
// Folding is to upper case, as Windows compares names: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic. Other characters compare as they stand.
#include <string>
#include <string_view>

namespace winstub {

wchar_t foldCase(wchar_t c);
std::wstring foldCase(std::wstring_view s);
bool equalNoCase(std::wstring_view a, std::wstring_view b);
// <0, 0, >0 as the folded texts compare.
int compareNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace winstub

using winstub::compareNoCase;
using winstub::equalNoCase;
using winstub::foldCase;
