#pragma once
// DWG filers: the abstract filer every object files through, and the tagged tape that every concrete filer
// of the stand-in keeps.
//
// Stand-in rules:
// - A tape holds tagged items. Tags are width classes, not C++ types: bool, 8-bit, 16-bit, 32-bit, 64-bit,
//   double, 2-d point, 3-d point, 2-d vector, 3-d vector, 3-d scale, bytes(n), string, handle, address and
//   the four id kinds. Bool and Boolean are one class; signedness is free (an Int16 written reads as UInt16).
// - Reading an item of another class, or a bytes item of another length, sets the filer status to
//   eFilerError and answers a zero value; reading past the end sets eEndOfFile. The item is consumed either
//   way and the first error stays until resetFilerStatus.
// - readString(ACHAR**) answers a copy made with new ACHAR[]; the caller deletes it with delete[].
// - Ids: a tape "with handles" (the file filer) stores each id as its handle and reads it back as the stub
//   of that handle in its database (made at first mention); other tapes hold the id itself. A file filer
//   writes the id of an erased object as the null id, since erased objects are not saved.
// - seek and tell count items, not bytes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adesk/AcadErrorStatus.h"
#include "db/AcDb.h"
#include "db/AcDbObjectId.h"
#include "db/AcString.h"
#include "ge/AcGePoint2d.h"
#include "ge/AcGePoint3d.h"
#include "ge/AcGeScale3d.h"
#include "ge/AcGeVector2d.h"
#include "ge/AcGeVector3d.h"
#include "rx/AcRxObject.h"

class ZQ_EXPORT AcDbDwgFiler : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDwgFiler);
  ~AcDbDwgFiler() override;

  virtual Acad::ErrorStatus filerStatus() const = 0;
  virtual AcDb::FilerType filerType() const = 0;
  virtual void setFilerStatus(Acad::ErrorStatus es) = 0;
  virtual void resetFilerStatus() = 0;
  virtual Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& ver, AcDb::MaintenanceReleaseVersion& maint) const = 0;
  // The database whose handles the filer's ids refer to (S); null for filers not tied to one.
  virtual AcDbDatabase* database() const { return nullptr; }
  // How many items the record being read still holds, so that a reader can check a count before it trusts
  // it (S). A filer that cannot tell answers kItemsLeftUnknown and fails its reads past the end instead.
  static constexpr Adesk::Int64 kItemsLeftUnknown = -1;
  virtual Adesk::Int64 itemsLeft() const { return kItemsLeftUnknown; }
  // The length of the bytes item the record holds next (0 when the next item is none), so that a reader can
  // check a filed length before it allocates for it (S); kItemsLeftUnknown when the filer cannot tell.
  virtual Adesk::Int64 nextBytesLength() const { return kItemsLeftUnknown; }

  virtual Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) = 0;
  virtual Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) = 0;
  virtual Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) = 0;
  virtual Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) = 0;
  virtual Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) = 0;
  virtual Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) = 0;
  virtual Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) = 0;
  virtual Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) = 0;

  virtual Acad::ErrorStatus readString(ACHAR** s) = 0;
  virtual Acad::ErrorStatus writeString(const ACHAR* s) = 0;
  virtual Acad::ErrorStatus readString(AcString& s) = 0;
  virtual Acad::ErrorStatus writeString(const AcString& s) = 0;
  virtual Acad::ErrorStatus readAcDbHandle(AcDbHandle* h) = 0;
  virtual Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& h) = 0;

  virtual Acad::ErrorStatus readInt64(Adesk::Int64* v) = 0;
  virtual Acad::ErrorStatus writeInt64(Adesk::Int64 v) = 0;
  virtual Acad::ErrorStatus readInt32(Adesk::Int32* v) = 0;
  virtual Acad::ErrorStatus writeInt32(Adesk::Int32 v) = 0;
  virtual Acad::ErrorStatus readInt16(Adesk::Int16* v) = 0;
  virtual Acad::ErrorStatus writeInt16(Adesk::Int16 v) = 0;
  virtual Acad::ErrorStatus readInt8(Adesk::Int8* v) = 0;
  virtual Acad::ErrorStatus writeInt8(Adesk::Int8 v) = 0;
  virtual Acad::ErrorStatus readUInt64(Adesk::UInt64* v) = 0;
  virtual Acad::ErrorStatus writeUInt64(Adesk::UInt64 v) = 0;
  virtual Acad::ErrorStatus readUInt32(Adesk::UInt32* v) = 0;
  virtual Acad::ErrorStatus writeUInt32(Adesk::UInt32 v) = 0;
  virtual Acad::ErrorStatus readUInt16(Adesk::UInt16* v) = 0;
  virtual Acad::ErrorStatus writeUInt16(Adesk::UInt16 v) = 0;
  virtual Acad::ErrorStatus readUInt8(Adesk::UInt8* v) = 0;
  virtual Acad::ErrorStatus writeUInt8(Adesk::UInt8 v) = 0;
  virtual Acad::ErrorStatus readBoolean(Adesk::Boolean* v) = 0;
  virtual Acad::ErrorStatus writeBoolean(Adesk::Boolean v) = 0;
  virtual Acad::ErrorStatus readBool(bool* v) = 0;
  virtual Acad::ErrorStatus writeBool(bool v) = 0;
  virtual Acad::ErrorStatus readBytes(void* buf, Adesk::ULongPtr n) = 0;
  virtual Acad::ErrorStatus writeBytes(const void* buf, Adesk::ULongPtr n) = 0;
  virtual Acad::ErrorStatus readAddress(void** p) = 0;
  virtual Acad::ErrorStatus writeAddress(const void* p) = 0;

  virtual Acad::ErrorStatus readDouble(double* v) = 0;
  virtual Acad::ErrorStatus writeDouble(double v) = 0;
  virtual Acad::ErrorStatus readPoint2d(AcGePoint2d* p) = 0;
  virtual Acad::ErrorStatus writePoint2d(const AcGePoint2d& p) = 0;
  virtual Acad::ErrorStatus readPoint3d(AcGePoint3d* p) = 0;
  virtual Acad::ErrorStatus writePoint3d(const AcGePoint3d& p) = 0;
  virtual Acad::ErrorStatus readVector2d(AcGeVector2d* v) = 0;
  virtual Acad::ErrorStatus writeVector2d(const AcGeVector2d& v) = 0;
  virtual Acad::ErrorStatus readVector3d(AcGeVector3d* v) = 0;
  virtual Acad::ErrorStatus writeVector3d(const AcGeVector3d& v) = 0;
  virtual Acad::ErrorStatus readScale3d(AcGeScale3d* s) = 0;
  virtual Acad::ErrorStatus writeScale3d(const AcGeScale3d& s) = 0;

  virtual Acad::ErrorStatus seek(Adesk::Int64 offset, int method) = 0;
  virtual Adesk::Int64 tell() const = 0;
};

// One item of a tape.
struct ZQ_EXPORT AcDbDwgItem {
  enum Tag : Adesk::UInt8 {
    kBool = 1,
    k8,
    k16,
    k32,
    k64,
    kDouble,
    kPoint2d,
    kPoint3d,
    kVector2d,
    kVector3d,
    kScale3d,
    kBytes,
    kString,
    kHandle,
    kAddress,
    kHardOwnershipId,
    kSoftOwnershipId,
    kHardPointerId,
    kSoftPointerId,
  };
  Tag tag = kBool;
  Adesk::UInt64 bits = 0;  // integers (zero-extended from their width), handles, addresses, id handles
  double v[3] = {0, 0, 0};
  std::wstring text;
  std::vector<Adesk::UInt8> bytes;
  AcDbObjectId id;  // ids of a tape without handles

  static bool isId(Tag t) { return t >= kHardOwnershipId && t <= kSoftPointerId; }
  static const char* tagName(Tag t);
  // The doubles an item of tag t holds (0: it holds none).
  static int doubleCount(Tag t) {
    switch (t) {
      case kDouble: return 1;
      case kPoint2d:
      case kVector2d: return 2;
      case kPoint3d:
      case kVector3d:
      case kScale3d: return 3;
      default: return 0;
    }
  }
};

// The stand-in's concrete DWG filer: a tagged tape in memory (see the rules above).
class ZQ_EXPORT AcDbTapeDwgFiler : public AcDbDwgFiler {
 public:
  AcDbTapeDwgFiler(AcDb::FilerType type = AcDb::kFileFiler, AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT,
                   AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent);
  ~AcDbTapeDwgFiler() override;

  Acad::ErrorStatus filerStatus() const override { return status_; }
  AcDb::FilerType filerType() const override { return type_; }
  void setFilerStatus(Acad::ErrorStatus es) override { status_ = es; }
  void resetFilerStatus() override {
    status_ = Acad::eOk;
    errorText_.clear();
  }
  Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& ver, AcDb::MaintenanceReleaseVersion& maint) const override;
  AcDbDatabase* database() const override { return database_; }
  void setFilerType(AcDb::FilerType t) { type_ = t; }
  void setDwgVersion(AcDb::AcDbDwgVersion ver, AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent) {
    ver_ = ver;
    maint_ = maint;
  }
  // Ids travel as handles of db (the file filer); null db: ids travel as themselves.
  void setHandleDatabase(AcDbDatabase* db) {
    database_ = db;
    handles_ = db != nullptr;
  }
  bool idsAsHandles() const { return handles_; }

  Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
  Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;
  Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
  Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;
  Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
  Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;
  Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;
  Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;
  Acad::ErrorStatus readString(ACHAR** s) override;
  Acad::ErrorStatus writeString(const ACHAR* s) override;
  Acad::ErrorStatus readString(AcString& s) override;
  Acad::ErrorStatus writeString(const AcString& s) override;
  Acad::ErrorStatus readAcDbHandle(AcDbHandle* h) override;
  Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& h) override;
  Acad::ErrorStatus readInt64(Adesk::Int64* v) override;
  Acad::ErrorStatus writeInt64(Adesk::Int64 v) override;
  Acad::ErrorStatus readInt32(Adesk::Int32* v) override;
  Acad::ErrorStatus writeInt32(Adesk::Int32 v) override;
  Acad::ErrorStatus readInt16(Adesk::Int16* v) override;
  Acad::ErrorStatus writeInt16(Adesk::Int16 v) override;
  Acad::ErrorStatus readInt8(Adesk::Int8* v) override;
  Acad::ErrorStatus writeInt8(Adesk::Int8 v) override;
  Acad::ErrorStatus readUInt64(Adesk::UInt64* v) override;
  Acad::ErrorStatus writeUInt64(Adesk::UInt64 v) override;
  Acad::ErrorStatus readUInt32(Adesk::UInt32* v) override;
  Acad::ErrorStatus writeUInt32(Adesk::UInt32 v) override;
  Acad::ErrorStatus readUInt16(Adesk::UInt16* v) override;
  Acad::ErrorStatus writeUInt16(Adesk::UInt16 v) override;
  Acad::ErrorStatus readUInt8(Adesk::UInt8* v) override;
  Acad::ErrorStatus writeUInt8(Adesk::UInt8 v) override;
  Acad::ErrorStatus readBoolean(Adesk::Boolean* v) override;
  Acad::ErrorStatus writeBoolean(Adesk::Boolean v) override;
  Acad::ErrorStatus readBool(bool* v) override;
  Acad::ErrorStatus writeBool(bool v) override;
  Acad::ErrorStatus readBytes(void* buf, Adesk::ULongPtr n) override;
  Acad::ErrorStatus writeBytes(const void* buf, Adesk::ULongPtr n) override;
  Acad::ErrorStatus readAddress(void** p) override;
  Acad::ErrorStatus writeAddress(const void* p) override;
  Acad::ErrorStatus readDouble(double* v) override;
  Acad::ErrorStatus writeDouble(double v) override;
  Acad::ErrorStatus readPoint2d(AcGePoint2d* p) override;
  Acad::ErrorStatus writePoint2d(const AcGePoint2d& p) override;
  Acad::ErrorStatus readPoint3d(AcGePoint3d* p) override;
  Acad::ErrorStatus writePoint3d(const AcGePoint3d& p) override;
  Acad::ErrorStatus readVector2d(AcGeVector2d* v) override;
  Acad::ErrorStatus writeVector2d(const AcGeVector2d& v) override;
  Acad::ErrorStatus readVector3d(AcGeVector3d* v) override;
  Acad::ErrorStatus writeVector3d(const AcGeVector3d& v) override;
  Acad::ErrorStatus readScale3d(AcGeScale3d* s) override;
  Acad::ErrorStatus writeScale3d(const AcGeScale3d& s) override;
  Acad::ErrorStatus seek(Adesk::Int64 offset, int method) override;
  Adesk::Int64 tell() const override { return static_cast<Adesk::Int64>(pos_); }
  Adesk::Int64 itemsLeft() const override { return static_cast<Adesk::Int64>(remaining()); }
  Adesk::Int64 nextBytesLength() const override;

  // The tape itself, for tests, proxies and the drawing container.
  const std::vector<AcDbDwgItem>& items() const {
    const_cast<AcDbTapeDwgFiler*>(this)->settle();
    return items_;
  }
  std::vector<AcDbDwgItem>& items() {
    settle();
    return items_;
  }
  std::size_t remaining() const {
    const std::size_t n = source_ != nullptr ? sourceCount_ : items_.size();
    return pos_ < n ? n - pos_ : 0;
  }
  void rewind() {
    settle();
    pos_ = 0;
  }
  void clear() {
    items_.clear();
    pos_ = 0;
    status_ = Acad::eOk;
    errorText_.clear();
    sink_ = nullptr;
    pending_ = false;
    staged_ = 0;
    source_ = nullptr;
  }

  // Reading straight from a whole compact tape (AcDbTapeBytes, with its count) checked already, for a load:
  // each item is decoded when it is read and none is kept. Whatever needs the items (items(), a seek, a
  // write) first parses the tape into them. The bytes must outlive the reading. False (the tape empty) when
  // the count does not fit the bytes.
  bool readCompact(const Adesk::UInt8* data, std::size_t len);
  bool readingCompact() const { return source_ != nullptr; }
  // The tag of the next item to read, without reading it (false at the end of the tape).
  bool peekTag(AcDbDwgItem::Tag& tag) const {
    if (source_ != nullptr) {
      if (pos_ >= sourceCount_ || sourceAt_ >= sourceLen_) return false;
      tag = static_cast<AcDbDwgItem::Tag>(source_[sourceAt_]);
      return true;
    }
    if (sink_ != nullptr || pos_ >= items_.size()) return false;
    tag = items_[pos_].tag;
    return true;
  }
  // n point items read into out, as n readPoint3d calls read them (the first error stops the reading).
  Acad::ErrorStatus readPoint3ds(AcGePoint3d* out, std::size_t n);
  // n point items, as n writePoint3d calls write them; in the encoding mode a block of them at a time.
  Acad::ErrorStatus writePoint3ds(const AcGePoint3d* points, std::size_t n);
  // The same for n 16-bit integers (a colour table).
  Acad::ErrorStatus readInt16s(Adesk::Int16* out, std::size_t n);
  Acad::ErrorStatus writeInt16s(const Adesk::Int16* values, std::size_t n);

  // Writing straight into the compact byte form, for a save: *out gets the tape as the container files it
  // (its varint byte length, then the compact form: varint count and items), each item appended once the
  // next one begins and none kept. The length and count are filled in by finishEncoding in room kept for
  // them, which grows by a byte (moving the items written so far) each time either needs one more. Whatever
  // needs the items (items(), a seek, a read) first parses the bytes written back into them and takes the
  // tape off *out, which ends the mode; so does an item the compact form cannot hold.
  void encodeInto(std::string* out);
  bool encoding() const { return sink_ != nullptr; }
  // Ends the mode, the length and count in place; false (and nothing ended) when the mode had ended.
  bool finishEncoding();
  // The first error as text: the item index, the class expected and the class found ("" when none).
  const std::string& errorText() const { return errorText_; }

  // Id translation hook for derived filers (the clone filers): called for every id read.
  virtual AcDbObjectId translateReadId(const AcDbObjectId& id, AcDbDwgItem::Tag kind) {
    (void)kind;
    return id;
  }

 protected:
  // The next item when it has tag t; otherwise null with the status set.
  const AcDbDwgItem* take(AcDbDwgItem::Tag t);
  AcDbDwgItem& put(AcDbDwgItem::Tag t);
  Acad::ErrorStatus readId(AcDbObjectId* id, AcDbDwgItem::Tag t);
  Acad::ErrorStatus writeId(const AcDbObjectId& id, AcDbDwgItem::Tag t);
  Acad::ErrorStatus readInteger(AcDbDwgItem::Tag t, Adesk::UInt64& bits);
  bool readSmallInteger(AcDbDwgItem::Tag t, Adesk::UInt64& bits);
  Acad::ErrorStatus fail(Acad::ErrorStatus es, const std::string& what);

 private:
  // The item in hand appended to the bytes; false (the mode ended, the items parsed back with it) when the
  // compact form cannot hold it.
  bool flushPending();
  // Ends the encoding or reading mode, the items parsed from the bytes.
  void settle() {
    if (sink_ != nullptr) stopEncoding();
    if (source_ != nullptr) stopReading();
  }
  void stopEncoding();
  void stopReading();
  // An item appended to the bytes at once in the encoding mode (false otherwise, for put to take it).
  bool encodeDoubles(AcDbDwgItem::Tag t, const double* v, int n);
  bool encodeInteger(AcDbDwgItem::Tag t, Adesk::UInt64 bits);
  // After an item is appended: the room for the length and count grown when they need it.
  void keepRoom() {
    if (sink_->size() + staged_ >= roomCheckAt_ || pos_ >= roomCheckItems_) growRoom();
  }
  void growRoom();
  // Small items go through a block of their own before the bytes (one append a block, not one an item).
  static constexpr std::size_t kStageSize = 4096;
  char* stageFor(std::size_t n) {
    if (staged_ + n > kStageSize) flushStage();
    return stage_.data() + staged_;
  }
  void flushStage() {
    sink_->append(stage_.data(), staged_);
    staged_ = 0;
  }

  AcDb::FilerType type_;
  AcDb::AcDbDwgVersion ver_;
  AcDb::MaintenanceReleaseVersion maint_;
  AcDbDatabase* database_ = nullptr;
  bool handles_ = false;
  std::vector<AcDbDwgItem> items_;
  std::size_t pos_ = 0;
  Acad::ErrorStatus status_ = Acad::eOk;
  std::string errorText_;
  // The encoding mode: the bytes appended to, where this tape's begin, the room kept there for its length
  // and count, the sizes at which that room is checked next, and the item being written.
  std::string* sink_ = nullptr;
  std::size_t sinkStart_ = 0, room_ = 0, roomCheckAt_ = 0, roomCheckItems_ = 0;
  std::vector<char> stage_;
  std::size_t staged_ = 0;
  bool pending_ = false;
  AcDbDwgItem scratch_;
  // The reading mode: the tape's bytes, where its first item and its next item begin, its item count.
  const Adesk::UInt8* source_ = nullptr;
  std::size_t sourceLen_ = 0, sourceFirst_ = 0, sourceAt_ = 0, sourceCount_ = 0;
};

// A memory DWG filer of any type and version, for tests (they build any layout and inspect what a writer
// produced) and for the host's own uses.
class ZQ_EXPORT MemoryDwgFiler : public AcDbTapeDwgFiler {
 public:
  explicit MemoryDwgFiler(AcDb::FilerType type = AcDb::kFileFiler, AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT)
      : AcDbTapeDwgFiler(type, ver) {}
};

// The deep-clone filer (type 6): a memory tape; seek(0, kSeekFromStart) rewinds it for the clone's read.
class ZQ_EXPORT AcDbDeepCloneFiler : public AcDbTapeDwgFiler {
 public:
  AcDbDeepCloneFiler() : AcDbTapeDwgFiler(AcDb::kDeepCloneFiler) {}
};
class ZQ_EXPORT AcDbWblockCloneFiler : public AcDbTapeDwgFiler {
 public:
  AcDbWblockCloneFiler() : AcDbTapeDwgFiler(AcDb::kWblockCloneFiler) {}
};

// Byte forms of a tape (the drawing container and proxies). Ids are written as handles, so only tapes with
// handles, or ids of one database, make sense here. docs/container.md describes both forms.
namespace AcDbTapeBytes {
// The wide form (container version 1): fixed-width integers, UTF-32 texts.
ZQ_EXPORT void append(const std::vector<AcDbDwgItem>& items, std::string& out);
// Parses len bytes into items; false with why set on any damage (unknown tag, length past the end).
ZQ_EXPORT bool parse(const Adesk::UInt8* data, std::size_t len, std::vector<AcDbDwgItem>& items, std::string& why);

// The compact form (container version 2): variable-length integers, UTF-8 texts. Appending fails (why set,
// out unchanged) on a text holding a character that cannot be filed (NUL or beyond U+10FFFF).
ZQ_EXPORT bool appendCompact(const std::vector<AcDbDwgItem>& items, std::string& out, std::string& why);
ZQ_EXPORT bool parseCompact(const Adesk::UInt8* data, std::size_t len, std::vector<AcDbDwgItem>& items,
                            std::string& why);
// One item of the compact form at data[pos, len) into it (item k, for messages); pos moves past it.
ZQ_EXPORT bool parseCompactItem(const Adesk::UInt8* data, std::size_t len, std::size_t& pos, AcDbDwgItem& it,
                                std::size_t k, std::string& why);
// Whether len bytes are a whole compact tape, as parseCompact would find (its messages), without making items.
ZQ_EXPORT bool checkCompact(const Adesk::UInt8* data, std::size_t len, std::string& why);
// The same, and whether a string item of the tape is text (its UTF-8) and, when asked, whether a number
// item holds a NaN or an infinity.
ZQ_EXPORT bool checkCompact(const Adesk::UInt8* data, std::size_t len, std::string& why, std::string_view text,
                            bool& holdsText, bool* holdsNonFinite = nullptr);

// Unsigned variable-length integers: 7 bits a byte, low bits first, the high bit set on all but the last.
ZQ_EXPORT void putVarint(std::string& out, Adesk::UInt64 v);
// The same at b (at most 10 bytes); answers the end.
inline char* putVarint(char* b, Adesk::UInt64 v) {
  while (v >= 0x80) {
    *b++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *b++ = static_cast<char>(v);
  return b;
}
// Reads one at data[pos, len) and moves pos past it; false on a varint that runs past len, is longer than
// ten bytes or overflows 64 bits.
inline bool getVarint(const Adesk::UInt8* data, std::size_t len, std::size_t& pos, Adesk::UInt64& v) {
  v = 0;
  for (int shift = 0; shift < 70 && pos < len; shift += 7) {
    const Adesk::UInt8 b = data[pos++];
    // The tenth byte holds the 64th bit only.
    if (shift == 63 && b > 1) return false;
    v |= static_cast<Adesk::UInt64>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return true;
  }
  return false;
}
// The zigzag form of an integer item of width bits (its sign taken from the width), and back: false when the
// value does not fit the width (a damaged record).
inline Adesk::UInt64 zigzag(Adesk::UInt64 bits, int width) {
  const auto s = static_cast<Adesk::Int64>(bits << (64 - width)) >> (64 - width);
  return (static_cast<Adesk::UInt64>(s) << 1) ^ static_cast<Adesk::UInt64>(s >> 63);
}
inline bool unzigzag(Adesk::UInt64 z, int width, Adesk::UInt64& bits) {
  const Adesk::Int64 s = static_cast<Adesk::Int64>(z >> 1) ^ -static_cast<Adesk::Int64>(z & 1);
  if (width == 64) {
    bits = static_cast<Adesk::UInt64>(s);
    return true;
  }
  const Adesk::Int64 half = Adesk::Int64(1) << (width - 1);
  if (s < -half || s >= half) return false;
  bits = static_cast<Adesk::UInt64>(s) & ((Adesk::UInt64(1) << width) - 1);
  return true;
}
// An integer item at b (at most 11 bytes): its tag, then the varint of its zigzag value. Answers the end.
inline char* putInteger(char* b, AcDbDwgItem::Tag t, Adesk::UInt64 bits, int width) {
  *b = static_cast<char>(t);
  return putVarint(b + 1, zigzag(bits, width));
}
}  // namespace AcDbTapeBytes
