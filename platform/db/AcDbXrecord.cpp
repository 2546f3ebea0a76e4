#include "db/AcDbXrecord.h"

#include <cstring>

#include "db/AcDbDwgFields.h"
#include "db/AcDbDwgGroupValue.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostClass.h"

ZQ_DB_CLASS(AcDbXrecord, AcDbObject, L"XRECORD");

namespace {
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
// pointer kind of the code, handles as text, binary chunks as Int32 length and bytes). A code of no kind
// read is a filer error.
struct AcDbXrecord::Layout {
  template <class IO, class Self>
  static void fields(IO& io, Self& x) {
    io.template list<Adesk::Int32>(x.items_, [](auto& in, auto& v) { item(in, v); });
  }
  template <class IO, class V>
  static void item(IO& io, V& v) {
    AcDbDwgGroupValue::file<false>(io, v);
  }
};

Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* filer) const {
  return acdbDwgWriteAfter<AcDbObject, Layout>(*this, filer);
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer) {
  return acdbDwgReadAfter<AcDbObject, Layout>(*this, filer);
}

// DXF: 100 AcDbXrecord, 280 cloning flag 1, then the groups as they stand.
Acad::ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(100, L"AcDbXrecord");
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
