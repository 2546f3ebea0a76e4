#include "db/AcDbProxy.h"

#include "db/AcDbDatabase.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbProxyObject, AcDbObject, L"ACAD_PROXY_OBJECT");
ZQ_DB_CLASS(AcDbProxyEntity, AcDbEntity, L"ACAD_PROXY_ENTITY");

void AcDbProxyData::takeRest(AcDbTapeDwgFiler* filer) {
  hasDwg = true;
  dwgItems.clear();
  const auto& items = filer->items();
  for (std::size_t i = static_cast<std::size_t>(filer->tell()); i < items.size(); ++i) {
    AcDbDwgItem it = items[i];
    if (AcDbDwgItem::isId(it.tag) && filer->idsAsHandles()) {
      AcDbObjectId id;
      if (it.bits != 0 && filer->database()) filer->database()->getAcDbObjectId(id, true, AcDbHandle(it.bits));
      it.id = id;
    }
    dwgItems.push_back(std::move(it));
  }
  filer->seek(0, AcDb::kSeekFromEnd);
}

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
      case AcDbDwgItem::kAddress: filer->writeAddress(reinterpret_cast<const void*>(static_cast<Adesk::ULongPtr>(it.bits))); break;
      case AcDbDwgItem::kHardOwnershipId: filer->writeHardOwnershipId(it.id); break;
      case AcDbDwgItem::kSoftOwnershipId: filer->writeSoftOwnershipId(it.id); break;
      case AcDbDwgItem::kHardPointerId: filer->writeHardPointerId(it.id); break;
      case AcDbDwgItem::kSoftPointerId: filer->writeSoftPointerId(it.id); break;
    }
  }
}

void AcDbProxyData::takeRest(AcDbDxfFiler* filer) {
  hasDxf = true;
  dxfItems.clear();
  AcDbDxfValue v;
  while (!filer->atEOF() && filer->readValue(v) == Acad::eOk) dxfItems.push_back(v);
}

void AcDbProxyData::putItems(AcDbDxfFiler* filer) const {
  for (const AcDbDxfValue& v : dxfItems) filer->writeValue(v);
}

namespace {
std::vector<AcDbDxfValue> dxfOfBase(const AcDbObject* obj, Acad::ErrorStatus (*out)(const AcDbObject*, AcDbDxfFiler*)) {
  AcDbMemoryDxfFiler f(AcDb::kFileFiler, AcDb::kDHL_CURRENT);
  f.setDatabase(obj->database());
  if (out(obj, &f) != Acad::eOk) return {};
  return std::move(f.items());
}
}  // namespace

void AcDbProxyData::putDxfAsItems(AcDbDwgFiler* filer) const {
  filer->writeString(kDxfGroupsMarker);
  filer->writeUInt64(commonDigest);
  filer->writeUInt32(static_cast<Adesk::UInt32>(dxfCommon.size()));
  filer->writeUInt32(static_cast<Adesk::UInt32>(dxfItems.size()));
  AcDbFileKeep::putGroups(filer, dxfCommon);
  AcDbFileKeep::putGroups(filer, dxfItems);
}

bool AcDbProxyData::takeDxfFromItems() {
  const auto& it = dwgItems;
  if (it.empty() || it[0].tag != AcDbDwgItem::kString || it[0].text != kDxfGroupsMarker) return false;
  if (it.size() < 4 || it[1].tag != AcDbDwgItem::k64 || it[2].tag != AcDbDwgItem::k32 || it[3].tag != AcDbDwgItem::k32)
    return false;
  std::size_t k = 4;
  std::vector<AcDbDxfValue> common, rest;
  if (!AcDbFileKeep::takeGroups(it, k, it[2].bits, common) || !AcDbFileKeep::takeGroups(it, k, it[3].bits, rest) ||
      k != it.size())
    return false;
  commonDigest = it[1].bits;
  commonKept = true;
  dxfCommon = std::move(common);
  dxfItems = std::move(rest);
  dwgItems.clear();
  hasDwg = false;
  hasDxf = true;
  return true;
}

const AcDbProxyData* acdbProxyData(const AcDbObject* obj) {
  if (auto* p = dynamic_cast<const AcDbProxyObject*>(obj)) return &p->proxyData();
  if (auto* p = dynamic_cast<const AcDbProxyEntity*>(obj)) return &p->proxyData();
  return nullptr;
}
AcDbProxyData* acdbProxyData(AcDbObject* obj) {
  return const_cast<AcDbProxyData*>(acdbProxyData(static_cast<const AcDbObject*>(obj)));
}

// Reading: the common part through the base class, the rest kept. When the common part fails the whole
// record is kept raw.
template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dwgInFields(AcDbDwgFiler* filer) {
  this->assertWriteEnabled();
  auto* tape = dynamic_cast<AcDbTapeDwgFiler*>(filer);
  if (tape == nullptr) return Acad::eNotApplicable;
  Adesk::Int64 start = tape->tell();
  data_.raw = false;
  if (Base::dwgInFields(filer) != Acad::eOk || tape->filerStatus() != Acad::eOk) {
    tape->resetFilerStatus();
    tape->seek(start, AcDb::kSeekFromStart);
    data_.raw = true;
  }
  data_.takeRest(tape);
  data_.dxfCommon.clear();
  data_.dxfItems.clear();
  data_.hasDxf = data_.commonKept = false;
  data_.takeDxfFromItems();
  return Acad::eOk;
}

template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dxfInFields(AcDbDxfFiler* filer) {
  this->assertWriteEnabled();
  auto* mem = dynamic_cast<AcDbMemoryDxfFiler*>(filer);
  if (mem == nullptr) return Acad::eNotApplicable;
  std::vector<AcDbDxfValue> all(mem->items().begin() + static_cast<std::ptrdiff_t>(mem->position()), mem->items().end());
  data_.raw = false;
  if (Base::dxfInFields(filer) != Acad::eOk ||
      (filer->filerStatus() != Acad::eOk && filer->filerStatus() != Acad::eEndOfFile)) {
    data_.raw = true;
    data_.hasDxf = true;
    data_.dxfItems = std::move(all);
    return Acad::eOk;
  }
  filer->resetFilerStatus();
  const std::size_t common = mem->position() - (mem->items().size() - all.size());
  data_.dxfCommon.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(common, all.size())));
  data_.commonKept = true;
  data_.commonDigest = AcDbFileKeep::digest(
      dxfOfBase(this, [](const AcDbObject* o, AcDbDxfFiler* f) { return static_cast<const Base*>(o)->Base::dxfOutFields(f); }));
  data_.takeRest(filer);
  return Acad::eOk;
}

// Writing: the common part unless the record is raw, then what was kept.
template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dwgOutFields(AcDbDwgFiler* filer) const {
  this->assertReadEnabled();
  if (!data_.raw) Base::dwgOutFields(filer);
  if (data_.hasDwg) data_.putItems(filer);
  else if (data_.hasDxf) data_.putDxfAsItems(filer);
  return filer->filerStatus();
}

template <class Base>
Acad::ErrorStatus AcDbProxyOf<Base>::dxfOutFields(AcDbDxfFiler* filer) const {
  this->assertReadEnabled();
  if (!data_.raw || !data_.hasDxf) {
    // The common groups as read while the base class writes what it wrote then; its own once it changed.
    const bool asRead = data_.hasDxf && data_.commonKept && filer->filerType() == AcDb::kFileFiler &&
                        AcDbFileKeep::digest(dxfOfBase(this, [](const AcDbObject* o, AcDbDxfFiler* f) {
                          return static_cast<const Base*>(o)->Base::dxfOutFields(f);
                        })) == data_.commonDigest;
    if (asRead) {
      for (const AcDbDxfValue& v : data_.dxfCommon) filer->writeValue(v);
    } else {
      Base::dxfOutFields(filer);
    }
  }
  if (data_.hasDxf) data_.putItems(filer);
  return filer->filerStatus();
}

template class AcDbProxyOf<AcDbObject>;
template class AcDbProxyOf<AcDbEntity>;

AcDbProxyObject::AcDbProxyObject() = default;
AcDbProxyObject::~AcDbProxyObject() = default;
AcDbProxyEntity::AcDbProxyEntity() = default;
AcDbProxyEntity::~AcDbProxyEntity() = default;
