#pragma once
// The DXF text reader's class, declared once for the files that define it: DxfTextReaderTokens.cpp (the
// file's groups as lines, checked, and their values), DxfTextReaderRecords.cpp (the sections and records,
// each read by its class or kept as a proxy), DxfTextReaderOwners.cpp (owners mended, records joined to
// their containers) and DxfTextReader.cpp (a whole read). No other file includes it.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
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
#include "db/AcDbMInsertBlock.h"
#include "db/AcDbProxy.h"
#include "db/AcDbSymbolNames.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbUndoManager.h"
#include "db/files/DrawingFiles.h"
#include "db/files/DxfText.h"
#include "db/files/DxfTextFormat.h"
#include "db/files/DxfTextR12.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"

// Hidden: the reader is the library's own, and calls within one of its files inline as file-local ones do.
#pragma GCC visibility push(hidden)
namespace AcDbDxfTextReading {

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
  bool inEntities = false;   // ENTITIES section: its owner is model or paper space
  bool inTables = false;     // TABLES section: a table or one of its records
  bool inKept = false;       // a section of an unknown name: kept as read, in no block or table
  AcDbObjectId container;    // the table or block the record stands in (its owner when it names none)
  AcDbStub* stub = nullptr;  // its handle's stub, once every record has one (stubs never move)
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
  std::wstring comments, path;
  AcDbBlockTableRecord::FileParts parts;  // the groups of BLOCK and ENDBLK the block record keeps as read
};

constexpr Adesk::UInt64 kFirstRemapped = Adesk::UInt64(1) << 63;

// The values made room for at once when a record is read (a record of more grows as they are made).
constexpr std::size_t kItemsReservedAtOnce = 4096;

std::string where(std::size_t line);
// Bytes of the file as a message shows them: at most cut of them, those outside 0x20-0x7E as \xNN.
std::string shown(const std::string& bytes, std::size_t cut = std::string::npos);
std::string shown(std::string_view bytes, std::size_t cut);
std::string shown(const std::wstring& text);
bool parseHex(std::string_view s, Adesk::UInt64& out);
std::wstring upperCase(const std::wstring& s);
std::string hex(AcDbHandle h);
AcDbObjectId ownerGroup(const std::vector<AcDbDxfValue>& items);
// Sets the owner group to owner, adding it where the record had none (a null owner adds none); the index of
// the group added (SIZE_MAX: none).
std::size_t setOwnerGroup(std::vector<AcDbDxfValue>& items, AcDbObjectId owner);
bool liftCommonGroups(std::vector<AcDbDxfValue>& items, std::vector<std::uint32_t>& order);
void unliftCommonGroups(std::vector<AcDbDxfValue>& items, const std::vector<std::uint32_t>& order);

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
    const void* nl = std::memchr(first, '\n', left);  // NOLINT(bugprone-not-null-terminated-result): a byte search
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
    bool plain =
        std::all_of(r.begin(), r.end(), [](char c) { return c != '\\' && static_cast<unsigned char>(c) < 0x80; });
    if (!plain) return value(k).s == s;
    std::size_t n = 0;
    for (; s[n] != 0; ++n)
      if (n >= r.size() || static_cast<wchar_t>(r[n]) != s[n]) return false;
    return n == r.size();
  }
  // The number of the code line of the group whose value starts at off (as the R12 file numbers it).
  std::size_t lineAt(std::size_t off) const {
    std::size_t at =
        static_cast<std::size_t>(std::count(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(off), '\n'));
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
  bool keptSection(std::size_t& i, const std::wstring& name, const std::wstring& after);
  void keepSections();
  void warnMissingBlocks();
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
  void fillValues(const Record& r, std::vector<AcDbDxfValue>& items);
  AcDbObject* readByClass(AcRxClass* cls, const ClassEntry* entry, const Record& r, std::size_t index,
                          AcDbMemoryDxfFiler& filer, std::size_t addedOwner);
  AcDbObject* readAsProxy(AcRxClass* cls, const ClassEntry* entry, const Record& r, AcDbMemoryDxfFiler& filer);
  AcDbObject* rebuiltBlockRecord(const Record& r, const AcDbMemoryDxfFiler& filer);
  void nameProxyClass(AcDbObject* placed, const Record& r);
  AcDbObject* asObject(AcRxObject* made);
  struct ClassMemo {
    const AcRxClass* cls = nullptr;
    bool structural = false;  // a table, table record or dictionary
    bool entity = false;
  };
  const ClassMemo& classMemo(const AcDbObject* obj);
  AcDbObjectId soundOwner(std::size_t index, AcDbObjectId named, const std::vector<AcDbDxfValue>& items);
  void dropEntriesNamingNothing(std::size_t index);
  void nullUnheldReferences(std::size_t index, std::vector<AcDbDxfValue>& items);
  static void nullReference(AcDbDxfValue& v);
  bool hasRecordHandle(Adesk::UInt64 h);
  bool holdsRecord(Adesk::UInt64 h) const { return h != 0 && knownHandle(h); }
  bool holdsReference(std::size_t rec, Adesk::UInt64 h);
  AcDbObjectId listingDictionary(Adesk::UInt64 h);
  bool dictionaryRefersTo(std::size_t dictionary, Adesk::UInt64 h);
  void enterGivenNod();
  AcDbObjectId blockRecordNamed(const std::wstring& upper);
  bool isBlockRecord(AcDbObjectId id);  // whether id's handle is a BLOCK_RECORD's of the file
  Adesk::UInt64 handleAt(std::size_t k) const {
    Adesk::UInt64 h = 0;
    parseHex(raw(lines_[k]), h);
    return remapped(h);
  }
  // h, or the fresh handle a handle at or above 2^63 was given (only those are remapped).
  Adesk::UInt64 remapped(Adesk::UInt64 h) const {
    if (h < kFirstRemapped) return h;
    const auto m = remap_.find(h);
    return m != remap_.end() ? m->second : h;
  }
  std::string label(std::size_t rec) const {
    const Record& r = records_[rec];
    return shown(r.type == L"TABLE" ? L"TABLE " + r.tableName.str() : r.type.str()) + " " + hex(r.handle);
  }
  void attach(AcDbObjectId owner, AcDbObjectId child, std::size_t index);  // index: the child's record
  void attachAll();
  void warnNonFinite();
  void warnBigCounts();
  std::wstring textKeepingEscapes(std::string_view t) const;
  void warnBlockCycles();
  std::string stoppedAt(const Record& r, std::size_t position, bool failed);
  std::string expected(const AcDbMemoryDxfFiler& filer, Acad::ErrorStatus es);
  std::size_t groupOfValue(const Record& r, std::size_t position, std::size_t& last);
  std::string groupNamed(std::size_t k);
  std::string notKeptGroup(const Record& r, std::size_t position);
  // Groups the values leave out: references holding no handle, and dictionary entries naming nothing.
  bool isDropped(std::size_t k) const {
    return (!dropped_.empty() && dropped_.count(k) != 0) || (!entriesDropped_.empty() && entriesDropped_.count(k) != 0);
  }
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
  std::vector<Line> lines_;    // the file's groups, numbered by their first lines
  std::vector<Line> opening_;  // the 999 comments before the file's first group, kept to be written back
  bool utf8_ = true;
  const char16_t* high_ = nullptr;  // the code page of texts before AC1021 (null: Windows-1252)
  std::string codePageWarning_;
  std::string versionWarning_;               // the version the drawing was read as, when it names none
  std::vector<std::string> headerWarnings_;  // header variables left out or cut to their value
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
  // The sections of unknown names, kept as read: their records (indexes in records_) or their groups.
  struct KeptSection {
    std::wstring name, after;
    std::vector<std::uint32_t> records;
    std::vector<AcDbDxfValue> groups;
    std::size_t count = 0;  // its records (0 groups)
  };
  std::vector<KeptSection> keptSections_;
  std::vector<std::string> keptWarnings_;  // what was kept of them, and blocks they left without a BLOCK
  std::map<std::wstring, AcDbObjectId> tables_;
  AcDbObjectId nod_;
  std::set<std::wstring> announced_;
  // The class record the proxies of a record name (held once per read) and section kind share.
  std::map<std::pair<const std::wstring*, bool>, AcDbProxyClassRef> proxyClasses_;
  std::unordered_set<std::size_t> dropped_;                 // id groups holding what is not a handle
  std::unordered_map<Adesk::UInt64, Adesk::UInt64> remap_;  // handles at or above 2^63 -> fresh ones
  Adesk::UInt64 maxHandle_ = 0;                             // the largest handle below 2^63
  std::vector<Adesk::UInt64> highHandles_;                  // the handles at or above 2^63
  std::size_t starts_ = 0;                // the 0 groups: records are sized once, at most one per 0 group
  std::vector<std::uint32_t> nonFinite_;  // the lines of numbers that are not finite
  bool countHint_ = false;                // the group checked is a TABLE's count of records (a hint)
  std::vector<std::uint32_t> bigCounts_;  // the lines of TABLE counts beyond a 16-bit group, read past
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
  struct CastMemo {       // the last type a class made, and its cast to an object
    const std::type_info* type = nullptr;
    bool isObject = false;
    std::ptrdiff_t offset = 0;
  } castMemo_;
  ClassMemo classMemo_;          // the last class read
  std::size_t next_ = SIZE_MAX;  // the record read next in file order
  // Record name -> the records a class would not keep whole, and the first of them with its group.
  struct NotKept {
    std::size_t records = 0;
    std::string first;
  };
  std::map<std::wstring, NotKept> notKept_;
  std::vector<std::uint32_t> lifted_;  // records read into their classes with their common groups moved
  // Warnings of one kind, one line an item: the text made only for the first ones (a file may repeat one
  // fault a million times), the rest counted.
  struct Named {
    std::vector<std::string> lines;
    std::size_t more = 0;
    template <class Message>
    void warn(Message message) {
      constexpr std::size_t kNamed = 20;
      if (lines.size() < kNamed) lines.push_back(message());
      else ++more;
    }
  };
  Named owners_;      // owners mended, one line a record
  Named references_;  // references naming no record: dictionary entries dropped, pointers read as null
  template <class Message>
  void warnOwner(Message message) {
    owners_.warn(message);
  }
  std::unordered_set<std::size_t> entriesDropped_;  // the key and reference groups of entries naming nothing
  std::unordered_set<std::size_t> nulled_;          // reference groups naming no record, read as null
  std::vector<Adesk::UInt64> innerHandles_;         // every handle a record gives itself, when first asked
  bool innerHandlesListed_ = false;
  std::vector<std::string> valueWarnings_;  // values read otherwise than they stand
  bool keepEscapes_ = false;  // texts made for a record kept as read keep their \U+XXXX escapes as they stand
  std::unordered_map<std::wstring, AcDbHandle> blockRecords_;  // upper-case name -> handle, listed when first asked
  bool blockRecordsListed_ = false;
  std::unordered_set<Adesk::UInt64> blockRecordHandles_;       // the BLOCK_RECORDs' handles, listed with them
  std::unordered_map<Adesk::UInt64, Adesk::UInt64> listedBy_;  // entry -> the dictionary listing it, when first asked
  bool listedByFound_ = false;
  // (record, dictionary) of every reference a dictionary's groups hold (its entries), listed when first asked.
  std::set<std::pair<Adesk::UInt64, Adesk::UInt64>> dictionaryRefs_;
  bool dictionaryRefsFound_ = false;
  std::vector<std::size_t> givenNod_;     // records mended to the named-object dictionary, entered once all are read
  AcDbObjectId modelSpace_, paperSpace_;  // the BLOCK_RECORDs of *Model_Space, *Paper_Space           // record name
                                          // -> records kept as proxies
  std::vector<std::string> unread_;       // records a class refused, kept as proxies
  // Records read whose groups are compared, once all are read, with what their objects write: the groups
  // are made again from the file's lines then, so the read holds no second copy of them.
  std::vector<std::uint32_t> structural_;  // indexes in records_
  struct Join {
    AcDbObjectId owner, child;
    std::size_t index;  // the child's record
  };
  std::vector<Join> attach_;  // in file order
  std::vector<bool> joined_;  // by record: joined its container
  // The container the last record joined, as the table or block record it is (records mostly share one).
  struct JoinMemo {
    const AcDbStub* stub = nullptr;
    const AcDbObject* owner = nullptr;
    AcDbSymbolTable* table = nullptr;
    AcDbBlockTableRecord* block = nullptr;
  } joinMemo_;
  std::vector<std::unique_ptr<AcDbMemoryDxfFiler>> filers_;  // by read depth
  std::size_t depth_ = 0;
  bool standardKnown_ = false;
};

}  // namespace AcDbDxfTextReading
#pragma GCC visibility pop
