/*
 * Holds DXF groups in two forms: one group at a time as an AcDbDxfValue, which converts to and
 * from a resbuf, or many at once as a packed byte buffer in AcDbDxfGroups. push_back encodes each
 * group as a 16-bit code item followed by its value items. decode and the iterator read the groups
 * back one at a time, and visit passes printable texts, reals and points to a Sink straight from
 * the bytes. appendTape and parseTape move between that buffer and tape bytes. In the buffer a
 * reference is its stub's address, and on tape it is a handle varint, so each of the two converts
 * one into the other. Every writer keeps count_ and items_ in step with bytes_.
 */
#include "db/AcDbDxfValue.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "adesk/Utf8.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"

// Unlike assigning a fresh AcDbDxfValue, clear() keeps the capacity of s and bin, so decode can
// call this for every group without reallocating.
void AcDbDxfValue::reset(int c) {
  code = c;
  kind = acdbGroupKind(c);
  // dims goes back to 3 so that a 2D point read earlier does not carry its 2 into the next group.
  v[0] = v[1] = v[2] = 0;
  dims = 3;
  i = 0;
  s.clear();
  bin.clear();
  id = AcDbObjectId();
  handle = 0;
}

void AcDbDxfValue::toResbuf(resbuf& rb) const {
  rb.restype = static_cast<short>(code);
  // Zeroing the whole union first leaves defined bytes beyond the member that is set, and a
  // kInvalid value comes out all zero.
  std::memset(&rb.resval, 0, sizeof rb.resval);
  switch (kind) {
    case AcDbGroupKind::kString:
    // The buffer points into s, so it is valid only while this value lives and s is unchanged.
    case AcDbGroupKind::kHandle: rb.resval.rstring = const_cast<ACHAR*>(s.c_str()); break;
    case AcDbGroupKind::kReal: rb.resval.rreal = v[0]; break;
    case AcDbGroupKind::kPoint:
      for (int k = 0; k < 3; ++k) rb.resval.rpoint[k] = v[k];
      break;
    case AcDbGroupKind::kInt8:
    case AcDbGroupKind::kInt16:
    case AcDbGroupKind::kBool: rb.resval.rint = static_cast<short>(i); break;
    case AcDbGroupKind::kInt32: rb.resval.rlong = static_cast<Adesk::Int32>(i); break;
    case AcDbGroupKind::kInt64: rb.resval.mnInt64 = i; break;
    case AcDbGroupKind::kId: acdbGetAdsName(rb.resval.rlname, id); break;
    case AcDbGroupKind::kBinary:
      // The length field is a short, so it is clamped: a 40000-byte chunk reports 32767 bytes and
      // the rest is not reachable through rb.
      rb.resval.rbinary.clen = static_cast<short>(bin.size() > 32767 ? 32767 : bin.size());
      rb.resval.rbinary.buf = reinterpret_cast<char*>(const_cast<Adesk::UInt8*>(bin.data()));
      break;
    case AcDbGroupKind::kInvalid: break;
  }
}

bool AcDbDxfValue::fromResbuf(const resbuf& rb, AcDbDxfValue& out) {
  // Rebuilding out from the code clears anything it held before, and sets kind from restype, which
  // drives the switch.
  out = AcDbDxfValue(rb.restype);
  switch (out.kind) {
    // A null string pointer gives an empty text rather than a failure.
    case AcDbGroupKind::kString: out.s = rb.resval.rstring ? rb.resval.rstring : L""; return true;
    case AcDbGroupKind::kHandle: {
      out.s = rb.resval.rstring ? rb.resval.rstring : L"";
      // Both the text and the handle value parsed from it are kept, matching what decode produces
      // for a handle group.
      AcDbHandle::parse(out.s, out.handle);
      return true;
    }
    case AcDbGroupKind::kReal: out.v[0] = rb.resval.rreal; return true;
    case AcDbGroupKind::kPoint:
      for (int k = 0; k < 3; ++k) out.v[k] = rb.resval.rpoint[k];
      return true;
    case AcDbGroupKind::kInt8:
    case AcDbGroupKind::kInt16: out.i = rb.resval.rint; return true;
    // Any nonzero value is normalised, so a bool of 5 becomes 1.
    case AcDbGroupKind::kBool: out.i = rb.resval.rint != 0; return true;
    case AcDbGroupKind::kInt32: out.i = rb.resval.rlong; return true;
    case AcDbGroupKind::kInt64: out.i = rb.resval.mnInt64; return true;
    case AcDbGroupKind::kId: acdbGetObjectId(out.id, rb.resval.rlname); return true;
    case AcDbGroupKind::kBinary:
      // A null buffer or a non-positive length leaves an empty chunk, and the call still succeeds.
      if (rb.resval.rbinary.buf && rb.resval.rbinary.clen > 0)
        out.bin.assign(rb.resval.rbinary.buf, rb.resval.rbinary.buf + rb.resval.rbinary.clen);
      return true;
    case AcDbGroupKind::kInvalid: return false;
  }
  // Reached only for a kind value outside the listed cases.
  return false;
}

// Only the fields that the kind uses are compared. For example, two kInt16 values with equal i are
// equal even when their s differs, and points compare their coordinates but not dims.
bool AcDbDxfValue::operator==(const AcDbDxfValue& o) const {
  if (code != o.code || kind != o.kind) return false;
  switch (kind) {
    case AcDbGroupKind::kString: return s == o.s;
    case AcDbGroupKind::kHandle: return handle == o.handle && s == o.s;
    case AcDbGroupKind::kReal: return v[0] == o.v[0];
    case AcDbGroupKind::kPoint: return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    case AcDbGroupKind::kId: return id == o.id && handle == o.handle;
    case AcDbGroupKind::kBinary: return bin == o.bin;
    // Integer, bool and invalid kinds compare by i.
    default: return i == o.i;
  }
}

// ---- AcDbDxfGroups ----

namespace {
using Tag = AcDbDwgItem::Tag;
constexpr Adesk::UInt8 kWideText = 0xF0;  // a text no tape can hold: varint length, then 4 bytes a character

using AcDbTapeBytes::getVarint;
using AcDbTapeBytes::putVarint;
using AcDbTapeBytes::unzigzag;

}  // namespace

// Each group is encoded through push_back, so counts and bytes match a list built one group at a
// time.
AcDbDxfGroups::AcDbDxfGroups(std::initializer_list<AcDbDxfValue> groups) {
  for (const AcDbDxfValue& v : groups) push_back(v);
}

void AcDbDxfGroups::clear() {
  bytes_.clear();
  // clear() on bytes_ keeps its capacity.
  count_ = items_ = 0;
}

void AcDbDxfGroups::assign(const std::vector<AcDbDxfValue>& groups) { assign(groups.begin(), groups.end()); }

namespace {
// A per-thread scratch buffer, so repeated assigns on one thread grow a buffer only once.
std::string& assignBytes() {
  thread_local std::string bytes;
  return bytes;
}
// A reference's stub as its bytes in the buffer, and back.
constexpr std::size_t kStubBytes = sizeof(AcDbStub*);  // NOLINT(bugprone-sizeof-expression): the pointer's bytes
// The pointer value itself is stored, which means something only in this process. appendTape
// therefore turns it into a handle.
char* putStub(char* b, const AcDbObjectId& id) {
  AcDbStub* stub = id.stub();
  std::memcpy(b, &stub, kStubBytes);
  return b + kStubBytes;
}
AcDbObjectId stubAt(const Adesk::UInt8* d) {
  AcDbStub* stub;
  std::memcpy(&stub, d, kStubBytes);
  return AcDbObjectId(stub);
}
}  // namespace

// After the swap, bytes_ is the scratch buffer with its old capacity. Clearing it drops whatever
// it held, and the emptied former bytes_ now sits in the scratch slot.
void AcDbDxfGroups::beginAssign() {
  clear();
  bytes_.swap(assignBytes());
  bytes_.clear();
}

void AcDbDxfGroups::endAssign() {
  // The copy is sized to the content. The grown working buffer then goes back to the scratch slot
  // for the next assign, and bytes_ takes the copy.
  std::string bytes(bytes_);
  bytes_.swap(assignBytes());
  bytes_ = std::move(bytes);
}

void AcDbDxfGroups::push_back(const AcDbDxfValue& v) {
  // Each group is composed in head (its code item and, but for a text or chunk, its whole value) and
  // appended in one step; a text's or chunk's bytes follow it.
  std::string& out = bytes_;
  // The head is large enough for the code item plus a point's dims item, tag and 24 bytes, the
  // largest fixed head written here.
  char head[48];
  char* p = AcDbTapeBytes::putInteger(head, AcDbDwgItem::k16, static_cast<Adesk::UInt16>(v.code), 16);
  auto flush = [&] { out.append(head, static_cast<std::size_t>(p - head)); };
  // count_ counts groups. items_ is raised in each case by the tape items that kind takes.
  ++count_;
  switch (v.kind) {
    case AcDbGroupKind::kString: {
      items_ += 2;
      // Nonzero ASCII is stored one byte per character: L"LINE" becomes the kString tag, varint 4,
      // then "LINE". A NUL character fails this test and goes on to UTF-8.
      if (std::all_of(v.s.begin(), v.s.end(), [](wchar_t c) { return c > 0 && c < 0x80; })) {
        *p++ = static_cast<char>(AcDbDwgItem::kString);
        p = putVarint(p, v.s.size());
        flush();
        const std::size_t text = out.size();
        out.resize(text + v.s.size());
        std::transform(v.s.begin(), v.s.end(), out.begin() + static_cast<std::ptrdiff_t>(text),
                       [](wchar_t c) { return static_cast<char>(c); });
      } else if (std::string utf8; adeskstub::utf8AppendText(v.s, utf8)) {
        *p++ = static_cast<char>(AcDbDwgItem::kString);
        p = putVarint(p, utf8.size());
        flush();
        out += utf8;
      } else {
        *p++ = static_cast<char>(kWideText);
        p = putVarint(p, v.s.size());
        flush();
        for (wchar_t c : v.s) {
          const auto u = static_cast<Adesk::UInt32>(c);
          const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                             static_cast<char>(u >> 24)};
          out.append(b, 4);
        }
      }
      return;
    }
    case AcDbGroupKind::kReal:
      *p++ = static_cast<char>(AcDbDwgItem::kDouble);
      // The double's bytes are copied in host order, and decode and visit read them back the same
      // way.
      std::memcpy(p, v.v, 8);
      p += 8;
      items_ += 2;
      break;
    case AcDbGroupKind::kPoint:
      // dims is filed as an 8-bit item before the point, and all three coordinates are stored even
      // when dims is 2.
      p = AcDbTapeBytes::putInteger(p, AcDbDwgItem::k8, static_cast<Adesk::UInt8>(v.dims), 8);
      *p++ = static_cast<char>(AcDbDwgItem::kPoint3d);
      std::memcpy(p, v.v, 24);
      p += 24;
      items_ += 3;
      break;
    case AcDbGroupKind::kHandle:
      p = AcDbTapeBytes::putInteger(p, AcDbDwgItem::k64, v.handle, 64);
      items_ += 2;
      break;
    case AcDbGroupKind::kId:
      *p++ = static_cast<char>(AcDbDwgItem::kSoftPointerId);
      p = putStub(p, v.id);
      items_ += 2;
      break;
    case AcDbGroupKind::kBinary:
      // The size is written twice, as a 32-bit item and as the varint length of the bytes.
      // parseTape requires the two to agree.
      p = AcDbTapeBytes::putInteger(p, AcDbDwgItem::k32, static_cast<Adesk::UInt32>(v.bin.size()), 32);
      *p++ = static_cast<char>(AcDbDwgItem::kBytes);
      p = putVarint(p, v.bin.size());
      flush();
      out.append(reinterpret_cast<const char*>(v.bin.data()), v.bin.size());
      items_ += 3;
      return;
    default:
      // Integer and bool kinds use the same 64-bit item as handles, and decode tells them apart by
      // the kind the code gives.
      p = AcDbTapeBytes::putInteger(p, AcDbDwgItem::k64, static_cast<Adesk::UInt64>(v.i), 64);
      items_ += 2;
      break;
  }
  flush();
}

// The group at bytes_[pos] (written by push_back or checked by parseTape) into v; pos moves past it.
bool AcDbDxfGroups::decode(std::size_t& pos, AcDbDxfValue& v) const {
  // Bounds are checked against len at every step, so a truncated buffer gives false and never
  // reads past the end.
  const auto* d = reinterpret_cast<const Adesk::UInt8*>(bytes_.data());
  const std::size_t len = bytes_.size();
  Adesk::UInt64 z, bits;
  // The group must start with a k16 item whose zigzag value fits 16 bits, and a tag byte must
  // follow.
  if (pos >= len || d[pos++] != AcDbDwgItem::k16 || !getVarint(d, len, pos, z) || !unzigzag(z, 16, bits) || pos >= len)
    return false;
  // reset sets kind from the code. The k64 branch below relies on it to tell a handle from an
  // integer.
  v.reset(static_cast<int>(bits));
  const Adesk::UInt8 tag = d[pos++];
  switch (tag) {
    case AcDbDwgItem::kString: {
      // A length larger than the remaining bytes means damage.
      if (!getVarint(d, len, pos, z) || z > len - pos) return false;
      const std::size_t n = static_cast<std::size_t>(z);
      // Pure ASCII is widened one byte per character, and anything else is decoded as UTF-8.
      if (std::all_of(d + pos, d + pos + n, [](Adesk::UInt8 c) { return c < 0x80; })) {
        // Widened in place: assigning the bytes as a range would build the text in a temporary first.
        v.s.resize(n);
        std::copy(d + pos, d + pos + n, v.s.begin());
      } else {
        adeskstub::utf8ParseText(d + pos, n, &v.s);
      }
      pos += n;
      return true;
    }
    case kWideText: {
      // Dividing the remaining length by 4 keeps 4*z within the buffer without multiplying z,
      // which could overflow.
      if (!getVarint(d, len, pos, z) || z > (len - pos) / 4) return false;
      v.s.resize(static_cast<std::size_t>(z));
      for (wchar_t& c : v.s) {
        Adesk::UInt32 u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<Adesk::UInt32>(d[pos++]) << (8 * k);
        c = static_cast<wchar_t>(u);
      }
      return true;
    }
    case AcDbDwgItem::kDouble:
      if (len - pos < 8) return false;
      std::memcpy(v.v, d + pos, 8);
      pos += 8;
      return true;
    case AcDbDwgItem::k8:
      // A point needs its dims item, then the kPoint3d tag, then 24 bytes.
      if (!getVarint(d, len, pos, z) || !unzigzag(z, 8, bits) || pos >= len || d[pos++] != AcDbDwgItem::kPoint3d ||
          len - pos < 24)
        return false;
      v.dims = static_cast<int>(bits);
      std::memcpy(v.v, d + pos, 24);
      pos += 24;
      return true;
    case AcDbDwgItem::k64:
      if (!getVarint(d, len, pos, z) || !unzigzag(z, 64, bits)) return false;
      // The same k64 item carries handles and integers. For a handle, the text form is rebuilt
      // too, matching fromResbuf.
      if (v.kind == AcDbGroupKind::kHandle) {
        v.handle = bits;
        v.s = AcDbHandle(bits).toString();
      } else {
        v.i = static_cast<Adesk::Int64>(bits);
      }
      return true;
    case AcDbDwgItem::kSoftPointerId:
      if (len - pos < kStubBytes) return false;
      v.id = stubAt(d + pos);
      pos += kStubBytes;
      return true;
    // The k32 item's value is read but not used. The chunk's length comes from the varint after
    // the kBytes tag.
    case AcDbDwgItem::k32: {
      if (!getVarint(d, len, pos, z) || pos >= len || d[pos++] != AcDbDwgItem::kBytes || !getVarint(d, len, pos, z) ||
          z > len - pos)
        return false;
      const std::size_t n = static_cast<std::size_t>(z);
      v.bin.assign(d + pos, d + pos + n);
      pos += n;
      return true;
    }
    // An unknown tag fails, which ends iteration or visit.
    default: return false;
  }
}

// Walks exactly count_ groups from the start of the buffer, with no state kept between calls.
bool AcDbDxfGroups::visit(Sink& sink) const {
  const auto* d = reinterpret_cast<const Adesk::UInt8*>(bytes_.data());
  const std::size_t len = bytes_.size();
  std::size_t pos = 0;
  AcDbDxfValue v;
  for (std::uint32_t g = 0; g < count_; ++g) {
    // The code, then the value's tag: texts, reals and points are taken in place.
    std::size_t at = pos, p = pos;
    Adesk::UInt64 z, bits;
    if (p >= len || d[p++] != AcDbDwgItem::k16 || !getVarint(d, len, p, z) || !unzigzag(z, 16, bits) || p >= len)
      return false;
    const int code = static_cast<int>(bits);
    const Adesk::UInt8 tag = d[p++];
    // The fast paths need the tag and the code's kind to agree. A code whose kind differs goes
    // through decode instead.
    if (tag == AcDbDwgItem::kString && acdbGroupKind(code) == AcDbGroupKind::kString) {
      if (!getVarint(d, len, p, z) || z > len - p) return false;
      const auto n = static_cast<std::size_t>(z);
      // Only printable ASCII goes to ascii(). A text holding a control character or UTF-8 falls
      // through and arrives at value() as a wide string.
      if (std::all_of(d + p, d + p + n, [](Adesk::UInt8 c) { return c >= 0x20 && c < 0x7f; })) {
        sink.ascii(code, std::string_view(reinterpret_cast<const char*>(d + p), n));
        pos = p + n;
        continue;
      }
    } else if (tag == AcDbDwgItem::kDouble && acdbGroupKind(code) == AcDbGroupKind::kReal) {
      if (len - p < 8) return false;
      double x;
      std::memcpy(&x, d + p, 8);
      sink.real(code, x);
      pos = p + 8;
      continue;
    } else if (tag == AcDbDwgItem::k8 && acdbGroupKind(code) == AcDbGroupKind::kPoint) {
      if (!getVarint(d, len, p, z) || !unzigzag(z, 8, bits) || p >= len || d[p++] != AcDbDwgItem::kPoint3d ||
          len - p < 24)
        return false;
      double xyz[3];
      std::memcpy(xyz, d + p, 24);
      sink.point(code, xyz, static_cast<int>(bits));
      pos = p + 24;
      continue;
    }
    // Rewinds to the group's start for a full decode into the reused value.
    pos = at;
    if (!decode(pos, v)) return false;
    sink.value(v);
  }
  return true;
}

// The first group is decoded on construction. If that fails, left_ becomes 0 and the iterator
// equals end().
AcDbDxfGroups::const_iterator::const_iterator(const AcDbDxfGroups* g, std::size_t left) : g_(g), left_(left) {
  if (left_ != 0 && !g_->decode(pos_, v_)) left_ = 0;
}

AcDbDxfGroups::const_iterator& AcDbDxfGroups::const_iterator::operator++() {
  // Reaching zero means past the last group, so nothing more is decoded. A decode failure also
  // sets left_ to 0, which ends the loop early.
  if (left_ != 0 && (--left_ == 0 || !g_->decode(pos_, v_))) left_ = 0;
  return *this;
}

std::vector<AcDbDxfValue> AcDbDxfGroups::values() const {
  std::vector<AcDbDxfValue> out;
  out.reserve(count_);
  // Built with the iterator, so a damaged buffer yields only the groups before the damage.
  for (const AcDbDxfValue& v : *this) out.push_back(v);
  return out;
}

int AcDbDxfGroups::frontCode() const {
  const auto* d = reinterpret_cast<const Adesk::UInt8*>(bytes_.data());
  // Starting at 1 skips the code item's tag byte without checking it.
  std::size_t pos = 1;
  Adesk::UInt64 z, bits;
  // With no groups the buffer is empty, so count_ is tested before reading.
  if (count_ == 0 || !getVarint(d, bytes_.size(), pos, z) || !unzigzag(z, 16, bits)) return 0;
  return static_cast<int>(bits);
}

bool AcDbDxfGroups::frontIs(int code, std::string_view text) const {
  // The bytes push_back makes of that group, compared in place.
  char head[16];
  // Rebuilds the head that push_back writes for an ASCII text of this code and length, then
  // compares it and the text against the buffer's start.
  char* p = AcDbTapeBytes::putInteger(head, AcDbDwgItem::k16, static_cast<Adesk::UInt16>(code), 16);
  *p++ = static_cast<char>(AcDbDwgItem::kString);
  p = putVarint(p, text.size());
  const auto n = static_cast<std::size_t>(p - head);
  // The size tests come before the compares, so neither compare reaches past the buffer.
  return count_ != 0 && bytes_.size() >= n && bytes_.size() - n >= text.size() && bytes_.compare(0, n, head, n) == 0 &&
         bytes_.compare(n, text.size(), text) == 0;
}

// An empty list yields a default value with code 0 and kind kInvalid.
AcDbDxfValue AcDbDxfGroups::front() const { return empty() ? AcDbDxfValue() : *begin(); }

// Compares bytes, so references are equal only when they hold the same stub, and a point's dims
// also counts.
bool AcDbDxfGroups::operator==(const AcDbDxfGroups& o) const { return count_ == o.count_ && bytes_ == o.bytes_; }

// Copies the buffer in runs and replaces each stub address with a handle varint. Everything else
// is already in tape form.
bool AcDbDxfGroups::appendTape(std::string& out, const AcDbDatabase* db, std::string& why) const {
  const auto* d = reinterpret_cast<const Adesk::UInt8*>(bytes_.data());
  const std::size_t len = bytes_.size(), start = out.size();
  std::size_t pos = 0, from = 0;
  Adesk::UInt64 z;
  auto skipVarint = [&] { return getVarint(d, len, pos, z); };
  for (std::uint32_t g = 0; g < count_; ++g) {
    // A group needs at least its k16 tag and one varint byte. The comma expression skips the tag,
    // reads the code varint and requires a value tag after it.
    if (pos + 2 > len || !(++pos, skipVarint()) || pos >= len) return out.resize(start), why = "damaged groups", false;
    const Adesk::UInt8 tag = d[pos++];
    switch (tag) {
      case AcDbDwgItem::kString:
        skipVarint();
        pos += static_cast<std::size_t>(z);
        break;
      case AcDbDwgItem::kDouble: pos += 8; break;
      case AcDbDwgItem::k8:
        skipVarint();
        // 25 is the kPoint3d tag plus the point's 24 bytes.
        pos += 25;
        break;
      case AcDbDwgItem::k64: skipVarint(); break;
      case AcDbDwgItem::k32:
        skipVarint();
        // Skips the kBytes tag between the size item and the length varint.
        ++pos;
        skipVarint();
        pos += static_cast<std::size_t>(z);
        break;
      case AcDbDwgItem::kSoftPointerId: {
        if (len - pos < kStubBytes) return out.resize(start), why = "damaged groups", false;
        // Flushes everything from the previous cut through this reference's tag.
        out.append(bytes_, from, pos - from);
        const AcDbObjectId ref = stubAt(d + pos);
        pos += kStubBytes;
        from = pos;
        // A null, erased or foreign reference is written as handle 0.
        const bool live = ref.isValid() && !ref.isErased() && ref.database() == db;
        putVarint(out, live ? ref.handle().value() : 0);
        break;
      }
      // Apart from the tags handled above, push_back writes only kWideText, so any other tag comes
      // from a text that tape cannot hold.
      default:
        out.resize(start);
        why = "group " + std::to_string(g) + " holds a text with a character that cannot be filed";
        return false;
    }
  }
  // The bytes after the last reference, or the whole buffer when there is none.
  out.append(bytes_, from, len - from);
  return true;
}

bool AcDbDxfGroups::parseTape(const Adesk::UInt8* d, std::size_t len, std::size_t& pos, Adesk::UInt64 n,
                              AcDbDatabase* db, std::size_t& items) {
  // Starting empty makes the counters below count only the parsed groups.
  clear();
  // Each group takes at least four bytes: a count beyond what is left is damage.
  if (pos > len || n > (len - pos) / 4) return false;
  const std::size_t begin = pos;
  Adesk::UInt64 z, bits;
  // Consumes the byte only when it matches, so a mismatch leaves pos where it was.
  auto tag = [&](Tag t) { return pos < len && d[pos] == t ? (++pos, true) : false; };
  // The groups are checked first, the handles of their references noted ([start, end) of each handle's
  // varint); then the buffer takes its exact size at once, each handle replaced by its stub.
  thread_local std::vector<std::pair<std::size_t, std::size_t>> refs;
  refs.clear();
  for (Adesk::UInt64 g = 0; g < n; ++g) {
    if (!tag(AcDbDwgItem::k16) || !getVarint(d, len, pos, z) || !unzigzag(z, 16, bits)) return false;
    const AcDbGroupKind kind = acdbGroupKind(static_cast<int>(bits));
    switch (kind) {
      case AcDbGroupKind::kInvalid: return false;
      case AcDbGroupKind::kString:
        // With a null output, utf8ParseText only checks that the bytes are valid UTF-8.
        if (!tag(AcDbDwgItem::kString) || !getVarint(d, len, pos, z) || z > len - pos ||
            !adeskstub::utf8ParseText(d + pos, static_cast<std::size_t>(z), nullptr))
          return false;
        pos += static_cast<std::size_t>(z);
        break;
      case AcDbGroupKind::kReal:
        if (!tag(AcDbDwgItem::kDouble) || len - pos < 8) return false;
        pos += 8;
        break;
      case AcDbGroupKind::kPoint:
        // The dimension count must be 2 or 3.
        if (!tag(AcDbDwgItem::k8) || !getVarint(d, len, pos, z) || !unzigzag(z, 8, bits) || (bits != 2 && bits != 3) ||
            !tag(AcDbDwgItem::kPoint3d) || len - pos < 24)
          return false;
        pos += 24;
        ++items_;
        break;
      case AcDbGroupKind::kId: {
        if (!tag(AcDbDwgItem::kSoftPointerId)) return false;
        const std::size_t at = pos;
        // The handle varint's span is recorded and resolved only after every group has checked
        // out.
        if (!getVarint(d, len, pos, z)) return false;
        refs.emplace_back(at, pos);
        break;
      }
      case AcDbGroupKind::kBinary: {
        Adesk::UInt64 size;
        if (!tag(AcDbDwgItem::k32) || !getVarint(d, len, pos, z) || !unzigzag(z, 32, size) ||
            !tag(AcDbDwgItem::kBytes) || !getVarint(d, len, pos, z) || z > len - pos || z != size)
          return false;
        pos += static_cast<std::size_t>(z);
        ++items_;
        break;
      }
      default:
        // Integer, bool and handle kinds take a k64 item, and its varint is not range-checked
        // here.
        if (!tag(AcDbDwgItem::k64) || !getVarint(d, len, pos, z)) return false;
        break;
    }
    // Two items per group, with the extra item for points and chunks added above.
    items_ += 2;
    ++count_;
  }
  std::size_t held = pos - begin;
  // Each handle varint is replaced by kStubBytes bytes. For example, 20 bytes holding one 2-byte
  // handle become 26 with 8-byte pointers.
  for (const auto& [at, end] : refs) held = held - (end - at) + kStubBytes;
  bytes_.reserve(held);
  std::size_t copied = begin;
  for (const auto& [at, end] : refs) {
    bytes_.append(reinterpret_cast<const char*>(d + copied), at - copied);
    copied = end;
    std::size_t p = at;
    // Re-reads the handle. The varint was already validated in the first pass.
    getVarint(d, len, p, z);
    AcDbObjectId ref;
    // Handle 0 or a null database leaves the reference null.
    if (z != 0 && db) db->getAcDbObjectId(ref, true, AcDbHandle(z));
    char stub[kStubBytes];
    putStub(stub, ref);
    bytes_.append(stub, kStubBytes);
  }
  bytes_.append(reinterpret_cast<const char*>(d + copied), pos - copied);
  // items reports the total items_ after the parse.
  items = items_;
  return true;
}
