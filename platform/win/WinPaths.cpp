/*
 * Converts between wide text and UTF-8, and between Windows-form and Linux paths.
 * winResolveExistingPath chains winPathToHost and winResolveCaseInsensitive. Unlike a lookup that
 * keeps missing names, winResolveCaseInsensitive answers empty as soon as any component has no
 * match, so it can only name a file that exists. For each missing component it takes the first
 * match readdir yields.
 */
#include "win/WinPaths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

std::string winWideToUtf8(const std::wstring& text) {
  std::string out;
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    // Lone surrogate halves and values past U+10FFFF cannot be encoded, so each becomes U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes carry 11 bits: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring winUtf8ToWide(const std::string& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the count of continuation bytes: 110xxxxx takes 1, 1110xxxx
    // takes 2, 11110xxx takes 3. A stray continuation byte or 0xF8 and above gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // For extra > 0, the sequence must end inside the text; a truncated tail yields U+FFFD for its
    // lead byte. For extra == 0 the right side is size + 1, so ASCII always passes.
    if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
      out += static_cast<wchar_t>(0xFFFD);
      ++i;
      continue;
    }
    // 0x3F >> extra keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. For 0xC3 0xA9, c = 3,
    // then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(text[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (n & 0x3F);
    }
    out += ok ? static_cast<wchar_t>(c) : static_cast<wchar_t>(0xFFFD);
    // On a bad continuation byte only the lead byte is consumed, so the following bytes are
    // decoded again on their own.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

std::string winPathToHost(const std::wstring& winPath) {
  std::wstring p = winPath;
  if (p.size() >= 2 && p[1] == L':') p = p.substr(2);  // every drive stands for the root
  for (wchar_t& c : p)
    if (c == L'\\') c = L'/';
  std::string out = winWideToUtf8(p);
  // A drive-relative "C:a\b" becomes "/a/b"; a bare "C:" leaves out empty.
  if (!out.empty() && out[0] != '/' && winPath.size() >= 2 && winPath[1] == L':') out = "/" + out;
  return out;
}

std::wstring hostPathToWin(const std::string& hostPath) {
  std::wstring p = winUtf8ToWide(hostPath);
  for (wchar_t& c : p)
    if (c == L'/') c = L'\\';
  if (!p.empty() && p[0] == L'\\') p = L"C:" + p;
  return p;
}

std::string winResolveCaseInsensitive(const std::string& hostPath) {
  if (hostPath.empty()) return {};
  struct stat st{};
  // A path that already exists is answered unchanged, skipping the directory scans.
  if (stat(hostPath.c_str(), &st) == 0) return hostPath;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= hostPath.size()) {
    std::size_t slash = hostPath.find('/', start);
    if (slash == std::string::npos) slash = hostPath.size();
    if (slash > start) parts.push_back(hostPath.substr(start, slash - start));
    start = slash + 1;
  }
  std::string current = hostPath[0] == '/' ? "" : ".";
  for (const std::string& part : parts) {
    std::string exact = current + "/" + part;
    if (part == "." || part == ".." || stat(exact.c_str(), &st) == 0) {
      current = exact;
      continue;
    }
    DIR* dir = opendir(current.empty() ? "/" : current.c_str());
    if (!dir) return {};
    std::string match;
    while (dirent* e = readdir(dir))
      if (strcasecmp(e->d_name, part.c_str()) == 0) {
        match = e->d_name;
        break;
      }
    closedir(dir);
    if (match.empty()) return {};
    current += "/" + match;
  }
  // "a/b" resolved as "./A/b" comes back as "A/b", matching the caller's relative form.
  if (hostPath[0] != '/' && current.rfind("./", 0) == 0) current = current.substr(2);
  return current;
}

std::string winResolveExistingPath(const std::wstring& winPath) {
  return winResolveCaseInsensitive(winPathToHost(winPath));
}
