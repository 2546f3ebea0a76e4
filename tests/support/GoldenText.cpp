/*
 * Renders what the filers wrote as text, one item per line, and compares such text with files on
 * disk. tapeText() and dxfText() choose a value format from each item's tag or group kind. They
 * share helpers for strings, reals, byte runs and handles, so DWG tapes and DXF lists spell values
 * the same way. compareWithGolden() either rewrites the golden file when regenerating, or reads it
 * and hands both texts to diffTexts(). diffTexts() reports the first differing line with context.
 */
#include "GoldenText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Regenerate.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbDxfValue.h"
#include "win/CodePage.h"

namespace golden {

namespace {

// Escaping works on the UTF-8 form: quote and backslash get a leading backslash, and a newline
// becomes \n, so a multi-line string still fits on one line.
std::string quoted(const std::wstring& w) {
  std::string s = "\"";
  for (char c : winstub::wideToUtf8(w)) {
    if (c == '"' || c == '\\') s += '\\';
    if (c == '\n') {
      s += "\\n";
      continue;
    }
    s += c;
  }
  return s + "\"";
}

std::string hexBytes(const std::vector<Adesk::UInt8>& b) {
  std::size_t used = b.size();
  while (used > 0 && b[used - 1] == 0) --used;
  std::string s = "[" + std::to_string(b.size()) + "]";
  static const char digits[] = "0123456789abcdef";
  if (used) s += ' ';
  for (std::size_t i = 0; i < used; ++i) {
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  if (used < b.size()) s += " +" + std::to_string(b.size() - used) + " zero";
  return s;
}

std::string handleText(Adesk::UInt64 h) {
  if (h == 0) return "null";
  char buf[24];
  // Upper-case hex with no prefix; 24 characters hold the 16 digits of any 64-bit value.
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(h));
  return buf;
}

std::string idText(const AcDbObjectId& id) { return id.isNull() ? "null" : handleText(id.handle().value()); }

// Serves for two components as well as three; values are separated by single spaces.
std::string triple(const double* v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + real(v[i]);
  return s;
}

}  // namespace

std::string real(double d) {
  // NaN and infinities are caught first so they always print the same way.
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  char buf[64];
  // to_chars with no format or precision gives the shortest text that reads back to the same
  // double, e.g. 0.1 prints as "0.1".
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string tapeText(const std::vector<AcDbDwgItem>& items) {
  std::string out;
  for (const AcDbDwgItem& it : items) {
    std::string line = AcDbDwgItem::tagName(it.tag);
    switch (it.tag) {
      case AcDbDwgItem::kBool:
      case AcDbDwgItem::k8:
      case AcDbDwgItem::k16:
      case AcDbDwgItem::k32:
      // Integer kinds and booleans all print the raw bits as a number.
      case AcDbDwgItem::k64: line += " " + std::to_string(it.bits); break;
      case AcDbDwgItem::kDouble: line += " " + real(it.v[0]); break;
      case AcDbDwgItem::kPoint2d:
      case AcDbDwgItem::kVector2d: line += " " + triple(it.v, 2); break;
      case AcDbDwgItem::kPoint3d:
      case AcDbDwgItem::kVector3d:
      case AcDbDwgItem::kScale3d: line += " " + triple(it.v, 3); break;
      case AcDbDwgItem::kBytes: line += " " + hexBytes(it.bytes); break;
      case AcDbDwgItem::kString: line += " " + quoted(it.text); break;
      case AcDbDwgItem::kHandle: line += " " + handleText(it.bits); break;
      // Only whether an address is set is written, so pointer values never reach a golden file.
      case AcDbDwgItem::kAddress: line += it.bits ? " set" : " null"; break;
      default:
        // Ids: a tape with handles keeps the handle, others the id itself.
        line += " " + (it.id.isNull() ? handleText(it.bits) : idText(it.id));
        break;
    }
    out += line + "\n";
  }
  return out;
}

std::string tapeText(const AcDbTapeDwgFiler& tape) { return tapeText(tape.items()); }

std::string dxfText(const std::vector<AcDbDxfValue>& groups) {
  std::string out;
  for (const AcDbDxfValue& v : groups) {
    std::string line = std::to_string(v.code) + " ";
    switch (v.kind) {
      case AcDbGroupKind::kString: line += quoted(v.s); break;
      case AcDbGroupKind::kHandle: line += "handle " + quoted(v.s); break;
      case AcDbGroupKind::kReal: line += real(v.v[0]); break;
      // A group with dims 2 prints two components; any other count prints three.
      case AcDbGroupKind::kPoint: line += triple(v.v, v.dims == 2 ? 2 : 3); break;
      case AcDbGroupKind::kInt8:
      case AcDbGroupKind::kInt16:
      case AcDbGroupKind::kInt32:
      case AcDbGroupKind::kInt64:
      case AcDbGroupKind::kBool: line += std::to_string(v.i); break;
      case AcDbGroupKind::kId: line += "id " + (v.id.isNull() ? handleText(v.handle) : idText(v.id)); break;
      case AcDbGroupKind::kBinary: line += "binary " + hexBytes(v.bin); break;
      case AcDbGroupKind::kInvalid: line += "invalid"; break;
    }
    out += line + "\n";
  }
  return out;
}

std::string dxfText(const AcDbMemoryDxfFiler& filer) { return dxfText(filer.items()); }

bool regenerating() { return zqtest::regenerating(); }

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  // The directory error is ignored on purpose: a failed directory makes the stream fail, and the
  // return value reports that.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

namespace {
// Splitting on newline and dropping a trailing carriage return makes CRLF and LF files give the
// same lines; "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> linesOf(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t nl = s.find('\n', start);
    if (nl == std::string::npos) nl = s.size();
    std::string line = s.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = nl + 1;
  }
  return lines;
}
}  // namespace

std::string diffTexts(const std::string& expected, const std::string& actual, const std::string& expectedName) {
  if (expected == actual) return "";
  std::vector<std::string> e = linesOf(expected), a = linesOf(actual);
  std::size_t first = 0;
  while (first < e.size() && first < a.size() && e[first] == a[first]) ++first;
  std::ostringstream r;
  r << "differs from " << expectedName << " at line " << (first + 1) << " (expected " << e.size() << " lines, got "
    << a.size() << ")\n";
  // Shows up to three equal lines before the difference, then up to six lines from each side.
  const std::size_t from = first >= 3 ? first - 3 : 0;
  for (std::size_t i = from; i < first; ++i) r << "  " << e[i] << "\n";
  for (std::size_t i = first; i < e.size() && i < first + 6; ++i) r << "- " << e[i] << "\n";
  for (std::size_t i = first; i < a.size() && i < first + 6; ++i) r << "+ " << a[i] << "\n";
  // Reached when every line matches but the raw texts differ, e.g. "a\n" against "a" or CRLF
  // against LF.
  if (first >= e.size() && first >= a.size()) r << "  (the texts differ only in line endings or a final newline)\n";
  r << "(" << zqtest::kRegenerateHint << ")\n";
  return r.str();
}

std::string compareWithGolden(const std::string& actual, const std::string& path) {
  // When regenerating, the file is written and never read, so a successful write answers a match.
  if (regenerating()) return writeFile(path, actual) ? "" : "cannot write " + path;
  std::string expected;
  if (!readFile(path, expected)) return "golden file " + path + " is missing (" + zqtest::kRegenerateHint + ")";
  return diffTexts(expected, actual, path);
}

}  // namespace golden
