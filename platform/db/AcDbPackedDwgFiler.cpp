/*
 * Keeps filed items on an in-memory tape: each item is a tag byte followed by its value, packed
 * into blocks that grow, and every read checks the tag it finds against the one it expects. The
 * cursor is three numbers kept in step: pos_ (item index), block_, and at_ (byte offset in that
 * block), while count_ and size_ give the items and bytes held. Writing goes through put, which
 * appends at the cursor after dropping everything past it. Reading goes through take, which passes
 * one item and records only the first error. Large runs of points may instead be lent as blocks of
 * untagged points that read the caller's array in place, until takeLentRuns takes the array over.
 */
#include "db/AcDbPackedDwgFiler.h"

#include "adesk/LargeBlocks.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include <type_traits>

namespace {
using Tag = AcDbDwgItem::Tag;
// A run holds points as their own bytes.
static_assert(sizeof(AcGePoint3d) == 3 * sizeof(double) && std::is_trivially_copyable_v<AcGePoint3d>);

// Value bytes of the fixed-size classes (0 for bytes and strings, whose length comes first).
std::size_t fixedSize(Tag t) {
  // Ids, handles and addresses take 8 bytes whatever their kind; points, vectors and scales take
  // two or three doubles.
  switch (t) {
    case AcDbDwgItem::kBool:
    case AcDbDwgItem::k8: return 1;
    case AcDbDwgItem::k16: return 2;
    case AcDbDwgItem::k32: return 4;
    case AcDbDwgItem::k64:
    case AcDbDwgItem::kDouble:
    case AcDbDwgItem::kHandle:
    case AcDbDwgItem::kAddress:
    case AcDbDwgItem::kHardOwnershipId:
    case AcDbDwgItem::kSoftOwnershipId:
    case AcDbDwgItem::kHardPointerId:
    case AcDbDwgItem::kSoftPointerId: return 8;
    case AcDbDwgItem::kPoint2d:
    case AcDbDwgItem::kVector2d: return 16;
    case AcDbDwgItem::kPoint3d:
    case AcDbDwgItem::kVector3d:
    case AcDbDwgItem::kScale3d: return 24;
    case AcDbDwgItem::kBytes:
    case AcDbDwgItem::kString: return 0;
  }
  return 0;
}

// A length sits right after a one-byte tag, so it is unaligned; memcpy reads it at any alignment.
Adesk::UInt64 lengthAt(const unsigned char* p) {
  Adesk::UInt64 n;
  std::memcpy(&n, p, sizeof n);
  return n;
}
}  // namespace

AcDbPackedDwgFiler::AcDbPackedDwgFiler(AcDb::FilerType type, AcDb::AcDbDwgVersion ver) : type_(type), ver_(ver) {}
AcDbPackedDwgFiler::~AcDbPackedDwgFiler() = default;

// Only the major version comes from the constructor; the maintenance release is always reported as
// current.
Acad::ErrorStatus AcDbPackedDwgFiler::dwgVersion(AcDb::AcDbDwgVersion& ver,
                                                 AcDb::MaintenanceReleaseVersion& maint) const {
  ver = ver_;
  maint = AcDb::kMReleaseCurrent;
  return Acad::eOk;
}

// Keeps the first failure only: later calls return their own status but leave status_ and
// errorText_ as first set, and the readers return status_ on failure, so they report that first
// error.
Acad::ErrorStatus AcDbPackedDwgFiler::fail(Acad::ErrorStatus es, const std::string& what) {
  if (status_ == Acad::eOk) {
    status_ = es;
    errorText_ = what;
  }
  return es;
}

// For bytes and strings this is the 8-byte length plus the data. For example, a 3-character string
// with a 2-byte wchar_t takes 8 + 6 = 14 bytes.
std::size_t AcDbPackedDwgFiler::valueSize(Tag t, const unsigned char* p) {
  if (t == AcDbDwgItem::kBytes) return 8 + lengthAt(p);
  if (t == AcDbDwgItem::kString) return 8 + lengthAt(p) * sizeof(wchar_t);
  return fixedSize(t);
}

// Items can only be passed forward, because each size is known only from its tag, so seek uses
// this to go back.
void AcDbPackedDwgFiler::toStart() {
  pos_ = 0;
  block_ = 0;
  at_ = 0;
}

// In a tagged block the value follows the tag byte. A run has no tags, so the value is the point
// at at_, or null once takeLentRuns has found the lent array changed.
const unsigned char* AcDbPackedDwgFiler::valueHere() const {
  const Block& b = blocks_[block_];
  if (!b.isRun) return here() + 1;
  return b.points ? b.points + at_ : nullptr;
}

// Steps into the next block once the current one is used up. At the end of the last block the
// cursor stays there, with at_ equal to its used bytes.
void AcDbPackedDwgFiler::afterPassing() {
  if (at_ == blocks_[block_].used && block_ + 1 < blocks_.size()) {
    ++block_;
    at_ = 0;
  }
}

void AcDbPackedDwgFiler::passItem() {
  const Block& b = blocks_[block_];
  // A run item is kRunItem bytes with no tag; a tagged item's size comes from its own tag and, for
  // bytes and strings, its length field.
  at_ += b.isRun ? kRunItem : 1 + valueSize(static_cast<Tag>(*here()), here() + 1);
  ++pos_;
  afterPassing();
}

// Stretches of a run are passed in one step. For example, passing 1000 items from the start of a
// 600-point run passes 600 at once, then moves to the next block for the other 400.
void AcDbPackedDwgFiler::passItems(std::size_t n) {
  while (n > 0) {
    const Block& b = blocks_[block_];
    if (!b.isRun) {
      passItem();
      --n;
      continue;
    }
    const std::size_t k = std::min(n, (b.used - at_) / kRunItem);
    at_ += k * kRunItem;
    pos_ += k;
    n -= k;
    afterPassing();
  }
}

// Gives the block back to zqblocks with the size it was allocated with, which addBlock stores in
// the deleter.
void AcDbPackedBlockRelease::operator()(unsigned char* p) const { zqblocks::release(p, capacity); }

// Capacities double from 64 bytes up to 1 MiB, but a block is never smaller than the n bytes asked
// for. For example, after blocks of 64 and 128, a need of 25 gets 256 and a need of 5000 gets
// 5000.
void AcDbPackedDwgFiler::addBlock(std::size_t n) {
  constexpr std::size_t kFirst = 64, kLargest = std::size_t(1) << 20;
  const std::size_t next = blocks_.empty() ? kFirst : std::min(2 * blocks_.back().capacity, kLargest);
  Block b;
  b.capacity = std::max(n, next);
  b.data = std::unique_ptr<unsigned char[], BlockRelease>(static_cast<unsigned char*>(zqblocks::allocate(b.capacity)),
                                                          BlockRelease{b.capacity});
  blocks_.push_back(std::move(b));
}

// Truncates the tape at the cursor. The bytes after at_ in this block and in every later block
// leave size_, and count_ becomes pos_. A cut run keeps capacity equal to used, so it shows no
// free room to writePoint3ds.
void AcDbPackedDwgFiler::dropFromHere() {
  if (pos_ >= count_) return;
  size_ -= blocks_[block_].used - at_;
  for (std::size_t k = block_ + 1; k < blocks_.size(); ++k) size_ -= blocks_[k].used;
  blocks_.resize(block_ + 1);
  Block& b = blocks_[block_];
  b.used = at_;
  if (b.isRun) b.capacity = at_;
  count_ = pos_;
}

// Returns where the n value bytes go, and the caller must fill them. A block is started when the
// last one is a run or has fewer than 1 + n bytes free. The cursor ends after the new item.
unsigned char* AcDbPackedDwgFiler::put(Tag t, std::size_t n) {
  // Writing in the middle (after a seek) drops the items from there on.
  dropFromHere();
  const std::size_t need = 1 + n;
  if (blocks_.empty() || blocks_.back().isRun || blocks_.back().capacity - blocks_.back().used < need) addBlock(need);
  Block& last = blocks_.back();
  unsigned char* p = last.data.get() + last.used;
  *p = static_cast<unsigned char>(t);
  last.used += need;
  size_ += need;
  ++count_;
  pos_ = count_;
  block_ = blocks_.size() - 1;
  at_ = last.used;
  return p + 1;
}

// Checks in order: the end of the tape, then the tag, then a lent run that changed. The item is
// passed even when its tag is wrong, so pos_ - 1 names it in the message and the next read moves
// on.
const unsigned char* AcDbPackedDwgFiler::take(Tag t) {
  if (pos_ >= count_) {
    fail(Acad::eEndOfFile,
         "item " + std::to_string(pos_) + ": read of a " + AcDbDwgItem::tagName(t) + " past the end of the tape");
    return nullptr;
  }
  const Tag found = tagHere();
  const unsigned char* value = valueHere();
  passItem();
  if (found != t) {
    fail(Acad::eFilerError, "item " + std::to_string(pos_ - 1) + ": read as " + AcDbDwgItem::tagName(t) +
                                ", written as " + AcDbDwgItem::tagName(found));
    return nullptr;
  }
  if (value == nullptr) {
    fail(Acad::eFilerError, "item " + std::to_string(pos_ - 1) + ": a lent run of points changed before it was taken");
    return nullptr;
  }
  return value;
}

// Peeks at a bytes item's length without moving, so a caller can size a buffer before readBytes.
// It gives 0 at the end or before any other kind of item.
Adesk::Int64 AcDbPackedDwgFiler::nextBytesLength() const {
  if (pos_ >= count_ || tagHere() != AcDbDwgItem::kBytes) return 0;
  return static_cast<Adesk::Int64>(lengthAt(here() + 1));
}

// Positions count items, not bytes. Seeking to the end jumps straight there. Seeking back restarts
// from item 0 and passes forward: from item 10 to 4 passes 4 items, and from 4 to 10 passes 6.
Acad::ErrorStatus AcDbPackedDwgFiler::seek(Adesk::Int64 offset, int method) {
  // Any method other than from-current or from-end counts from item 0.
  const Adesk::Int64 base = method == AcDb::kSeekFromCurrent ? static_cast<Adesk::Int64>(pos_)
                            : method == AcDb::kSeekFromEnd   ? static_cast<Adesk::Int64>(count_)
                                                             : 0;
  const Adesk::Int64 target = base + offset;
  if (target < 0 || target > static_cast<Adesk::Int64>(count_))
    return fail(Acad::eInvalidIndex, "seek outside the tape");
  const auto to = static_cast<std::size_t>(target);
  if (to == count_ && !blocks_.empty()) {
    pos_ = count_;
    block_ = blocks_.size() - 1;
    at_ = blocks_.back().used;
    return Acad::eOk;
  }
  if (to < pos_) toStart();
  passItems(to - pos_);
  return Acad::eOk;
}

// ---- integers, handles, addresses and ids: their width's bytes, zero-extended when read ----

Acad::ErrorStatus AcDbPackedDwgFiler::readBits(Tag t, Adesk::UInt64& bits) {
  // bits is zeroed first, so the bytes above the item's width stay zero and a failed read gives 0.
  bits = 0;
  const unsigned char* p = take(t);
  if (p == nullptr) return status_;
  // For example, writeInt16(-2) keeps the two low bytes FE FF, which read back as 0xFFFE and cast
  // to -2 again.
  std::memcpy(&bits, p, fixedSize(t));  // little-endian: the low bytes
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPackedDwgFiler::writeBits(Tag t, Adesk::UInt64 bits) {
  std::memcpy(put(t, fixedSize(t)), &bits, fixedSize(t));
  return Acad::eOk;
}

// An id is filed as its stub's address, so the tape means something only in the writing process,
// and only while that stub exists.
Acad::ErrorStatus AcDbPackedDwgFiler::readId(AcDbObjectId* id, Tag t) {
  Adesk::UInt64 bits;
  const Acad::ErrorStatus es = readBits(t, bits);
  if (id) *id = AcDbObjectId(reinterpret_cast<AcDbStub*>(static_cast<Adesk::ULongPtr>(bits)));
  return es;
}

Acad::ErrorStatus AcDbPackedDwgFiler::writeId(const AcDbObjectId& id, Tag t) {
  return writeBits(t, reinterpret_cast<Adesk::ULongPtr>(id.stub()));
}

// Each id kind has its own tag, so an id written as a hard pointer and read as a soft pointer
// fails the tag check in take.
#define ZQ_PACKED_ID(KIND)                                           \
  Acad::ErrorStatus AcDbPackedDwgFiler::read##KIND(AcDb##KIND* id) { \
    AcDbObjectId v;                                                  \
    const Acad::ErrorStatus es = readId(&v, AcDbDwgItem::k##KIND);   \
    if (id) *id = v;                                                 \
    return es;                                                       \
  }                                                                  \
  Acad::ErrorStatus AcDbPackedDwgFiler::write##KIND(const AcDb##KIND& id) { return writeId(id, AcDbDwgItem::k##KIND); }
ZQ_PACKED_ID(HardOwnershipId)
ZQ_PACKED_ID(SoftOwnershipId)
ZQ_PACKED_ID(HardPointerId)
ZQ_PACKED_ID(SoftPointerId)
#undef ZQ_PACKED_ID

#define ZQ_PACKED_INT(NAME, TYPE, TAG)                                 \
  Acad::ErrorStatus AcDbPackedDwgFiler::read##NAME(TYPE* v) {          \
    Adesk::UInt64 bits;                                                \
    const Acad::ErrorStatus es = readBits(AcDbDwgItem::TAG, bits);     \
    if (v) *v = static_cast<TYPE>(bits);                               \
    return es;                                                         \
  }                                                                    \
  Acad::ErrorStatus AcDbPackedDwgFiler::write##NAME(TYPE v) {          \
    return writeBits(AcDbDwgItem::TAG, static_cast<Adesk::UInt64>(v)); \
  }
ZQ_PACKED_INT(Int64, Adesk::Int64, k64)
ZQ_PACKED_INT(UInt64, Adesk::UInt64, k64)
ZQ_PACKED_INT(Int32, Adesk::Int32, k32)
ZQ_PACKED_INT(UInt32, Adesk::UInt32, k32)
ZQ_PACKED_INT(Int16, Adesk::Int16, k16)
ZQ_PACKED_INT(UInt16, Adesk::UInt16, k16)
ZQ_PACKED_INT(Int8, Adesk::Int8, k8)
ZQ_PACKED_INT(UInt8, Adesk::UInt8, k8)
#undef ZQ_PACKED_INT

Acad::ErrorStatus AcDbPackedDwgFiler::readAcDbHandle(AcDbHandle* h) {
  Adesk::UInt64 bits;
  const Acad::ErrorStatus es = readBits(AcDbDwgItem::kHandle, bits);
  if (h) *h = AcDbHandle(bits);
  return es;
}
Acad::ErrorStatus AcDbPackedDwgFiler::writeAcDbHandle(const AcDbHandle& h) {
  return writeBits(AcDbDwgItem::kHandle, h.value());
}

// Adesk::Boolean and bool share the kBool item, so each reads what the other wrote.
Acad::ErrorStatus AcDbPackedDwgFiler::readBoolean(Adesk::Boolean* v) { return readBool(v); }
Acad::ErrorStatus AcDbPackedDwgFiler::writeBoolean(Adesk::Boolean v) { return writeBool(v); }
Acad::ErrorStatus AcDbPackedDwgFiler::readBool(bool* v) {
  Adesk::UInt64 bits;
  const Acad::ErrorStatus es = readBits(AcDbDwgItem::kBool, bits);
  // Any nonzero byte reads as true.
  if (v) *v = bits != 0;
  return es;
}
Acad::ErrorStatus AcDbPackedDwgFiler::writeBool(bool v) { return writeBits(AcDbDwgItem::kBool, v ? 1 : 0); }

// Like ids, addresses are filed as pointer bits and mean something only in the writing process.
Acad::ErrorStatus AcDbPackedDwgFiler::readAddress(void** p) {
  Adesk::UInt64 bits;
  const Acad::ErrorStatus es = readBits(AcDbDwgItem::kAddress, bits);
  if (p) *p = reinterpret_cast<void*>(static_cast<Adesk::ULongPtr>(bits));
  return es;
}
Acad::ErrorStatus AcDbPackedDwgFiler::writeAddress(const void* p) {
  return writeBits(AcDbDwgItem::kAddress, reinterpret_cast<Adesk::ULongPtr>(p));
}

// ---- bytes and strings: a 64-bit length, then the data ----

Acad::ErrorStatus AcDbPackedDwgFiler::readBytes(void* buf, Adesk::ULongPtr n) {
  // A length that differs from n is a failure, after which the buffer is zeroed rather than partly
  // filled. The item has still been passed.
  const unsigned char* p = take(AcDbDwgItem::kBytes);
  if (p && lengthAt(p) != n) {
    fail(Acad::eFilerError, "item " + std::to_string(pos_ - 1) + ": read as " + std::to_string(n) +
                                " bytes, written as " + std::to_string(lengthAt(p)));
    p = nullptr;
  }
  if (buf && n) {
    if (p) std::memcpy(buf, p + 8, n);
    else std::memset(buf, 0, n);
  }
  return p ? Acad::eOk : status_;
}
Acad::ErrorStatus AcDbPackedDwgFiler::writeBytes(const void* buf, Adesk::ULongPtr n) {
  // A null buf with a nonzero n files n zero bytes.
  unsigned char* p = put(AcDbDwgItem::kBytes, 8 + n);
  const Adesk::UInt64 len = n;
  std::memcpy(p, &len, 8);
  if (n) {
    if (buf) std::memcpy(p + 8, buf, n);
    else std::memset(p + 8, 0, n);
  }
  return Acad::eOk;
}

// When s is not null, the caller gets a new[]-allocated string of length + 1 characters, or an
// empty one on failure. A null s only passes the item.
Acad::ErrorStatus AcDbPackedDwgFiler::readString(ACHAR** s) {
  const unsigned char* p = take(AcDbDwgItem::kString);
  if (s) {
    const std::size_t n = p ? lengthAt(p) : 0;
    *s = new ACHAR[n + 1];
    if (n) std::memcpy(*s, p + 8, n * sizeof(wchar_t));
    (*s)[n] = L'\0';
  }
  return p ? Acad::eOk : status_;
}
Acad::ErrorStatus AcDbPackedDwgFiler::writeString(const ACHAR* s) {
  // A null string is filed as an empty one.
  const std::size_t n = s ? std::wcslen(s) : 0;
  unsigned char* p = put(AcDbDwgItem::kString, 8 + n * sizeof(wchar_t));
  const Adesk::UInt64 len = n;
  std::memcpy(p, &len, 8);
  if (n) std::memcpy(p + 8, s, n * sizeof(wchar_t));
  return Acad::eOk;
}
// On failure s becomes empty.
Acad::ErrorStatus AcDbPackedDwgFiler::readString(AcString& s) {
  const unsigned char* p = take(AcDbDwgItem::kString);
  std::wstring text;
  if (p) {
    text.resize(lengthAt(p));
    if (!text.empty()) std::memcpy(text.data(), p + 8, text.size() * sizeof(wchar_t));
  }
  s = AcString(text);
  return p ? Acad::eOk : status_;
}
Acad::ErrorStatus AcDbPackedDwgFiler::writeString(const AcString& s) { return writeString(s.kACharPtr()); }

// ---- doubles, points, vectors and scales ----

Acad::ErrorStatus AcDbPackedDwgFiler::readDoubles(Tag t, double* v, int n) {
  // The n doubles come from one item, and all n outputs become 0 on failure.
  const unsigned char* p = take(t);
  if (p) std::memcpy(v, p, sizeof(double) * static_cast<std::size_t>(n));
  else std::fill(v, v + n, 0.0);
  return p ? Acad::eOk : status_;
}
Acad::ErrorStatus AcDbPackedDwgFiler::writeDoubles(Tag t, const double* v, int n) {
  std::memcpy(put(t, sizeof(double) * static_cast<std::size_t>(n)), v, sizeof(double) * static_cast<std::size_t>(n));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPackedDwgFiler::readDouble(double* v) {
  double d;
  const Acad::ErrorStatus es = readDoubles(AcDbDwgItem::kDouble, &d, 1);
  if (v) *v = d;
  return es;
}
Acad::ErrorStatus AcDbPackedDwgFiler::writeDouble(double v) { return writeDoubles(AcDbDwgItem::kDouble, &v, 1); }

// C names the third member only for three-dimensional types. The 2d forms pass x there, and N == 2
// leaves it unused, so they file two doubles.
#define ZQ_PACKED_TRIPLE(NAME, TYPE, TAG, A, B, C, N)                 \
  Acad::ErrorStatus AcDbPackedDwgFiler::read##NAME(TYPE* p) {         \
    double v[3] = {0, 0, 0};                                          \
    const Acad::ErrorStatus es = readDoubles(AcDbDwgItem::TAG, v, N); \
    if (p) {                                                          \
      p->A = v[0];                                                    \
      p->B = v[1];                                                    \
      if constexpr (N == 3) p->C = v[2];                              \
    }                                                                 \
    return es;                                                        \
  }                                                                   \
  Acad::ErrorStatus AcDbPackedDwgFiler::write##NAME(const TYPE& p) {  \
    const double v[3] = {p.A, p.B, N == 3 ? p.C : 0.0};               \
    return writeDoubles(AcDbDwgItem::TAG, v, N);                      \
  }
ZQ_PACKED_TRIPLE(Point2d, AcGePoint2d, kPoint2d, x, y, x, 2)
ZQ_PACKED_TRIPLE(Point3d, AcGePoint3d, kPoint3d, x, y, z, 3)
ZQ_PACKED_TRIPLE(Vector2d, AcGeVector2d, kVector2d, x, y, x, 2)
ZQ_PACKED_TRIPLE(Vector3d, AcGeVector3d, kVector3d, x, y, z, 3)
ZQ_PACKED_TRIPLE(Scale3d, AcGeScale3d, kScale3d, sx, sy, sz, 3)
#undef ZQ_PACKED_TRIPLE

Acad::ErrorStatus AcDbPackedDwgFiler::writePoint3ds(const AcGePoint3d* points, std::size_t n) {
  // Each item is a tag byte and three doubles, 25 bytes. Above 1 MiB, when writing at the end and
  // the last block lacks room, one block of n * kItem bytes is added so the whole run fits in it.
  // Writing away from the end would drop that block again in put.
  constexpr std::size_t kItem = 1 + 3 * sizeof(double);
  // A long run goes into one block of its own size, written once.
  if (n * kItem > (std::size_t(1) << 20) && pos_ == count_ &&
      (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < n * kItem))
    addBlock(n * kItem);
  std::size_t i = 0;
  while (i < n) {
    // The first point goes through put, which drops items after a seek and starts a block when
    // needed. The rest of the block is then filled directly: with 64 bytes free, one point is put
    // and one more fits in the 39 left.
    writePoint3d(points[i++]);  // starts a block when the last one is full
    Block& last = blocks_.back();
    const std::size_t fit = std::min(n - i, (last.capacity - last.used) / kItem);
    unsigned char* p = last.data.get() + last.used;
    for (std::size_t k = 0; k < fit; ++k, p += kItem) {
      *p = static_cast<unsigned char>(AcDbDwgItem::kPoint3d);
      const double v[3] = {points[i + k].x, points[i + k].y, points[i + k].z};
      std::memcpy(p + 1, v, sizeof v);
    }
    last.used += fit * kItem;
    size_ += fit * kItem;
    count_ += fit;
    i += fit;
    // block_ already names the last block, set by put in writePoint3d, and the direct fill stays
    // in that block.
    pos_ = count_;
    at_ = last.used;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPackedDwgFiler::writePoint3dRun(const AcGePoint3dArray& points) {
  const auto n = static_cast<std::size_t>(points.length());
  // Without lending, or for a run zqblocks does not count as large, the points are copied as
  // tagged items.
  if (!lendRuns_ || !zqblocks::isLarge(n * kRunItem)) return writePoint3ds(points.asArrayPtr(), n);
  dropFromHere();
  // An empty block left by dropFromHere would hold the cursor on a read from the start, since
  // afterPassing moves on only after an item is passed.
  if (!blocks_.empty() && blocks_.back().used == 0) blocks_.pop_back();  // no empty block before the run
  Block b;
  b.isRun = true;
  b.used = b.capacity = n * kRunItem;
  // No points are copied. The block reads the array's own storage, which must stay as it is until
  // takeLentRuns runs or the run is read.
  b.points = reinterpret_cast<const unsigned char*>(points.asArrayPtr());
  b.lent = &points;
  blocks_.push_back(std::move(b));
  size_ += n * kRunItem;
  count_ += n;
  pos_ = count_;
  block_ = blocks_.size() - 1;
  at_ = blocks_.back().used;
  return Acad::eOk;
}

// A run whose array still starts at the lent storage and holds at least the lent points takes the
// array over by move. Otherwise the block loses its points, and a later read of them fails in
// take.
void AcDbPackedDwgFiler::takeLentRuns() {
  for (Block& b : blocks_) {
    if (!b.isRun || b.lent == nullptr) continue;
    auto* array = const_cast<AcGePoint3dArray*>(b.lent);  // NOLINT(cppcoreguidelines-pro-type-const-cast): lent
    b.lent = nullptr;
    const bool unchanged = reinterpret_cast<const unsigned char*>(array->asArrayPtr()) == b.points &&
                           static_cast<std::size_t>(array->length()) * kRunItem >= b.used;
    if (!unchanged) {
      b.points = nullptr;
      continue;
    }
    b.taken = std::move(*array);
  }
}

// Stretches of a lent run are copied straight into out, which the static_assert makes
// byte-compatible. Every other item goes through readPoint3d, which checks the tag and zeroes the
// point on failure.
Acad::ErrorStatus AcDbPackedDwgFiler::readPoint3ds(AcGePoint3d* out, std::size_t n) {
  std::size_t k = 0;
  while (k < n) {
    if (status_ == Acad::eOk && pos_ < count_) {
      const Block& b = blocks_[block_];
      if (b.isRun && b.points != nullptr) {
        const std::size_t m = std::min(n - k, (b.used - at_) / kRunItem);
        std::memcpy(static_cast<void*>(out + k), b.points + at_, m * kRunItem);
        at_ += m * kRunItem;
        pos_ += m;
        k += m;
        afterPassing();
        continue;
      }
    }
    // Stops at the first failure and leaves the rest of out untouched.
    if (readPoint3d(&out[k++]) != Acad::eOk) return status_;
  }
  return status_;
}
