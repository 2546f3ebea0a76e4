#include "ZQAcDpfData.h"

#include <cstring>
#include <memory>

#include "TwoNameClass.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"

static const std::wstring kDpfDataApp = std::wstring(L"ZQACCUST|") + kObjectEnablerMessage;
ACRX_DXF_DEFINE_MEMBERS(ZQAcDpfData, AcDbObject, 27, 1, 0, ZQACDPFDATA, kDpfDataApp.c_str())

namespace {
constexpr Adesk::UInt16 kVersion = 1;
// A block read from a file is taken in pieces, so a damaged length cannot ask for gigabytes before the
// record is known to hold them.
constexpr Adesk::UInt32 kReadPiece = 1u << 16;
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
  if (n == 0 || bytes == nullptr) return;
  if (n > 0xFFFFFFFFul) n = 0xFFFFFFFFul;  // the filed length is 32 bits
  data = new unsigned char[n];
  std::memcpy(data, bytes, n);
  length = static_cast<Adesk::UInt32>(n);
}

void ZQAcDpfData::getData(unsigned long& n, unsigned char*& bytes) const {
  assertReadEnabled();
  n = length;
  bytes = data;
}

// DWG: UInt16 version; UInt32 length; length bytes.
Acad::ErrorStatus ZQAcDpfData::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeUInt16(kVersion);
  filer->writeUInt32(length);
  if (length) filer->writeBytes(data, length);
  return filer->filerStatus();
}

Acad::ErrorStatus ZQAcDpfData::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  Adesk::UInt16 version = 0;
  Adesk::UInt32 n = 0;
  if ((es = filer->readUInt16(&version)) != Acad::eOk) return es;
  if (version > kVersion) return Acad::eMakeMeProxy;
  if ((es = filer->readUInt32(&n)) != Acad::eOk) return es;
  std::unique_ptr<unsigned char[]> block;
  Adesk::UInt32 have = 0;
  while (have < n) {
    Adesk::UInt32 piece = std::min(kReadPiece, n - have);
    std::unique_ptr<unsigned char[]> grown(new unsigned char[have + piece]);
    if (have) std::memcpy(grown.get(), block.get(), have);
    if ((es = filer->readBytes(grown.get() + have, piece)) != Acad::eOk) return es;
    block = std::move(grown);
    have += piece;
  }
  release();
  data = block.release();
  length = n;
  return filer->filerStatus();
}

// DXF: 100 "ZQAcDpfData"; 90 version. The block is not carried.
Acad::ErrorStatus ZQAcDpfData::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(100, L"ZQAcDpfData");
  filer->writeInt32(90, kVersion);
  return filer->filerStatus();
}

Acad::ErrorStatus ZQAcDpfData::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"ZQAcDpfData")) return filer->filerStatus();
  resbuf version{};
  if ((es = filer->readResBuf(&version)) != Acad::eOk) return es;
  release();
  return Acad::eOk;
}
