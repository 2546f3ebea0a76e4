/*
 * Holds DXF groups kept per header variable, per object record and per extra section, and files
 * them onto a DWG tape and back. Digest hashes group values in order with a 64-bit
 * xor-and-multiply byte hash, and AcDbDigestDxfFiler feeds an object's DXF output into one without
 * storing the groups. putGroup writes one group as a 16-bit code plus kind-specific items, and
 * takeGroups reads that layout back with tag checks. toItems writes the whole keep in one layout;
 * fromItems parses it into a fresh AcDbFileKeep and replaces this one only when every item was
 * consumed.
 */
#include "db/AcDbFileKeep.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "db/AcDbDatabase.h"

namespace {
// Hashes bytes one at a time: xor the byte into h, then multiply by the fixed prime, wrapping mod
// 2^64. Starting h from a saved value continues an earlier chain.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < n; ++k) h = (h ^ c[k]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& v) {
    // Hashes the raw object bytes of v, so the result follows the value's in-memory layout.
    bytes(&v, sizeof v);
  }
  // As bytes() of a 32-bit value's little-endian bytes; a value below 0x100 has three zero bytes, whose steps
  // are each a multiplication, taken at once.
  template <class T>
  void add32(T v) {
    static_assert(sizeof(T) == 4 && std::endian::native == std::endian::little);
    constexpr std::uint64_t kPrime = 1099511628211ull, kPrime4 = kPrime * kPrime * kPrime * kPrime;
    const auto u = static_cast<std::uint32_t>(v);
    // Worked: for u = 0x41 the bytewise steps are (h ^ 0x41) * p, then three times (h ^ 0) * p,
    // which together give (h ^ 0x41) * p^4.
    if (u < 0x100) h = (h ^ u) * kPrime4;
    else bytes(&v, sizeof v);
  }
  template <class T>
  void add64(T v) {
    static_assert(sizeof(T) == 8 && std::endian::native == std::endian::little);
    constexpr std::uint64_t kPrime = 1099511628211ull, kPrime4 = kPrime * kPrime * kPrime * kPrime;
    const auto u = static_cast<std::uint64_t>(v);
    // Seven zero bytes follow the low one, so the multiplier is p^8.
    if (u < 0x100) h = (h ^ u) * (kPrime4 * kPrime4);
    else bytes(&v, sizeof v);
  }
  void wide(std::wstring_view text) {
    // Each character is hashed as one 32-bit little-endian value.
    for (wchar_t c : text) add32(c);
  }
};
}  // namespace

// Adds one group: its code, then its value by kind, so the digest depends on the order and the
// code of every group.
void AcDbFileKeep::Digest::add(const AcDbDxfValue& v) {
  Fnv f{h_};
  f.add32(v.code);
  switch (v.kind) {
    // A text group goes to addText, which starts from the saved h_ and drops f's code step;
    // addText adds the code itself, so a text hashes the same whether it comes as a value or
    // through writeString.
    case AcDbGroupKind::kString: return addText(v.code, v.s);
    // Only the first slot carries a real.
    case AcDbGroupKind::kReal: f.add(v.v[0]); break;
    case AcDbGroupKind::kPoint:
      // All three slots plus the dimension count, so a 2D and a 3D point with equal slots differ.
      f.bytes(v.v, sizeof v.v);
      f.add32(v.dims);
      break;
    case AcDbGroupKind::kHandle: f.add64(v.handle); break;
    case AcDbGroupKind::kId: {
      // By handle, so that a digest holds across a save and a read of the drawing.
      Adesk::UInt64 h = v.id.isNull() ? 0 : v.id.handle().value();
      // A null id hashes as handle 0.
      f.add64(h);
      break;
    }
    case AcDbGroupKind::kBinary:
      // The length goes in first, so two payloads whose bytes run together alike still differ.
      f.add(v.bin.size());
      f.bytes(v.bin.data(), v.bin.size());
      break;
    // Any other kind is an integer, hashed as its 64-bit value.
    default: f.add64(v.i); break;
  }
  h_ = f.h;
}

void AcDbFileKeep::Digest::addText(int code, std::wstring_view text) {
  Fnv f{h_};
  f.add32(code);
  f.wide(text);
  h_ = f.h;
}

Acad::ErrorStatus AcDbDigestDxfFiler::dwgVersion(AcDb::AcDbDwgVersion& ver,
                                                 AcDb::MaintenanceReleaseVersion& maint) const {
  ver = ver_;
  maint = AcDb::kMReleaseCurrent;
  return Acad::eOk;
}
// Nothing to read: as a memory filer at its end.
Acad::ErrorStatus AcDbDigestDxfFiler::readResBuf(resbuf* rb) {
  // Keeps an earlier failure; only a clean status becomes end of file.
  if (status_ == Acad::eOk) status_ = Acad::eEndOfFile;
  if (rb) rb->restype = static_cast<short>(AcDb::kDxfEnd);
  return Acad::eEndOfFile;
}
Acad::ErrorStatus AcDbDigestDxfFiler::readValue(AcDbDxfValue& value) {
  if (status_ == Acad::eOk) status_ = Acad::eEndOfFile;
  value = AcDbDxfValue();
  value.code = AcDb::kDxfEnd;
  return Acad::eEndOfFile;
}
int AcDbDigestDxfFiler::peekCode() { return AcDb::kDxfEnd; }
Acad::ErrorStatus AcDbDigestDxfFiler::writeValue(const AcDbDxfValue& value) {
  // Refuses an invalid kind, or a value whose kind does not match its code's, before it reaches
  // the digest.
  if (value.kind == AcDbGroupKind::kInvalid || value.kind != acdbGroupKind(value.code)) return Acad::eInvalidDxfCode;
  digest_.add(value);
  return Acad::eOk;
}

// A text group goes into the digest without becoming a value (handle groups and refusals as the base does).
Acad::ErrorStatus AcDbDigestDxfFiler::writeString(int code, const ACHAR* s) {
  if (acdbGroupKind(code) != AcDbGroupKind::kString) return AcDbDxfFiler::writeString(code, s);
  digest_.addText(code, s ? std::wstring_view(s) : std::wstring_view());
  return Acad::eOk;
}

// Hashes the groups in order from a fresh digest.
std::uint64_t AcDbFileKeep::digest(const std::vector<AcDbDxfValue>& groups) {
  Digest d;
  for (const AcDbDxfValue& v : groups) d.add(v);
  return d.value();
}

AcDbFileKeep& AcDbDatabase::Access::fileKeep(AcDbDatabase* db) {
  // Created on first request and held by shared pointer in the database.
  if (!db->fileKeep_) db->fileKeep_ = std::make_shared<AcDbFileKeep>();
  return *db->fileKeep_;
}

void AcDbFileKeep::putGroup(AcDbDwgFiler* filer, const AcDbDxfValue& v) {
  // Every group starts with its code as a 16-bit item; takeGroupsInto reads this layout back.
  filer->writeUInt16(static_cast<Adesk::UInt16>(v.code));
  switch (v.kind) {
    case AcDbGroupKind::kString: filer->writeString(v.s.c_str()); break;
    case AcDbGroupKind::kReal: filer->writeDouble(v.v[0]); break;
    case AcDbGroupKind::kPoint:
      // The dimension count goes before the point, which is always filed with three coordinates.
      filer->writeUInt8(static_cast<Adesk::UInt8>(v.dims));
      filer->writePoint3d(AcGePoint3d(v.v[0], v.v[1], v.v[2]));
      break;
    case AcDbGroupKind::kHandle: filer->writeUInt64(v.handle); break;
    case AcDbGroupKind::kId: filer->writeSoftPointerId(v.id); break;
    case AcDbGroupKind::kBinary:
      // Size then bytes; the reader refuses a byte item whose length differs from this size.
      filer->writeUInt32(static_cast<Adesk::UInt32>(v.bin.size()));
      filer->writeBytes(v.bin.data(), v.bin.size());
      break;
    default: filer->writeUInt64(static_cast<Adesk::UInt64>(v.i)); break;
  }
}

void AcDbFileKeep::putGroups(AcDbDwgFiler* filer, const std::vector<AcDbDxfValue>& groups) {
  for (const AcDbDxfValue& v : groups) putGroup(filer, v);
}
void AcDbFileKeep::putGroups(AcDbDwgFiler* filer, const AcDbDxfGroups& groups) {
  for (const AcDbDxfValue& v : groups) putGroup(filer, v);
}

namespace {
template <class Out>
bool takeGroupsInto(const std::vector<AcDbDwgItem>& it, std::size_t& k, Adesk::UInt64 n, Out& out) {
  // Each group takes at least two items: a count beyond what is left is damage.
  if (k > it.size() || n > (it.size() - k) / 2) return false;
  // On a failure after this point, out holds the groups read so far and k points past the items
  // taken.
  out.clear();
  // Takes the next item only when its tag matches; otherwise k stays put and null comes back.
  auto next = [&](AcDbDwgItem::Tag tag) -> const AcDbDwgItem* {
    if (k >= it.size() || it[k].tag != tag) return nullptr;
    return &it[k++];
  };
  AcDbDxfValue v;
  for (Adesk::UInt64 g = 0; g < n; ++g) {
    const AcDbDwgItem* c = next(AcDbDwgItem::k16);
    // The code must name a known kind, since the kind picks which items follow.
    if (c == nullptr || acdbGroupKind(static_cast<int>(c->bits)) == AcDbGroupKind::kInvalid) return false;
    v = AcDbDxfValue(static_cast<int>(c->bits));
    const AcDbDwgItem* x = nullptr;
    switch (v.kind) {
      case AcDbGroupKind::kString:
        if (!(x = next(AcDbDwgItem::kString))) return false;
        v.s = x->text;
        break;
      case AcDbGroupKind::kReal:
        if (!(x = next(AcDbDwgItem::kDouble))) return false;
        v.v[0] = x->v[0];
        break;
      case AcDbGroupKind::kPoint: {
        const AcDbDwgItem* d = next(AcDbDwgItem::k8);
        // Only 2 or 3 dimensions are accepted.
        if (!d || (d->bits != 2 && d->bits != 3) || !(x = next(AcDbDwgItem::kPoint3d))) return false;
        v.dims = static_cast<int>(d->bits);
        for (int a = 0; a < 3; ++a) v.v[a] = x->v[a];
        break;
      }
      case AcDbGroupKind::kHandle:
        if (!(x = next(AcDbDwgItem::k64))) return false;
        v.handle = x->bits;
        // The text form is rebuilt from the handle, since only the number is on the tape.
        v.s = AcDbHandle(v.handle).toString();
        break;
      case AcDbGroupKind::kId:
        if (!(x = next(AcDbDwgItem::kSoftPointerId))) return false;
        v.id = x->id;
        break;
      case AcDbGroupKind::kBinary: {
        const AcDbDwgItem* size = next(AcDbDwgItem::k32);
        // A byte item whose length disagrees with the size item is damage.
        if (!size || !(x = next(AcDbDwgItem::kBytes)) || x->bytes.size() != size->bits) return false;
        v.bin.assign(x->bytes.begin(), x->bytes.end());
        break;
      }
      default:
        if (!(x = next(AcDbDwgItem::k64))) return false;
        v.i = static_cast<Adesk::Int64>(x->bits);
        break;
    }
    out.push_back(v);
  }
  return true;
}
}  // namespace

bool AcDbFileKeep::takeGroups(const std::vector<AcDbDwgItem>& it, std::size_t& k, Adesk::UInt64 n,
                              std::vector<AcDbDxfValue>& out) {
  // Reserves only for a count that passes the same bound takeGroupsInto checks, so a damaged count
  // cannot force a large allocation.
  if (k <= it.size() && n <= (it.size() - k) / 2) out.reserve(static_cast<std::size_t>(n));
  return takeGroupsInto(it, k, n, out);
}
bool AcDbFileKeep::takeGroups(const std::vector<AcDbDwgItem>& it, std::size_t& k, Adesk::UInt64 n, AcDbDxfGroups& out) {
  return takeGroupsInto(it, k, n, out);
}

namespace {
// A text a tape item can hold: no NUL (the item would end there) and no character beyond U+10FFFF.
bool fileable(const std::wstring& s) {
  return std::none_of(s.begin(), s.end(),
                      [](wchar_t c) { return c == 0 || static_cast<std::uint32_t>(c) > 0x10FFFFu; });
}
// Puts the groups on the tape; false, with the group named in what, at the first text no item can hold.
template <class Groups>
bool putFileable(AcDbDwgFiler* filer, const Groups& groups, std::string& what) {
  // k counts the groups written, to name the refused one; groups before it are already on the
  // tape.
  std::size_t k = 0;
  for (const AcDbDxfValue& v : groups) {
    if (v.kind == AcDbGroupKind::kString && !fileable(v.s)) {
      what = "group " + std::to_string(k) + " (code " + std::to_string(v.code) + ")";
      return false;
    }
    AcDbFileKeep::putGroup(filer, v);
    ++k;
  }
  return true;
}
// A variable's name for a message: ASCII as is, anything else as '?'.
std::string printable(const std::wstring& s) {
  std::string out;
  // Only 0x20 to 0x7E pass.
  for (wchar_t c : s) out.push_back(c > 0x1F && c < 0x7F ? static_cast<char>(c) : '?');
  return out;
}
std::string hexHandle(Adesk::UInt64 h) {
  char buf[24];
  // Upper-case hex without leading zeros.
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(h));
  return buf;
}
}  // namespace

namespace {
constexpr const wchar_t* kKnownSections[] = {L"HEADER", L"CLASSES", L"TABLES", L"BLOCKS", L"ENTITIES", L"OBJECTS"};
// What opens the kept sections after the records (a tape without them ends with the records).
constexpr const wchar_t* kSectionsMark = L"ZQ-DXF-SECTIONS 1";
// A group that would end or open a section where it stands.
bool breaksSection(const AcDbDxfValue& v) {
  return v.code == 0 && (v.s == L"SECTION" || v.s == L"ENDSEC" || v.s == L"EOF");
}
}  // namespace

bool AcDbKeptSection::isKnownName(std::wstring_view name) {
  return std::any_of(std::begin(kKnownSections), std::end(kKnownSections),
                     [&](const wchar_t* known) { return name == known; });
}

// Header: count, then per variable its name, group count and groups; records: count, then per record the
// object, the digest and its groups; then, when a section was kept, the mark, the count of sections and per
// section its name, the section it follows, its records (count, objects) and its groups (count, groups).
// A text no item can hold ends the tape there and is refused.
bool AcDbFileKeep::toItems(AcDbDwgFiler* filer, std::string* why) const {
  // Fills why, when given, and answers false, so each refusal is a single return.
  auto refuse = [why](const std::string& where) {
    if (why) *why = where + " holds a text with a character that cannot be filed (NUL or beyond U+10FFFF)";
    return false;
  };
  std::string group;
  filer->writeUInt32(static_cast<Adesk::UInt32>(header.size()));
  for (std::size_t k = 0; k < header.size(); ++k) {
    const auto& [name, groups] = header[k];
    // A name is checked before it is written; its groups are checked one by one inside
    // putFileable.
    if (!fileable(name)) return refuse("the name of kept header variable " + std::to_string(k));
    filer->writeString(name.c_str());
    filer->writeUInt32(static_cast<Adesk::UInt32>(groups.size()));
    if (!putFileable(filer, groups, group)) return refuse("kept header variable " + printable(name) + ": " + group);
  }
  // Pairs of handle value and map entry, for records whose object is present and not erased.
  std::vector<std::pair<Adesk::UInt64, const std::pair<const AcDbStub* const, AcDbKeptRecord>*>> live;
  for (const auto& r : records)
    if (r.first->object && !r.first->erased) live.emplace_back(r.first->handle.value(), &r);
  // Sorting by handle gives one tape order whatever the map's order.
  std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  filer->writeUInt32(static_cast<Adesk::UInt32>(live.size()));
  for (const auto& [h, r] : live) {
    // The id is rebuilt from the map's stub key.
    filer->writeSoftPointerId(AcDbObjectId(const_cast<AcDbStub*>(r->first)));
    // written is the stored digest, filed as 64 bits.
    filer->writeUInt64(r->second.written);
    filer->writeUInt32(static_cast<Adesk::UInt32>(r->second.groups.size()));
    if (!putFileable(filer, r->second.groups, group))
      return refuse("the kept groups of object " + hexHandle(h) + ": " + group);
  }
  // With no kept sections the tape ends after the records, and fromItems then finds no items left.
  if (sections.empty()) return true;
  filer->writeString(kSectionsMark);
  filer->writeUInt32(static_cast<Adesk::UInt32>(sections.size()));
  for (const AcDbKeptSection& s : sections) {
    if (!fileable(s.name)) return refuse("the name of kept section " + printable(s.name));
    filer->writeString(s.name.c_str());
    filer->writeString(s.after.c_str());
    // Only ids whose stub has a live, unerased object are filed, so the count written matches the
    // ids that follow.
    std::vector<AcDbObjectId> live;
    for (const AcDbObjectId& id : s.records)
      if (id.stub() && id.stub()->object && !id.stub()->erased) live.push_back(id);
    filer->writeUInt32(static_cast<Adesk::UInt32>(live.size()));
    for (const AcDbObjectId& id : live) filer->writeSoftPointerId(id);
    filer->writeUInt32(static_cast<Adesk::UInt32>(s.groups.size()));
    if (!putFileable(filer, s.groups, group)) return refuse("kept section " + printable(s.name) + ": " + group);
  }
  return true;
}

// Builds into made and assigns it to *this only at the end, so a failed read leaves this keep
// unchanged.
bool AcDbFileKeep::fromItems(const std::vector<AcDbDwgItem>& it) {
  std::size_t k = 0;
  auto take = [&](AcDbDwgItem::Tag tag) -> const AcDbDwgItem* {
    if (k >= it.size() || it[k].tag != tag) return nullptr;
    return &it[k++];
  };
  AcDbFileKeep made;
  const AcDbDwgItem* n = take(AcDbDwgItem::k32);
  // A count above the item total cannot be met, so it is refused before looping.
  if (n == nullptr || n->bits > it.size()) return false;
  for (Adesk::UInt64 v = 0; v < n->bits; ++v) {
    const AcDbDwgItem* name = take(AcDbDwgItem::kString);
    const AcDbDwgItem* count = name ? take(AcDbDwgItem::k32) : nullptr;
    std::vector<AcDbDxfValue> groups;
    // count is taken only when the name item was there, so a missing item at either step gives
    // null and false.
    if (count == nullptr || !takeGroups(it, k, count->bits, groups)) return false;
    made.header.emplace_back(name->text, std::move(groups));
  }
  n = take(AcDbDwgItem::k32);
  if (n == nullptr || n->bits > it.size()) return false;
  for (Adesk::UInt64 r = 0; r < n->bits; ++r) {
    const AcDbDwgItem* id = take(AcDbDwgItem::kSoftPointerId);
    const AcDbDwgItem* digest = id ? take(AcDbDwgItem::k64) : nullptr;
    const AcDbDwgItem* count = digest ? take(AcDbDwgItem::k32) : nullptr;
    AcDbKeptRecord rec;
    if (count == nullptr || !takeGroups(it, k, count->bits, rec.groups)) return false;
    // digest and id are non-null here, since count is taken only after both.
    rec.written = digest->bits;
    // A record with a null stub is read and dropped; a repeated stub keeps the last record.
    if (id->id.stub()) made.records[id->id.stub()] = std::move(rec);
  }
  // Items left after the records must open with the sections mark; anything else fails.
  if (k < it.size()) {
    const AcDbDwgItem* mark = take(AcDbDwgItem::kString);
    n = mark && mark->text == kSectionsMark ? take(AcDbDwgItem::k32) : nullptr;
    // Each section takes at least four items.
    if (n == nullptr || n->bits > (it.size() - k) / 4) return false;
    for (Adesk::UInt64 c = 0; c < n->bits; ++c) {
      AcDbKeptSection s;
      const AcDbDwgItem* name = take(AcDbDwgItem::kString);
      const AcDbDwgItem* after = name ? take(AcDbDwgItem::kString) : nullptr;
      const AcDbDwgItem* count = after ? take(AcDbDwgItem::k32) : nullptr;
      // A kept section's own name must not be a known one, while the section it follows must be: a
      // name of HEADER fails, as does any after outside the list.
      if (count == nullptr || AcDbKeptSection::isKnownName(name->text) || !AcDbKeptSection::isKnownName(after->text) ||
          count->bits > it.size() - k)
        return false;
      s.name = name->text;
      s.after = after->text;
      for (Adesk::UInt64 r = 0; r < count->bits; ++r) {
        const AcDbDwgItem* id = take(AcDbDwgItem::kSoftPointerId);
        if (id == nullptr) return false;
        // Null ids are skipped rather than kept.
        if (!id->id.isNull()) s.records.push_back(id->id);
      }
      count = take(AcDbDwgItem::k32);
      if (count == nullptr || !takeGroups(it, k, count->bits, s.groups) ||
          std::any_of(s.groups.begin(), s.groups.end(), breaksSection))
        return false;
      made.sections.push_back(std::move(s));
    }
  }
  // Every item must be consumed; items left over mean damage.
  if (k != it.size()) return false;
  // The current warnings carry over into the replacement.
  made.warnings = std::move(warnings);
  *this = std::move(made);
  return true;
}
