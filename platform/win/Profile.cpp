/*
 * Implements the ANSI private profile calls over plain INI files. Each call parses the whole file
 * into Line records that keep the original text next to any section name, key and unquoted value,
 * and lookups walk these in file order. Writes rebuild the file from the kept text, changing only
 * the affected key or section, and save it with CRLF line ends. Section and key names compare
 * without case.
 */
#include "win/Profile.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "win/CrtCompat.h"
#include "win/WinPath.h"
#include "win/winerror.h"

namespace {

struct Line {
  std::string text;     // as in the file
  std::string section;  // for a "[name]" line
  std::string key;      // for a "key=value" line
  std::string value;
};

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool sameName(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; }

std::string pathOf(LPCSTR fileName) { return winstub::hostPathA(fileName); }

bool readLines(const std::string& path, std::vector<Line>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string raw;
  // A trailing CR is dropped so CRLF and LF files parse alike.
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line;
    line.text = raw;
    const std::string t = trim(raw);
    // A line starting with "[" names a section only if it also holds a "]"; otherwise it is
    // neither a section nor a key.
    if (t.size() >= 2 && t.front() == '[') {
      const size_t close = t.find(']');
      if (close != std::string::npos) line.section = trim(t.substr(1, close - 1));
    } else if (!t.empty() && t[0] != ';') {
      const size_t eq = t.find('=');
      line.key = trim(eq == std::string::npos ? t : t.substr(0, eq));
      line.value = eq == std::string::npos ? std::string() : trim(t.substr(eq + 1));
      // One pair of surrounding double quotes is removed, so a value written in quotes reads back
      // without them.
      if (line.value.size() >= 2 && line.value.front() == '"' && line.value.back() == '"')
        line.value = line.value.substr(1, line.value.size() - 2);
    }
    lines.push_back(std::move(line));
  }
  return true;
}

// Copies a list of names, each terminated, with a second terminator at the end.
DWORD copyList(const std::vector<std::string>& names, LPSTR buf, DWORD size) {
  // Below 2 there is no room for a name plus the final terminator, so the answer is 0; size 1 just
  // holds one terminator.
  if (size < 2) {
    if (size == 1) buf[0] = 0;
    return 0;
  }
  DWORD used = 0;
  for (const auto& n : names) {
    // Example: names "ab" and "cd" with size 5. "ab" and its 0 fill 3 bytes, and "cd" would need 3
    // more than the 4 allowed. The one byte of room gets a 0, buf[4] is 0, and the answer is 3.
    if (used + n.size() + 1 > size - 1) {  // cut: the last name is cut, the list still ends in two zeros
      const DWORD room = size - 1 - used;
      if (room > 0) {
        std::memcpy(buf + used, n.data(), room - 1);
        buf[used + room - 1] = 0;
      }
      buf[size - 1] = 0;
      return size - 2;
    }
    std::memcpy(buf + used, n.c_str(), n.size() + 1);
    used += static_cast<DWORD>(n.size() + 1);
  }
  buf[used] = 0;
  return used;
}

DWORD copyText(const std::string& text, LPSTR buf, DWORD size) {
  if (size == 0) return 0;
  // Text longer than size - 1 is cut to fit, and the answer is the number of characters copied.
  const DWORD n = text.size() < size ? static_cast<DWORD>(text.size()) : size - 1;
  std::memcpy(buf, text.data(), n);
  buf[n] = 0;
  return n;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buf, DWORD size,
                               LPCSTR fileName) {
  if (!buf || size == 0) return 0;
  std::string def = defaultValue ? defaultValue : "";
  // Trailing spaces of the default are dropped.
  const size_t end = def.find_last_not_of(' ');
  def = end == std::string::npos ? std::string() : def.substr(0, end + 1);
  std::vector<Line> lines;
  if (!fileName || !readLines(pathOf(fileName), lines)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    // With no readable file, a single lookup answers the default and a listing answers an empty
    // list, both with ERROR_FILE_NOT_FOUND set.
    return section && key ? copyText(def, buf, size) : copyList({}, buf, size);
  }
  // A null section lists every section name in file order, duplicates included.
  if (!section) {
    std::vector<std::string> names;
    for (const auto& l : lines)
      if (!l.section.empty()) names.push_back(l.section);
    return copyList(names, buf, size);
  }
  bool inSection = false;
  std::vector<std::string> keys;
  for (const auto& l : lines) {
    if (!l.section.empty()) {
      // A repeated section header starts the section again, so keys from all its parts are seen,
      // and the first matching key wins.
      inSection = sameName(l.section, section);
      continue;
    }
    if (!inSection || l.key.empty()) continue;
    if (!key) keys.push_back(l.key);
    else if (sameName(l.key, key)) return copyText(l.value, buf, size);
  }
  // A null key lists the section's keys.
  if (!key) return copyList(keys, buf, size);
  // A key that is not found answers the trimmed default.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return copyText(def, buf, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  char buf[64];
  // An empty or missing value gives the default. Otherwise strtol reads leading decimal digits, so
  // "12ab" gives 12 and "ab" gives 0.
  if (GetPrivateProfileStringA(section, key, "", buf, sizeof buf, fileName) == 0)
    return static_cast<UINT>(defaultValue);
  return static_cast<UINT>(std::strtol(buf, nullptr, 10));
}

// A null key removes the whole section, header and lines. A null value removes the key. Otherwise
// the key is replaced in place or added, and a missing file is created.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = pathOf(fileName);
  std::vector<Line> lines;
  readLines(path, lines);
  std::vector<std::string> out;
  bool inSection = false, written = false;
  auto newLine = [&] { return std::string(key) + "=" + value; };
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (!l.section.empty()) {
      // Reaching the next header while still in the target section without a match adds the key to
      // that section.
      if (inSection && key && value && !written) {
        // Append at the end of the section, before its trailing blank lines.
        size_t at = out.size();
        while (at > 0 && trim(out[at - 1]).empty()) --at;
        out.insert(out.begin() + static_cast<long>(at), newLine());
        written = true;
      }
      inSection = sameName(l.section, section);
      if (inSection && !key) continue;  // the section goes
      out.push_back(l.text);
      continue;
    }
    if (inSection && !key) continue;
    if (inSection && !l.key.empty() && sameName(l.key, key)) {
      // Only the first matching key is replaced and later duplicates in the section are dropped;
      // with a null value all of them are dropped.
      if (value && !written) out.push_back(newLine());
      written = true;
      continue;
    }
    out.push_back(l.text);
  }
  // If the target section was never seen, the key goes under a new header at the end, after a
  // blank line. If the section is the last one in the file, the key is appended to it.
  if (key && value && !written) {
    if (!inSection) {
      if (!out.empty() && !trim(out.back()).empty()) out.push_back("");
      out.push_back("[" + std::string(section) + "]");
    }
    out.push_back(newLine());
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  for (const auto& l : out) file << l << "\r\n";
  // The answer reflects only whether the stream is still good after flushing.
  return file.flush() ? TRUE : FALSE;
}
