// The file's groups as lines: found, checked in file order, and made into values when a record is read.
#include "db/files/DxfTextReader.h"

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AcDbDxfTextReading {

namespace {

// s without its leading and trailing blanks and tabs; false when nothing else is left.
bool trim(std::string_view s, const char*& first, const char*& last) {
  first = s.data();
  last = s.data() + s.size();
  while (first != last && (*first == ' ' || *first == '\t')) ++first;
  while (last != first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  return first != last;
}

bool parseInt(std::string_view s, long long& out) {
  // A sign and at most eighteen digits, as writers put them, without the general parse.
  if (const std::size_t sign = !s.empty() && s[0] == '-'; s.size() > sign && s.size() - sign <= 18) {
    long long v = 0;
    std::size_t k = sign;
    for (; k < s.size(); ++k) {
      const unsigned d = static_cast<unsigned char>(s[k]) - unsigned('0');
      if (d > 9) break;
      v = v * 10 + d;
    }
    if (k == s.size()) return out = sign ? -v : v, true;
  }
  const char *first, *last;
  if (!trim(s, first, last)) return false;
  auto res = std::from_chars(first, last, out);
  return res.ec == std::errc() && res.ptr == last;
}

// The count of line ends in s, eight bytes a step: a byte of a word is '\n' exactly where the word xor
// "\n\n\n\n\n\n\n\n" has a zero byte, whose top bit the expression below sets alone.
std::size_t lineEnds(std::string_view s) {
  constexpr std::uint64_t kNewlines = 0x0A0A0A0A0A0A0A0Aull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  std::size_t n = 0, k = 0;
  for (; k + 8 <= s.size(); k += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + k, 8);
    const std::uint64_t x = w ^ kNewlines;
    // One bit a found byte, at its top: their sum in the top byte (at most eight, so no carry is lost).
    const std::uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
    n += static_cast<std::size_t>((found * 0x0101010101010101ull) >> 56);
  }
  for (; k < s.size(); ++k) n += s[k] == '\n';
  return n;
}

// The line ends of a text in order, found a block of 64 bytes at a time: a block's '\n' bytes as the bits
// of one word, taken lowest first (a DXF file's lines are a few bytes each, too short for a search per line).
class LineEndScanner {
 public:
  LineEndScanner(std::string_view s, std::size_t from) : s_(s), block_(from - from % 64) {
    mask_ = from < s.size() ? maskAt(block_) & (~std::uint64_t(0) << (from % 64)) : 0;
  }
  // The offset of the next '\n' (the text's size when none is left).
  std::size_t next() {
    while (mask_ == 0) {
      block_ += 64;
      if (block_ >= s_.size()) return s_.size();
      mask_ = maskAt(block_);
    }
    const std::size_t at = block_ + static_cast<std::size_t>(std::countr_zero(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  std::uint64_t maskAt(std::size_t at) const {
    const char* p = s_.data() + at;
#if defined(__SSE2__)
    if (at + 64 <= s_.size()) {
      const __m128i nl = _mm_set1_epi8('\n');
      std::uint64_t m = 0;
      for (int k = 0; k < 4; ++k) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, nl)))) << (16 * k);
      }
      return m;
    }
#endif
    const std::size_t n = std::min<std::size_t>(64, s_.size() - at);
    std::uint64_t m = 0;
    for (std::size_t k = 0; k < n; ++k) m |= std::uint64_t(p[k] == '\n') << k;
    return m;
  }

  std::string_view s_;
  std::size_t block_;
  std::uint64_t mask_;
};

// A code as writers put it, blanks then at most four digits, without the general parse; false for any other
// form (which parseInt then reads).
bool shortCode(std::string_view s, long long& out) {
  std::size_t k = 0;
  while (k < s.size() && s[k] == ' ') ++k;
  if (k == s.size() || s.size() - k > 4) return false;
  long long v = 0;
  for (; k < s.size(); ++k) {
    const unsigned d = static_cast<unsigned char>(s[k]) - unsigned('0');
    if (d > 9) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

// A plain decimal of at most 15 digits as its digits over a power of ten: both are exact doubles, so the
// quotient is the correctly rounded number the general parse gives. The whole digits and the fraction's are
// taken in loops of their own (the digits past 15 overflow m, but such a text is refused).
bool shortDecimal(std::string_view s, double& out) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char *p = s.data(), *const end = s.data() + s.size();
  const bool negative = p != end && *p == '-';
  p += negative;
  auto digitAt = [&](unsigned& d) { return p != end && (d = static_cast<unsigned char>(*p) - unsigned('0')) <= 9; };
  std::uint64_t m = 0;
  unsigned d = 0;
  const char* whole = p;
  for (; digitAt(d); ++p) m = m * 10 + d;
  std::size_t digits = static_cast<std::size_t>(p - whole), fraction = 0;
  if (p != end && *p == '.') {
    const char* first = ++p;
    for (; digitAt(d); ++p) m = m * 10 + d;
    fraction = static_cast<std::size_t>(p - first);
  }
  digits += fraction;
  if (p != end || digits == 0 || digits > 15) return false;
  const double v = static_cast<double>(m) / kTens[fraction];
  out = negative ? -v : v;
  return true;
}

// A number beyond the doubles' range (1e400) reads as infinity does, a non-zero one below it (1e-400) as 0.0.
bool parseReal(std::string_view s, double& out) {
  if (shortDecimal(s, out)) return true;
  const char *first, *last;
  if (!trim(s, first, last)) return false;
  if (*first == '+') ++first;
  auto res = std::from_chars(first, last, out);
  if (res.ec == std::errc::result_out_of_range && res.ptr == last) {
    const std::string_view t(first, static_cast<std::size_t>(last - first));
    const std::size_t e = t.find_first_of("eE");
    const bool small =
        e != std::string_view::npos ? e + 1 < t.size() && t[e + 1] == '-' : t.find_first_of("123456789") > t.find('.');
    out = small ? 0.0 : HUGE_VAL;
    return true;
  }
  return res.ec == std::errc() && res.ptr == last;
}

// The value of a checked number; one that is not finite reads as 0.0 (the read warns of it).
double realValue(std::string_view s) {
  double d = 0;
  if (shortDecimal(s, d)) return d;
  parseReal(s, d);
  return std::isfinite(d) ? d : 0.0;
}

// Whether s is a plain decimal (-? digits, a point, digits; a digit at least), which always parses to a
// finite double: the checking pass answers so without converting it.
bool plainDecimal(std::string_view s) {
  if (s.size() > 300) return false;
  std::size_t k = !s.empty() && s[0] == '-' ? 1 : 0, digits = 0;
  for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) ++digits;
  if (k < s.size() && s[k] == '.')
    for (++k; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) ++digits;
  return k == s.size() && digits > 0;
}

// Whether s parses as a number; finite tells whether it is one.
bool checkReal(std::string_view s, bool& finite) {
  double d = 0;
  if (!plainDecimal(s) && !parseReal(s, d)) return false;
  finite = std::isfinite(d);
  return true;
}

}  // namespace

std::string where(std::size_t line) { return "line " + std::to_string(line); }

std::string shown(const std::string& bytes, std::size_t cut) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes.substr(0, cut)) {
    if (c >= 0x20 && c <= 0x7E) {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}
std::string shown(std::string_view bytes, std::size_t cut) { return shown(std::string(bytes.substr(0, cut))); }
std::string shown(const std::wstring& text) { return shown(AcDbDxfTextFormat::narrow(text)); }

bool parseHex(std::string_view s, Adesk::UInt64& out) {
  const char *first, *last;
  if (!trim(s, first, last)) return false;
  // As AcDbHandle::parse, on the bytes in place: 1 to 16 hex digits.
  std::string_view hex(first, static_cast<std::size_t>(last - first));
  if (hex.size() > 16) return false;
  Adesk::UInt64 v = 0;
  for (char c : hex) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    v = (v << 4) | static_cast<Adesk::UInt64>(d);
  }
  out = v;
  return true;
}

std::wstring upperCase(const std::wstring& s) {
  std::wstring upper;
  upper.reserve(s.size());
  for (wchar_t ch : s) upper.push_back(static_cast<wchar_t>(std::towupper(ch)));
  return upper;
}

std::string hex(AcDbHandle h) { return AcDbDxfTextFormat::narrow(h.toString()); }

bool Reader::tokenize() {
  std::size_t pos = 0, lineNo = 0;
  const std::string_view all(bytes_);
  if (all.size() >= UINT32_MAX) return fail("larger than 4 GiB");  // offsets are 32 bits (files stop at 1 GiB)
  if (all.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;                 // a UTF-8 byte-order mark
  LineEndScanner ends(all, pos);
  auto next = [&](std::string_view& out) {
    if (pos >= all.size()) return false;
    const std::size_t end = ends.next();  // the text's size: the last line has no line end
    out = all.substr(pos, end - pos);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos = end == all.size() ? all.size() : end + 1;
    ++lineNo;
    return true;
  };
  lines_.reserve(lineEnds(all) / 2 + 1);
  AcDbDrawingFiles::adviseHugePages(lines_.data(), lines_.capacity() * sizeof(Line));
  std::string_view codeText, value;
  while (next(codeText)) {
    std::size_t at = lineNo;
    if (r12_ && at - 1 < r12_->lines.size()) at = r12_->lines[at - 1];  // messages name the lines of the R12 file
    long long code;
    if (!shortCode(codeText, code) && !parseInt(codeText, code)) code = -1;
    if (code < 0 || code > 1071 || acdbGroupKind(static_cast<int>(code)) == AcDbGroupKind::kInvalid) {
      // The file's last line, with no line end after it, is a code cut short.
      if (pos >= bytes_.size() && bytes_.back() != '\n') return fail(where(at) + ": truncated in a group code");
      return fail(where(at) + ": \"" + shown(codeText, 40) + "\" is not a group code");
    }
    if (!next(value)) return fail(where(at) + ": group " + std::to_string(code) + " has no value (truncated)");
    if (code == 999) {
      if (lines_.empty())
        opening_.push_back(Line{static_cast<std::uint32_t>(value.data() - all.data()), 999,
                                static_cast<std::uint16_t>(std::min<std::size_t>(value.size(), kLongValue))});
      continue;
    }
    lines_.push_back(Line{static_cast<std::uint32_t>(value.data() - all.data()), static_cast<std::uint16_t>(code),
                          static_cast<std::uint16_t>(std::min<std::size_t>(value.size(), kLongValue))});
  }
  // A file cut short anywhere reads as cut, not as whatever its last record looks like.
  if (lines_.empty() || lines_.back().code != 0 || raw(lines_.back()) != "EOF")
    return fail("truncated: the file ends before its 0 EOF group");
  return true;
}

// Texts before AC1021 are in the code page $DWGCODEPAGE names; one the reader lacks leaves them as their
// bytes (read as Windows-1252, so they are written back as they were), with a warning.
void Reader::findCodePage() {
  if (utf8_) return;
  for (std::size_t i = 0; i + 1 < lines_.size(); ++i)
    if (lines_[i].code == 9 && raw(lines_[i]) == "$DWGCODEPAGE") {
      const std::wstring name = AcDbDxfTextFormat::decode(raw(lines_[i + 1]), false);
      high_ = AcDbDxfTextFormat::codePageHigh(name);
      if (high_ == nullptr && !name.empty())
        codePageWarning_ = "texts of code page " + shown(raw(lines_[i + 1]), 20) + " kept as their bytes";
      return;
    }
}

bool Reader::findVersion() {
  for (std::size_t i = 0; i + 1 < lines_.size(); ++i)
    if (lines_[i].code == 9 && raw(lines_[i]) == "$ACADVER") {
      std::wstring name = AcDbDxfTextFormat::decode(raw(lines_[i + 1]), false);
      ver_ = AcDbDrawingFiles::versionOfDxfName(name);
      // Newer files read by the current layouts; what they carry beyond them is kept as read.
      if (name == L"AC1024" || name == L"AC1027" || name == L"AC1032") ver_ = AcDb::kDHL_1021;
      // An R12 drawing is read in the 2000 form it was rewritten in.
      if (name == L"AC1009" && (r12_ || laterR12_)) ver_ = AcDb::kDHL_1015;
      if (ver_ == AcDb::kDHL_Unknown)
        return fail(where(lineAt(lines_[i + 1].off)) + ": unknown version \"" + shown(raw(lines_[i + 1]), 20) +
                    "\" (read: AC1009, AC1014, AC1015, AC1018, AC1021, AC1024, AC1027, AC1032)");
      utf8_ = ver_ >= AcDb::kDHL_1021;
      findCodePage();
      return true;
    }
  // A drawing naming no version was taken as R12 (as other readers take it) and read in its 2000 form.
  if (!r12_ && !laterR12_) return fail("no $ACADVER in the header");
  ver_ = AcDb::kDHL_1015;
  utf8_ = false;
  findCodePage();
  bool header = false;
  for (std::size_t i = 0; i + 1 < lines_.size() && !header; ++i)
    header =
        lines_[i].code == 0 && raw(lines_[i]) == "SECTION" && lines_[i + 1].code == 2 && raw(lines_[i + 1]) == "HEADER";
  versionWarning_ = header ? "no $ACADVER in the header: read as AC1009" : "no HEADER section: read as AC1009";
  return true;
}

// The lines of the point group starting at lines_[i]: 2 or 3 (its y group, then maybe its z group), 0
// without its y group.
int Reader::pointLines(std::size_t i) const {
  const int c = lines_[i].code;
  if (i + 1 >= lines_.size() || (lines_[i + 1].code & ~kContinues) != c + 10) return 0;
  return i + 2 < lines_.size() && (lines_[i + 2].code & ~kContinues) == c + 20 ? 3 : 2;
}

// Whether the group whose first line is lines_[i] reads (i moves to its last line), without making its
// value: the check every group passes, in file order, before any record is read (a reference that holds no
// handle is noted as dropped).
bool Reader::check(std::size_t& i) {
  const Line& l = lines_[i];
  // The line named is the bad value's own (a point's y or z line too).
  auto bad = [&](const char* what) {
    const Line& at = lines_[i];
    return fail(where(lineAt(at.off) + 1) + ": group " + std::to_string(at.code & ~kContinues) + ": " + what);
  };
  Adesk::UInt64 h;
  bool finite = true;
  switch (acdbGroupKind(l.code)) {
    case AcDbGroupKind::kString: return true;
    case AcDbGroupKind::kHandle: return parseHex(raw(l), h) || bad("not a handle");
    case AcDbGroupKind::kId:
      // Some writers put a name where a reference is expected: the group is dropped, not the file.
      if (!parseHex(raw(l), h)) dropped_.insert(i);
      return true;
    case AcDbGroupKind::kReal:
      if (!checkReal(raw(l), finite)) return bad("not a number");
      if (!finite) nonFinite_.push_back(static_cast<std::uint32_t>(i));
      return true;
    case AcDbGroupKind::kPoint: {
      const int n = pointLines(i);
      if (!checkReal(raw(l), finite)) return bad("not a number");
      if (n == 0) return bad("a point without its y group");
      if (!finite) nonFinite_.push_back(static_cast<std::uint32_t>(i));
      for (int k = 1; k < n; ++k) {
        if (!checkReal(raw(lines_[++i]), finite)) return bad("not a number");
        lines_[i].code |= kContinues;
        if (!finite) nonFinite_.push_back(static_cast<std::uint32_t>(i));
      }
      return true;
    }
    case AcDbGroupKind::kBinary: {
      std::string_view hex = raw(l);
      while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.remove_suffix(1);
      if (hex.size() % 2) return bad("odd binary chunk");
      for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return bad("not hex");
      return true;
    }
    default: {
      long long n;
      if (!parseInt(raw(l), n)) return bad("not an integer");
      const AcDbGroupKind kind = acdbGroupKind(l.code);
      const bool fits = kind == AcDbGroupKind::kInt8    ? n >= -128 && n <= 255
                        : kind == AcDbGroupKind::kInt16 ? n >= -32768 && n <= 65535
                        : kind == AcDbGroupKind::kInt32 ? n >= INT32_MIN && n <= static_cast<long long>(UINT32_MAX)
                                                        : true;
      // A TABLE's count is a hint of its records that writers put as large as the table (100001): read
      // past, with a warning.
      if (!fits && countHint_) bigCounts_.push_back(static_cast<std::uint32_t>(i));
      return fits || countHint_ || bad("value out of range");
    }
  }
}

// The value of the group whose first line is lines_[i], checked already (i moves to its last line). Texts
// are decoded, references become stubs.
void Reader::convert(std::size_t& i, AcDbDxfValue& v) {
  const Line& l = lines_[i];
  switch (v.kind) {
    case AcDbGroupKind::kString: {
      // ASCII without escapes is its characters in every encoding: widened in place into the value's
      // storage (assigning the bytes as a range would build the text in a temporary first).
      const std::string_view t = raw(l);
      if (std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\\'; })) {
        v.s.resize(t.size());
        std::copy(t.begin(), t.end(), v.s.begin());
      } else if (keepEscapes_) {
        v.s = textKeepingEscapes(t);
      } else {
        v.s = AcDbDxfTextFormat::decode(t, utf8_, high_);
      }
      break;
    }
    case AcDbGroupKind::kHandle:
      parseHex(raw(l), v.handle);
      v.handle = remapped(v.handle);
      v.s = AcDbHandle(v.handle).toString();
      break;
    case AcDbGroupKind::kId: {
      parseHex(raw(l), v.handle);
      v.handle = remapped(v.handle);
      // A reference to a handle no record can have stays null.
      if (v.handle >= kFirstRemapped) v.handle = 0;
      if (v.handle != 0) {
        // Records mostly name the owner the last one named; a stub stays for the whole read.
        if (v.handle != lastRef_.handle()) db_->getAcDbObjectId(lastRef_, true, AcDbHandle(v.handle));
        v.id = lastRef_;
      }
      v.handle = 0;
      break;
    }
    case AcDbGroupKind::kReal: v.v[0] = realValue(raw(l)); break;
    case AcDbGroupKind::kPoint: {
      const int n = std::max(pointLines(i), 1);  // 1: only x, for a group the check would refuse
      for (int k = 0; k < n; ++k) v.v[k] = realValue(raw(lines_[i + static_cast<std::size_t>(k)]));
      i += static_cast<std::size_t>(n - 1);
      v.dims = std::max(n, 2);
      break;
    }
    case AcDbGroupKind::kBinary: {
      std::string_view hex = raw(l);
      while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.remove_suffix(1);
      v.bin.resize(hex.size() / 2);
      for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
        unsigned byte = 0;
        std::from_chars(hex.data() + k, hex.data() + k + 2, byte, 16);
        v.bin[k / 2] = static_cast<Adesk::UInt8>(byte);
      }
      break;
    }
    default: {
      long long n = 0;
      parseInt(raw(l), n);
      v.i = v.kind == AcDbGroupKind::kBool ? (n != 0) : n;
      break;
    }
  }
}

// Checks every group in file order (the first damage is the one reported) and marks the lines that
// continue a point; values are made from the lines when a record is read.
bool Reader::checkGroups() {
  bool inTable = false;  // in a TABLE record before its first 70 group
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Adesk::UInt64 h;
    const int c = lines_[i].code;
    if (c == 0) inTable = textIs(i, L"TABLE");
    countHint_ = inTable && c == 70;
    if (countHint_) inTable = false;
    if (!check(i)) return false;
    starts_ += c == 0;
    // The handles records give themselves (not a header variable's value).
    if ((c == 5 || c == 105) && (i == 0 || lines_[i - 1].code != 9) && parseHex(raw(lines_[i]), h)) {
      if (h >= kFirstRemapped) highHandles_.push_back(h);
      else maxHandle_ = std::max(maxHandle_, h);
    }
  }
  return true;
}

AcDbDxfValue Reader::value(std::size_t k) {
  AcDbDxfValue v(lines_[k].code);
  convert(k, v);
  return v;
}

// A text with its \U+XXXX escapes as they stand (their case too), the rest decoded: a record kept as read
// writes them back so in every version (readers decode them in every version).
std::wstring Reader::textKeepingEscapes(std::string_view t) const {
  std::wstring out;
  std::size_t from = 0;
  for (std::size_t at = t.find("\\U+"); at != std::string_view::npos; at = t.find("\\U+", at + 1)) {
    if (at + 7 > t.size() ||
        !std::all_of(t.begin() + static_cast<std::ptrdiff_t>(at + 3), t.begin() + static_cast<std::ptrdiff_t>(at + 7),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
      continue;
    out += AcDbDxfTextFormat::decode(t.substr(from, at - from), utf8_, high_);
    out.append(t.begin() + static_cast<std::ptrdiff_t>(at), t.begin() + static_cast<std::ptrdiff_t>(at + 7));
    from = at + 7;
  }
  return out + AcDbDxfTextFormat::decode(t.substr(from), utf8_, high_);
}

// Each TABLE count beyond a 16-bit group, by its table and line.
void Reader::warnBigCounts() {
  for (const std::uint32_t k : bigCounts_) {
    auto rec = std::upper_bound(records_.begin(), records_.end(), k,
                                [](std::uint32_t at, const Record& r) { return at < r.begin; });
    const std::string what = rec != records_.begin() && k < (rec - 1)->end
                                 ? label(static_cast<std::size_t>(rec - 1 - records_.begin()))
                                 : std::string("a TABLE");
    valueWarnings_.push_back(what + ": " + where(lineAt(lines_[k].off) + 1) + ": count of records \"" +
                             shown(raw(lines_[k]), 40) + "\" beyond a 16-bit group, read past as the hint it is");
  }
}

// Each number that is not finite, by its record (or header variable) and line, the first ones named.
void Reader::warnNonFinite() {
  constexpr std::size_t kNamed = 20;
  for (std::size_t n = 0; n < nonFinite_.size() && n < kNamed; ++n) {
    const std::uint32_t k = nonFinite_[n];
    auto rec = std::upper_bound(records_.begin(), records_.end(), k,
                                [](std::uint32_t at, const Record& r) { return at < r.begin; });
    std::string what;
    if (rec != records_.begin() && k < (rec - 1)->end) {
      what = label(static_cast<std::size_t>(rec - 1 - records_.begin()));
    } else {
      std::size_t v = k;
      while (v > 0 && code(v) != 9 && code(v) != 0) --v;
      what = code(v) == 9 ? "header variable " + shown(raw(lines_[v]), 40) : "a group";
    }
    valueWarnings_.push_back(what + ": " + where(lineAt(lines_[k].off) + 1) + ": \"" + shown(raw(lines_[k]), 40) +
                             "\" is not a finite number, read as 0.0");
  }
  if (nonFinite_.size() > kNamed)
    valueWarnings_.push_back(std::to_string(nonFinite_.size() - kNamed) +
                             " more number(s) that are not finite, read as 0.0");
}

}  // namespace AcDbDxfTextReading
