/*
 * Keeps objects of classes the program does not know, so that they can be written back as they
 * were read. AcDbProxyOf<Base> reads the common part through its base class and hands the rest to
 * AcDbProxyData. That rest is kept either as DWG tape items taken from an AcDbTapeDwgFiler or as
 * DXF groups taken from a memory DXF filer; when the base read fails, the whole record is kept
 * raw. On writing, DWG output replays the items, or the DXF groups encoded as items behind a
 * four-item head. DXF output writes either a host proxy record, which takeProxyRecord parses back
 * into items, or the common groups as read, as long as a digest of the base class's output still
 * matches. Instances of both proxy classes are allocated from size-specific slot pools.
 */
#include "db/AcDbProxy.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "db/AcDbDatabase.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbProxyObject, AcDbObject, L"ACAD_PROXY_OBJECT");
ZQ_DB_CLASS(AcDbProxyEntity, AcDbEntity, L"ACAD_PROXY_ENTITY");

AcDbProxyClassRef::AcDbProxyClassRef() {
  // Every default-constructed reference points at one shared empty class info made on first use,
  // so later default constructions allocate nothing.
  static const std::shared_ptr<AcDbProxyClassInfo> none = std::make_shared<AcDbProxyClassInfo>();
  p_ = none;
}

namespace {
// In a host proxy record, group 90 carries 498 for an entity and 499 for an object. Group 91
// carries 500 plus the class index, so class index 3 is written as 503.
constexpr Adesk::Int32 kEntityProxyId = 498, kObjectProxyId = 499, kFirstClassNumber = 500;

// Maps each id tag to the group code that carries it after the 310 chunk of a proxy record; any
// other tag gives 0. putProxyGroups and takeProxyRecord both use it, so the writer and the reader
// agree.
int idCode(AcDbDwgItem::Tag t) {
  switch (t) {
    case AcDbDwgItem::kSoftPointerId: return 330;
    case AcDbDwgItem::kHardPointerId: return 340;
    case AcDbDwgItem::kSoftOwnershipId: return 350;
    case AcDbDwgItem::kHardOwnershipId: return 360;
    default: return 0;
  }
}
}  // namespace

// Keeps every tape item from the filer's position to the end, then moves the filer to the end so
// the record reads as fully consumed.
void AcDbProxyData::takeRest(AcDbTapeDwgFiler* filer) {
  hasDwg = true;
  dwgItems.clear();
  const auto& items = filer->items();
  const auto from = static_cast<std::size_t>(filer->tell());
  std::size_t to = items.size();
  // When the read stopped exactly at a recorded DXF head and only the four head items remain,
  // nothing is kept and headLeftOff is set; takeDxfGroups may then apply that head. dxfHeadAt is
  // cleared on every call, so it applies to one read only.
  headLeftOff = dxfHeadAt != UINT32_MAX && from == dxfHeadAt && std::size_t(dxfHeadAt) + 4 == items.size();
  if (headLeftOff) to = from;
  dxfHeadAt = UINT32_MAX;
  // The min keeps the reserve count from wrapping when the position lies past the end.
  dwgItems.reserve(to - std::min(from, to));
  for (std::size_t i = from; i < to; ++i) {
    AcDbDwgItem it = items[i];
    // A filer that stores ids as handles gives only the handle bits, so they are resolved through
    // the database; zero bits or no database leave a null id.
    if (AcDbDwgItem::isId(it.tag) && filer->idsAsHandles()) {
      AcDbObjectId id;
      if (it.bits != 0 && filer->database()) filer->database()->getAcDbObjectId(id, true, AcDbHandle(it.bits));
      it.id = id;
    }
    // Through the filer's translation, as an id read by the filer would be (a clone's ids become the
    // destination's).
    if (AcDbDwgItem::isId(it.tag)) {
      // The bits are kept in step with the translated id, so an item written back by handle names
      // the new object.
      if (const AcDbObjectId to = filer->translateReadId(it.id, it.tag); to != it.id) {
        it.id = to;
        it.bits = to.isNull() ? 0 : to.handle().value();
      }
    }
    dwgItems.push_back(std::move(it));
  }
  filer->seek(0, AcDb::kSeekFromEnd);
}

// Replays each kept item with the writer for its tag, so takeRest followed by putItems reproduces
// the same sequence. Ids go through the id writers, so the filer still sees them as references of
// their kind.
void AcDbProxyData::putItems(AcDbDwgFiler* filer) const {
  for (const AcDbDwgItem& it : dwgItems) {
    switch (it.tag) {
      case AcDbDwgItem::kBool: filer->writeBool(it.bits != 0); break;
      case AcDbDwgItem::k8: filer->writeUInt8(static_cast<Adesk::UInt8>(it.bits)); break;
      case AcDbDwgItem::k16: filer->writeUInt16(static_cast<Adesk::UInt16>(it.bits)); break;
      case AcDbDwgItem::k32: filer->writeUInt32(static_cast<Adesk::UInt32>(it.bits)); break;
      case AcDbDwgItem::k64: filer->writeUInt64(it.bits); break;
      case AcDbDwgItem::kDouble: filer->writeDouble(it.v[0]); break;
      case AcDbDwgItem::kPoint2d: filer->writePoint2d(AcGePoint2d(it.v[0], it.v[1])); break;
      case AcDbDwgItem::kPoint3d: filer->writePoint3d(AcGePoint3d(it.v[0], it.v[1], it.v[2])); break;
      case AcDbDwgItem::kVector2d: filer->writeVector2d(AcGeVector2d(it.v[0], it.v[1])); break;
      case AcDbDwgItem::kVector3d: filer->writeVector3d(AcGeVector3d(it.v[0], it.v[1], it.v[2])); break;
      case AcDbDwgItem::kScale3d: filer->writeScale3d(AcGeScale3d(it.v[0], it.v[1], it.v[2])); break;
      case AcDbDwgItem::kBytes: filer->writeBytes(it.bytes.data(), it.bytes.size()); break;
      case AcDbDwgItem::kString: filer->writeString(it.text.c_str()); break;
      case AcDbDwgItem::kHandle: filer->writeAcDbHandle(AcDbHandle(it.bits)); break;
      case AcDbDwgItem::kAddress:
        filer->writeAddress(reinterpret_cast<const void*>(static_cast<Adesk::ULongPtr>(it.bits)));
        break;
      case AcDbDwgItem::kHardOwnershipId: filer->writeHardOwnershipId(it.id); break;
      case AcDbDwgItem::kSoftOwnershipId: filer->writeSoftOwnershipId(it.id); break;
      case AcDbDwgItem::kHardPointerId: filer->writeHardPointerId(it.id); break;
      case AcDbDwgItem::kSoftPointerId: filer->writeSoftPointerId(it.id); break;
    }
  }
}

// A memory filer is copied from its position (clamped to the end) and skipped to the end; any
// other filer is read value by value until it reports end of file or a read fails.
void AcDbProxyData::takeRest(AcDbDxfFiler* filer) {
  hasDxf = true;
  dxfItems.clear();
  if (AcDbMemoryDxfFiler* mem = filer->memoryFiler()) {
    const auto& items = mem->items();
    dxfItems.assign(items.begin() + static_cast<std::ptrdiff_t>(std::min(mem->position(), items.size())), items.end());
    mem->skipToEnd();
    return;
  }
  AcDbDxfValue v;
  while (!filer->atEOF() && filer->readValue(v) == Acad::eOk) dxfItems.push_back(v);
}

void AcDbProxyData::putItems(AcDbDxfFiler* filer) const {
  // A host proxy record's class number follows the CLASS records of the file written.
  const bool renumber = dxfClassIndex >= 0 && isHostProxyRecord();
  std::size_t k = 0;
  for (const AcDbDxfValue& g : dxfItems) {
    // The third group of a host proxy record is its 91 class number. With dxfClassIndex 2 it is
    // written as 502, matching the CLASS records of the file being written.
    if (renumber && k == 2 && g.code == 91) {
      AcDbDxfValue v = g;
      v.i = kFirstClassNumber + dxfClassIndex;
      filer->writeValue(v);
    } else {
      filer->writeValue(g);
    }
    ++k;
  }
}

namespace {
// The digest of what the base class writes (0 groups when it fails).
std::uint64_t digestOfBase(const AcDbObject* obj, Acad::ErrorStatus (*out)(const AcDbObject*, AcDbDxfFiler*)) {
  // Runs the given base writer into a digest filer. Comparing this result with the digest stored
  // at read time shows whether the base output changed since the record was read.
  AcDbDigestDxfFiler f(obj->database());
  return out(obj, &f) == Acad::eOk ? f.digest() : AcDbFileKeep::Digest().value();
}
}  // namespace

// Four items: the marker, the digest of the common groups, the common count and the rest count.
// leadsWithDxfHead and takeDxfGroups check exactly this shape.
void AcDbProxyData::putDxfHead(AcDbDwgFiler* filer) const {
  filer->writeString(kDxfGroupsMarker);
  filer->writeUInt64(commonDigest);
  filer->writeUInt32(static_cast<Adesk::UInt32>(dxfCommon.size()));
  filer->writeUInt32(static_cast<Adesk::UInt32>(dxfItems.size()));
}

// Lets a record read from DXF travel through a DWG stream; a later dwgInFields recovers it with
// takeDxfFromItems.
void AcDbProxyData::putDxfAsItems(AcDbDwgFiler* filer) const {
  putDxfHead(filer);
  AcDbFileKeep::putGroups(filer, dxfCommon);
  AcDbFileKeep::putGroups(filer, dxfItems);
}

namespace {
// Whether items lead with the marker, the digest and the two counts.
bool leadsWithDxfHead(const std::vector<AcDbDwgItem>& it) {
  return it.size() >= 4 && it[0].tag == AcDbDwgItem::kString && it[0].text == AcDbProxyData::kDxfGroupsMarker &&
         it[1].tag == AcDbDwgItem::k64 && it[2].tag == AcDbDwgItem::k32 && it[3].tag == AcDbDwgItem::k32;
}
}  // namespace

// Parses both group lists after the four head items. Each count must be met and the last group
// must end exactly at the last item; otherwise the items stay in DWG form.
bool AcDbProxyData::takeDxfFromItems() {
  const auto& it = dwgItems;
  if (!leadsWithDxfHead(it)) return false;
  std::size_t k = 4;
  AcDbDxfGroups common, rest;
  if (!AcDbFileKeep::takeGroups(it, k, it[2].bits, common) || !AcDbFileKeep::takeGroups(it, k, it[3].bits, rest) ||
      k != it.size())
    return false;
  return takeDxfFromItems(std::move(common), std::move(rest));
}

bool AcDbProxyData::takeDxfGroups(const AcDbDwgItem* head, AcDbDxfGroups&& common, AcDbDxfGroups&& rest) {
  // Applies only when takeRest left the head off and kept nothing. The head's counts must equal
  // the sizes of the groups given.
  if (!headLeftOff || !dwgItems.empty() || head[0].tag != AcDbDwgItem::kString || head[0].text != kDxfGroupsMarker ||
      head[1].tag != AcDbDwgItem::k64 || head[2].tag != AcDbDwgItem::k32 || head[3].tag != AcDbDwgItem::k32 ||
      head[2].bits != common.size() || head[3].bits != rest.size())
    return false;
  // Cleared so that the same head cannot be applied twice.
  headLeftOff = false;
  becomeDxf(head[1].bits, std::move(common), std::move(rest));
  return true;
}

bool AcDbProxyData::takeDxfFromItems(AcDbDxfGroups&& common, AcDbDxfGroups&& rest) {
  const auto& it = dwgItems;
  if (!leadsWithDxfHead(it) || it[2].bits != common.size() || it[3].bits != rest.size()) return false;
  // Accepts items that are only the head, or the head followed by exactly the tape items of both
  // group lists.
  if (it.size() != 4 && it.size() != 4 + common.tapeItems() + rest.tapeItems()) return false;
  becomeDxf(it[1].bits, std::move(common), std::move(rest));
  return true;
}

// Switches the record to DXF form. The swap with an empty vector releases the items' storage,
// which clear alone would keep.
void AcDbProxyData::becomeDxf(std::uint64_t digest, AcDbDxfGroups&& common, AcDbDxfGroups&& rest) {
  commonDigest = digest;
  commonKept = true;
  dxfCommon = std::move(common);
  dxfItems = std::move(rest);
  dxfCommon.shrink();
  dxfItems.shrink();
  std::vector<AcDbDwgItem>().swap(dwgItems);
  hasDwg = false;
  hasDxf = true;
}

bool AcDbProxyData::proxyRecordBytes(std::string& bytes, std::string& why) const {
  // Ids are zeroed in the copy because a proxy record carries them as separate groups after the
  // 310 chunk, not inside the bytes.
  std::vector<AcDbDwgItem> payload = dwgItems;
  for (AcDbDwgItem& it : payload)
    if (AcDbDwgItem::isId(it.tag)) it.bits = 0, it.id = AcDbObjectId();
  bytes.assign(kTapeMarker, sizeof kTapeMarker);
  return AcDbTapeBytes::appendCompact(payload, bytes, why);
}

// Writes groups in the order 100, 90, 91, 92 (entities only), 93, 310, one id group per id item,
// 94, 95, 70. takeProxyRecord requires this same order.
bool AcDbProxyData::putProxyGroups(AcDbDxfFiler* filer) const {
  auto integer = [&](int code, Adesk::Int64 i) {
    AcDbDxfValue v(code);
    v.i = i;
    filer->writeValue(v);
  };
  std::string bytes, why;
  if (!proxyRecordBytes(bytes, why)) return false;
  AcDbDxfValue marker(100);
  marker.s = info->isEntity ? L"AcDbProxyEntity" : L"AcDbProxyObject";
  filer->writeValue(marker);
  integer(90, info->isEntity ? kEntityProxyId : kObjectProxyId);
  integer(91, kFirstClassNumber + dxfClassIndex);
  if (info->isEntity) integer(92, 0);
  // Group 93 is the byte count in bits, so 100 bytes give 800.
  integer(93, static_cast<Adesk::Int64>(bytes.size()) * 8);
  AcDbDxfValue chunk(310);
  // All bytes, marker included, go into one 310 group; the reader joins consecutive 310 groups.
  chunk.bin.assign(bytes.begin(), bytes.end());
  filer->writeValue(chunk);
  for (const AcDbDwgItem& it : dwgItems)
    if (AcDbDwgItem::isId(it.tag)) {
      AcDbDxfValue v(idCode(it.tag));
      v.id = it.id;
      filer->writeValue(v);
    }
  integer(94, 0);
  // dwgVersion fills the low 16 bits and maintVersion the high 16, so 27 and 3 give 27 + 196608 =
  // 196635.
  integer(95, static_cast<Adesk::Int64>(static_cast<Adesk::UInt32>(info->dwgVersion & 0xFFFF) |
                                        (static_cast<Adesk::UInt32>(info->maintVersion & 0xFFFF) << 16)));
  integer(70, 0);
  return true;
}

// True for a record held only as DXF groups, not raw, whose kept groups begin with a 100 group
// naming a proxy class.
bool AcDbProxyData::isHostProxyRecord() const {
  return hasDxf && !hasDwg && !raw &&
         (dxfItems.frontIs(100, "AcDbProxyEntity") || dxfItems.frontIs(100, "AcDbProxyObject"));
}

bool AcDbProxyData::takeProxyRecord(const std::vector<AcDbProxyClassInfo>& classes) {
  if (!isHostProxyRecord()) return false;
  const std::vector<AcDbDxfValue> g = dxfItems.values();
  std::size_t k = 0;
  // Consumes the next group only when its code matches; otherwise it returns null and k does not
  // move.
  auto next = [&](int code) { return k < g.size() && g[k].code == code ? &g[k++] : nullptr; };
  const AcDbDxfValue* v = next(100);
  if (v == nullptr) return false;
  const bool entity = v->s == L"AcDbProxyEntity";
  if (!entity && v->s != L"AcDbProxyObject") return false;
  if (!(v = next(90)) || v->i != (entity ? kEntityProxyId : kObjectProxyId)) return false;
  // The class number must fall in [500, 500 + classes.size()) to index the CLASS list.
  if (!(v = next(91)) || v->i < kFirstClassNumber ||
      v->i - kFirstClassNumber >= static_cast<Adesk::Int64>(classes.size()))
    return false;
  const AcDbProxyClassInfo& cls = classes[static_cast<std::size_t>(v->i - kFirstClassNumber)];
  if (cls.isEntity != entity) return false;
  // The class info is assigned here, before the remaining checks run.
  info = cls;
  if (entity && (!(v = next(92)) || v->i != 0)) return false;
  if (!(v = next(93)) || v->i < 0) return false;
  const Adesk::Int64 bits = v->i;
  std::vector<Adesk::UInt8> bytes;
  while (k < g.size() && g[k].code == 310) bytes.insert(bytes.end(), g[k].bin.begin(), g[k].bin.end()), ++k;
  // The joined bytes must start with the tape marker, and their count times 8 must equal group 93.
  if (bytes.size() < sizeof kTapeMarker || static_cast<Adesk::Int64>(bytes.size()) * 8 != bits ||
      !std::equal(kTapeMarker, kTapeMarker + sizeof kTapeMarker, bytes.begin()))
    return false;
  std::vector<AcDbDwgItem> items;
  std::string why;
  if (!AcDbTapeBytes::parseCompact(bytes.data() + sizeof kTapeMarker, bytes.size() - sizeof kTapeMarker, items, why))
    return false;
  // Each id item takes the next group of its own code, in item order, with the bits refreshed from
  // that id.
  for (AcDbDwgItem& it : items) {
    if (!AcDbDwgItem::isId(it.tag)) continue;
    if (!(v = next(idCode(it.tag)))) return false;
    it.id = v->id;
    it.bits = v->id.isNull() ? 0 : v->id.handle().value();
  }
  if (!(v = next(94)) || v->i != 0) return false;
  if (!(v = next(95))) return false;
  const Adesk::Int64 version = v->i;
  // Group 70 must be the very last group; anything after it rejects the record.
  if (!(v = next(70)) || k != g.size()) return false;
  AcDbProxyClassInfo& own = info.edit();
  own.dwgVersion = static_cast<Adesk::Int32>(version & 0xFFFF);
  own.maintVersion = static_cast<Adesk::Int32>((version >> 16) & 0xFFFF);
  // The record now holds only DWG items; the DXF groups and their digest are dropped.
  dwgItems = std::move(items);
  hasDwg = true;
  hasDxf = commonKept = false;
  dxfItems.clear();
  dxfCommon.clear();
  commonDigest = 0;
  return true;
}

const AcDbProxyData* acdbProxyData(const AcDbObject* obj) {
  // The writers ask this of every object: most are no proxy, and a proxy is mostly of the class itself.
  if (obj == nullptr || !obj->isAProxy()) return nullptr;
  if (obj->isA() == AcDbProxyEntity::desc()) return &static_cast<const AcDbProxyEntity*>(obj)->proxyData();
  if (obj->isA() == AcDbProxyObject::desc()) return &static_cast<const AcDbProxyObject*>(obj)->proxyData();
  // A class derived from a proxy class fails the exact match above and is found through
  // dynamic_cast.
  if (auto* p = dynamic_cast<const AcDbProxyObject*>(obj)) return &p->proxyData();
  if (auto* p = dynamic_cast<const AcDbProxyEntity*>(obj)) return &p->proxyData();
  return nullptr;
}
AcDbProxyData* acdbProxyData(AcDbObject* obj) {
  // Forwards to the const overload; the object was non-const, so casting const away is allowed.
  return const_cast<AcDbProxyData*>(acdbProxyData(static_cast<const AcDbObject*>(obj)));
}
bool acdbProxyDxfGroupsAsRead(const AcDbObject* obj, const AcDbDxfGroups*& common, const AcDbDxfGroups*& rest) {
  if (obj == nullptr || !obj->isAProxy()) return false;
  // Only the exact proxy classes are asked; a derived class gives false.
  if (obj->isA() == AcDbProxyEntity::desc())
    return static_cast<const AcDbProxyEntity*>(obj)->dxfGroupsAsRead(common, rest);
  if (obj->isA() == AcDbProxyObject::desc())
    return static_cast<const AcDbProxyObject*>(obj)->dxfGroupsAsRead(common, rest);
  return false;
}
bool acdbProxyCommonAsRead(const AcDbObject* obj) {
  if (auto* p = dynamic_cast<const AcDbProxyObject*>(obj)) return p->commonAsRead();
  if (auto* p = dynamic_cast<const AcDbProxyEntity*>(obj)) return p->commonAsRead();
  return false;
}
void acdbProxyAdoptCommonDigest(AcDbObject* obj) {
  if (auto* p = dynamic_cast<AcDbProxyObject*>(obj)) p->adoptCommonDigest();
  else if (auto* p = dynamic_cast<AcDbProxyEntity*>(obj)) p->adoptCommonDigest();
}
Acad::ErrorStatus acdbProxyDwgOutCommon(const AcDbObject* obj, AcDbDwgFiler* filer) {
  if (auto* p = dynamic_cast<const AcDbProxyObject*>(obj)) return p->dwgOutCommon(filer);
  if (auto* p = dynamic_cast<const AcDbProxyEntity*>(obj)) return p->dwgOutCommon(filer);
  // Returns eNotApplicable for an object that is not a proxy.
  return Acad::eNotApplicable;
}

// Reading: the common part through the base class, the rest kept. When the common part fails the whole
// record is kept raw. A raw record files no owner of its own: one that has an owner (it was placed, and is
// read again: a clone's translation, an undo) keeps it rather than the one the failed read began to take.
template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dwgInFields(AcDbDwgFiler* filer) {
  this->assertWriteEnabled();
  auto* tape = dynamic_cast<AcDbTapeDwgFiler*>(filer);
  // Only a tape filer works here, because the rest is taken as items from its item list.
  if (tape == nullptr) return Acad::eNotApplicable;
  Adesk::Int64 start = tape->tell();
  const AcDbObjectId placedIn = this->ownerId();
  data_.raw = false;
  // On failure the filer is rewound to the start of the record, so takeRest keeps every item raw.
  if (Base::dwgInFields(filer) != Acad::eOk || tape->filerStatus() != Acad::eOk) {
    tape->resetFilerStatus();
    tape->seek(start, AcDb::kSeekFromStart);
    data_.raw = true;
    if (!placedIn.isNull()) this->setOwnerId(placedIn);
  }
  data_.takeRest(tape);
  // Groups left over from an earlier DXF read would otherwise survive this DWG read.
  data_.dxfCommon.clear();
  data_.dxfItems.clear();
  data_.hasDxf = data_.commonKept = false;
  // Items that lead with a DXF head turn the record back into its DXF form.
  data_.takeDxfFromItems();
  return Acad::eOk;
}

template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dxfInFields(AcDbDxfFiler* filer) {
  this->assertWriteEnabled();
  AcDbMemoryDxfFiler* mem = filer->memoryFiler();
  // Only a memory filer works, because the groups are copied from its item list by position.
  if (mem == nullptr) return Acad::eNotApplicable;
  const std::size_t start = std::min(mem->position(), mem->items().size());
  data_.raw = false;
  // End of file counts as success, since the base class may read up to the last group.
  if (Base::dxfInFields(filer) != Acad::eOk ||
      (filer->filerStatus() != Acad::eOk && filer->filerStatus() != Acad::eEndOfFile)) {
    data_.raw = true;
    data_.hasDxf = true;
    // A raw record keeps every group from where the base read began.
    data_.dxfItems.assign(mem->items().begin() + static_cast<std::ptrdiff_t>(start), mem->items().end());
    data_.dxfItems.shrink();
    mem->skipToEnd();
    return Acad::eOk;
  }
  filer->resetFilerStatus();
  // The common groups are those the base class consumed; the clamp keeps the range valid if the
  // position moved outside it.
  const std::size_t common = std::clamp(mem->position(), start, mem->items().size());
  data_.dxfCommon.assign(mem->items().begin() + static_cast<std::ptrdiff_t>(start),
                         mem->items().begin() + static_cast<std::ptrdiff_t>(common));
  data_.dxfCommon.shrink();
  data_.commonKept = true;
  // The digest of what the base writes now, compared on output to decide whether the kept common
  // groups can be written instead.
  data_.commonDigest = digestOfBase(
      this, [](const AcDbObject* o, AcDbDxfFiler* f) { return static_cast<const Base*>(o)->Base::dxfOutFields(f); });
  data_.takeRest(filer);
  data_.dxfItems.shrink();
  return Acad::eOk;
}

// Writing: the common part unless the record is raw, then what was kept.
template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dwgOutFields(AcDbDwgFiler* filer) const {
  this->assertReadEnabled();
  // A raw record's items already include the common part, so the base is skipped.
  if (!data_.raw) Base::dwgOutFields(filer);
  // With neither form kept, only the base fields are written.
  if (data_.hasDwg) data_.putItems(filer);
  else if (data_.hasDxf) data_.putDxfAsItems(filer);
  return filer->filerStatus();
}

template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dwgOutCommon(AcDbDwgFiler* filer) const {
  this->assertReadEnabled();
  // Writes only the common part: nothing at all for a raw record.
  if (!data_.raw) Base::dwgOutFields(filer);
  return filer->filerStatus();
}

template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dxfOutFields(AcDbDxfFiler* filer) const {
  this->assertReadEnabled();
  // The proxy record form is used only for file output; other filers take the ordinary path below.
  if (data_.writesProxyRecord() && filer->filerType() == AcDb::kFileFiler) {
    // Items no proxy record can carry are refused, not dropped: the file is not written.
    Base::dxfOutFields(filer);
    if (!data_.putProxyGroups(filer)) filer->setFilerStatus(Acad::eInvalidInput);
    return filer->filerStatus();
  }
  // A raw DXF record's groups already include the common part, so nothing is written before them.
  if (!data_.raw || !data_.hasDxf) {
    // The common groups as read while the base class writes what it wrote then; its own once it changed.
    const bool asRead = data_.hasDxf && data_.commonKept && filer->filerType() == AcDb::kFileFiler &&
                        digestOfBase(this, [](const AcDbObject* o, AcDbDxfFiler* f) {
                          return static_cast<const Base*>(o)->Base::dxfOutFields(f);
                        }) == data_.commonDigest;
    if (asRead) {
      for (const AcDbDxfValue& v : data_.dxfCommon) filer->writeValue(v);
    } else {
      Base::dxfOutFields(filer);
    }
  }
  if (data_.hasDxf) data_.putItems(filer);
  return filer->filerStatus();
}

template <class Base>
bool AcDbProxyOf<Base>::dxfGroupsAsRead(const AcDbDxfGroups*& common, const AcDbDxfGroups*& rest) const {
  // As dxfOutFields decides for a file filer: not a proxy record, not raw, the common groups as read, and the
  // rest with no class number to renumber.
  if (data_.writesProxyRecord() || data_.raw || !data_.hasDxf || !data_.commonKept) return false;
  // Renumbering rewrites group 91, so the kept groups are not what would be written.
  if (data_.dxfClassIndex >= 0 && data_.isHostProxyRecord()) return false;
  if (digestOfBase(this, [](const AcDbObject* o, AcDbDxfFiler* f) {
        return static_cast<const Base*>(o)->Base::dxfOutFields(f);
      }) != data_.commonDigest)
    return false;
  common = &data_.dxfCommon;
  rest = &data_.dxfItems;
  return true;
}

template <class Base>
bool AcDbProxyOf<Base>::commonAsRead() const {
  return data_.hasDxf && !data_.raw && data_.commonKept && digestOfBase(this, [](const AcDbObject* o, AcDbDxfFiler* f) {
                                                             return static_cast<const Base*>(o)->Base::dxfOutFields(f);
                                                           }) == data_.commonDigest;
}

template <class Base>
void AcDbProxyOf<Base>::adoptCommonDigest() {
  // Only a non-raw record whose common groups were kept has a digest worth refreshing.
  if (!data_.hasDxf || data_.raw || !data_.commonKept) return;
  // A reference that did not come along (null now) leaves the base class to write its own groups.
  for (const AcDbDxfValue& v : data_.dxfCommon)
    if (v.kind == AcDbGroupKind::kId && v.id.isNull()) return;
  // From now on the kept common groups match the current base output, so writers reuse them.
  data_.commonDigest = digestOfBase(
      this, [](const AcDbObject* o, AcDbDxfFiler* f) { return static_cast<const Base*>(o)->Base::dxfOutFields(f); });
}

// Both instantiations are made here because the template members are defined only in this file.
template class AcDbProxyOf<AcDbObject>;
template class AcDbProxyOf<AcDbEntity>;

// Under the address sanitizer (gcc names it with a macro, clang with a feature) proxies come from the heap.
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_PROXY_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_PROXY_POOL 0
#endif
#endif
#ifndef ZQ_PROXY_POOL
// Pooling is on unless an address sanitizer was detected above.
#define ZQ_PROXY_POOL 1
#endif

namespace {
// Storage of one size in blocks of many: a freed slot goes on a list for the next, and blocks stay for the
// life of the program (so proxies read again reuse them). A slot of another size (a class derived from a
// proxy class) comes from the general heap. Under the address sanitizer every proxy comes from the heap, so
// that its checks see each one.
class SlotPool {
 public:
  // The slot size is rounded up to the maximum alignment so every slot in a block stays aligned;
  // 200 with an alignment of 16 becomes 208.
  explicit SlotPool(std::size_t size) : size_((size + kAlign - 1) / kAlign * kAlign) {}
  void* take(std::size_t n) {
#if ZQ_PROXY_POOL
    // Requests larger than a slot, from classes derived from a proxy class, go to the heap.
    if (n <= size_) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (free_ == nullptr) grow();
      Slot* s = free_;
      free_ = s->next;
      return s;
    }
#endif
    return ::operator new(n);
  }
  // Must receive the size given to take, so the pointer returns to where it came from; the sized
  // operator delete below supplies it.
  void give(void* p, [[maybe_unused]] std::size_t n) noexcept {
#if ZQ_PROXY_POOL
    if (n <= size_) {
      std::lock_guard<std::mutex> lock(mutex_);
      auto* s = static_cast<Slot*>(p);
      s->next = free_;
      free_ = s;
      return;
    }
#endif
    ::operator delete(p);
  }

 private:
  // A free slot's first bytes hold the link to the next free slot.
  struct Slot {
    Slot* next;
  };
  static constexpr std::size_t kAlign = alignof(std::max_align_t), kPerBlock = 256;
  void grow() {
    // The block is left uninitialised and is never freed; its slots return to the free list
    // instead.
    blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(size_ * kPerBlock));
    unsigned char* b = blocks_.back().get();
    // Slots are linked from the last to the first, so free_ ends at slot 0 and slots are handed
    // out in address order.
    for (std::size_t k = kPerBlock; k-- > 0;) {
      auto* s = reinterpret_cast<Slot*>(b + k * size_);
      s->next = free_;
      free_ = s;
    }
  }
  const std::size_t size_;
  Slot* free_ = nullptr;
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::mutex mutex_;
};
// Never destroyed: a proxy may be deleted while the program ends.
SlotPool& entityPool() {
  // Built on first use under the language's thread-safe static initialisation.
  static SlotPool* pool = new SlotPool(sizeof(AcDbProxyEntity));
  return *pool;
}
SlotPool& objectPool() {
  static SlotPool* pool = new SlotPool(sizeof(AcDbProxyObject));
  return *pool;
}
}  // namespace

// Each class's new and sized delete use the same pool, so size routing matches in both directions.
void* AcDbProxyObject::operator new(std::size_t size) { return objectPool().take(size); }
void AcDbProxyObject::operator delete(void* p, std::size_t size) noexcept { objectPool().give(p, size); }
void* AcDbProxyEntity::operator new(std::size_t size) { return entityPool().take(size); }
void AcDbProxyEntity::operator delete(void* p, std::size_t size) noexcept { entityPool().give(p, size); }

AcDbProxyObject::AcDbProxyObject() = default;
AcDbProxyObject::~AcDbProxyObject() = default;
AcDbProxyEntity::AcDbProxyEntity() = default;
AcDbProxyEntity::~AcDbProxyEntity() = default;
