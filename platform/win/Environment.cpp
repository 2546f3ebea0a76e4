/*
 * Expands %NAME% references in text. Each name is looked up first in a process-wide table that
 * tests fill through setEnvironmentValue, keyed by the case-folded name, and then in the process
 * environment through getenv. The W entry point works on wide text directly; the A one converts
 * from the ANSI code page and back around the same expansion.
 */
#include "win/Environment.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>

#include "win/CaseFold.h"
#include "win/CodePage.h"
#include "win/winerror.h"

namespace winstub {
namespace {

std::map<std::wstring, std::wstring>& table() {
  static auto* t = new std::map<std::wstring, std::wstring>;  // kept to process exit
  return *t;
}

bool lookup(const std::wstring& name, std::wstring& value) {
  // The table is keyed by folded names, so "Path" finds a value stored as "PATH"; the getenv
  // fallback below uses the name as written, case included.
  auto it = table().find(foldCase(name));
  if (it != table().end()) {
    value = it->second;
    return true;
  }
  const std::string narrow = wideToUtf8(name);
  if (const char* env = std::getenv(narrow.c_str())) {
    value = utf8ToWide(env);
    return true;
  }
  return false;
}

}  // namespace

void setEnvironmentValue(const std::wstring& name, const wchar_t* value) {
  // Setting and erasing both fold the name, matching the key that lookup uses.
  if (value) table()[foldCase(name)] = value;
  else table().erase(foldCase(name));
}

void clearEnvironmentValues() { table().clear(); }

std::wstring expandEnvironment(const std::wstring& text) {
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find(L'%', i);
    if (open == std::wstring::npos) break;
    const size_t close = text.find(L'%', open + 1);
    if (close == std::wstring::npos) break;
    std::wstring value;
    const std::wstring name = text.substr(open + 1, close - open - 1);
    // An empty name, as in "%%", is never looked up.
    if (!name.empty() && lookup(name, value)) {
      // Only a found name consumes both percent signs; the text before the opening one is copied
      // as is.
      out.append(text, i, open - i);
      out += value;
      i = close + 1;
    } else {
      // Keep the first percent sign; the second may open the next name.
      out.append(text, i, close - i);
      i = close;
    }
  }
  // Text after the last complete pair, including an unmatched percent sign, is copied unchanged.
  out.append(text, i, std::wstring::npos);
  return out;
}

}  // namespace winstub

DWORD ExpandEnvironmentStringsW(LPCWSTR src, LPWSTR dst, DWORD size) {
  if (!src || (size > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring out = winstub::expandEnvironment(src);
  const DWORD need = static_cast<DWORD>(out.size() + 1);
  // need counts the terminator, and the copy happens only when all of it fits; otherwise dst is
  // untouched but need is still returned.
  if (size >= need) std::wmemcpy(dst, out.c_str(), need);
  return need;
}

DWORD ExpandEnvironmentStringsA(LPCSTR src, LPSTR dst, DWORD size) {
  if (!src || (size > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // need is measured on the ANSI result, so it counts bytes of the converted text.
  const std::string out = winstub::wideToAcp(winstub::expandEnvironment(winstub::acpToWide(src)));
  const DWORD need = static_cast<DWORD>(out.size() + 1);
  if (size >= need) std::memcpy(dst, out.c_str(), need);
  return need;
}
