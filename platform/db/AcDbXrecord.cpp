#include "db/AcDbXrecord.h"

#include <cstring>

#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbXrecord, AcDbObject, L"XRECORD");

namespace {
constexpr Adesk::UInt32 kMaxChunk = 32767;

ACHAR* copyText(const std::wstring& s) {
  auto* out = new ACHAR[s.size() + 1];
  std::wmemcpy(out, s.c_str(), s.size() + 1);
  return out;
}
}  // namespace

AcDbXrecord::AcDbXrecord() = default;
AcDbXrecord::~AcDbXrecord() = default;

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf*& head, AcDbDatabase*) const {
  assertReadEnabled();
  head = nullptr;
  resbuf** tail = &head;
  for (const AcDbDxfValue& v : items_) {
    resbuf* rb = acutNewRb(v.code);
    if (rb == nullptr) continue;
    v.toResbuf(*rb);
    rb->rbnext = nullptr;
    // The copy owns its text and chunk.
    if (v.kind == AcDbGroupKind::kString || v.kind == AcDbGroupKind::kHandle) rb->resval.rstring = copyText(v.s);
    if (v.kind == AcDbGroupKind::kBinary) {
      rb->resval.rbinary.buf = new char[v.bin.size() ? v.bin.size() : 1];
      if (!v.bin.empty()) std::memcpy(rb->resval.rbinary.buf, v.bin.data(), v.bin.size());
    }
    *tail = rb;
    tail = &rb->rbnext;
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& head, AcDbDatabase*) {
  std::vector<AcDbDxfValue> items;
  for (const resbuf* rb = &head; rb; rb = rb->rbnext) {
    AcDbDxfValue v;
    if (!AcDbDxfValue::fromResbuf(*rb, v) || v.code == 0 || v.code == 5 || v.code == 100 || v.code == 102)
      return Acad::eInvalidResBuf;
    items.push_back(std::move(v));
  }
  assertWriteEnabled();
  items_ = std::move(items);
  return Acad::eOk;
}

// DWG: Int32 count; per item its Int16 group code and the value in the width class of its kind (ids by the
// pointer kind of the code, handles as text, binary chunks as Int32 length and bytes).
Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeInt32(static_cast<Adesk::Int32>(items_.size()));
  for (const AcDbDxfValue& v : items_) {
    filer->writeInt16(static_cast<Adesk::Int16>(v.code));
    switch (v.kind) {
      case AcDbGroupKind::kString:
      case AcDbGroupKind::kHandle: filer->writeString(v.s.c_str()); break;
      case AcDbGroupKind::kReal: filer->writeDouble(v.v[0]); break;
      case AcDbGroupKind::kPoint: filer->writePoint3d(AcGePoint3d(v.v[0], v.v[1], v.v[2])); break;
      case AcDbGroupKind::kInt8: filer->writeInt8(static_cast<Adesk::Int8>(v.i)); break;
      case AcDbGroupKind::kInt16: filer->writeInt16(static_cast<Adesk::Int16>(v.i)); break;
      case AcDbGroupKind::kInt32: filer->writeInt32(static_cast<Adesk::Int32>(v.i)); break;
      case AcDbGroupKind::kInt64: filer->writeInt64(v.i); break;
      case AcDbGroupKind::kBool: filer->writeBool(v.i != 0); break;
      case AcDbGroupKind::kId:
        if (v.code >= 330 && v.code <= 339) filer->writeSoftPointerId(v.id);
        else if (v.code >= 350 && v.code <= 359) filer->writeSoftOwnershipId(v.id);
        else if (v.code >= 360 && v.code <= 369) filer->writeHardOwnershipId(v.id);
        else filer->writeHardPointerId(v.id);
        break;
      case AcDbGroupKind::kBinary:
        filer->writeInt32(static_cast<Adesk::Int32>(v.bin.size()));
        filer->writeBytes(v.bin.data(), v.bin.size());
        break;
      case AcDbGroupKind::kInvalid: break;
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  Adesk::Int32 n = 0;
  filer->readInt32(&n);
  if (n < 0) filer->setFilerStatus(Acad::eFilerError);
  std::vector<AcDbDxfValue> items;
  for (Adesk::Int32 k = 0; k < n && filer->filerStatus() == Acad::eOk; ++k) {
    Adesk::Int16 code = 0;
    filer->readInt16(&code);
    AcDbDxfValue v(code);
    switch (v.kind) {
      case AcDbGroupKind::kString:
      case AcDbGroupKind::kHandle: {
        AcString s;
        filer->readString(s);
        v.s = s.str();
        if (v.kind == AcDbGroupKind::kHandle) AcDbHandle::parse(v.s, v.handle);
        break;
      }
      case AcDbGroupKind::kReal: filer->readDouble(&v.v[0]); break;
      case AcDbGroupKind::kPoint: {
        AcGePoint3d p;
        filer->readPoint3d(&p);
        v.v[0] = p.x, v.v[1] = p.y, v.v[2] = p.z;
        break;
      }
      case AcDbGroupKind::kInt8: {
        Adesk::Int8 x = 0;
        filer->readInt8(&x);
        v.i = x;
        break;
      }
      case AcDbGroupKind::kInt16: {
        Adesk::Int16 x = 0;
        filer->readInt16(&x);
        v.i = x;
        break;
      }
      case AcDbGroupKind::kInt32: {
        Adesk::Int32 x = 0;
        filer->readInt32(&x);
        v.i = x;
        break;
      }
      case AcDbGroupKind::kInt64: filer->readInt64(&v.i); break;
      case AcDbGroupKind::kBool: {
        bool b = false;
        filer->readBool(&b);
        v.i = b;
        break;
      }
      case AcDbGroupKind::kId: {
        if (code >= 330 && code <= 339) {
          AcDbSoftPointerId id;
          filer->readSoftPointerId(&id);
          v.id = id;
        } else if (code >= 350 && code <= 359) {
          AcDbSoftOwnershipId id;
          filer->readSoftOwnershipId(&id);
          v.id = id;
        } else if (code >= 360 && code <= 369) {
          AcDbHardOwnershipId id;
          filer->readHardOwnershipId(&id);
          v.id = id;
        } else {
          AcDbHardPointerId id;
          filer->readHardPointerId(&id);
          v.id = id;
        }
        break;
      }
      case AcDbGroupKind::kBinary: {
        Adesk::Int32 len = 0;
        filer->readInt32(&len);
        if (len < 0 || static_cast<Adesk::UInt32>(len) > kMaxChunk) {
          filer->setFilerStatus(Acad::eFilerError);
          break;
        }
        v.bin.resize(static_cast<std::size_t>(len));
        filer->readBytes(v.bin.data(), v.bin.size());
        break;
      }
      case AcDbGroupKind::kInvalid: filer->setFilerStatus(Acad::eFilerError); break;
    }
    items.push_back(std::move(v));
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  items_ = std::move(items);
  return Acad::eOk;
}

// DXF: 100 AcDbXrecord, 280 cloning flag 1, then the groups as they stand.
Acad::ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbXrecord");
  filer->writeInt8(280, 1);
  for (const AcDbDxfValue& v : items_) filer->writeValue(v);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbXrecord")) return Acad::eBadDxfSequence;
  AcDbDxfValue v;
  if (filer->peekCode() == 280) filer->readValue(v);
  std::vector<AcDbDxfValue> items;
  while (!filer->atEOF()) {
    if (filer->readValue(v) != Acad::eOk) break;
    items.push_back(v);
  }
  items_ = std::move(items);
  return filer->filerStatus();
}
