// The registry's text form: dump and load (the host driver keeps the registry in a file).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fs/AtomicFile.h"
#include "win/CaseFold.h"
#include "win/CodePage.h"
#include "win/RegistryTree.h"

namespace winstub {
namespace {

using reg::Node;
using reg::Value;

// A wchar_t holding a surrogate half (0xD800 to 0xDFFF) or anything above 0x10FFFF fails here.
// encodeName and encodeText then write it as a braced hex escape instead of the raw character.
bool validCodePoint(unsigned c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Appends v in uppercase hex, zero-padded to at least digits characters: (0x3D, 2) gives 3D, and
// (0xD800, 1) gives D800.
void appendHex(std::wstring& out, unsigned v, int digits) {
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%0*X", digits, v);
  out += buf;
}

// Escapes a key or value name so it fits on one text line. Invalid code points become %{H...}, and
// control characters plus the three characters that mean something in a line become %XX. For
// example, the name a=b becomes a%3Db. decodeName reverses both forms.
std::wstring encodeName(std::wstring_view name) {
  std::wstring out;
  for (wchar_t ch : name) {
    const unsigned c = static_cast<unsigned>(ch);
    if (!validCodePoint(c)) {
      out += L"%{";
      appendHex(out, c, 1);
      out += L'}';
    } else if (c < 0x20 || c == 0x7F || c == '%' || c == '\\' || c == '=') {
      out += L'%';
      appendHex(out, c, 2);
    } else {
      out += ch;
    }
  }
  return out;
}

// The default value (empty name) is written as @, so a value really named @ must be written %40.
// loadLine reads a bare @ back as the empty name and decodes %40 to @.
std::wstring encodeValueName(const std::wstring& name) {
  if (name.empty()) return L"@";
  if (name == L"@") return L"%40";
  return encodeName(name);
}

// Shared by encodeText and decodeText so both agree on which backslash pairs are escapes. A
// backslash before any other character is literal.
bool startsEscape(wchar_t c) { return c == L'\\' || c == L'n' || c == L'r' || c == L't' || c == L'x'; }

// Writes a string value on one line. Newline, carriage return and tab become \n, \r and \t, other
// controls and invalid code points become \x{H}, and everything else stays as is.
std::wstring encodeText(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t ch = text[i];
    const unsigned c = static_cast<unsigned>(ch);
    if (ch == L'\n') out += L"\\n";
    else if (ch == L'\r') out += L"\\r";
    else if (ch == L'\t') out += L"\\t";
    else if (c < 0x20 || c == 0x7F || !validCodePoint(c)) {
      out += L"\\x{";
      appendHex(out, c, 1);
      out += L'}';
    } else if (ch == L'\\') {
      // A backslash is doubled only when the next character would otherwise read as an escape: the
      // text C:\temp is written C:\\temp, while C:\Users stays as is. A trailing backslash stays
      // single, because decodeText keeps a backslash at the end as literal.
      out += (i + 1 < text.size() && startsEscape(text[i + 1])) ? L"\\\\" : L"\\";
    } else {
      out += ch;
    }
  }
  return out;
}

// The data prefixes decodeData recognises. Data without any of them is read as REG_SZ.
const wchar_t* const kPrefixes[] = {L"sz:", L"expand:", L"dword:", L"hex:", L"hex("};

bool hasTypePrefix(const std::wstring& text) {
  for (const wchar_t* p : kPrefixes)
    if (text.rfind(p, 0) == 0) return true;
  return false;
}

// Writes lower-case two-digit hex bytes joined by commas: {0x0A, 0xFF} gives 0a,ff. No bytes give
// an empty string, which decodeBytes reads back as no bytes.
std::wstring encodeBytes(const std::vector<BYTE>& bytes) {
  std::wstring out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += L',';
    wchar_t buf[4];
    std::swprintf(buf, 4, L"%02x", bytes[i]);
    out += buf;
  }
  return out;
}

std::wstring encodeData(const Value& v) {
  switch (v.type) {
    // A plain string needs no prefix, since unprefixed data loads as REG_SZ. A string that itself
    // begins with a prefix, such as dword:5 or sz:x, is written sz:dword:5 or sz:sz:x, so
    // decodeData strips only one sz: and keeps the rest as text.
    case REG_SZ: return (hasTypePrefix(v.text) ? L"sz:" : L"") + encodeText(v.text);
    case REG_EXPAND_SZ: return L"expand:" + encodeText(v.text);
    case REG_DWORD: {
      // Reads the four little-endian bytes of a REG_DWORD. The top byte is widened to unsigned
      // first, because a BYTE promotes to int and 0x80 << 24 would not fit in an int. Bytes 2A 00
      // 00 00 give dword:42.
      const unsigned n = v.bytes[0] | (v.bytes[1] << 8) | (v.bytes[2] << 16) | (unsigned(v.bytes[3]) << 24);
      return L"dword:" + std::to_wstring(n);
    }
    case REG_BINARY: return L"hex:" + encodeBytes(v.bytes);
    // Other types keep their type number in decimal: type 7 with bytes 61 00 gives hex(7):61,00,
    // the form the hex( branch of decodeData reads.
    default: return L"hex(" + std::to_wstring(v.type) + L"):" + encodeBytes(v.bytes);
  }
}

// path is the node's own path; the children extend it in place and set it back, so a deep key costs its
// depth once, not once per level.
void dumpNode(const Node& node, std::wstring& path, bool isHive, std::wstring& out) {
  // Values come first, then subkeys, each in the order of their folded-name map keys, so the same
  // tree always dumps to the same text.
  for (const auto& [folded, v] : node.values) {
    out += path;
    out += L'\\';
    out += encodeValueName(v.name);
    out += L" = ";
    out += encodeData(v);
    out += L'\n';
  }
  for (const auto& [folded, child] : node.children) {
    const std::size_t length = path.size();
    path += L'\\';
    path += encodeName(child->name);
    dumpNode(*child, path, false, out);
    // Cuts path back to this node's own path before the next sibling is appended.
    path.resize(length);
  }
  // A key with neither values nor subkeys would otherwise leave no line. It gets a line ending in
  // a backslash, which loadLine reads as a key line. Hive roots are skipped because emptyHives
  // recreates them on load.
  if (!isHive && node.values.empty() && node.children.empty()) {
    out += path;
    out += L"\\\n";
  }
}

// ---- loading ----

struct ParseError {
  // The message carries no line number; parseText catches the throw and adds the line.
  std::string what;
};

// Answers the value of one hex digit in either case, or -1 for anything else. Callers treat -1 as
// a parse error.
int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads "{H...}" at s[i] (i at the brace); answers the code point and moves i past the brace.
wchar_t readBraced(std::wstring_view s, size_t& i) {
  if (i >= s.size() || s[i] != L'{') throw ParseError{"expected {"};
  unsigned long v = 0;
  size_t j = i + 1, digits = 0;
  for (; j < s.size() && s[j] != L'}'; ++j, ++digits) {
    const int d = hexDigit(s[j]);
    // At most eight digits keep v within 32 bits, so \x{110000000} is refused instead of wrapping.
    if (d < 0 || digits >= 8) throw ParseError{"bad escaped character"};
    v = v * 16 + static_cast<unsigned>(d);
  }
  // Reaching the end of s before a closing brace is an error, and so is {} with no digits.
  if (j >= s.size() || digits == 0) throw ParseError{"unterminated escape"};
  i = j + 1;
  return static_cast<wchar_t>(v);
}

// Reverses encodeName: %3D gives =, %{D800} gives the single character 0xD800, and any other
// character is copied.
std::wstring decodeName(std::wstring_view s) {
  std::wstring out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != L'%') {
      out += s[i++];
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == L'{') {
      ++i;
      out += readBraced(s, i);
      continue;
    }
    const int hi = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
    const int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
    // A % needs two hex digits after it, so a truncated %4 at the end of a name fails here.
    if (hi < 0 || lo < 0) throw ParseError{"bad %XX in a name"};
    out += static_cast<wchar_t>(hi * 16 + lo);
    i += 3;
  }
  return out;
}

std::wstring decodeText(std::wstring_view s) {
  std::wstring out;
  for (size_t i = 0; i < s.size();) {
    // A backslash that does not start an escape, including one at the end of s, is copied as it
    // stands, matching what encodeText writes.
    if (s[i] != L'\\' || i + 1 >= s.size() || !startsEscape(s[i + 1])) {
      out += s[i++];
      continue;
    }
    const wchar_t e = s[i + 1];
    i += 2;
    if (e == L'\\') out += L'\\';
    else if (e == L'n') out += L'\n';
    else if (e == L'r') out += L'\r';
    else if (e == L't') out += L'\t';
    else out += readBraced(s, i);  // \x{H}
  }
  return out;
}

// Reads the form encodeBytes writes, two hex digits per byte with commas between. For 0a,ff: at
// i=0 it reads 0x0A and finds a comma at 2; at i=3 it reads 0xFF, and 3+2 equals the length, so
// the loop stops. A trailing comma or a lone digit throws.
std::vector<BYTE> decodeBytes(std::wstring_view s) {
  std::vector<BYTE> out;
  if (s.empty()) return out;
  for (size_t i = 0;; i += 3) {
    const int hi = i < s.size() ? hexDigit(s[i]) : -1;
    const int lo = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) throw ParseError{"bad hex byte"};
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
    if (i + 2 == s.size()) break;
    if (s[i + 2] != L',') throw ParseError{"expected , between hex bytes"};
  }
  return out;
}

// Picks the type from the first matching prefix. Data with no prefix, as encodeData writes
// ordinary strings, becomes REG_SZ text.
Value decodeData(std::wstring_view s) {
  Value v;
  // Removes prefix from s only when it matches, so the next test sees the untouched data.
  auto take = [&](std::wstring_view prefix) {
    if (s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    return true;
  };
  if (take(L"sz:")) {  // NOLINT(bugprone-branch-clone): each kind read on its own
    v.type = REG_SZ;
    v.text = decodeText(s);
  } else if (take(L"expand:")) {
    v.type = REG_EXPAND_SZ;
    v.text = decodeText(s);
  } else if (take(L"dword:")) {
    unsigned long long n = 0;
    // A dword is decimal, or hex after 0x. Ten digits at most covers 4294967295. The digits
    // accumulate in 64 bits and are checked against 0xFFFFFFFF afterwards, so 4294967296 fails
    // instead of wrapping.
    const bool hex = s.substr(0, 2) == L"0x";
    if (hex) s.remove_prefix(2);
    if (s.empty() || s.size() > 10) throw ParseError{"bad dword"};
    for (wchar_t c : s) {
      const int d = hexDigit(c);
      if (d < 0 || (!hex && d > 9)) throw ParseError{"bad dword"};
      n = n * (hex ? 16 : 10) + static_cast<unsigned>(d);
    }
    if (n > 0xFFFFFFFFull) throw ParseError{"dword out of range"};
    v.type = REG_DWORD;
    // Stores the number as the four little-endian bytes encodeData reads: dword:0x1F gives 1F 00
    // 00 00.
    for (int i = 0; i < 4; ++i) v.bytes.push_back(static_cast<BYTE>(n >> (8 * i)));
  } else if (take(L"hex:")) {
    v.type = REG_BINARY;
    v.bytes = decodeBytes(s);
  } else if (take(L"hex(")) {
    const size_t close = s.find(L"):");
    // The type between hex( and ): must be one to nine decimal digits, which keeps t within 32
    // bits. For example, hex(11):01,02 gives type 11 with bytes 01 02.
    if (close == std::wstring_view::npos || close == 0 || close > 9) throw ParseError{"bad hex(T)"};
    unsigned long t = 0;
    for (wchar_t c : s.substr(0, close)) {
      if (c < L'0' || c > L'9') throw ParseError{"bad hex(T)"};
      t = t * 10 + static_cast<unsigned>(c - L'0');
    }
    v.type = static_cast<DWORD>(t);
    v.bytes = decodeBytes(s.substr(close + 2));
    // Text types keep their data in text, not bytes, so they must use sz: or expand:. Both dword
    // types need exactly four bytes.
    if (v.isText() || ((v.type == REG_DWORD || v.type == REG_DWORD_BIG_ENDIAN) && v.bytes.size() != 4))
      throw ParseError{"hex(T) data does not fit its type"};
  } else {
    v.type = REG_SZ;
    v.text = decodeText(s);
  }
  return v;
}

// Splits at every backslash and keeps empty parts: a\b gives a and b, while a\\b gives a, an empty
// part and b. keyAt refuses empty key names.
std::vector<std::wstring_view> splitBackslash(std::wstring_view s) {
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = s.find(L'\\', start);
    parts.push_back(s.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
    if (end == std::wstring_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Accepts each hive's full name from kHiveNames, or the short form at the same index, ignoring
// case. Anything else is a parse error.
int hiveFromName(std::wstring_view name) {
  static const wchar_t* const shortNames[reg::kHiveCount] = {L"HKCR", L"HKCU", L"HKLM"};
  for (int i = 0; i < reg::kHiveCount; ++i)
    if (equalNoCase(name, reg::kHiveNames[i]) || equalNoCase(name, shortNames[i])) return i;
  throw ParseError{"unknown hive"};
}

// Walks (creating) the keys named by parts[1 .. count-1] below the hive named by parts[0].
Node& keyAt(reg::Hives& hives, const std::vector<std::wstring_view>& parts, size_t count) {
  // count - 1 is the number of levels below the hive: HKLM\A\B has count 3, so depth 2.
  if (count - 1 > reg::kMaxKeyDepth)
    throw ParseError{"a key " + std::to_string(count - 1) + " levels deep (the registry allows " +
                     std::to_string(reg::kMaxKeyDepth) + ")"};
  Node* node = hives.root[hiveFromName(parts[0])].get();
  for (size_t i = 1; i < count; ++i) {
    const std::wstring name = decodeName(parts[i]);
    // %5C decodes to a backslash, which a key name may not hold. Names must also be 1 to 255
    // characters long.
    if (name.empty() || name.size() > 255 || name.find(L'\\') != std::wstring::npos) throw ParseError{"bad key name"};
    // Children are keyed by folded name, so Foo and FOO reach the same key, and the spelling seen
    // first becomes its name.
    auto& slot = node->children[foldCase(name)];
    if (!slot) {
      slot = std::make_shared<Node>();
      slot->name = name;
    }
    node = slot.get();
  }
  return *node;
}

void loadLine(reg::Hives& hives, std::wstring_view line) {
  // encodeName escapes =, so in a dumped line the first " = " ends the path. The data after it may
  // itself contain " = ".
  const size_t eq = line.find(L" = ");
  if (eq == std::wstring_view::npos) {
    // Without " = ", the line must be a key line: a key path followed by a trailing backslash, as
    // dumpNode writes for empty keys.
    if (line.empty() || line.back() != L'\\') throw ParseError{"expected \" = \" or a key ending in \\"};
    const auto parts = splitBackslash(line.substr(0, line.size() - 1));
    if (parts.size() < 2) throw ParseError{"a key line needs a key below the hive"};
    keyAt(hives, parts, parts.size());
    return;
  }
  const auto parts = splitBackslash(line.substr(0, eq));
  if (parts.size() < 2) throw ParseError{"a value line needs a value name"};
  // The last part is the value name, so the key is made from the parts before it. With just two
  // parts, as in HKLM\@ = x, the value lands on the hive root itself.
  Node& key = keyAt(hives, parts, parts.size() - 1);
  Value v = decodeData(line.substr(eq + 3));
  v.name = parts.back() == L"@" ? std::wstring() : decodeName(parts.back());
  const std::wstring folded = foldCase(v.name);
  // A later line with the same folded value name replaces the earlier value.
  key.values[folded] = std::move(v);
}

}  // namespace

std::string registryDump(const RegistrySnapshot& snapshot) {
  return snapshot.tree ? reg::dumpText(snapshot.tree->hives) : std::string();
}

std::string registryDump() { return reg::dumpText(reg::liveHives()); }

// Parses into a fresh tree and hands it to registryRestore only on success, so malformed text
// leaves the live registry as it was.
bool registryLoad(const std::string& text, std::string* error) {
  auto tree = std::make_shared<RegistrySnapshot::Tree>();
  if (!reg::parseText(text, tree->hives, error)) return false;
  RegistrySnapshot snapshot;
  snapshot.tree = tree;
  registryRestore(snapshot);
  return true;
}

// *error is set by whichever step failed, the read or the parse.
bool registryLoadFile(const std::string& linuxPath, std::string* error) {
  std::string text;
  return reg::readTextFile(linuxPath, text, error) && registryLoad(text, error);
}

// The whole dump of the live registry is written through hostfs::writeAtomically. On failure the
// reason is prefixed with the path.
bool registrySaveFile(const std::string& linuxPath, std::string* error) {
  std::string why;
  if (hostfs::writeAtomically(linuxPath, registryDump(), why)) return true;
  if (error) *error = linuxPath + ": " + why;
  return false;
}

namespace reg {

// Each hive root gets a new node named from kHiveNames. parseText starts from these, so a text
// with no lines loads as three empty hives.
Hives emptyHives() {
  Hives hives;
  for (int i = 0; i < kHiveCount; ++i) {
    hives.root[i] = std::make_shared<Node>();
    hives.root[i]->name = kHiveNames[i];
  }
  return hives;
}

// Builds the whole text as wide characters, hive by hive in kHiveNames order, and converts it to
// UTF-8 once at the end.
std::string dumpText(const Hives& hives) {
  std::wstring out;
  for (int i = 0; i < kHiveCount; ++i) {
    std::wstring path = kHiveNames[i];
    dumpNode(*hives.root[i], path, true, out);
  }
  return wideToUtf8(out);
}

bool parseText(const std::string& text, Hives& out, std::string* error) {
  Hives hives = emptyHives();
  // lineNo counts every line read, blank and comment lines included, so the number in an error
  // message is the line's number in the file.
  size_t lineNo = 0;
  std::istringstream in(text);
  std::string raw;
  try {
    while (std::getline(in, raw)) {
      ++lineNo;
      // Drops the CR of CRLF line ends, so a file with Windows line ends still parses.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      // Blank lines and lines starting with # are skipped.
      if (raw.empty() || raw[0] == '#') continue;
      loadLine(hives, utf8ToWide(raw));
    }
  } catch (const ParseError& e) {
    if (error) *error = "registry line " + std::to_string(lineNo) + ": " + e.what;
    return false;
  }
  // out is replaced only after every line has parsed; on an error it keeps its old contents.
  out = std::move(hives);
  return true;
}

bool readTextFile(const std::string& linuxPath, std::string& text, std::string* error, bool* missing) {
  struct stat st {};
  // missing is decided before opening: only a failed lstat with ENOENT sets it, so a file that
  // exists but cannot be opened reports false. lstat looks at a symbolic link itself, so a link
  // whose target is gone counts as present.
  if (missing) *missing = ::lstat(linuxPath.c_str(), &st) != 0 && errno == ENOENT;
  std::ifstream in(linuxPath, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + linuxPath;
    return false;
  }
  std::ostringstream bytes;
  // Reads the whole file unchanged in binary mode; parseText strips the CRs itself.
  bytes << in.rdbuf();
  text = std::move(bytes).str();
  return true;
}

}  // namespace reg

}  // namespace winstub
