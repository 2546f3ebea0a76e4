/*
 * Maps Windows-form paths to Linux paths and back, and corrects the case of each path component
 * against the file system. hostPath runs linuxPathFromWindows, which drops the drive and turns
 * backslashes, and then resolvePathCase. resolvePathCase walks the components, and for any that
 * does not exist as written it scans the parent directory for a match without case. The A forms
 * convert code page 1252 text at either end.
 */
#include "win/WinPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "win/CaseFold.h"
#include "win/CodePage.h"

namespace winstub {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of dir whose name matches name without case ("" when none); the first in name order when
// several do.
std::string findNoCase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  const std::wstring wanted = utf8ToWide(name);
  std::string best;
  while (dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // std::string's < compares bytes, so between "Readme" and "README" the latter wins, since 'E'
    // sorts before 'e'.
    if (equalNoCase(utf8ToWide(entry), wanted) && (best.empty() || entry < best)) best = entry;
  }
  ::closedir(d);
  return best;
}

}  // namespace

std::string linuxPathFromWindows(std::wstring_view windowsPath) {
  std::wstring p(windowsPath);
  const bool drive = p.size() >= 2 && p[1] == L':';
  if (drive) p.erase(0, 2);
  for (wchar_t& c : p)
    if (c == L'\\') c = L'/';
  // "C:" alone becomes "/" and "C:a" becomes "/a"; a path without a drive letter stays relative.
  if (drive && (p.empty() || p[0] != L'/')) p.insert(0, 1, L'/');
  return wideToUtf8(p);
}

std::string resolvePathCase(const std::string& linuxPath) {
  if (linuxPath.empty()) return linuxPath;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= linuxPath.size()) {
    size_t end = linuxPath.find('/', start);
    if (end == std::string::npos) end = linuxPath.size();
    // Empty pieces from "//" or a trailing slash are dropped here, so "a//b" comes back as "a/b".
    if (end > start) parts.push_back(linuxPath.substr(start, end - start));
    start = end + 1;
  }
  std::string out = linuxPath[0] == '/' ? "/" : "";
  bool resolving = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string candidate = out + part;
    // For "/Home/new.txt" where only /home exists: "/Home" is missing, so findNoCase gives "home";
    // "/home/new.txt" then has no match, so it is kept as written and resolving stops for the
    // rest.
    if (resolving && part != "." && part != ".." && !exists(candidate)) {
      const std::string match = findNoCase(out, part);
      if (match.empty()) resolving = false;
      else candidate = out + match;
    }
    out = candidate;
    if (i + 1 < parts.size()) out += '/';
  }
  // Restores the trailing slash that splitting dropped; "/" alone is skipped because out is
  // already "/".
  if (linuxPath.size() > 1 && linuxPath.back() == '/' && out.back() != '/') out += '/';
  return out;
}

std::string hostPath(std::wstring_view windowsPath) { return resolvePathCase(linuxPathFromWindows(windowsPath)); }

std::string hostPathA(std::string_view windowsPath) { return hostPath(acpToWide(windowsPath)); }

std::wstring windowsPathFromLinux(std::string_view linuxPath) {
  std::wstring s = utf8ToWide(linuxPath);
  for (wchar_t& c : s)
    if (c == L'/') c = L'\\';
  if (!s.empty() && s[0] == L'\\') s.insert(0, L"C:");
  return s;
}

std::string windowsPathFromLinuxA(std::string_view linuxPath) { return wideToAcp(windowsPathFromLinux(linuxPath)); }

}  // namespace winstub
