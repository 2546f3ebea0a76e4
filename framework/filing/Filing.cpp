/*
 * Implements the parts of the filing adapters that sit outside the headers: format detection,
 * narrow/wide text conversion, DwgIn's count check and block read, and DxfIn's group taking and
 * integer widening. DwgIn::holds checks a count against the record before block allocates
 * anything. DxfIn::next fills value_, which num, text, id and the point readers then read.
 */
#include "Filing.h"

#include <algorithm>
#include <memory>

#include "DwgAdapters.h"
#include "DxfAdapters.h"
#include "StringConv.h"

namespace zqfiling {

namespace {
// A null filer keeps the current-version defaults, so it counts as the new format.
template <class Filer>
bool oldFormatOf(const Filer* filer) {
  AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT;
  AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent;
  if (filer != nullptr) filer->dwgVersion(ver, maint);
  return AcDb::isOldFormat(ver);
}

}  // namespace

bool isOldFormat(const AcDbDwgFiler* filer) { return oldFormatOf(filer); }
bool isOldFormat(const AcDbDxfFiler* filer) { return oldFormatOf(filer); }

std::wstring wideOf(const char* text) {
  StringConv conv(text ? text : "");
  return conv.wideText() ? std::wstring(conv.wideText()) : std::wstring();
}

std::string narrowOf(const wchar_t* text) {
  StringConv conv(text ? text : L"");
  const char* n = conv.narrow();
  return n ? std::string(n) : std::string();
}

// Bounds the count by the bytes left: with 100 bytes after the position and perItem 8, at most 12
// items fit. A filer that cannot seek accepts any non-negative count. On failure the filer gets
// eFilerError unless it already holds an error, and the walk takes the filer's status.
bool DwgIn::holds(long long count, int perItem) {
  if (!ok()) return false;
  bool fits = count >= 0;
  if (fits && count > 0 && perItem > 0) {
    const Acad::ErrorStatus before = filer_->filerStatus();
    const Adesk::Int64 here = filer_->tell();
    if (filer_->seek(0, AcDb::kSeekFromEnd) == Acad::eOk) {
      const Adesk::Int64 end = filer_->tell();
      filer_->seek(here, AcDb::kSeekFromStart);
      fits = count <= (end - here) / perItem;
    } else if (before == Acad::eOk) {
      filer_->resetFilerStatus();  // a filer that cannot seek keeps no error from asking
    }
  }
  if (!fits) {
    if (filer_->filerStatus() == Acad::eOk) filer_->setFilerStatus(Acad::eFilerError);
    fail(filer_->filerStatus());
  }
  return fits;
}

void DwgIn::block(unsigned char*& data, Adesk::UInt32& length) {
  Adesk::UInt32 n = 0;
  num(n, W::kUInt32);
  if (!ok()) return;
  std::unique_ptr<unsigned char[]> block;
  if (n > 0) {
    // The block is the one bytes item that follows: a length the record cannot hold fails before anything
    // is allocated for it (filers that cannot tell are trusted to fail the read).
    const Adesk::Int64 held = filer_->nextBytesLength();
    if (!holds(1, 1)) return;
    if (held != AcDbDwgFiler::kItemsLeftUnknown && held != static_cast<Adesk::Int64>(n)) {
      if (filer_->filerStatus() == Acad::eOk) filer_->setFilerStatus(Acad::eFilerError);
      fail(filer_->filerStatus());
      return;
    }
    block.reset(new unsigned char[n]);
    if (!check(filer_->readBytes(block.get(), n))) return;
  }
  data = block.release();
  length = n;
}

// kOptional only peeks, so a mismatched group stays for the next field; kAny consumes it and
// returns false without failing.
bool DxfIn::next(int code, Take take) {
  if (!ok() || code == kNoGroup) return false;
  if (take == Take::kOptional && filer_->peekCode() != code) return false;
  const Acad::ErrorStatus es = filer_->readValue(value_);
  if (es != Acad::eOk) {
    fail(es);
    return false;
  }
  if (value_.code == code) return true;
  if (take == Take::kExact) fail(Acad::eInvalidInput);
  return false;
}

// An integer group's value as a result buffer carries it.
Adesk::Int64 DxfIn::integer() const {
  // The narrow kinds sign-extend from 16 bits, so a stored 65535 reads as -1.
  switch (value_.kind) {
    case AcDbGroupKind::kInt8:
    case AcDbGroupKind::kInt16:
    case AcDbGroupKind::kBool: return static_cast<short>(value_.i);
    case AcDbGroupKind::kInt32: return static_cast<Adesk::Int32>(value_.i);
    default: return value_.i;
  }
}

}  // namespace zqfiling
