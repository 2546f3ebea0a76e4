/*
 * Turns a module name or path into a Linux path of an existing regular file; a bare name is tried
 * in each folder in order, and the first hit wins.
 */
#include "rx/ModulePaths.h"

#include <sys/stat.h>

#include "win/CodePage.h"
#include "win/WinPath.h"

namespace {
std::string existing(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}
}  // namespace

std::wstring moduleFileNameOf(const std::wstring& path) {
  std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::string resolveModulePath(const std::wstring& nameOrPath, const std::vector<std::string>& folders) {
  // A name with no slash, backslash or colon is bare: "a.arx" is, but "C:a.arx" is not.
  bool bare = nameOrPath.find_first_of(L"\\/:") == std::wstring::npos;
  if (!bare) return existing(winstub::hostPath(nameOrPath));
  std::string name = winstub::wideToUtf8(nameOrPath);
  for (const std::string& folder : folders)
    if (std::string found = existing(winstub::resolvePathCase(folder + "/" + name)); !found.empty()) return found;
  return {};
}
