#pragma once
// One DXF group: its code and value, the form in which DXF filers, Xrecords and DXF files carry groups.
// The value's kind follows from the group code, as in DXF.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "adesk/adesk.h"
#include "db/AcDbObjectId.h"
#include "db/acutads.h"

enum class AcDbGroupKind {
  kInvalid,
  kString,   // 0-9, 100, 102, 300-309, 410-419, 430-439, 470-479, 999, 1000-1003
  kReal,     // 40-59, 110-149, 210-239 (not the points), 460-469, 1040-1042 ...
  kPoint,    // 10-18, 110-112, 210, 1010-1013 (followed by the y and z groups in text)
  kInt8,     // 280-289
  kInt16,    // 60-79, 170-179, 270-279, 370-389, 400-409, 1060-1070
  kInt32,    // 90-99, 420-429, 440-459, 1071
  kInt64,    // 160-169
  kBool,     // 290-299
  kHandle,   // 5, 105, 320-329, 1005: a handle as hex text
  kId,       // 330-369, 390-399, 480-481: a reference to an object
  kBinary,   // 310-319, 1004
};

namespace acdb_group_kinds {
// The kind of each code by its ranges; the lookup takes it from a table made of these at compile time.
constexpr AcDbGroupKind kindOfCode(int c) {
  using K = AcDbGroupKind;
  if (c >= 0 && c <= 9) return c == 5 ? K::kHandle : K::kString;
  if (c >= 10 && c <= 18) return K::kPoint;
  if (c >= 20 && c <= 59) return K::kReal;
  if (c >= 60 && c <= 79) return K::kInt16;
  if (c >= 90 && c <= 99) return K::kInt32;
  if (c == 100 || c == 101 || c == 102) return K::kString;
  if (c == 105) return K::kHandle;
  if (c >= 110 && c <= 112) return K::kPoint;
  if (c >= 113 && c <= 149) return K::kReal;
  if (c >= 160 && c <= 169) return K::kInt64;
  if (c >= 170 && c <= 179) return K::kInt16;
  if (c == 210) return K::kPoint;
  if (c >= 211 && c <= 239) return K::kReal;
  if (c >= 270 && c <= 279) return K::kInt16;
  if (c >= 280 && c <= 289) return K::kInt8;
  if (c >= 290 && c <= 299) return K::kBool;
  if (c >= 300 && c <= 309) return K::kString;
  if (c >= 310 && c <= 319) return K::kBinary;
  if (c >= 320 && c <= 329) return K::kHandle;
  if (c >= 330 && c <= 369) return K::kId;
  if (c >= 370 && c <= 389) return K::kInt16;
  if (c >= 390 && c <= 399) return K::kId;
  if (c >= 400 && c <= 409) return K::kInt16;
  if (c >= 410 && c <= 419) return K::kString;
  if (c >= 420 && c <= 429) return K::kInt32;
  if (c >= 430 && c <= 439) return K::kString;
  if (c >= 440 && c <= 459) return K::kInt32;
  if (c >= 460 && c <= 469) return K::kReal;
  if (c >= 470 && c <= 479) return K::kString;
  if (c >= 480 && c <= 481) return K::kId;
  if (c == 999) return K::kString;
  if (c >= 1000 && c <= 1003) return K::kString;
  if (c == 1004) return K::kBinary;
  if (c == 1005) return K::kHandle;
  if (c >= 1010 && c <= 1013) return K::kPoint;
  if (c >= 1020 && c <= 1059) return K::kReal;
  if (c >= 1060 && c <= 1070) return K::kInt16;
  if (c == 1071) return K::kInt32;
  return K::kInvalid;
}
inline constexpr int kCodes = 1072;  // codes 0-1071; every other is invalid
inline constexpr std::array<AcDbGroupKind, kCodes> kKinds = [] {
  std::array<AcDbGroupKind, kCodes> t{};
  for (int c = 0; c < kCodes; ++c) t[static_cast<std::size_t>(c)] = kindOfCode(c);
  return t;
}();
}  // namespace acdb_group_kinds

// Inline: readers ask for the kind of every group they read.
inline AcDbGroupKind acdbGroupKind(int c) {
  using namespace acdb_group_kinds;
  return c >= 0 && c < kCodes ? kKinds[static_cast<std::size_t>(c)] : AcDbGroupKind::kInvalid;
}

struct ZQ_EXPORT AcDbDxfValue {
  int code = 0;
  AcDbGroupKind kind = AcDbGroupKind::kInvalid;
  double v[3] = {0, 0, 0};
  int dims = 3;  // points: 2 when the text had no z group
  Adesk::Int64 i = 0;
  std::wstring s;
  std::vector<Adesk::UInt8> bin;
  AcDbObjectId id;
  Adesk::UInt64 handle = 0;  // handle groups, and id groups of a file not yet bound to stubs

  AcDbDxfValue() = default;
  explicit AcDbDxfValue(int c) : code(c), kind(acdbGroupKind(c)) {}
  // As AcDbDxfValue(c), keeping the storage of the text and the chunk for what comes next.
  void reset(int c);

  // Fills rb (type and value). Strings and chunks point into this value's own storage.
  void toResbuf(resbuf& rb) const;
  // From a buffer whose restype is a group code; false when the type is not one.
  static bool fromResbuf(const resbuf& rb, AcDbDxfValue& out);
  bool operator==(const AcDbDxfValue& o) const;
};

class AcDbDatabase;

// A list of DXF groups held compactly: one byte buffer with each group's code and value. A group becomes an
// AcDbDxfValue only when it is read.
//
// The buffer holds each group as the compact tape form of its tape items (AcDbFileKeep::putGroups): the code
// as a 16-bit item, then the value's items; a reference keeps its item's tag, then its stub's address. A
// text that no tape can hold (NUL, beyond U+10FFFF) is kept whole under a tag of its own, and writing the
// groups to tape bytes refuses it.
class ZQ_EXPORT AcDbDxfGroups {
 public:
  AcDbDxfGroups() = default;
  AcDbDxfGroups(const std::vector<AcDbDxfValue>& groups) { assign(groups); }  // NOLINT: converts as a value list
  AcDbDxfGroups(std::initializer_list<AcDbDxfValue> groups);
  AcDbDxfGroups& operator=(const std::vector<AcDbDxfValue>& groups) {
    assign(groups);
    return *this;
  }
  AcDbDxfGroups& operator=(std::initializer_list<AcDbDxfValue> groups) {
    assign(groups.begin(), groups.end());
    return *this;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();
  void push_back(const AcDbDxfValue& v);
  void assign(const std::vector<AcDbDxfValue>& groups);
  template <class It>
  void assign(It first, It last) {
    beginAssign();
    for (; first != last; ++first) push_back(*first);
    endAssign();
  }
  std::vector<AcDbDxfValue> values() const;
  // The code of the first group (0 when there is none) and the first group.
  int frontCode() const;
  AcDbDxfValue front() const;
  // Whether the first group is of code and holds the ASCII text (compared in place).
  bool frontIs(int code, std::string_view text) const;
  bool operator==(const AcDbDxfGroups& o) const;  // group for group (points also by their coordinates)

  // Reads the groups in order: for (const AcDbDxfValue& v : groups).
  class const_iterator {
   public:
    using value_type = AcDbDxfValue;
    using difference_type = std::ptrdiff_t;
    const AcDbDxfValue& operator*() const { return v_; }
    const AcDbDxfValue* operator->() const { return &v_; }
    const_iterator& operator++();
    bool operator==(const const_iterator& o) const { return left_ == o.left_; }
    bool operator!=(const const_iterator& o) const { return left_ != o.left_; }

   private:
    friend class AcDbDxfGroups;
    const_iterator(const AcDbDxfGroups* g, std::size_t left);
    const AcDbDxfGroups* g_ = nullptr;
    std::size_t pos_ = 0, left_ = 0;
    AcDbDxfValue v_;
  };
  const_iterator begin() const { return const_iterator(this, count_); }
  const_iterator end() const { return const_iterator(nullptr, 0); }

  // Takes the groups in order without making values where it need not: a text of printable ASCII (bytes
  // 0x20-0x7E, the same in every encoding) as its bytes, a real or a point as its numbers, any other group
  // as a value. False, having stopped, on a damaged buffer.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void ascii(int code, std::string_view text) = 0;
    virtual void real(int code, double d) = 0;
    virtual void point(int code, const double* v, int dims) = 0;
    virtual void value(const AcDbDxfValue& v) = 0;
  };
  bool visit(Sink& sink) const;

  // The tape items the groups take (two per group, three for points and binary chunks).
  std::size_t tapeItems() const { return items_; }
  // Appends the groups' tape items in the compact tape byte form, each reference as the handle a tape with
  // handles of db writes (null for an erased object or one of another database); false (why set, out as it
  // was) for a text that no tape can hold.
  bool appendTape(std::string& out, const AcDbDatabase* db, std::string& why) const;
  // Parses n groups from compact tape bytes data[pos, len), references as ids of db (stubs made at first
  // mention; null db: null ids); pos moves past them and items counts the tape items taken. False on damage
  // (this is then unspecified).
  bool parseTape(const Adesk::UInt8* data, std::size_t len, std::size_t& pos, Adesk::UInt64 n, AcDbDatabase* db,
                 std::size_t& items);
  // Bytes held, for measures.
  std::size_t memoryUsed() const { return bytes_.capacity(); }
  void shrink() { bytes_.shrink_to_fit(); }

 private:
  bool decode(std::size_t& pos, AcDbDxfValue& v) const;
  // A whole list is built in a buffer kept for the purpose, then takes its exact size.
  void beginAssign();
  void endAssign();
  std::string bytes_;
  std::uint32_t count_ = 0;
  std::uint32_t items_ = 0;
};
