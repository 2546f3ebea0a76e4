/*
 * Keeps an opaque block of bytes in a drawing object. setData copies the caller's bytes into a
 * buffer the object owns, getData lends that buffer without copying, and release frees it. The
 * destructor and every replacement of the block go through release. Filing writes a version word
 * and, in DWG only, the block itself.
 */
#include "ZQAcDpfData.h"

#include <climits>
#include <cstring>

#include "TwoNameClass.h"
#include "filing/Layout.h"

using zqfiling::Take;
using zqfiling::W;

static const std::wstring kDpfDataApp = std::wstring(L"ZQACCUST|") + kObjectEnablerMessage;
ACRX_DXF_DEFINE_MEMBERS(ZQAcDpfData, AcDbObject, 27, 1, 0, ZQACDPFDATA, kDpfDataApp.c_str())

namespace {
constexpr Adesk::UInt16 kVersion = 1;
}  // namespace

ZQAcDpfData::~ZQAcDpfData() { release(); }

void ZQAcDpfData::release() {
  delete[] data;
  data = nullptr;
  length = 0;
}

void ZQAcDpfData::setData(unsigned long n, unsigned char* bytes) {
  assertWriteEnabled();
  release();
  // Empty or null input leaves the object holding nothing, with length 0.
  if (n == 0 || bytes == nullptr) return;
  // Lengths above the 32-bit maximum are cut, so only the first 0xFFFFFFFF bytes are kept.
  if (n > 0xFFFFFFFFul) n = 0xFFFFFFFFul;  // the filed length is 32 bits
  data = new unsigned char[n];
  std::memcpy(data, bytes, n);
  length = static_cast<Adesk::UInt32>(n);
}

void ZQAcDpfData::getData(unsigned long& n, unsigned char*& bytes) const {
  assertReadEnabled();
  n = length;
  // bytes points into the object's own buffer. It stays valid only until the next setData, read or
  // destruction.
  bytes = data;
}

bool ZQAcDpfData::holdsBlock(const AcDbObject* obj) {
  const ZQAcDpfData* dpf = ZQAcDpfData::cast(obj);
  // True only for a ZQAcDpfData whose block is non-empty. cast gives null for any other object,
  // and the result is then false.
  return dpf != nullptr && dpf->length != 0;
}

// Layout (DWG width | DXF group):
//   100 "ZQAcDpfData" (DXF only) | version UInt16 | 90 (DXF readers take any group here)
//   block (DWG only): UInt32 length, then the bytes when there are any; a DXF record gives no block
template <class F, class Self>
void ZQAcDpfData::fields(F& f, Self& self) {
  Adesk::UInt16 version = kVersion;
  f.subclass(L"ZQAcDpfData");
  // In DWG the newest accepted version is kVersion, so a record of version 2 fails with
  // eMakeMeProxy. In DXF any version is accepted, from any group.
  f.version(version, W::kUInt16, 90, f.pick(int(kVersion), INT_MAX), f.pick(Take::kExact, Take::kAny));
  f.block(self.data, self.length);
}

namespace {
template <class Out>
Acad::ErrorStatus writeDpf(const ZQAcDpfData& dpf, Out out) {
  ZQAcDpfData::fields(out, dpf);
  return out.status();
}
}  // namespace

template <class In>
Acad::ErrorStatus ZQAcDpfData::readFrom(In in) {
  ZQAcDpfData read;
  return zqfiling::readThenAdopt(
      in, read, [](In& f, ZQAcDpfData& r) { fields(f, r); },
      [&](ZQAcDpfData& r) {
        // Any block the object already holds is freed before the read block takes its place.
        release();
        data = r.data;
        length = r.length;
        // Nulling the temporary stops its destructor, which calls release, from freeing the block
        // this object now owns.
        r.data = nullptr;
        r.length = 0;
      });
}

Acad::ErrorStatus ZQAcDpfData::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  return es != Acad::eOk ? es : writeDpf(*this, zqfiling::DwgOut(filer));
}

Acad::ErrorStatus ZQAcDpfData::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  return es != Acad::eOk ? es : readFrom(zqfiling::DwgIn(filer));
}

Acad::ErrorStatus ZQAcDpfData::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  return es != Acad::eOk ? es : writeDpf(*this, zqfiling::DxfOut(filer));
}

Acad::ErrorStatus ZQAcDpfData::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  return es != Acad::eOk ? es : readFrom(zqfiling::DxfIn(filer));
}
