#pragma once
// One DXF group: its code and value, the form in which DXF filers, Xrecords and DXF files carry groups.
// The value's kind follows from the group code, as in DXF.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "adesk/adesk.h"
#include "db/AcDbGroupKind.h"
#include "db/AcDbObjectId.h"
#include "db/acutads.h"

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
