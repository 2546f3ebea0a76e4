/*
 * Files a record as a tape of tagged items: each write adds an item holding integer bits, up to
 * three doubles, bytes, text or an object id, and each read takes the next item and checks its
 * tag, keeping the first failure in a status that stays. The tape is held as a vector of items, as
 * compact bytes read in place (readCompact), or as compact bytes written straight into a caller's
 * string behind a reserved head (encodeInto, finishEncoding). A write while reading in place, or a
 * read while encoding, first turns the bytes into items. AcDbTapeBytes writes, parses and checks
 * the fixed and compact byte forms, and bulk calls move points and Int16s in runs.
 */
#include "db/AcDbDwgFiler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "adesk/Utf8.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbHostClass.h"

ZQ_DB_ABSTRACT_CLASS(AcDbDwgFiler, AcRxObject);

namespace {
// Integers are kept zero-extended from their width, so a signed and an unsigned write of one value agree.
Adesk::UInt64 widthMask(AcDbDwgItem::Tag t) {
  switch (t) {
    case AcDbDwgItem::k8: return 0xFFull;
    case AcDbDwgItem::k16: return 0xFFFFull;
    case AcDbDwgItem::k32: return 0xFFFFFFFFull;
    default: return ~0ull;
  }
}
// Bits of an integer tag, and 0 for every other tag. The compact form uses this 0 to tell zigzag
// integers from bools, handles, addresses and ids, whose bits are filed as they are.
int integerWidth(AcDbDwgItem::Tag t) {
  switch (t) {
    case AcDbDwgItem::k8: return 8;
    case AcDbDwgItem::k16: return 16;
    case AcDbDwgItem::k32: return 32;
    case AcDbDwgItem::k64: return 64;
    default: return 0;
  }
}
}  // namespace

AcDbDwgFiler::~AcDbDwgFiler() = default;

// Names a tag for error texts; a value outside the enum gets "unknown".
const char* AcDbDwgItem::tagName(Tag t) {
  switch (t) {
    case kBool: return "bool";
    case k8: return "8-bit";
    case k16: return "16-bit";
    case k32: return "32-bit";
    case k64: return "64-bit";
    case kDouble: return "double";
    case kPoint2d: return "point2d";
    case kPoint3d: return "point3d";
    case kVector2d: return "vector2d";
    case kVector3d: return "vector3d";
    case kScale3d: return "scale3d";
    case kBytes: return "bytes";
    case kString: return "string";
    case kHandle: return "handle";
    case kAddress: return "address";
    case kHardOwnershipId: return "hard-ownership id";
    case kSoftOwnershipId: return "soft-ownership id";
    case kHardPointerId: return "hard-pointer id";
    case kSoftPointerId: return "soft-pointer id";
  }
  return "unknown";
}

AcDbTapeDwgFiler::AcDbTapeDwgFiler(AcDb::FilerType type, AcDb::AcDbDwgVersion ver,
                                   AcDb::MaintenanceReleaseVersion maint)
    : type_(type), ver_(ver), maint_(maint) {}
AcDbTapeDwgFiler::~AcDbTapeDwgFiler() = default;

Acad::ErrorStatus AcDbTapeDwgFiler::dwgVersion(AcDb::AcDbDwgVersion& ver,
                                               AcDb::MaintenanceReleaseVersion& maint) const {
  ver = ver_;
  maint = maint_;
  return Acad::eOk;
}

// Only the first failure is kept with its text. After a failed seek, a later read past the end
// still returns eEndOfFile to its caller, but status_ keeps eInvalidIndex.
Acad::ErrorStatus AcDbTapeDwgFiler::fail(Acad::ErrorStatus es, const std::string& what) {
  if (status_ == Acad::eOk) {
    status_ = es;
    errorText_ = what;
  }
  return es;
}

// Encoding is stopped first so that items_ holds every item written. The limit is the item count
// of the in-place source, or the size of items_.
const AcDbDwgItem* AcDbTapeDwgFiler::take(AcDbDwgItem::Tag t) {
  if (sink_ != nullptr) stopEncoding();
  if (pos_ >= (source_ != nullptr ? sourceCount_ : items_.size())) {
    fail(Acad::eEndOfFile,
         "item " + std::to_string(pos_) + ": read of a " + AcDbDwgItem::tagName(t) + " past the end of the tape");
    return nullptr;
  }
  if (source_ != nullptr) {
    // scratch_ is reset before parsing because the parser sets only the fields its tag uses; a
    // text or bytes from an earlier item would otherwise carry over. The pointer returned is good
    // only until the next take or put, which reuse scratch_.
    AcDbDwgItem& next = scratch_;
    next.bits = 0;
    next.v[0] = next.v[1] = next.v[2] = 0;
    next.text.clear();
    next.bytes.clear();
    next.id = AcDbObjectId();
    std::string why;
    if (!AcDbTapeBytes::parseCompactItem(source_, sourceLen_, sourceAt_, next, pos_, why)) {
      // A tape checked before reading does not get here; the rest of it cannot be read either way.
      sourceCount_ = pos_;
      fail(Acad::eFilerError, "item " + std::to_string(pos_) + ": " + why);
      return nullptr;
    }
    // The position advances even when the tag is wrong, so a mismatched item is consumed as well
    // as reported.
    ++pos_;
    if (next.tag != t) {
      fail(Acad::eFilerError, "item " + std::to_string(pos_ - 1) + ": read as " + AcDbDwgItem::tagName(t) +
                                  ", written as " + AcDbDwgItem::tagName(next.tag));
      return nullptr;
    }
    return &next;
  }
  const AcDbDwgItem& it = items_[pos_++];
  if (it.tag != t) {
    fail(Acad::eFilerError, "item " + std::to_string(pos_ - 1) + ": read as " + AcDbDwgItem::tagName(t) +
                                ", written as " + AcDbDwgItem::tagName(it.tag));
    return nullptr;
  }
  return &it;
}

// While encoding, the newest item waits in scratch_ because the caller fills its fields after
// put() returns. It is appended in compact form when the next item comes (flushPending) or at
// finishEncoding. If that item cannot be encoded, encoding has stopped and the new item goes to
// items_ below.
AcDbDwgItem& AcDbTapeDwgFiler::put(AcDbDwgItem::Tag t) {
  // Reading in place ends here: the whole source becomes items_, so the write lands at the current
  // position.
  if (source_ != nullptr) stopReading();
  if (sink_ != nullptr && (!pending_ || flushPending())) {
    scratch_.tag = t;
    scratch_.bits = 0;
    scratch_.v[0] = scratch_.v[1] = scratch_.v[2] = 0;
    scratch_.text.clear();
    scratch_.bytes.clear();
    scratch_.id = AcDbObjectId();
    pending_ = true;
    ++pos_;
    return scratch_;
  }
  // Writing in the middle of a tape (after a seek) overwrites from there on.
  if (pos_ < items_.size()) items_.resize(pos_);
  items_.emplace_back();
  items_.back().tag = t;
  ++pos_;
  return items_.back();
}

// An integer of the tag asked for whose zigzag value fits one byte (most counts and colours), read in place
// from the bytes; false (nothing read) for anything else, which goes the whole way with its checks and messages.
bool AcDbTapeDwgFiler::readSmallInteger(AcDbDwgItem::Tag t, Adesk::UInt64& bits) {
  // Example: a 16-bit item filed as its tag and one varint byte below 0x80 takes 2 bytes and is
  // read here. A byte of 0x80 or more starts a longer varint and goes through take(). Handles and
  // bools have width 0 and never take this path.
  if (source_ == nullptr || sink_ != nullptr || pos_ >= sourceCount_ || sourceLen_ - sourceAt_ < 2 ||
      source_[sourceAt_] != t || source_[sourceAt_ + 1] >= 0x80 || integerWidth(t) == 0)
    return false;
  AcDbTapeBytes::unzigzag(source_[sourceAt_ + 1], integerWidth(t), bits);  // a one-byte value fits every width
  sourceAt_ += 2;
  ++pos_;
  return true;
}

Acad::ErrorStatus AcDbTapeDwgFiler::readInteger(AcDbDwgItem::Tag t, Adesk::UInt64& bits) {
  // Falls back to take(), which reports a wrong tag or the end of the tape; bits are 0 on failure.
  if (readSmallInteger(t, bits)) return Acad::eOk;
  const AcDbDwgItem* it = take(t);
  bits = it ? it->bits : 0;
  return it ? Acad::eOk : status_;
}

// With handles_ set, the item's bits are a handle looked up in database_; bits of 0, or no
// database, give a null id. Otherwise the item carries the id itself. Either result goes through
// translateReadId with the tag, and a failed read yields a null id.
Acad::ErrorStatus AcDbTapeDwgFiler::readId(AcDbObjectId* id, AcDbDwgItem::Tag t) {
  const AcDbDwgItem* it = take(t);
  AcDbObjectId result;
  if (it) {
    if (handles_) {
      if (it->bits != 0 && database_) database_->getAcDbObjectId(result, true, AcDbHandle(it->bits));
    } else {
      result = it->id;
    }
    result = translateReadId(result, t);
  }
  if (id) *id = result;
  return it ? Acad::eOk : status_;
}

// In handles_ mode the id is kept as a handle in the item's bits; otherwise the id itself is kept.
// A reference that is not saved leaves the bits as put() set them.
Acad::ErrorStatus AcDbTapeDwgFiler::writeId(const AcDbObjectId& id, AcDbDwgItem::Tag t) {
  AcDbDwgItem& it = put(t);
  if (handles_) {
    // Erased objects are not saved, so references to them (and to handles without an object) are saved as null.
    if (id.isValid() && !id.isErased() && id.database() == database_) it.bits = id.handle().value();
  } else {
    it.id = id;
  }
  return Acad::eOk;
}

// Defines the read and write pair for each id kind. A read goes through a plain AcDbObjectId and
// always assigns the typed id when one is given, so a failed read leaves a null id.
#define ZQ_TAPE_ID(KIND)                                           \
  Acad::ErrorStatus AcDbTapeDwgFiler::read##KIND(AcDb##KIND* id) { \
    AcDbObjectId v;                                                \
    Acad::ErrorStatus es = readId(&v, AcDbDwgItem::k##KIND);       \
    if (id) *id = v;                                               \
    return es;                                                     \
  }                                                                \
  Acad::ErrorStatus AcDbTapeDwgFiler::write##KIND(const AcDb##KIND& id) { return writeId(id, AcDbDwgItem::k##KIND); }
ZQ_TAPE_ID(HardOwnershipId)
ZQ_TAPE_ID(SoftOwnershipId)
ZQ_TAPE_ID(HardPointerId)
ZQ_TAPE_ID(SoftPointerId)
#undef ZQ_TAPE_ID

Acad::ErrorStatus AcDbTapeDwgFiler::readString(ACHAR** s) {
  // The buffer is allocated with new[] and belongs to the caller, who frees it with delete[]. A
  // failed read still hands back an empty string.
  const AcDbDwgItem* it = take(AcDbDwgItem::kString);
  if (s) {
    const std::wstring& text = it ? it->text : std::wstring();
    *s = new ACHAR[text.size() + 1];
    std::wmemcpy(*s, text.c_str(), text.size() + 1);
  }
  return it ? Acad::eOk : status_;
}
Acad::ErrorStatus AcDbTapeDwgFiler::writeString(const ACHAR* s) {
  // A null string is filed as empty, so it reads back as empty, not null.
  put(AcDbDwgItem::kString).text = s ? s : L"";
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTapeDwgFiler::readString(AcString& s) {
  const AcDbDwgItem* it = take(AcDbDwgItem::kString);
  s = it ? AcString(it->text) : AcString();
  return it ? Acad::eOk : status_;
}
Acad::ErrorStatus AcDbTapeDwgFiler::writeString(const AcString& s) { return writeString(s.kACharPtr()); }

Acad::ErrorStatus AcDbTapeDwgFiler::readAcDbHandle(AcDbHandle* h) {
  Adesk::UInt64 bits;
  // Handles have no integer width, so they never take the one-byte fast path.
  Acad::ErrorStatus es = readInteger(AcDbDwgItem::kHandle, bits);
  if (h) *h = AcDbHandle(bits);
  return es;
}
Acad::ErrorStatus AcDbTapeDwgFiler::writeAcDbHandle(const AcDbHandle& h) {
  put(AcDbDwgItem::kHandle).bits = h.value();
  return Acad::eOk;
}

// Integers of one width class: signed and unsigned reads of the same width are both accepted.
#define ZQ_TAPE_INT(NAME, TYPE, TAG)                                                        \
  Acad::ErrorStatus AcDbTapeDwgFiler::read##NAME(TYPE* v) {                                 \
    Adesk::UInt64 bits;                                                                     \
    Acad::ErrorStatus es = readInteger(AcDbDwgItem::TAG, bits);                             \
    if (v) *v = static_cast<TYPE>(bits);                                                    \
    return es;                                                                              \
  }                                                                                         \
  Acad::ErrorStatus AcDbTapeDwgFiler::write##NAME(TYPE v) {                                 \
    const Adesk::UInt64 bits = static_cast<Adesk::UInt64>(v) & widthMask(AcDbDwgItem::TAG); \
    if (!encodeInteger(AcDbDwgItem::TAG, bits)) put(AcDbDwgItem::TAG).bits = bits;          \
    return Acad::eOk;                                                                       \
  }
// Example: writeInt16(-2) keeps 0xFFFE after the mask. readInt16 casts it back to -2, and
// readUInt16 of the same item gives 65534. readInt32 fails with a tag mismatch, because the width
// classes differ. While encoding, encodeInteger files the value in compact form; otherwise it
// becomes an item.
ZQ_TAPE_INT(Int64, Adesk::Int64, k64)
ZQ_TAPE_INT(UInt64, Adesk::UInt64, k64)
ZQ_TAPE_INT(Int32, Adesk::Int32, k32)
ZQ_TAPE_INT(UInt32, Adesk::UInt32, k32)
ZQ_TAPE_INT(Int16, Adesk::Int16, k16)
ZQ_TAPE_INT(UInt16, Adesk::UInt16, k16)
ZQ_TAPE_INT(Int8, Adesk::Int8, k8)
ZQ_TAPE_INT(UInt8, Adesk::UInt8, k8)
#undef ZQ_TAPE_INT

Acad::ErrorStatus AcDbTapeDwgFiler::readBoolean(Adesk::Boolean* v) { return readBool(v); }
Acad::ErrorStatus AcDbTapeDwgFiler::writeBoolean(Adesk::Boolean v) { return writeBool(v); }
// Any nonzero bits read as true.
Acad::ErrorStatus AcDbTapeDwgFiler::readBool(bool* v) {
  Adesk::UInt64 bits;
  Acad::ErrorStatus es = readInteger(AcDbDwgItem::kBool, bits);
  if (v) *v = bits != 0;
  return es;
}
// Bools always go through put(), so while encoding they wait in scratch_ like strings, bytes,
// handles, addresses and ids.
Acad::ErrorStatus AcDbTapeDwgFiler::writeBool(bool v) {
  put(AcDbDwgItem::kBool).bits = v ? 1 : 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTapeDwgFiler::readBytes(void* buf, Adesk::ULongPtr n) {
  const AcDbDwgItem* it = take(AcDbDwgItem::kBytes);
  // The length must match exactly. A read of 8 bytes from an item of 10 fails, the item is still
  // consumed, and the buffer is zero-filled.
  if (it && it->bytes.size() != n) {
    fail(Acad::eFilerError, "item " + std::to_string(pos_ - 1) + ": read as " + std::to_string(n) +
                                " bytes, written as " + std::to_string(it->bytes.size()));
    it = nullptr;
  }
  if (buf && n) {
    if (it) std::memcpy(buf, it->bytes.data(), n);
    else std::memset(buf, 0, n);
  }
  return it ? Acad::eOk : status_;
}
Acad::ErrorStatus AcDbTapeDwgFiler::writeBytes(const void* buf, Adesk::ULongPtr n) {
  AcDbDwgItem& it = put(AcDbDwgItem::kBytes);
  const auto* p = static_cast<const Adesk::UInt8*>(buf);
  // A null buffer files n zero bytes, so the item's length is kept either way.
  if (p) it.bytes.assign(p, p + n);
  else it.bytes.assign(n, 0);
  return Acad::eOk;
}

// Only the pointer's value is filed, not what it points to; on read it is cut to ULongPtr.
Acad::ErrorStatus AcDbTapeDwgFiler::readAddress(void** p) {
  Adesk::UInt64 bits;
  Acad::ErrorStatus es = readInteger(AcDbDwgItem::kAddress, bits);
  if (p) *p = reinterpret_cast<void*>(static_cast<Adesk::ULongPtr>(bits));
  return es;
}
Acad::ErrorStatus AcDbTapeDwgFiler::writeAddress(const void* p) {
  put(AcDbDwgItem::kAddress).bits = reinterpret_cast<Adesk::ULongPtr>(p);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTapeDwgFiler::readDouble(double* v) {
  const AcDbDwgItem* it = take(AcDbDwgItem::kDouble);
  // A failed read yields 0.0.
  if (v) *v = it ? it->v[0] : 0.0;
  return it ? Acad::eOk : status_;
}
Acad::ErrorStatus AcDbTapeDwgFiler::writeDouble(double v) {
  if (!encodeDoubles(AcDbDwgItem::kDouble, &v, 1)) put(AcDbDwgItem::kDouble).v[0] = v;
  return Acad::eOk;
}

// For 2-D types C names x only so that the macro compiles; it is used only when N is 3. A failed
// read yields zeros. While encoding, a write goes straight to the stage through encodeDoubles.
#define ZQ_TAPE_TRIPLE(NAME, TYPE, TAG, A, B, C, N)                \
  Acad::ErrorStatus AcDbTapeDwgFiler::read##NAME(TYPE* p) {        \
    const AcDbDwgItem* it = take(AcDbDwgItem::TAG);                \
    if (p) {                                                       \
      double z[3] = {0, 0, 0};                                     \
      const double* v = it ? it->v : z;                            \
      p->A = v[0];                                                 \
      p->B = v[1];                                                 \
      if constexpr (N == 3) p->C = v[2];                           \
    }                                                              \
    return it ? Acad::eOk : status_;                               \
  }                                                                \
  Acad::ErrorStatus AcDbTapeDwgFiler::write##NAME(const TYPE& p) { \
    const double v[3] = {p.A, p.B, N == 3 ? p.C : 0.0};            \
    if (encodeDoubles(AcDbDwgItem::TAG, v, N)) return Acad::eOk;   \
    AcDbDwgItem& it = put(AcDbDwgItem::TAG);                       \
    it.v[0] = p.A;                                                 \
    it.v[1] = p.B;                                                 \
    if constexpr (N == 3) it.v[2] = p.C;                           \
    return Acad::eOk;                                              \
  }
ZQ_TAPE_TRIPLE(Point2d, AcGePoint2d, kPoint2d, x, y, x, 2)
ZQ_TAPE_TRIPLE(Point3d, AcGePoint3d, kPoint3d, x, y, z, 3)
ZQ_TAPE_TRIPLE(Vector2d, AcGeVector2d, kVector2d, x, y, x, 2)
ZQ_TAPE_TRIPLE(Vector3d, AcGeVector3d, kVector3d, x, y, z, 3)
ZQ_TAPE_TRIPLE(Scale3d, AcGeScale3d, kScale3d, sx, sy, sz, 3)
#undef ZQ_TAPE_TRIPLE

Acad::ErrorStatus AcDbTapeDwgFiler::seek(Adesk::Int64 offset, int method) {
  // Example: with 10 items, kSeekFromEnd and offset -2 give position 8. Any method other than
  // from-current or from-end counts from 0. A target below 0 or past the last item sets
  // eInvalidIndex and leaves the position alone. settle() runs before items_.size() is taken as
  // the tape's length.
  settle();
  Adesk::Int64 base = method == AcDb::kSeekFromCurrent ? static_cast<Adesk::Int64>(pos_)
                      : method == AcDb::kSeekFromEnd   ? static_cast<Adesk::Int64>(items_.size())
                                                       : 0;
  Adesk::Int64 target = base + offset;
  if (target < 0 || target > static_cast<Adesk::Int64>(items_.size()))
    return fail(Acad::eInvalidIndex, "seek outside the tape");
  pos_ = static_cast<std::size_t>(target);
  return Acad::eOk;
}

// Byte form: per item its tag, then by class: integers and handles 8 bytes little-endian, doubles 8 bytes
// each, bytes and strings a 32-bit length and the data (strings as UTF-32 code units, 4 bytes each).
namespace {
// Little-endian: the low byte goes first.
void putU32(std::string& out, Adesk::UInt32 v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Whether the n doubles at p (as filed, unaligned) are all finite.
bool allFinite(const Adesk::UInt8* p, int n) {
  for (int i = 0; i < n; ++i) {
    double d;
    // Copied out with memcpy because the doubles lie unaligned in the byte data.
    std::memcpy(&d, p + 8 * i, 8);
    if (!std::isfinite(d)) return false;
  }
  return true;
}
}  // namespace

// Example: the item count goes first as 4 bytes. A point3d item then takes 25 bytes, a string of
// two characters 1 + 4 + 8 = 13, and any item that is not numbers, bytes or text takes 9.
void AcDbTapeBytes::append(const std::vector<AcDbDwgItem>& items, std::string& out) {
  // Each item's fixed part goes through a small buffer and one append (the bytes are as put* writes them).
  auto le = [](char* p, Adesk::UInt64 v, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  putU32(out, static_cast<Adesk::UInt32>(items.size()));
  char buf[1 + 3 * 8];
  for (const AcDbDwgItem& it : items) {
    buf[0] = static_cast<char>(it.tag);
    if (int n = AcDbDwgItem::doubleCount(it.tag)) {
      for (int i = 0; i < n; ++i) {
        Adesk::UInt64 v;
        std::memcpy(&v, &it.v[i], 8);
        le(buf + 1 + 8 * i, v, 8);
      }
      out.append(buf, 1 + 8 * static_cast<std::size_t>(n));
    } else if (it.tag == AcDbDwgItem::kBytes) {
      le(buf + 1, it.bytes.size(), 4);
      out.append(buf, 5);
      out.append(reinterpret_cast<const char*>(it.bytes.data()), it.bytes.size());
    } else if (it.tag == AcDbDwgItem::kString) {
      le(buf + 1, it.text.size(), 4);
      out.append(buf, 5);
      std::size_t at = out.size();
      out.resize(at + 4 * it.text.size());
      for (wchar_t c : it.text) {
        le(&out[at], static_cast<Adesk::UInt32>(c), 4);
        at += 4;
      }
    } else {
      // An id item that holds an object files that object's handle. A null id files its bits,
      // which hold the handle in handles_ mode.
      le(buf + 1, AcDbDwgItem::isId(it.tag) ? (it.id.isNull() ? it.bits : it.id.handle().value()) : it.bits, 8);
      out.append(buf, 9);
    }
  }
}

// Every read is preceded by a check of the bytes left. Any failure returns false with why set, and
// items then holds the items parsed so far.
bool AcDbTapeBytes::parse(const Adesk::UInt8* data, std::size_t len, std::vector<AcDbDwgItem>& items,
                          std::string& why) {
  std::size_t pos = 0;
  auto need = [&](std::size_t n) { return len - pos >= n; };
  auto u32 = [&]() {
    Adesk::UInt32 v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<Adesk::UInt32>(data[pos + i]) << (8 * i);
    pos += 4;
    return v;
  };
  auto u64 = [&]() {
    Adesk::UInt64 v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<Adesk::UInt64>(data[pos + i]) << (8 * i);
    pos += 8;
    return v;
  };
  items.clear();
  if (!need(4)) return why = "tape shorter than its count", false;
  Adesk::UInt32 count = u32();
  // Each item takes at least 5 bytes (an empty string or bytes item: tag and length), which bounds the count
  // before anything is allocated.
  if (count > (len - pos) / 5) return why = "tape count " + std::to_string(count) + " larger than the record", false;
  items.reserve(count);
  for (Adesk::UInt32 k = 0; k < count; ++k) {
    if (!need(1)) return why = "tape ends inside item " + std::to_string(k), false;
    AcDbDwgItem it;
    Adesk::UInt8 tag = data[pos++];
    if (tag < AcDbDwgItem::kBool || tag > AcDbDwgItem::kSoftPointerId)
      return why = "unknown item tag " + std::to_string(tag) + " at item " + std::to_string(k), false;
    it.tag = static_cast<AcDbDwgItem::Tag>(tag);
    if (int n = AcDbDwgItem::doubleCount(it.tag)) {
      if (!need(8u * n)) return why = "tape ends inside item " + std::to_string(k), false;
      for (int i = 0; i < n; ++i) {
        Adesk::UInt64 bits = u64();
        std::memcpy(&it.v[i], &bits, 8);
      }
    } else if (it.tag == AcDbDwgItem::kBytes || it.tag == AcDbDwgItem::kString) {
      if (!need(4)) return why = "tape ends inside item " + std::to_string(k), false;
      Adesk::UInt32 n = u32();
      std::size_t width = it.tag == AcDbDwgItem::kString ? 4 : 1;
      // Dividing the bytes left by the width avoids overflow in n times width. With 10 bytes left,
      // a string may hold at most 2 characters.
      if (n > (len - pos) / width)
        return why = "length of item " + std::to_string(k) + " past the end of the record", false;
      if (it.tag == AcDbDwgItem::kBytes) {
        it.bytes.assign(data + pos, data + pos + n);
        pos += n;
      } else {
        it.text.reserve(n);
        for (Adesk::UInt32 i = 0; i < n; ++i) {
          Adesk::UInt32 c = u32();
          // A zero character, or one past the Unicode range, fails the whole tape.
          if (c == 0 || c > 0x10FFFF) return why = "bad character in string item " + std::to_string(k), false;
          it.text.push_back(static_cast<wchar_t>(c));
        }
      }
    } else {
      if (!need(8)) return why = "tape ends inside item " + std::to_string(k), false;
      it.bits = u64();
    }
    items.push_back(std::move(it));
  }
  // The tape must use up the data exactly; trailing bytes fail it.
  if (pos != len) return why = "bytes left after the tape", false;
  return true;
}

// Compact byte form: a varint item count, then per item its tag and by class: 8/16/32/64-bit integers as
// the varint of their zigzag value (sign taken from their width), bools, handles, addresses and ids as the
// varint of their bits, doubles 8 bytes little-endian each, bytes a varint length and the data, strings a
// varint byte length and UTF-8.
namespace {
static_assert(std::endian::native == std::endian::little, "the compact form copies doubles as they lie");
static_assert(std::is_trivially_copyable_v<AcGePoint3d> && sizeof(AcGePoint3d) == 3 * sizeof(double),
              "points are copied as their three coordinates lie");

}  // namespace

// A 64-bit value takes at most 10 varint bytes (64 bits in groups of 7), which the buffer holds.
void AcDbTapeBytes::putVarint(std::string& out, Adesk::UInt64 v) {
  char b[10];
  out.append(b, static_cast<std::size_t>(putVarint(b, v) - b));
}

namespace {
// One item in the compact form; false (out unchanged) for a text holding a character that cannot be filed.
bool appendCompactItem(const AcDbDwgItem& it, std::string& out) {
  // The tag goes first and is taken back if the text cannot be filed, so out is unchanged on
  // failure.
  out.push_back(static_cast<char>(it.tag));
  if (int n = AcDbDwgItem::doubleCount(it.tag)) {
    // Doubles are copied as they lie in memory, which the static_asserts above require to be
    // little-endian.
    out.append(reinterpret_cast<const char*>(it.v), 8 * static_cast<std::size_t>(n));
  } else if (int width = integerWidth(it.tag)) {
    // Integers file the zigzag of their bits at their width, so small negative values stay short.
    AcDbTapeBytes::putVarint(out, AcDbTapeBytes::zigzag(it.bits, width));
  } else if (it.tag == AcDbDwgItem::kBytes) {
    AcDbTapeBytes::putVarint(out, it.bytes.size());
    out.append(reinterpret_cast<const char*>(it.bytes.data()), it.bytes.size());
  } else if (it.tag == AcDbDwgItem::kString) {
    // The byte length comes first: ASCII texts (the usual) know it from their size.
    bool ascii = std::all_of(it.text.begin(), it.text.end(), [](wchar_t c) { return c > 0 && c < 0x80; });
    // ASCII texts use their character count as their byte length and one byte per character. Other
    // texts are encoded to UTF-8 first, to learn their length.
    if (ascii) {
      AcDbTapeBytes::putVarint(out, it.text.size());
      for (wchar_t c : it.text) out.push_back(static_cast<char>(c));
      return true;
    }
    std::string utf8;
    if (!adeskstub::utf8AppendText(it.text, utf8)) {
      out.pop_back();
      return false;
    }
    AcDbTapeBytes::putVarint(out, utf8.size());
    out += utf8;
  } else {
    AcDbTapeBytes::putVarint(out,
                             AcDbDwgItem::isId(it.tag) ? (it.id.isNull() ? it.bits : it.id.handle().value()) : it.bits);
  }
  return true;
}
}  // namespace

// On failure out is cut back to its size on entry, so a failed tape leaves nothing behind.
bool AcDbTapeBytes::appendCompact(const std::vector<AcDbDwgItem>& items, std::string& out, std::string& why) {
  const std::size_t start = out.size();
  putVarint(out, items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!appendCompactItem(items[k], out)) {
      out.resize(start);
      why = "string item " + std::to_string(k) + " holds a character that cannot be filed";
      return false;
    }
  }
  return true;
}

namespace {
// One compact item into out, or only checked (out null), with the same refusals either way.
// text: when given, set to the bytes of a string item (and left alone for others).
// nonFinite: when given, set for a number item holding a NaN or an infinity (and left alone for others).
bool compactItem(const Adesk::UInt8* data, std::size_t len, std::size_t& pos, AcDbDwgItem* out, std::size_t k,
                 std::string& why, std::string_view* text = nullptr, bool* nonFinite = nullptr) {
  // Every failure sets why and returns false; pos may already be past the item's start.
  auto cut = [&] { return why = "tape ends inside item " + std::to_string(k), false; };
  if (pos >= len) return cut();
  const Adesk::UInt8 byte = data[pos++];
  if (byte < AcDbDwgItem::kBool || byte > AcDbDwgItem::kSoftPointerId)
    return why = "unknown item tag " + std::to_string(byte) + " at item " + std::to_string(k), false;
  const auto tag = static_cast<AcDbDwgItem::Tag>(byte);
  if (out) out->tag = tag;
  if (int n = AcDbDwgItem::doubleCount(tag)) {
    const std::size_t size = 8 * static_cast<std::size_t>(n);
    if (len - pos < size) return cut();
    if (out) std::memcpy(out->v, data + pos, size);
    // Non-finite numbers are only reported, never refused.
    if (nonFinite) *nonFinite |= !allFinite(data + pos, n);
    pos += size;
    return true;
  }
  Adesk::UInt64 v;
  // Every tag that is not numbers carries one varint: an integer's zigzag value, a length, or raw
  // bits.
  if (!AcDbTapeBytes::getVarint(data, len, pos, v)) return cut();
  if (int width = integerWidth(tag)) {
    Adesk::UInt64 bits;
    if (!AcDbTapeBytes::unzigzag(v, width, bits))
      return why = "integer item " + std::to_string(k) + " does not fit its width", false;
    if (out) out->bits = bits;
  } else if (tag == AcDbDwgItem::kBytes || tag == AcDbDwgItem::kString) {
    // Comparing with the bytes left, rather than adding to pos, avoids overflow for a huge length.
    if (v > len - pos) return why = "length of item " + std::to_string(k) + " past the end of the record", false;
    const auto n = static_cast<std::size_t>(v);
    if (tag == AcDbDwgItem::kBytes) {
      if (out) out->bytes.assign(data + pos, data + pos + n);
    } else if (!adeskstub::utf8ParseText(data + pos, n, out ? &out->text : nullptr)) {
      return why = "bad character in string item " + std::to_string(k), false;
    } else if (text != nullptr) {
      *text = std::string_view(reinterpret_cast<const char*>(data + pos), n);
    }
    pos += n;
  } else if (out) {
    out->bits = v;
  }
  return true;
}
}  // namespace

bool AcDbTapeBytes::parseCompactItem(const Adesk::UInt8* data, std::size_t len, std::size_t& pos, AcDbDwgItem& it,
                                     std::size_t k, std::string& why) {
  return compactItem(data, len, pos, &it, k, why);
}

// Checks without asking for a text; the flag for it is dropped.
bool AcDbTapeBytes::checkCompact(const Adesk::UInt8* data, std::size_t len, std::string& why) {
  bool holds = false;
  return checkCompact(data, len, why, std::string_view(), holds);
}

bool AcDbTapeBytes::checkCompact(const Adesk::UInt8* data, std::size_t len, std::string& why, std::string_view text,
                                 bool& holdsText, bool* holdsNonFinite) {
  // Flags start cleared, so callers can rely on them only being raised by what is found.
  holdsText = false;
  if (holdsNonFinite) *holdsNonFinite = false;
  std::size_t pos = 0;
  Adesk::UInt64 count;
  if (!getVarint(data, len, pos, count)) return why = "tape shorter than its count", false;
  // Each item takes at least 2 bytes, so the count can be at most half the bytes left.
  if (count > (len - pos) / 2) return why = "tape count " + std::to_string(count) + " larger than the record", false;
  for (std::size_t k = 0; k < count; ++k) {
    // The common items passed over in place: a run of points, an integer of one varint byte (whose value
    // fits every width).
    constexpr std::size_t kPointItem = 1 + 3 * 8;
    // A point item is a tag and 24 raw bytes, so any bytes pass; only their finiteness is noted.
    while (k < count && len - pos >= kPointItem && data[pos] == AcDbDwgItem::kPoint3d) {
      if (holdsNonFinite && !allFinite(data + pos + 1, 3)) *holdsNonFinite = true;
      pos += kPointItem, ++k;
    }
    if (k == count) break;
    // Example: a k16 tag followed by 0x04 is skipped as two bytes without decoding. A varint byte
    // of 0x80 or more goes through compactItem.
    if (len - pos >= 2 && integerWidth(static_cast<AcDbDwgItem::Tag>(data[pos])) != 0 && data[pos + 1] < 0x80) {
      pos += 2;
      continue;
    }
    std::string_view found;
    // isText is taken before compactItem moves pos. found is compared only for string items, so an
    // empty text matches only an empty string item.
    const bool isText = pos < len && data[pos] == AcDbDwgItem::kString;
    if (!compactItem(data, len, pos, nullptr, k, why, &found, holdsNonFinite)) return false;
    if (isText && found == text) holdsText = true;
  }
  if (pos != len) return why = "bytes left after the tape", false;
  return true;
}

// On failure items keeps the full count: the failing item may be partly set, and those after it
// stay default.
bool AcDbTapeBytes::parseCompact(const Adesk::UInt8* data, std::size_t len, std::vector<AcDbDwgItem>& items,
                                 std::string& why) {
  items.clear();
  std::size_t pos = 0;
  Adesk::UInt64 count;
  if (!getVarint(data, len, pos, count)) return why = "tape shorter than its count", false;
  // Each item takes at least 2 bytes (a tag and a one-byte varint), which bounds the count before anything
  // is allocated.
  if (count > (len - pos) / 2) return why = "tape count " + std::to_string(count) + " larger than the record", false;
  items.resize(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < items.size(); ++k)
    if (!parseCompactItem(data, len, pos, items[k], k, why)) return false;
  if (pos != len) return why = "bytes left after the tape", false;
  return true;
}

namespace {
// Example: 127 takes 1 byte, 128 takes 2, and 16384 takes 3.
std::size_t varintSize(Adesk::UInt64 v) {
  std::size_t n = 1;
  while (v >= 0x80) v >>= 7, ++n;
  return n;
}
}  // namespace

// The sink's existing bytes are kept, and the tape begins at sinkStart_. Two zero bytes are
// reserved there for its head (the length and count varints); growRoom widens them when needed and
// finishEncoding fills them.
void AcDbTapeDwgFiler::encodeInto(std::string* out) {
  clear();
  if (out == nullptr) return;
  sink_ = out;
  stage_.resize(kStageSize);
  staged_ = 0;
  sinkStart_ = out->size();
  room_ = 2;  // a length and a count below 128
  out->append(room_, '\0');
  growRoom();
}

// The room the length and count take now: the count's varint, and the length's (of the count and the
// items). Between checks neither varint can grow: the count's grows when the count reaches a power of 128,
// the length's when the count and items do.
void AcDbTapeDwgFiler::growRoom() {
  flushStage();
  // The items are the sink's bytes after the reserved room; the stage is flushed first because
  // they are measured from the sink's size.
  const std::size_t items = sink_->size() - sinkStart_ - room_;
  const std::size_t countSize = varintSize(pos_);
  const std::size_t need = countSize + varintSize(countSize + items);
  if (need > room_) {
    // Widening inserts zeros at the end of the room, which moves every item already encoded.
    sink_->insert(sinkStart_ + room_, need - room_, '\0');
    room_ = need;
  }
  // Example: just after encodeInto the count is 0 and there are no items, so need is 2, power
  // stays 128, roomCheckAt_ is 127 bytes past the room, and roomCheckItems_ is 128. The length
  // varint gains a byte once the count varint and items reach 128 bytes; the count varint gains
  // one once 128 items are written.
  std::size_t power = 0x80;
  while (power <= countSize + items) power <<= 7;
  roomCheckAt_ = sinkStart_ + room_ + (power - countSize);
  std::size_t itemPower = 0x80;
  while (itemPower <= pos_) itemPower <<= 7;
  roomCheckItems_ = itemPower;
}

// scratch_ holds the item put() last handed out, and it is encoded now that its fields are final.
// If it cannot be encoded, encoding ends and the tape becomes items_ with that item last; false
// tells the caller to use items_.
bool AcDbTapeDwgFiler::flushPending() {
  flushStage();
  if (appendCompactItem(scratch_, *sink_)) {
    pending_ = false;
    keepRoom();
    return true;
  }
  stopEncoding();
  return false;
}

// The compact bytes after the room are parsed back into items_, and the sink is cut back to where
// the tape began. A pending item that cannot be encoded is appended as it is; pos_ already counted
// it, hence pos_ - 1 parsed items.
void AcDbTapeDwgFiler::stopEncoding() {
  flushStage();
  std::string& out = *sink_;
  const bool unencoded = pending_ && !appendCompactItem(scratch_, out);
  pending_ = false;
  sink_ = nullptr;
  // The bytes were written here, so they parse; the tape's position counts its items.
  const auto* data = reinterpret_cast<const Adesk::UInt8*>(out.data());
  std::size_t at = sinkStart_ + room_;
  std::string why;
  items_.assign(unencoded ? pos_ - 1 : pos_, AcDbDwgItem());
  for (std::size_t k = 0; k < items_.size(); ++k)
    AcDbTapeBytes::parseCompactItem(data, out.size(), at, items_[k], k, why);
  out.resize(sinkStart_);
  if (unencoded) items_.push_back(scratch_);
}

// False when not encoding, or when the pending item could not be encoded; in that case the tape
// has fallen back to items_ and the sink holds nothing of it. Example: 3 items in 10 bytes give
// the count 03 and the length 1 + 10 = 11, so the head 0B 03 fills a room of 2.
bool AcDbTapeDwgFiler::finishEncoding() {
  if (sink_ == nullptr || (pending_ && !flushPending())) return false;
  growRoom();
  std::string head;
  const std::size_t items = sink_->size() - sinkStart_ - room_;
  std::string count;
  AcDbTapeBytes::putVarint(count, pos_);
  AcDbTapeBytes::putVarint(head, count.size() + items);
  head += count;
  // The room is the head's size exactly: it grew with each byte the head needed, and the head only grows.
  sink_->replace(sinkStart_, room_, head);
  sink_ = nullptr;
  return true;
}

// Up to 25 bytes are staged whatever n is, but staged_ advances only by the tag and the n doubles
// written.
bool AcDbTapeDwgFiler::encodeDoubles(AcDbDwgItem::Tag t, const double* v, int n) {
  if (sink_ == nullptr || (pending_ && !flushPending())) return false;
  char* b = stageFor(1 + 3 * 8);
  b[0] = static_cast<char>(t);
  if (n == 3) std::memcpy(b + 1, v, 24);
  else std::memcpy(b + 1, v, 8 * static_cast<std::size_t>(n));
  staged_ += 1 + 8 * static_cast<std::size_t>(n);
  ++pos_;
  keepRoom();
  return true;
}

// Without a sink, or when the pending item ends encoding, each point goes through writePoint3d.
Acad::ErrorStatus AcDbTapeDwgFiler::writePoint3ds(const AcGePoint3d* points, std::size_t n) {
  if (sink_ == nullptr || (pending_ && !flushPending())) {
    for (std::size_t i = 0; i < n; ++i) writePoint3d(points[i]);
    return status_;
  }
  constexpr std::size_t kItem = 1 + 3 * sizeof(double);
  // Example: from an empty tape, a run of 1,000,000 points adds 25,000,000 bytes. The count
  // 1,000,000 needs a 3-byte varint and a length near 25,000,000 needs 4, so the room becomes 7
  // before any point is staged.
  if (n * kItem > kStageSize) {
    // The room for the length and count as they will be after the run, made now: a room that grows later
    // moves every item before it (tens of megabytes for a surface's points).
    flushStage();
    const std::size_t itemsAfter = sink_->size() - sinkStart_ - room_ + n * kItem;
    const std::size_t countSize = varintSize(pos_ + n);
    const std::size_t need = countSize + varintSize(countSize + itemsAfter);
    sink_->reserve(sink_->size() + n * kItem + (need > room_ ? need - room_ : 0));
    if (need > room_) {
      sink_->insert(sinkStart_ + room_, need - room_, '\0');
      room_ = need;
    }
    growRoom();
  }
  for (std::size_t i = 0; i < n;) {
    // Points are staged in chunks that fit the stage; each point is a tag and its three
    // coordinates, copied raw.
    const std::size_t m = std::min(n - i, kStageSize / kItem);
    char* b = stageFor(m * kItem);
    for (std::size_t k = 0; k < m; ++k, b += kItem) {
      b[0] = static_cast<char>(AcDbDwgItem::kPoint3d);
      std::memcpy(b + 1, &points[i + k], sizeof(AcGePoint3d));
    }
    staged_ += m * kItem;
    pos_ += m;
    i += m;
    keepRoom();  // the room for the length and count follows the items written so far, however many
  }
  return Acad::eOk;
}

// A tag and at most 10 varint bytes are staged. putInteger returns the end of what it wrote, which
// sets how far staged_ advances.
bool AcDbTapeDwgFiler::encodeInteger(AcDbDwgItem::Tag t, Adesk::UInt64 bits) {
  if (sink_ == nullptr || (pending_ && !flushPending())) return false;
  char* b = stageFor(1 + 10);
  staged_ += static_cast<std::size_t>(AcDbTapeBytes::putInteger(b, t, bits, integerWidth(t)) - b);
  ++pos_;
  keepRoom();
  return true;
}

// Only the count is read here; items are parsed one at a time as they are taken. data is therefore
// used in place and must stay alive and unchanged while the filer reads it. A count above the
// bytes left is refused, since each item takes at least one byte; null data returns false.
bool AcDbTapeDwgFiler::readCompact(const Adesk::UInt8* data, std::size_t len) {
  clear();
  std::size_t at = 0;
  Adesk::UInt64 count = 0;
  if (data == nullptr || !AcDbTapeBytes::getVarint(data, len, at, count) || count > len - at) return false;
  source_ = data;
  sourceLen_ = len;
  sourceFirst_ = sourceAt_ = at;
  sourceCount_ = static_cast<std::size_t>(count);
  return true;
}

// All items are parsed again from the first, including those already read, so pos_ still points at
// the same item. A bad item ends items_ just before it.
void AcDbTapeDwgFiler::stopReading() {
  const Adesk::UInt8* data = source_;
  source_ = nullptr;
  std::size_t at = sourceFirst_;
  std::string why;
  items_.resize(sourceCount_);
  for (std::size_t k = 0; k < items_.size(); ++k) {
    AcDbDwgItem& it = items_[k];
    it = AcDbDwgItem();
    if (!AcDbTapeBytes::parseCompactItem(data, sourceLen_, at, it, k, why)) {
      items_.resize(k);
      break;
    }
  }
}

// Peeks at the length of the next item when it is bytes, without consuming it. Returns 0 when the
// next item is anything else, or when there is none.
Adesk::Int64 AcDbTapeDwgFiler::nextBytesLength() const {
  if (source_ != nullptr) {
    if (pos_ >= sourceCount_ || sourceAt_ >= sourceLen_ || source_[sourceAt_] != AcDbDwgItem::kBytes) return 0;
    std::size_t at = sourceAt_ + 1;
    Adesk::UInt64 n = 0;
    return AcDbTapeBytes::getVarint(source_, sourceLen_, at, n) && n <= static_cast<Adesk::UInt64>(INT64_MAX)
               ? static_cast<Adesk::Int64>(n)
               : 0;
  }
  return pos_ < items_.size() && items_[pos_].tag == AcDbDwgItem::kBytes
             ? static_cast<Adesk::Int64>(items_[pos_].bytes.size())
             : 0;
}

// While the source's next items are point3d, their coordinates are copied straight from the bytes.
// The rest goes through readPoint3d with its tag checks, stopping at the first failure; so does
// every point when not reading in place or after an error.
Acad::ErrorStatus AcDbTapeDwgFiler::readPoint3ds(AcGePoint3d* out, std::size_t n) {
  constexpr std::size_t kItem = 1 + 3 * 8;
  std::size_t k = 0;
  if (source_ != nullptr && status_ == Acad::eOk) {
    for (;
         k < n && pos_ < sourceCount_ && sourceLen_ - sourceAt_ >= kItem && source_[sourceAt_] == AcDbDwgItem::kPoint3d;
         ++k, ++pos_, sourceAt_ += kItem) {
      std::memcpy(static_cast<void*>(&out[k]), source_ + sourceAt_ + 1, sizeof(AcGePoint3d));
    }
  }
  for (; k < n; ++k)
    if (readPoint3d(&out[k]) != Acad::eOk) return status_;
  return status_;
}

// Each value tries the one-byte fast path first, falls back to readInt16, and stops at the first
// failure.
Acad::ErrorStatus AcDbTapeDwgFiler::readInt16s(Adesk::Int16* out, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    Adesk::UInt64 bits;
    if (readSmallInteger(AcDbDwgItem::k16, bits)) out[k] = static_cast<Adesk::Int16>(bits);
    else if (readInt16(&out[k]) != Acad::eOk) return status_;
  }
  return status_;
}

// Values go through UInt16, so negative values are zero-extended as widthMask would. A 16-bit
// value fits 3 varint bytes (65535 is below 128 cubed), so kMostItem bounds each item, and staged_
// advances by the bytes actually written.
Acad::ErrorStatus AcDbTapeDwgFiler::writeInt16s(const Adesk::Int16* values, std::size_t n) {
  if (sink_ == nullptr || (pending_ && !flushPending())) {
    for (std::size_t i = 0; i < n; ++i) writeInt16(values[i]);
    return status_;
  }
  constexpr std::size_t kMostItem = 1 + 3;  // a tag and a 16-bit zigzag value's varint
  for (std::size_t i = 0; i < n;) {
    const std::size_t m = std::min(n - i, kStageSize / kMostItem);
    char* b = stageFor(m * kMostItem);
    char* const start = b;
    for (std::size_t k = 0; k < m; ++k)
      b = AcDbTapeBytes::putInteger(b, AcDbDwgItem::k16, static_cast<Adesk::UInt16>(values[i + k]), 16);
    staged_ += static_cast<std::size_t>(b - start);
    pos_ += m;
    i += m;
    keepRoom();
  }
  return Acad::eOk;
}
