#include <algorithm>
#include <charconv>
#include <cctype>
#include <cwctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbEntity.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolNames.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbUndoManager.h"
#include "db/files/DrawingFiles.h"
#include "db/files/DxfText.h"
#include "db/files/DxfTextFormat.h"
#include "db/files/DxfTextR12.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"

namespace {

// A group of the file as its two lines: the value's bytes stay in the file's buffer (at most 1 GiB, so
// offsets fit 32 bits). The line numbers messages name are counted from the offset when needed. A group is
// numbered by its first line; the y and z lines of a point are marked as continuing it.
struct Line {
  std::uint32_t off;   // the value's line
  std::uint16_t code;  // 0-1071, with kContinues on a point's y and z lines (so no group code matches them)
  std::uint16_t len;   // the value's length without its line end; kLongValue: longer, found again when asked
};
constexpr std::uint16_t kLongValue = UINT16_MAX;
constexpr std::uint16_t kContinues = 0x8000;

// What a record of the file is, before its object exists: its groups are those that start in [begin, end)
// of the reader's lines, less the handle and table-name groups the record takes for itself (skip).
// A record name or table name, held once per read however many records carry it.
class Name {
 public:
  Name() = default;
  explicit Name(const std::wstring* s) : s_(s) {}
  const std::wstring& str() const { return s_ ? *s_ : empty_; }
  bool empty() const { return str().empty(); }
  // Most comparisons fail at the first character.
  bool operator==(const wchar_t* t) const {
    const std::wstring& s = str();
    return s.empty() ? *t == 0 : s[0] == *t && s == t;
  }
  bool operator!=(const wchar_t* t) const { return !(*this == t); }

 private:
  const std::wstring* s_ = nullptr;
  static inline const std::wstring empty_;
};

// Groups and lines are counted in 32 bits (files stop at 1 GiB).
struct Record {
  Name type;
  Name tableName;  // TABLE records
  AcDbHandle handle;
  std::uint32_t begin = 0, end = 0;
  std::uint32_t skip[2] = {UINT32_MAX, UINT32_MAX};
  std::uint32_t offset = 0;  // of its 0 group's value (lineAt names its line)
  bool entitySection = false;
  bool inEntities = false;  // ENTITIES section: its owner is model or paper space
  bool inTables = false;    // TABLES section: a table or one of its records
  AcDbObjectId container;  // the table or block the record stands in (its owner when it names none)
  bool skips(std::size_t k) const { return k == skip[0] || k == skip[1]; }
};

struct ClassEntry {
  std::wstring className, appName;
  bool isEntity = false;
  bool wasProxy = false;
  Adesk::Int32 flags = 0;
};

struct BlockInfo {
  std::wstring name;
  AcDbObjectId owner;
  AcDbHandle begin, end;
  AcGePoint3d origin;
};

constexpr Adesk::UInt64 kFirstRemapped = Adesk::UInt64(1) << 63;

std::string where(std::size_t line) { return "line " + std::to_string(line); }

// The values made room for at once when a record is read (a record of more grows as they are made).
constexpr std::size_t kItemsReservedAtOnce = 4096;

// Bytes of the file as a message shows them: at most cut of them, those outside 0x20-0x7E as \xNN.
std::string shown(const std::string& bytes, std::size_t cut = std::string::npos) {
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
// quotient is the correctly rounded number the general parse gives.
bool shortDecimal(std::string_view s, double& out) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = !s.empty() && s[0] == '-';
  std::uint64_t m = 0;
  int digits = 0, fraction = 0;
  bool point = false;
  for (std::size_t k = negative; k < s.size(); ++k) {
    const unsigned d = static_cast<unsigned char>(s[k]) - unsigned('0');
    if (d <= 9) {
      m = m * 10 + d;
      ++digits;
      fraction += point;
    } else if (s[k] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 15) return false;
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
    const bool small = e != std::string_view::npos ? e + 1 < t.size() && t[e + 1] == '-'
                                                   : t.find_first_of("123456789") > t.find('.');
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

bool parseHex(std::string_view s, Adesk::UInt64& out) {
  const char *first, *last;
  if (!trim(s, first, last)) return false;
  // As AcDbHandle::parse, on the bytes in place: 1 to 16 hex digits.
  std::string_view hex(first, static_cast<std::size_t>(last - first));
  if (hex.size() > 16) return false;
  Adesk::UInt64 v = 0;
  for (char c : hex) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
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

// The place of a record's owner group in its values: the first group after its leading 102 groups when that
// is a 330 (as the object's base class reads it), else where one would go, with found false.
std::size_t ownerGroupAt(const std::vector<AcDbDxfValue>& items, bool& found) {
  std::size_t k = 0;
  while (k < items.size() && items[k].code == 102 && !items[k].s.empty() && items[k].s[0] == L'{') {
    while (++k < items.size() && !(items[k].code == 102 && items[k].s == L"}")) {}
    if (k < items.size()) ++k;
  }
  found = k < items.size() && items[k].code == 330;
  return k;
}

AcDbObjectId ownerGroup(const std::vector<AcDbDxfValue>& items) {
  bool found;
  const std::size_t k = ownerGroupAt(items, found);
  return found ? items[k].id : AcDbObjectId();
}

// Sets the owner group to owner, adding it where the record had none (a null owner adds none).
void setOwnerGroup(std::vector<AcDbDxfValue>& items, AcDbObjectId owner) {
  bool found;
  const std::size_t k = ownerGroupAt(items, found);
  if (found) {
    items[k].id = owner;
  } else if (!owner.isNull()) {
    AcDbDxfValue v(330);
    v.id = owner;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(k), std::move(v));
  }
}

bool isDictionaryRecord(const std::wstring& type) { return type == L"DICTIONARY" || type == L"ACDBDICTIONARYWDFLT"; }

// The tables the stand-in reads into its own classes; the records of every other table are kept as read.
bool isKnownTable(const std::wstring& name) {
  return name == L"LTYPE" || name == L"LAYER" || name == L"STYLE" || name == L"BLOCK_RECORD";
}

// Whether two group lists are the same group for group (points also by their number of coordinates).
bool sameGroups(const std::vector<AcDbDxfValue>& a, const std::vector<AcDbDxfValue>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!(a[k] == b[k]) || (a[k].kind == AcDbGroupKind::kPoint && a[k].dims != b[k].dims)) return false;
  return true;
}

// Classes whose objects the drawing needs as themselves (tables, their records, dictionaries): a record
// such a class reads but would write otherwise keeps its groups beside the object.
bool isStructural(const AcDbObject* obj) {
  return obj->isKindOf(AcDbSymbolTable::desc()) || obj->isKindOf(AcDbSymbolTableRecord::desc()) ||
         obj->isKindOf(AcDbDictionary::desc());
}

class Reader {
 public:
  // r12: the 2000-form text of an R12 drawing (bytes), its lines mapped to the file's and its warnings.
  // laterR12: bytes name AC1009 but are in the later form.
  Reader(AcDbDatabase* db, const std::string& bytes, const AcDbDxfR12::Upgraded* r12 = nullptr, bool laterR12 = false)
      : db_(db), bytes_(bytes), r12_(r12), laterR12_(laterR12) {}
  Acad::ErrorStatus run(std::string& why);

 private:
  bool fail(const std::string& what) {
    why_ = what;
    return false;
  }
  // The value's bytes: its line, without the line end.
  std::string_view raw(const Line& l) const {
    const char* first = bytes_.data() + l.off;
    if (l.len != kLongValue) return std::string_view(first, l.len);
    const std::size_t left = bytes_.size() - l.off;
    const void* nl = std::memchr(first, '\n', left);
    std::size_t n = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - first) : left;
    if (n > 0 && first[n - 1] == '\r') --n;
    return std::string_view(first, n);
  }
  bool tokenize();
  bool findVersion();
  void findCodePage();
  bool checkGroups();
  bool check(std::size_t& i);
  int pointLines(std::size_t i) const;
  void convert(std::size_t& i, AcDbDxfValue& v);
  AcDbDxfValue value(std::size_t k);
  int code(std::size_t k) const { return lines_[k].code; }
  bool continues(std::size_t k) const { return (lines_[k].code & kContinues) != 0; }
  // Whether text group k reads as s (ASCII s); plain ASCII bytes are compared in place.
  bool textIs(std::size_t k, const wchar_t* s) {
    std::string_view r = raw(lines_[k]);
    bool plain = std::all_of(r.begin(), r.end(), [](char c) { return c != '\\' && static_cast<unsigned char>(c) < 0x80; });
    if (!plain) return value(k).s == s;
    std::size_t n = 0;
    for (; s[n] != 0; ++n)
      if (n >= r.size() || static_cast<wchar_t>(r[n]) != s[n]) return false;
    return n == r.size();
  }
  // The number of the code line of the group whose value starts at off (as the R12 file numbers it).
  std::size_t lineAt(std::size_t off) const {
    std::size_t at = static_cast<std::size_t>(std::count(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(off), '\n'));
    if (r12_ && at - 1 < r12_->lines.size()) at = r12_->lines[at - 1];
    return at;
  }
  std::size_t lineOf(std::size_t k) const { return lineAt(lines_[k].off); }
  bool sections();
  // Whether group k is there and is a group of code c reading as s.
  bool is(std::size_t k, int c, const wchar_t* s) { return k < lines_.size() && code(k) == c && textIs(k, s); }
  void headerSection(std::size_t& i);
  bool classesSection(std::size_t& i);
  bool recordsSection(std::size_t& i, const std::wstring& name);
  bool blockBoundary(const Record& r, bool& inBlock, AcDbObjectId& container);
  void readRecords();
  void keepStructural();
  bool rootsFound();
  std::wstring headerText(const wchar_t* var) const;
  double headerNumber(const wchar_t* var, double fallback) const;
  Adesk::Int16 headerSmall(const wchar_t* var, Adesk::Int16 fallback) const;
  void warnAll();
  bool takeRecord(std::size_t& i, Record& rec, bool needHandle);
  void readObject(AcDbStub* stub);
  void readRecord(AcDbStub* stub);
  AcRxClass* classOf(const Record& r, const ClassEntry*& entry);
  void makeValues(const Record& r, AcDbMemoryDxfFiler& filer);
  AcDbObject* readByClass(AcRxClass* cls, const ClassEntry* entry, const Record& r, std::size_t index,
                          AcDbMemoryDxfFiler& filer);
  AcDbObject* readAsProxy(AcRxClass* cls, const ClassEntry* entry, const Record& r, AcDbMemoryDxfFiler& filer);
  void nameProxyClass(AcDbObject* placed, const Record& r);
  AcDbObjectId soundOwner(std::size_t index, AcDbObjectId named, const std::vector<AcDbDxfValue>& items);
  bool holdsReference(std::size_t rec, Adesk::UInt64 h);
  AcDbObjectId listingDictionary(Adesk::UInt64 h);
  AcDbObjectId blockRecordNamed(const std::wstring& upper);
  Adesk::UInt64 handleAt(std::size_t k) const {
    Adesk::UInt64 h = 0;
    parseHex(raw(lines_[k]), h);
    if (auto m = remap_.find(h); m != remap_.end()) h = m->second;
    return h;
  }
  std::string label(std::size_t rec) const {
    const Record& r = records_[rec];
    return shown(r.type == L"TABLE" ? L"TABLE " + r.tableName.str() : r.type.str()) + " " + hex(r.handle);
  }
  void attach(AcDbObjectId owner, AcDbObjectId child, std::size_t index);  // index: the child's record
  void attachAll();
  void warnNonFinite();
  std::wstring textKeepingEscapes(std::string_view t) const;
  void warnBlockCycles();
  std::string stoppedAt(const Record& r, std::size_t position, bool failed);
  bool isDropped(std::size_t k) const { return !dropped_.empty() && dropped_.count(k) != 0; }
  template <class F>
  void forGroups(const Record& r, F f) {
    for (std::size_t k = r.begin; k < r.end; ++k)
      if (!continues(k) && !r.skips(k) && !isDropped(k)) f(value(k));
  }
  // The record of handle h (kNoRecord: none), once sortHandles ordered the list.
  static constexpr std::size_t kNoRecord = SIZE_MAX;
  std::size_t recordOf(Adesk::UInt64 h) const {
    auto at = std::lower_bound(handleOrder_.begin(), handleOrder_.end(), std::pair<Adesk::UInt64, std::uint32_t>(h, 0));
    return at != handleOrder_.end() && at->first == h ? at->second : kNoRecord;
  }
  bool knownHandle(Adesk::UInt64 h) const { return recordOf(h) != kNoRecord; }
  bool sortHandles();
  Name intern(std::wstring s) { return Name(&*names_.insert(std::move(s)).first); }
  // The name of text group k, its bytes compared with the last record's before they are decoded again.
  Name internType(std::size_t k) {
    std::string_view r = raw(lines_[k]);
    if (lastType_.str().empty() || r != lastTypeBytes_) {
      lastType_ = intern(value(k).s);
      lastTypeBytes_ = r;
    }
    return lastType_;
  }

  AcDbDatabase* db_;
  const std::string& bytes_;
  const AcDbDxfR12::Upgraded* r12_;
  bool laterR12_;
  std::string why_;
  std::vector<Line> lines_;  // the file's groups, numbered by their first lines
  bool utf8_ = true;
  const char16_t* high_ = nullptr;  // the code page of texts before AC1021 (null: Windows-1252)
  std::string codePageWarning_;
  std::string versionWarning_;  // the version the drawing was read as, when it names none
  AcDb::AcDbDwgVersion ver_ = AcDb::kDHL_Unknown;
  std::map<std::wstring, std::vector<AcDbDxfValue>> header_;
  std::map<std::wstring, ClassEntry> classes_;
  std::vector<AcDbProxyClassInfo> classOrder_;  // every CLASS record, in file order
  std::vector<Record> records_;
  std::unordered_set<std::wstring> names_;  // the names of records_ (nodes stay where they are)
  Name lastType_;                           // the last record's type and its bytes in the file
  std::string_view lastTypeBytes_;
  // (handle, record) in file order while the sections are read, then sorted by handle.
  std::vector<std::pair<Adesk::UInt64, std::uint32_t>> handleOrder_;
  std::vector<BlockInfo> blocks_;
  std::map<std::wstring, AcDbObjectId> tables_;
  AcDbObjectId nod_;
  std::set<std::wstring> announced_;
  // The class record the proxies of a record name (held once per read) and section kind share.
  std::map<std::pair<const std::wstring*, bool>, AcDbProxyClassRef> proxyClasses_;
  std::unordered_set<std::size_t> dropped_;              // id groups holding what is not a handle
  std::unordered_map<Adesk::UInt64, Adesk::UInt64> remap_;  // handles at or above 2^63 -> fresh ones
  Adesk::UInt64 maxHandle_ = 0;                          // the largest handle below 2^63
  std::vector<Adesk::UInt64> highHandles_;  // the handles at or above 2^63
  std::size_t starts_ = 0;  // the 0 groups: records are sized once, at most one per 0 group
  std::vector<std::uint32_t> nonFinite_;  // the lines of numbers that are not finite
  std::size_t unresolvedOwners_ = 0;
  std::unordered_map<std::wstring, AcRxClass*> dxfClasses_;  // record name -> its class (null: none)
  unsigned cachedClasses_ = 0;                               // the class dictionary's size they were found in
  std::map<std::wstring, std::size_t> lacked_;
  // The class last found for a record name (records of one name mostly come together), in a class dictionary
  // of that size, and its count of records lacking a class.
  struct TypeMemo {
    const std::wstring* type = nullptr;
    unsigned classes = 0;
    AcRxClass* cls = nullptr;
    const ClassEntry* entry = nullptr;
    std::size_t* lacked = nullptr;
  } memo_;
  AcDbObjectId lastRef_;  // the stub of the last reference group made
  std::size_t next_ = SIZE_MAX;  // the record read next in file order
  std::map<std::wstring, std::size_t> notKept_;         // record name -> records a class would not keep whole
  std::vector<std::string> ownerWarnings_;  // owners mended, one line a record (the first ones)
  std::size_t ownersNotNamed_ = 0;          // owners mended beyond those
  // A mended owner's warning, its text made only for the first ones (a file may repeat one fault a million times).
  template <class Message>
  void warnOwner(Message message) {
    constexpr std::size_t kNamed = 20;
    if (ownerWarnings_.size() < kNamed) ownerWarnings_.push_back(message());
    else ++ownersNotNamed_;
  }
  std::vector<std::string> valueWarnings_;  // values read otherwise than they stand
  bool keepEscapes_ = false;  // texts made for a record kept as read keep their \U+XXXX escapes as they stand
  std::unordered_map<std::wstring, AcDbHandle> blockRecords_;  // upper-case name -> handle, listed when first asked
  bool blockRecordsListed_ = false;
  std::unordered_map<Adesk::UInt64, Adesk::UInt64> listedBy_;  // entry -> the dictionary listing it, when first asked
  bool listedByFound_ = false;
  AcDbObjectId modelSpace_, paperSpace_;                 // the BLOCK_RECORDs of *Model_Space, *Paper_Space           // record name -> records kept as proxies
  std::vector<std::string> unread_;                      // records a class refused, kept as proxies
  // Records read whose groups are compared, once all are read, with what their objects write: the groups
  // are made again from the file's lines then, so the read holds no second copy of them.
  std::vector<std::uint32_t> structural_;  // indexes in records_
  struct Join {
    AcDbObjectId owner, child;
    std::size_t index;  // the child's record
  };
  std::vector<Join> attach_;  // in file order
  std::vector<bool> joined_;  // by record: joined its container
  std::vector<std::unique_ptr<AcDbMemoryDxfFiler>> filers_;  // by read depth
  std::size_t depth_ = 0;
  bool standardKnown_ = false;
};

bool Reader::tokenize() {
  std::size_t pos = 0, lineNo = 0;
  const std::string_view all(bytes_);
  auto next = [&](std::string_view& out) {
    if (pos >= all.size()) return false;
    std::size_t nl = all.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? all.size() : nl;
    out = all.substr(pos, end - pos);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos = nl == std::string_view::npos ? all.size() : nl + 1;
    ++lineNo;
    return true;
  };
  if (all.size() >= UINT32_MAX) return fail("larger than 4 GiB");
  if (all.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a UTF-8 byte-order mark  // offsets are 32 bits (files stop at 1 GiB)
  lines_.reserve(lineEnds(all) / 2 + 1);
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
    if (code == 999) continue;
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
    header = lines_[i].code == 0 && raw(lines_[i]) == "SECTION" && lines_[i + 1].code == 2 && raw(lines_[i + 1]) == "HEADER";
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
    case AcDbGroupKind::kString:
      return true;
    case AcDbGroupKind::kHandle:
      return parseHex(raw(l), h) || bad("not a handle");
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
      return fits || bad("value out of range");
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
      if (auto m = remap_.find(v.handle); m != remap_.end()) v.handle = m->second;
      v.s = AcDbHandle(v.handle).toString();
      break;
    case AcDbGroupKind::kId: {
      parseHex(raw(l), v.handle);
      if (auto m = remap_.find(v.handle); m != remap_.end()) v.handle = m->second;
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
    case AcDbGroupKind::kReal:
      v.v[0] = realValue(raw(l));
      break;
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
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Adesk::UInt64 h;
    const int c = lines_[i].code;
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

bool Reader::takeRecord(std::size_t& i, Record& rec, bool needHandle) {
  rec.type = internType(i);
  rec.offset = lines_[i].off;
  ++i;
  rec.begin = static_cast<std::uint32_t>(i);
  bool haveHandle = false;
  int skipped = 0;
  for (; i < lines_.size() && code(i) != 0; ++i) {
    const int c = code(i);
    if (!haveHandle && (c == 5 || c == 105)) {
      // As value(i) makes it (checked already), without its text.
      Adesk::UInt64 h = 0;
      parseHex(raw(lines_[i]), h);
      if (auto m = remap_.find(h); m != remap_.end()) h = m->second;
      rec.handle = AcDbHandle(h);
      haveHandle = true;
      rec.skip[skipped++] = static_cast<std::uint32_t>(i);
      continue;
    }
    if (rec.type == L"TABLE" && c == 2 && rec.tableName.empty() && !haveHandle) {
      rec.tableName = intern(value(i).s);
      if (isKnownTable(rec.tableName.str())) rec.skip[skipped++] = static_cast<std::uint32_t>(i);
      continue;
    }
  }
  rec.end = static_cast<std::uint32_t>(i);
  if (needHandle && (!haveHandle || rec.handle.isNull()))
    return fail(where(lineAt(rec.offset)) + ": " + shown(rec.type.str()) + " record without a handle");
  return true;
}

bool Reader::sections() {
  std::size_t i = 0;
  records_.reserve(starts_);
  handleOrder_.reserve(starts_);
  // Handles at or above 2^63 get fresh ones above every other handle, before any value is made.
  std::sort(highHandles_.begin(), highHandles_.end());
  highHandles_.erase(std::unique(highHandles_.begin(), highHandles_.end()), highHandles_.end());
  for (Adesk::UInt64 h : highHandles_) remap_[h] = ++maxHandle_;
  std::vector<Adesk::UInt64>().swap(highHandles_);
  while (true) {
    if (i >= lines_.size()) return fail("truncated: no EOF");
    if (is(i, 0, L"EOF")) break;
    if (!is(i, 0, L"SECTION") || i + 1 >= lines_.size() || code(i + 1) != 2)
      return fail(where(lineOf(i)) + ": a SECTION was expected");
    std::wstring name = value(i + 1).s;
    i += 2;
    if (name == L"HEADER") {
      headerSection(i);
    } else if (name == L"CLASSES") {
      if (!classesSection(i)) return false;
    } else if (name == L"TABLES" || name == L"BLOCKS" || name == L"ENTITIES" || name == L"OBJECTS") {
      if (!recordsSection(i, name)) return false;
    } else {
      for (; i < lines_.size() && !is(i, 0, L"ENDSEC"); ++i) {}  // a section the stand-in does not keep
    }
    if (!is(i, 0, L"ENDSEC")) return fail(i < lines_.size() ? where(lineOf(i)) + ": ENDSEC expected" : "truncated: no ENDSEC");
    ++i;
  }
  return true;
}

void Reader::headerSection(std::size_t& i) {
  std::wstring var;
  auto& kept = AcDbDatabase::Access::fileKeep(db_).header;
  for (; i < lines_.size() && code(i) != 0; ++i) {
    if (code(i) == 9) {
      var = value(i).s;
      kept.emplace_back(var, std::vector<AcDbDxfValue>());
    } else if (!var.empty() && !continues(i)) {
      header_[var].push_back(value(i));
      kept.back().second.push_back(value(i));
    }
  }
}

bool Reader::classesSection(std::size_t& i) {
  while (is(i, 0, L"CLASS")) {
    Record r;
    if (!takeRecord(i, r, false)) return false;
    std::wstring dxf;
    ClassEntry c;
    forGroups(r, [&](const AcDbDxfValue& v) {
      if (v.code == 1) dxf = v.s;
      else if (v.code == 2) c.className = v.s;
      else if (v.code == 3) c.appName = v.s;
      else if (v.code == 90) c.flags = static_cast<Adesk::Int32>(v.i);
      else if (v.code == 281) c.isEntity = v.i != 0;
      else if (v.code == 280) c.wasProxy = v.i != 0;
    });
    if (!dxf.empty() && !c.className.empty()) classes_[dxf] = c;
    // Host proxy records name their class by its position among the CLASS records.
    AcDbProxyClassInfo info;
    info.dxfName = dxf;
    info.className = c.className;
    info.appName = c.appName;
    info.proxyFlags = c.flags;
    info.isEntity = c.isEntity;
    info.wasProxy = c.wasProxy;
    classOrder_.push_back(std::move(info));
  }
  return true;
}

// TABLES, BLOCKS, ENTITIES or OBJECTS: its records listed, each with the table or block it stands in.
bool Reader::recordsSection(std::size_t& i, const std::wstring& name) {
  const bool inBlocks = name == L"BLOCKS", inEntities = name == L"ENTITIES", inObjects = name == L"OBJECTS",
             inTables = name == L"TABLES";
  bool inBlock = false;
  bool openSequence = false;  // the last record kept is a POLYLINE whose SEQEND has not come
  AcDbObjectId container;  // the table or block being read
  while (i < lines_.size() && code(i) == 0 && !is(i, 0, L"ENDSEC")) {
    Record r;
    if (is(i, 0, L"ENDTAB")) {
      container = AcDbObjectId();
      ++i;
      for (; i < lines_.size() && code(i) != 0; ++i) {}
      continue;
    }
    const std::size_t at = i;
    if (!takeRecord(i, r, true)) return false;
    // The VERTEX and SEQEND records of a POLYLINE join its record: the polyline reads them as its own.
    if ((r.type == L"VERTEX" || r.type == L"SEQEND") && openSequence && records_.back().end == at) {
      records_.back().end = r.end;
      openSequence = r.type == L"VERTEX";
      continue;
    }
    openSequence = r.type == L"POLYLINE";
    if (r.type == L"TABLE") {
      if (tables_.count(r.tableName.str())) return fail(where(lineAt(r.offset)) + ": a second " + shown(r.tableName.str()) + " table");
    }
    if (r.type == L"BLOCK" || r.type == L"ENDBLK") {
      if (!inBlocks) return fail(where(lineAt(r.offset)) + ": " + shown(r.type.str()) + " outside BLOCKS");
      if (!blockBoundary(r, inBlock, container)) return false;
      continue;
    }
    r.entitySection = inEntities || inBlocks;
    r.inEntities = inEntities;
    r.inTables = inTables;
    if (r.type == L"TABLE") db_->getAcDbObjectId(container, true, r.handle);
    else r.container = container;
    handleOrder_.emplace_back(r.handle.value(), static_cast<std::uint32_t>(records_.size()));
    if (inObjects && nod_.isNull() && r.type == L"DICTIONARY") db_->getAcDbObjectId(nod_, true, r.handle);
    if (r.type == L"TABLE") db_->getAcDbObjectId(tables_[r.tableName.str()], true, r.handle);
    records_.push_back(std::move(r));
  }
  if (inBlock) return fail("a block is not closed by ENDBLK");
  return true;
}

// A BLOCK opens a block (container its block record), an ENDBLK closes it.
bool Reader::blockBoundary(const Record& r, bool& inBlock, AcDbObjectId& container) {
  if (r.type == L"BLOCK") {
    if (inBlock) return fail(where(lineAt(r.offset)) + ": BLOCK inside a block");
    BlockInfo b;
    b.begin = r.handle;
    forGroups(r, [&](const AcDbDxfValue& v) {
      if (v.code == 330) b.owner = v.id;
      if (v.code == 2 && b.name.empty()) b.name = v.s;
      if (v.code == 10) b.origin.set(v.v[0], v.v[1], v.dims == 3 ? v.v[2] : 0.0);
    });
    const std::wstring upper = upperCase(b.name);
    // Some writers give a BLOCK no owner: its record is the block record of its name.
    if (b.owner.isNull()) b.owner = blockRecordNamed(upper);
    if (upper == L"*MODEL_SPACE" && modelSpace_.isNull()) modelSpace_ = b.owner;
    if (upper == L"*PAPER_SPACE" && paperSpace_.isNull()) paperSpace_ = b.owner;
    container = b.owner;
    blocks_.push_back(b);
    inBlock = true;
  } else {
    if (!inBlock) return fail(where(lineAt(r.offset)) + ": ENDBLK without BLOCK");
    blocks_.back().end = r.handle;
    inBlock = false;
    container = AcDbObjectId();
  }
  return true;
}

// Orders the handle list; false, naming the record, for the first record in file order whose handle an
// earlier one has.
bool Reader::sortHandles() {
  // Files list their records mostly in handle order, in a few runs: each run is merged into the runs before
  // it, unless those merges would move more than a sort (a list of many long runs is sorted whole).
  const auto first = handleOrder_.begin(), last = handleOrder_.end();
  std::size_t moves = 0;
  for (auto at = std::is_sorted_until(first, last); at != last;) {
    at = std::is_sorted_until(at, last);
    moves += static_cast<std::size_t>(at - first);
  }
  if (moves > 20 * handleOrder_.size()) {
    std::sort(first, last);
  } else {
    for (auto at = std::is_sorted_until(first, last); at != last;) {
      const auto next = std::is_sorted_until(at, last);
      std::inplace_merge(first, at, next);
      at = next;
    }
  }
  std::uint32_t repeat = UINT32_MAX;
  for (std::size_t k = 1; k < handleOrder_.size(); ++k)
    if (handleOrder_[k].first == handleOrder_[k - 1].first) repeat = std::min(repeat, handleOrder_[k].second);
  if (repeat == UINT32_MAX) return true;
  const Record& r = records_[repeat];
  return fail(where(lineAt(r.offset)) + ": handle " + AcDbDxfTextFormat::narrow(r.handle.toString()) + " appears twice");
}

// Out of memory in the middle of a record names its line (a record read inside another's read names its own).
void Reader::readObject(AcDbStub* stub) {
  auto line = [&] {
    const std::size_t index = recordOf(stub->handle.value());
    return index == kNoRecord ? std::size_t(0) : lineAt(records_[index].offset);
  };
  try {
    readRecord(stub);
  } catch (const AcDbDrawingFiles::ReadOutOfMemory&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw AcDbDrawingFiles::ReadOutOfMemory::atLine(line());
  } catch (const std::length_error&) {
    throw AcDbDrawingFiles::ReadOutOfMemory::atLine(line());
  }
}

void Reader::readRecord(AcDbStub* stub) {
  // The records are read in file order, each told the next; any other (one read first because a record
  // looked it up) is searched for.
  const std::size_t index = next_ < records_.size() && records_[next_].handle == stub->handle ? next_
                                                                                                : recordOf(stub->handle.value());
  if (index == kNoRecord) return;
  Record& r = records_[index];
  const ClassEntry* entry = nullptr;
  AcRxClass* cls = classOf(r, entry);
  // Each record is read once: its values are made from its lines into a filer of this read depth (a
  // record's reader may open one still to be read), reused with its storage, and kept there for a proxy.
  if (filers_.size() <= depth_) {
    filers_.push_back(std::make_unique<AcDbMemoryDxfFiler>(AcDb::kFileFiler, ver_));
    filers_.back()->setDatabase(db_);
  }
  AcDbMemoryDxfFiler& filer = *filers_[depth_];
  // The tables come before the entities: once the first entity is read, the spaces and standard records are
  // known, so what an entity writes of itself when read (a proxy's common part: 67 in paper space) is what
  // it writes later.
  if (r.entitySection && !standardKnown_) {
    standardKnown_ = true;
    AcDbDatabase::Access::findStandardRecords(db_);
  }
  struct Depth {
    std::size_t& d;
    ~Depth() { --d; }
  } depth{++depth_};
  keepEscapes_ = cls == nullptr;  // a record of no class is kept as read
  makeValues(r, filer);
  keepEscapes_ = false;
  std::vector<AcDbDxfValue>& items = filer.items();
  // The owner is mended before the object reads it, so what a proxy keeps of its groups names the same.
  if (r.type != L"TABLE")
    if (const AcDbObjectId named = ownerGroup(items), sound = soundOwner(index, named, items); sound != named)
      setOwnerGroup(items, sound);
  AcDbObject* placed = cls ? readByClass(cls, entry, r, index, filer) : nullptr;
  if (placed == nullptr) {
    placed = readAsProxy(cls, entry, r, filer);
    if (placed == nullptr) return;
  }
  nameProxyClass(placed, r);
  // Records of a table and entities of a block join their container in file order: at once when the
  // container is read already (the usual order, so lookups by name during the read find them), else once
  // every record is read (reading the owner from here could recurse along a long chain of owners).
  const AcDbObjectId owner = placed->ownerId();
  AcDbDatabase::Access::endRead(placed);
  if (owner.isNull() || owner.stub() == stub) return;
  if (owner.stub()->object && !owner.stub()->pendingRead) attach(owner, placed->objectId(), index);
  else attach_.push_back({owner, placed->objectId(), index});
}

// The class that reads record r (null: none, the record kept as read), and its CLASSES entry if any.
AcRxClass* Reader::classOf(const Record& r, const ClassEntry*& entry) {
  AcRxClass* cls = nullptr;
  if (r.type == L"TABLE" && !isKnownTable(r.tableName.str())) {
    cls = nullptr;  // kept as read, with its records
  } else if (r.type == L"TABLE") {
    cls = r.tableName == L"LTYPE"   ? AcDbLinetypeTable::desc()
          : r.tableName == L"LAYER" ? AcDbLayerTable::desc()
          : r.tableName == L"STYLE" ? AcDbTextStyleTable::desc()
                                    : AcDbBlockTable::desc();
  } else if (&r.type.str() == memo_.type && acrxGetClassDictionary()->numEntries() == memo_.classes) {
    cls = memo_.cls;
    entry = memo_.entry;
  } else {
    if (auto c = classes_.find(r.type.str()); c != classes_.end()) {
      entry = &c->second;
      cls = AcDbDrawingFiles::resolveClass(entry->className, entry->appName);
    } else {
      // One search of the class dictionary per record name (again once the dictionary changed).
      const unsigned classes = acrxGetClassDictionary()->numEntries();
      if (classes != cachedClasses_) dxfClasses_.clear(), cachedClasses_ = classes;
      auto found = dxfClasses_.find(r.type.str());
      if (found == dxfClasses_.end())
        found = dxfClasses_.emplace(r.type.str(), AcDbDrawingFiles::classOfDxfName(r.type.str())).first;
      cls = found->second;
    }
    memo_ = {&r.type.str(), acrxGetClassDictionary()->numEntries(), cls, entry, nullptr};
  }
  return cls;
}

// The values take the places of the last record's, their texts' storage kept.
void Reader::makeValues(const Record& r, AcDbMemoryDxfFiler& filer) {
  filer.rewind();
  std::vector<AcDbDxfValue>& items = filer.items();
  // Room for a usual record at once; a longer one grows as its values are made.
  items.reserve(std::min<std::size_t>(r.end - r.begin, kItemsReservedAtOnce));
  std::size_t made = 0;
  for (std::size_t k = r.begin; k < r.end; ++k)
    if (!continues(k) && !r.skips(k) && !isDropped(k)) {
      std::size_t i = k;
      if (made == items.size()) {
        items.emplace_back(lines_[i].code);
      } else {
        items[made].reset(lines_[i].code);
      }
      convert(i, items[made++]);
    }
  items.resize(made);
}

// The object its class reads from the filer, or null (the read refused or groups left unread: the filer
// rewound for a proxy).
AcDbObject* Reader::readByClass(AcRxClass* cls, const ClassEntry* entry, const Record& r, std::size_t index,
                                AcDbMemoryDxfFiler& filer) {
  AcDbObject* placed = nullptr;
  AcRxObject* made = cls->create();
  auto* obj = dynamic_cast<AcDbObject*>(made);
  if (obj == nullptr) delete made;
  if (obj && AcDbDatabase::Access::addWithHandle(db_, obj, r.handle) == Acad::eOk) {
    Acad::ErrorStatus es = obj->dxfInFields(&filer);
    if (es == Acad::eOk && filer.filerStatus() == Acad::eOk && filer.atEOF()) {
      // The drawing's own tables and dictionaries, and the host's entities (records of a built-in type,
      // which other programs write in forms of their own), keep what they would write otherwise beside them.
      placed = obj;
      for (const std::string& n : filer.notes()) valueWarnings_.push_back(label(index) + ": " + n);
      if (isStructural(obj) || (entry == nullptr && obj->isKindOf(AcDbEntity::desc())))
        structural_.push_back(static_cast<std::uint32_t>(index));
    } else {
      if (es == Acad::eMakeMeProxy) ++notKept_[r.type.str()];
      else unread_.push_back(shown(entry ? entry->className : r.type.str()) + " " + hex(r.handle) + ": " +
                             stoppedAt(r, filer.position(), es != Acad::eOk || filer.filerStatus() != Acad::eOk));
      filer.rewind();
      AcDbDatabase::Access::dropRead(obj);
      delete obj;
    }
  } else {
    delete obj;
  }
  return placed;
}

// The proxy that keeps record r's groups, or null when its handle takes no object.
AcDbObject* Reader::readAsProxy(AcRxClass* cls, const ClassEntry* entry, const Record& r, AcDbMemoryDxfFiler& filer) {
  // A table kept as read is no record of a class the drawing lacks: its records are counted so.
  if (cls == nullptr && r.type != L"TABLE") {
    std::size_t* count = memo_.type == &r.type.str() ? memo_.lacked : nullptr;
    if (count == nullptr) count = &lacked_[r.type.str()];
    if (memo_.type == &r.type.str()) memo_.lacked = count;
    ++*count;
  }
  // The class names are made only for a proxy, once per record name and section kind.
  auto shared = proxyClasses_.find({&r.type.str(), r.entitySection});
  if (shared == proxyClasses_.end()) {
    AcDbProxyClassInfo info;
    info.dxfName = r.type.str();
    info.className = r.type.str();
    info.isEntity = r.entitySection;
    if (entry) {
      info.className = entry->className;
      info.appName = entry->appName;
      info.proxyFlags = entry->flags;
      info.isEntity = entry->isEntity;
      info.wasProxy = entry->wasProxy;
    }
    shared = proxyClasses_.emplace(std::make_pair(&r.type.str(), r.entitySection), AcDbProxyClassRef(info)).first;
  }
  AcDbObject* proxy = AcDbDrawingFiles::makeProxy(shared->second, announced_);
  if (AcDbDatabase::Access::addWithHandle(db_, proxy, r.handle) != Acad::eOk) {
    delete proxy;
    return nullptr;
  }
  proxy->dxfInFields(&filer);
  return proxy;
}

void Reader::nameProxyClass(AcDbObject* placed, const Record& r) {
  if (AcDbProxyData* p = acdbProxyData(placed)) {
    // A host proxy record read by the proxy class itself names no class of its own beyond its record name.
    if (p->info->dxfName.empty()) {
      AcDbProxyClassInfo& own = p->info.edit();
      own.dxfName = r.type.str();
      own.className = placed->isA()->name();
      own.isEntity = placed->isKindOf(AcDbEntity::desc());
    }
    // A host proxy record names its class; one this program wrote for a proxy of DWG items holds them again.
    if (r.type == L"ACAD_PROXY_ENTITY" || r.type == L"ACAD_PROXY_OBJECT") p->takeProxyRecord(classOrder_);
  }
}

// The owner a record keeps: the one it names where that can hold it, else its home, with a warning naming
// the record. A table record belongs to the table of its record type (some writers name another table); an
// entity to a block record, an INSERT or POLYLINE (its attributes, vertices and SEQEND) or a record that
// refers to it, else to the block it stands in (ENTITIES: model space, paper space for 67 1), and one naming
// another block record than its block's stays there, with a warning; an object to a dictionary or a record
// that refers to it, else to the dictionary that lists it (the named-object dictionary when none does). The
// named-object dictionary has none. A table record or entity naming no owner takes its table or block
// silently, as R12 and some writers leave them.
AcDbObjectId Reader::soundOwner(std::size_t index, AcDbObjectId named, const std::vector<AcDbDxfValue>& items) {
  const Record& r = records_[index];
  // Most entities name the block they stand in, or model or paper space.
  if (r.entitySection && !named.isNull() &&
      (named == r.container || (r.inEntities && (named == modelSpace_ || named == paperSpace_))))
    return named;
  const Adesk::UInt64 self = r.handle.value();
  if (!r.entitySection && !r.inTables && r.handle == nod_.handle()) {
    if (!named.isNull())
      warnOwner([&] { return label(index) + ": the named-object dictionary names " + hex(named.handle()) +
                               " as its owner; it has none (0)"; });
    return AcDbObjectId();
  }
  const std::size_t of = named.isNull() ? kNoRecord : recordOf(named.handle().value());
  const bool dangling = !named.isNull() && of == kNoRecord && named.stub()->object == nullptr;
  const bool itself = !named.isNull() && named.handle().value() == self;
  auto homeName = [&](AcDbObjectId home) {
    const std::size_t h = recordOf(home.handle().value());
    if (h == kNoRecord) return hex(home.handle());
    std::string name;
    for (std::size_t k = records_[h].begin; k < records_[h].end && name.empty(); ++k)
      if (code(k) == 2 && records_[h].type == L"BLOCK_RECORD") name = " (" + shown(value(k).s) + ")";
    return label(h) + name;
  };
  if (r.inTables) {
    AcDbObjectId home = r.container;
    if (auto t = tables_.find(r.type.str()); t != tables_.end() && !t->second.isNull()) home = t->second;
    if (named.isNull() || named == home || home.isNull()) return home.isNull() ? named : home;
    if (dangling) ++unresolvedOwners_;
    else warnOwner([&] { return label(index) + ": owner " + (itself ? "itself" : label(of)) + " is not its " +
                                  shown(r.type.str()) + " table; set to " + homeName(home); });
    return home;
  }
  if (r.entitySection) {
    // Found only when needed (an ENTITIES record's looks at its groups).
    auto homeOf = [&] {
      if (!r.container.isNull() || !r.inEntities) return r.container;
      const bool paper = std::any_of(items.begin(), items.end(), [](const AcDbDxfValue& v) { return v.code == 67 && v.i == 1; });
      return paper && !paperSpace_.isNull() ? paperSpace_ : modelSpace_;
    };
    if (named.isNull() || dangling) {
      unresolvedOwners_ += dangling;
      const AcDbObjectId home = homeOf();
      return home.isNull() ? named : home;
    }
    const Record* o = of == kNoRecord ? nullptr : &records_[of];
    const bool holds = o == nullptr || o->type == L"BLOCK_RECORD" ||
                       (o->entitySection && (o->type == L"INSERT" || o->type == L"POLYLINE")) || holdsReference(of, self);
    const AcDbObjectId home = itself || !holds || !r.inEntities ? homeOf() : AcDbObjectId();
    if (home.isNull()) return named;
    if (itself || !holds) {
      warnOwner([&] { return label(index) + (itself ? " names itself as its owner" : ": owner " + label(of) + " holds no entities") +
                               "; given " + homeName(home); });
      return home;
    }
    if (!r.inEntities && o && o->type == L"BLOCK_RECORD" && named != home)
      warnOwner([&] { return label(index) + " stands in the block of " + homeName(home) + " but names " +
                               homeName(named) + " as its owner; kept there"; });
    return named;
  }
  std::string wrong;
  if (named.isNull()) wrong = " names no owner";
  else if (dangling) wrong = ": owner " + hex(named.handle()) + " resolves to no record";
  else if (itself) wrong = " names itself as its owner";
  else if (of != kNoRecord && !isDictionaryRecord(records_[of].type.str()) && !holdsReference(of, self))
    wrong = ": owner " + label(of) + " does not refer to it";
  if (wrong.empty()) return named;
  AcDbObjectId home = listingDictionary(self);
  if (!home.isNull()) {
    warnOwner([&] { return label(index) + wrong + "; given " + homeName(home) + ", which lists it"; });
  } else {
    home = nod_;
    warnOwner([&] { return label(index) + wrong + "; no dictionary lists it, given the named-object dictionary " +
                             hex(nod_.handle()); });
  }
  return home;
}

// Whether record rec refers to handle h by a pointer or ownership group (not its own owner or reactors).
bool Reader::holdsReference(std::size_t rec, Adesk::UInt64 h) {
  const Record& r = records_[rec];
  for (std::size_t k = r.begin; k < r.end; ++k) {
    const int c = code(k);
    if (((c >= 340 && c <= 369) || (c >= 390 && c <= 399) || c == 480 || c == 481) && handleAt(k) == h) return true;
  }
  return false;
}

// The dictionary whose entries (350, 360) list handle h, listed for every entry when first asked (a damaged
// file's question).
AcDbObjectId Reader::listingDictionary(Adesk::UInt64 h) {
  if (!listedByFound_) {
    listedByFound_ = true;
    for (const Record& r : records_)
      if (isDictionaryRecord(r.type.str()))
        for (std::size_t k = r.begin; k < r.end; ++k)
          if (const int c = code(k); c == 350 || c == 360)
            if (const Adesk::UInt64 entry = handleAt(k); entry != r.handle.value() && entry != 0)
              listedBy_.emplace(entry, r.handle.value());
  }
  AcDbObjectId id;
  if (auto d = listedBy_.find(h); d != listedBy_.end()) db_->getAcDbObjectId(id, true, AcDbHandle(d->second));
  return id;
}

// The block record of an upper-case name, the records listed by name when first asked.
AcDbObjectId Reader::blockRecordNamed(const std::wstring& upper) {
  if (!blockRecordsListed_) {
    blockRecordsListed_ = true;
    for (const Record& r : records_)
      if (r.type == L"BLOCK_RECORD")
        for (std::size_t k = r.begin; k < r.end; ++k)
          if (code(k) == 2) {
            blockRecords_.emplace(upperCase(value(k).s), r.handle);
            break;
          }
  }
  AcDbObjectId id;
  if (auto b = blockRecords_.find(upper); b != blockRecords_.end()) db_->getAcDbObjectId(id, true, b->second);
  return id;
}

void Reader::attach(AcDbObjectId owner, AcDbObjectId child, std::size_t index) {
  AcDbObject* o = owner.stub()->object;
  AcDbObject* c = child.stub()->object;
  if (o == nullptr || c == nullptr) return;
  auto* table = dynamic_cast<AcDbSymbolTable*>(o);
  auto* btr = table ? nullptr : dynamic_cast<AcDbBlockTableRecord*>(o);
  bool fits = table ? c->isKindOf(table->recordClass()) : btr && c->isKindOf(AcDbEntity::desc());
  // A container read from the file starts with no members; each record joins one at most once.
  if (!fits || joined_[index]) return;
  joined_[index] = true;
  if (table) table->attachFromFile(child, false);
  else btr->attachFromFile(child, false);
}

// Which group stopped a class's read of record r, by its code and line: the one at the filer's position
// (in the values made from r's lines), or its last group when the read failed past it.
std::string Reader::stoppedAt(const Record& r, std::size_t position, bool failed) {
  auto group = [&](std::size_t k) { return "group " + std::to_string(code(k)) + " (" + where(lineAt(lines_[k].off)) + ")"; };
  std::size_t made = 0, last = SIZE_MAX;
  for (std::size_t k = r.begin; k < r.end; ++k) {
    if (continues(k) || r.skips(k) || isDropped(k)) continue;
    if (made++ == position) return failed ? "its read stopped at " + group(k) : "its read left " + group(k) + " and those after it";
    last = k;
  }
  return last == SIZE_MAX ? std::string("its read failed on a record of no groups") : "its read failed after its last " + group(last);
}

// A text with its \U+XXXX escapes as they stand (their case too), the rest decoded: a record kept as read
// writes them back so in every version (readers decode them in every version).
std::wstring Reader::textKeepingEscapes(std::string_view t) const {
  std::wstring out;
  std::size_t from = 0;
  for (std::size_t at = t.find("\\U+"); at != std::string_view::npos; at = t.find("\\U+", at + 1)) {
    if (at + 7 > t.size() || !std::all_of(t.begin() + static_cast<std::ptrdiff_t>(at + 3), t.begin() + static_cast<std::ptrdiff_t>(at + 7),
                                          [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
      continue;
    out += AcDbDxfTextFormat::decode(t.substr(from, at - from), utf8_, high_);
    out.append(t.begin() + static_cast<std::ptrdiff_t>(at), t.begin() + static_cast<std::ptrdiff_t>(at + 7));
    from = at + 7;
  }
  return out + AcDbDxfTextFormat::decode(t.substr(from), utf8_, high_);
}

// Each number that is not finite, by its record (or header variable) and line, the first ones named.
void Reader::warnNonFinite() {
  constexpr std::size_t kNamed = 20;
  for (std::size_t n = 0; n < nonFinite_.size() && n < kNamed; ++n) {
    const std::uint32_t k = nonFinite_[n];
    auto rec = std::upper_bound(records_.begin(), records_.end(), k, [](std::uint32_t at, const Record& r) { return at < r.begin; });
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
    valueWarnings_.push_back(std::to_string(nonFinite_.size() - kNamed) + " more number(s) that are not finite, read as 0.0");
}

// Blocks that insert themselves, directly or through other blocks: a warning per cycle naming its blocks
// (drawing stops at the cycle, each block drawn once).
void Reader::warnBlockCycles() {
  std::unordered_map<AcDbStub*, std::vector<AcDbStub*>> inserts;  // block record -> the block records it inserts
  for (const BlockInfo& b : blocks_) {
    auto* btr = b.owner.stub() ? AcDbBlockTableRecord::cast(b.owner.stub()->object) : nullptr;
    if (btr == nullptr) continue;
    for (const AcDbObjectId& e : btr->entityIds())
      if (auto* ref = e.stub() ? AcDbBlockReference::cast(e.stub()->object) : nullptr)
        if (AcDbStub* to = ref->blockTableRecord().stub(); to && AcDbBlockTableRecord::cast(to->object))
          inserts[b.owner.stub()].push_back(to);
  }
  // Depth first without recursion (chains of blocks may be long): a block met again on the path closes a cycle.
  enum State : char { kNew, kOnPath, kDone };
  std::unordered_map<AcDbStub*, State> state;
  auto name = [](AcDbStub* s) { return shown(AcDbBlockTableRecord::cast(s->object)->nameText()); };
  for (const BlockInfo& b : blocks_) {  // in file order, so the warnings are
    AcDbStub* start = b.owner.stub();
    if (inserts.count(start) == 0 || state[start] != kNew) continue;
    std::vector<std::pair<AcDbStub*, std::size_t>> path{{start, 0}};  // block, next insert to follow
    state[start] = kOnPath;
    while (!path.empty()) {
      auto& [at, next] = path.back();
      const auto edges = inserts.find(at);
      if (edges == inserts.end() || next >= edges->second.size()) {
        state[at] = kDone;
        path.pop_back();
        continue;
      }
      AcDbStub* to = edges->second[next++];
      if (State& s = state[to]; s == kNew) {
        s = kOnPath;
        path.emplace_back(to, 0);
      } else if (s == kOnPath) {
        std::string cycle;
        auto from = std::find_if(path.begin(), path.end(), [&](const auto& p) { return p.first == to; });
        for (auto p = from; p != path.end(); ++p) cycle += name(p->first) + " -> ";
        valueWarnings_.push_back(from + 1 == path.end()
                                     ? "block " + name(to) + " inserts itself: drawn once, the cycle not followed"
                                     : "blocks " + cycle + name(to) + " insert each other: each drawn once, the cycle not followed");
      }
    }
  }
}

void Reader::attachAll() {
  for (const Join& j : attach_) attach(j.owner, j.child, j.index);
}

// Every record gets its stub, then each is read in file order (or first when another looks it up).
void Reader::readRecords() {
  joined_.assign(records_.size(), false);
  db_->undoManager().disableUndoRecording(true);
  AcDbDatabase::Access::reserveStubs(db_, records_.size());
  for (const Record& r : records_) {
    AcDbObjectId id;
    db_->getAcDbObjectId(id, true, r.handle);
    if (id.stub()->object == nullptr) id.stub()->pendingRead = true;
  }
  // The roots are known from the file's structure; records that look names up need them while they read.
  AcDbDatabase::Access::setRoots(db_, nod_, tables_[L"BLOCK_RECORD"], tables_[L"LAYER"], tables_[L"LTYPE"],
                                 tables_[L"STYLE"]);
  AcDbDatabase::Access::setPendingReader(db_, [this](AcDbStub* s) { readObject(s); });
  for (next_ = 0; next_ < records_.size(); ++next_) {
    AcDbObjectId id;
    db_->getAcDbObjectId(id, false, records_[next_].handle);
    AcDbDatabase::Access::readPending(id.stub());
  }
  AcDbDatabase::Access::setPendingReader(db_, nullptr);
  attachAll();
}

// A structural record whose object writes other groups than it was read from keeps them beside it.
void Reader::keepStructural() {
  auto& keptRecords = AcDbDatabase::Access::fileKeep(db_).records;
  AcDbMemoryDxfFiler again(AcDb::kFileFiler, ver_);  // what each object writes now, its storage reused
  again.setDatabase(db_);
  std::vector<AcDbDxfValue> read;  // the groups the object was read from
  for (std::uint32_t index : structural_) {
    AcDbObjectId id;
    db_->getAcDbObjectId(id, false, records_[index].handle);
    AcDbStub* stub = id.stub();
    AcDbObject* obj = nullptr;
    if (stub == nullptr || stub->object == nullptr || acdbOpenAcDbObject(obj, AcDbObjectId(stub), AcDb::kForRead) != Acad::eOk) continue;
    again.clear();
    const bool wrote = obj->dxfOutFields(&again) == Acad::eOk && again.filerStatus() == Acad::eOk;
    const AcDbObjectId owner = obj->ownerId();
    obj->close();
    static const std::vector<AcDbDxfValue> kNone;
    const std::vector<AcDbDxfValue>& now = wrote ? again.items() : kNone;
    read.clear();
    forGroups(records_[index], [&](const AcDbDxfValue& v) { read.push_back(v); });
    if (ownerGroup(read) != owner) setOwnerGroup(read, owner);  // as mended when it was read
    if (sameGroups(now, read)) continue;
    // Kept as read: its texts keep their escapes as they stand.
    keepEscapes_ = true;
    read.clear();
    forGroups(records_[index], [&](const AcDbDxfValue& v) { read.push_back(v); });
    keepEscapes_ = false;
    if (ownerGroup(read) != owner) setOwnerGroup(read, owner);
    AcDbKeptRecord& kept = keptRecords[stub];
    kept.groups = read;
    kept.groups.shrink();
    kept.written = AcDbFileKeep::digest(now);
  }
}

// The roots checked and set, and the blocks' file parts; false (why_ set) when one is missing.
bool Reader::rootsFound() {
  auto kind = [](AcDbObjectId id, AcRxClass* cls) {
    AcRxClass* c = id.objectClass();
    return c && c->isDerivedFrom(cls);
  };
  if (!kind(nod_, AcDbDictionary::desc())) return fail("no named-object dictionary");
  AcDbObjectId lt = tables_[L"LTYPE"], la = tables_[L"LAYER"], st = tables_[L"STYLE"], bt = tables_[L"BLOCK_RECORD"];
  if (!kind(lt, AcDbLinetypeTable::desc()) || !kind(la, AcDbLayerTable::desc()) || !kind(st, AcDbTextStyleTable::desc()) ||
      !kind(bt, AcDbBlockTable::desc()))
    return fail("a table is missing (LTYPE, LAYER, STYLE and BLOCK_RECORD are needed)");
  AcDbDatabase::Access::setRoots(db_, nod_, bt, la, lt, st);
  for (const BlockInfo& b : blocks_)
    if (AcDbStub* s = b.owner.stub()) {
      if (auto* btr = dynamic_cast<AcDbBlockTableRecord*>(s->object)) {
        btr->setFileParts({b.begin, b.end});
        btr->setOriginFromFile(b.origin);
      }
    }
  return true;
}

std::wstring Reader::headerText(const wchar_t* var) const {
  auto it = header_.find(var);
  return it != header_.end() && !it->second.empty() ? it->second.front().s : std::wstring();
}

double Reader::headerNumber(const wchar_t* var, double fallback) const {
  auto it = header_.find(var);
  if (it == header_.end() || it->second.empty()) return fallback;
  const AcDbDxfValue& v = it->second.front();
  return v.kind == AcDbGroupKind::kReal ? v.v[0] : static_cast<double>(v.i);
}

Adesk::Int16 Reader::headerSmall(const wchar_t* var, Adesk::Int16 fallback) const {
  double d = headerNumber(var, fallback);
  return d >= -32768 && d <= 32767 ? static_cast<Adesk::Int16>(d) : fallback;
}

// What the read kept or changed, as the drawing's warnings.
void Reader::warnAll() {
  auto& warnings = AcDbDatabase::Access::fileKeep(db_).warnings;
  for (const auto& [type, n] : lacked_)
    warnings.push_back(std::to_string(n) + " " + shown(type) + " record" + (n == 1 ? "" : "s") + " of a class the drawing lacks, kept as read");
  for (const auto& [type, n] : notKept_)
    warnings.push_back(std::to_string(n) + " " + shown(type) + " record" + (n == 1 ? "" : "s") +
                       " with groups its class does not keep, kept as read");
  if (!versionWarning_.empty()) warnings.push_back(versionWarning_);
  if (!codePageWarning_.empty()) warnings.push_back(codePageWarning_);
  if (r12_) warnings.insert(warnings.end(), r12_->warnings.begin(), r12_->warnings.end());
  for (const std::string& u : unread_) warnings.push_back("object " + u + ", kept as read");
  warnings.insert(warnings.end(), ownerWarnings_.begin(), ownerWarnings_.end());
  if (ownersNotNamed_) warnings.push_back(std::to_string(ownersNotNamed_) + " more record(s) whose owners were mended so");
  auto count = [&](std::size_t n, const char* what) {
    if (n) warnings.push_back(std::to_string(n) + " " + what);
  };
  count(dropped_.size(), "reference group(s) holding no handle, dropped");
  warnings.insert(warnings.end(), valueWarnings_.begin(), valueWarnings_.end());
  count(unresolvedOwners_, "owner(s) that resolve to no record, given the table or block the record stands in");
  count(remap_.size(), "handle(s) at or above 2^63, given fresh handles");
}

Acad::ErrorStatus Reader::run(std::string& why) {
  AcDbDatabase::Access::clear(db_);
  bool recording = db_->undoManager().isUndoRecording();
  auto failed = [&](Acad::ErrorStatus es) {
    AcDbDatabase::Access::setPendingReader(db_, nullptr);
    AcDbDatabase::Access::clear(db_);
    db_->undoManager().disableUndoRecording(!recording);
    why = why_;
    return es;
  };
  if (!tokenize() || !findVersion()) return failed(Acad::eBadDxfSequence);
  if (!checkGroups()) return failed(Acad::eBadDxfSequence);
  // A handle given twice is found once the records are listed; it is reported when it comes before the
  // damage the sections stopped at (every record listed does).
  const bool listed = sections();  if (!sortHandles() || !listed) return failed(Acad::eBadDxfSequence);
  readRecords();
  keepStructural();
  std::vector<std::uint32_t>().swap(structural_);
  warnNonFinite();
  std::vector<Line>().swap(lines_);
  std::vector<bool>().swap(joined_);

  if (!rootsFound()) return failed(Acad::eBadDxfSequence);
  AcDbDatabase::Access::setHeaderIds(db_, acdbLayerByName(db_, headerText(L"$CLAYER").c_str()),
                                     acdbLinetypeByName(db_, headerText(L"$CELTYPE").c_str()),
                                     acdbTextStyleByName(db_, headerText(L"$TEXTSTYLE").c_str()));
  AcDbDatabase::Access::findStandardRecords(db_);
  if (db_->modelSpaceId().isNull()) return why_ = "no *Model_Space block", failed(Acad::eBadDxfSequence);
  warnBlockCycles();
  // The seed stays above every handle of the file, whatever the file says.
  Adesk::UInt64 seed = maxHandle_ + 1;
  if (auto it = header_.find(L"$HANDSEED"); it != header_.end() && !it->second.empty() &&
                                             it->second.front().handle < kFirstRemapped)
    seed = std::max(seed, it->second.front().handle);
  AcDbDatabase::Access::setHandseed(db_, AcDbHandle(seed));
  warnAll();
  db_->setElevation(headerNumber(L"$ELEVATION", 0.0));
  db_->setPdsize(headerNumber(L"$PDSIZE", 0.0));
  db_->setLunits(headerSmall(L"$LUNITS", 2));
  db_->setLuprec(headerSmall(L"$LUPREC", 4));
  AcDbDatabase::Access::setFileVersion(db_, ver_);
  db_->undoManager().disableUndoRecording(!recording);
  return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus AcDbDxfText::read(AcDbDatabase* db, const std::string& bytes, std::string& why) {
  AcDbDxfR12::Upgraded r12;
  switch (AcDbDxfR12::upgrade(bytes, r12, why)) {
    case AcDbDxfR12::Result::kUpgraded: {
      Reader reader(db, r12.text, &r12);
      return reader.run(why);
    }
    case AcDbDxfR12::Result::kLaterForm: {
      Reader reader(db, bytes, nullptr, true);
      return reader.run(why);
    }
    case AcDbDxfR12::Result::kFailed:
      AcDbDatabase::Access::clear(db);
      return Acad::eBadDxfSequence;
    case AcDbDxfR12::Result::kNotR12: break;
  }
  Reader reader(db, bytes);
  return reader.run(why);
}
