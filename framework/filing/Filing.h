#pragma once
// One layout, four filers. A filed class describes its current layout once, as a visitor
//
//   template <class F, class Self> static void fields(F& f, Self& self);
//
// that names each field with its DWG width and its DXF group code, and the four adapters walk it:
//
//   DwgOut / DxfOut  write the fields (Self is const)       DwgIn / DxfIn  read them (Self is a copy)
//
// Readers read into a copy of the object's filed state; readThenAdopt (Layout.h) adopts it only when the whole
// record was read, so a short or damaged record changes nothing (the drawing keeps the record as read, in a
// proxy). After the first failure every further field is a no-op and the walk's status is that failure.
//
// Field calls, the same on every adapter (W::kNone: not in DWG; kNoGroup: not in DXF):
//   f.num(v, W, code [, Take])              an integer or double, W its DWG width, code its DXF group
//   f.version(v, W, code, newest [, Take])  a version word; a reader refuses one above newest (eMakeMeProxy)
//   f.fixedText(buf, code [, Take])         a char[N] field: N bytes in DWG, a text group in DXF; terminated
//   f.text(str, code [, TextForm])          a text of any length (a std::string)
//   f.id(id, IdKind, code [, Take])         an object id of one of the four kinds
//   f.point(p, code) / f.vector(v, code) / f.scale(s, code)
//   f.points(array, countCode, pointCode)   DWG: AcGeDwgIO, old format: Int32 count + points
//   f.counted(array, W, code, perItem, fn)  a count and its items, each described by fn(f, item)
//   f.bytes(p, n) / f.block(data, length) / f.address(p)   DWG only
//   f.subclass(name)                        DXF only: the 100 marker; a reader without it fails, reading nothing
//   f.subclass(classNames() [, Marker])     a two-name class's marker: its current name from the 2000 format on,
//                                           its legacy name before; a reader takes that one (or either: kEither)
//   f.passOverToMarker(classNames())        DXF readers: pass over the groups a base class's reader left unread
// Queries for the visitor's conditions: F::kDwg, F::kReading, f.pick(dwgValue, dxfValue), f.oldFormat(),
// f.dwgVersion(), f.filerType(), f.undo(), f.carriesAddress(), f.carriesSource(), f.ok(); f.fail(es) ends the walk.
#include <cstddef>
#include <string>

#include "TwoNameClass.h"
#include "adesk/AcadErrorStatus.h"
#include "adesk/adesk.h"
#include "db/AcDb.h"

class AcDbDwgFiler;
class AcDbDxfFiler;

namespace zqfiling {

// A field's width in DWG (the DXF width follows from its group code).
enum class W : Adesk::UInt8 { kNone, kBool, kInt8, kUInt8, kInt16, kUInt16, kInt32, kUInt32, kInt64, kDouble };

enum class IdKind : Adesk::UInt8 { kHardOwner, kSoftOwner, kHardPointer, kSoftPointer };

// How a DXF reader takes a field's group (DWG readers ignore it).
enum class Take : Adesk::UInt8 {
  kExact,     // the next group must carry the code; another ends the read with eInvalidInput
  kAny,       // the next group is consumed whatever its code; its value is used only when the code matches
  kOptional,  // the next group is taken only when it carries the code; otherwise the field keeps its value
};

// How a text of any length is filed in DWG.
enum class TextForm : Adesk::UInt8 {
  kString,            // the filer's string item
  kShortInOldFormat,  // old format: UInt8 length + that many bytes (cut to 255); new format: string item
};

// Which of a two-name class's markers a DXF reader takes.
enum class Marker : Adesk::UInt8 {
  kOfTheFormat,  // only the drawing's format's (the record's encodings follow the format)
  kEither,       // either name (earlier releases wrote both in every format)
};

constexpr int kNoGroup = -1;  // the field is not in DXF
constexpr std::size_t kShortTextMax = 255;

// Drawings before the 2000 format.
bool isOldFormat(const AcDbDwgFiler* filer);
bool isOldFormat(const AcDbDxfFiler* filer);

// The filers that carry the source object's address in place of its data (memory filers of this process).
constexpr bool carriesAddress(AcDb::FilerType t) {
  return t == AcDb::kCopyFiler || t == AcDb::kDeepCloneFiler || t == AcDb::kWblockCloneFiler;
}
// The filers of copies and clones: the address filers and the id-translation filer.
constexpr bool carriesSource(AcDb::FilerType t) { return carriesAddress(t) || t == AcDb::kIdXlateFiler; }

// A count as its DWG width holds it (a signed width's negative value holds none); both formats carry that
// many items, so DWG and DXF of one object agree.
constexpr long long wrapCount(long long n, W w) {
  switch (w) {
    case W::kInt8: return static_cast<Adesk::Int8>(n) < 0 ? 0 : static_cast<Adesk::Int8>(n);
    case W::kUInt8: return n & 0xFF;
    case W::kInt16: return static_cast<Adesk::Int16>(n) < 0 ? 0 : static_cast<Adesk::Int16>(n);
    case W::kUInt16: return n & 0xFFFF;
    default: return n;
  }
}

// Narrow (ANSI) text <-> the filers' wide text.
std::wstring wideOf(const char* text);
std::string narrowOf(const wchar_t* text);

}  // namespace zqfiling
