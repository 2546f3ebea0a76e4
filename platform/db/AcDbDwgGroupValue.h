#pragma once
// One DXF group as DWG items, for the layouts that file kept groups (an Xrecord's, a block record's BLOCK and
// ENDBLK groups): its Int16 code, then its value in the width class of its kind (a point with its number of
// coordinates when the layout keeps it), ids by the pointer kind of the code. A group of no known kind read
// is a filer error.
#include "db/AcDbDwgFields.h"
#include "db/AcDbDxfValue.h"

namespace AcDbDwgGroupValue {

inline constexpr Adesk::UInt32 kMaxChunk = 32767;  // bytes of one binary chunk

template <bool kPointDims, class IO, class V>
void file(IO& io, V& v) {
  io.template item<Adesk::Int16>(v.code);
  if constexpr (IO::reading) v = AcDbDxfValue(v.code);
  switch (v.kind) {
    case AcDbGroupKind::kString:
    case AcDbGroupKind::kHandle:
      io.template item<std::wstring>(v.s);
      if constexpr (IO::reading)
        if (v.kind == AcDbGroupKind::kHandle) AcDbHandle::parse(v.s, v.handle);
      break;
    case AcDbGroupKind::kReal: io.template item<double>(v.v[0]); break;
    case AcDbGroupKind::kPoint: {
      AcGePoint3d p(v.v[0], v.v[1], v.v[2]);
      io.template item<AcGePoint3d>(p);
      if constexpr (IO::reading) v.v[0] = p.x, v.v[1] = p.y, v.v[2] = p.z;
      if constexpr (kPointDims) {
        Adesk::Int16 dims = static_cast<Adesk::Int16>(v.dims);
        io.template item<Adesk::Int16>(dims);
        if constexpr (IO::reading) {
          io.refuseUnless(dims == 2 || dims == 3);
          v.dims = dims;
        }
      }
      break;
    }
    case AcDbGroupKind::kInt8: io.template item<Adesk::Int8>(v.i); break;
    case AcDbGroupKind::kInt16: io.template item<Adesk::Int16>(v.i); break;
    case AcDbGroupKind::kInt32: io.template item<Adesk::Int32>(v.i); break;
    case AcDbGroupKind::kInt64: io.template item<Adesk::Int64>(v.i); break;
    case AcDbGroupKind::kBool: io.template item<bool>(v.i); break;
    case AcDbGroupKind::kId:
      if (v.code >= 330 && v.code <= 339) io.template item<AcDbSoftPointerId>(v.id);
      else if (v.code >= 350 && v.code <= 359) io.template item<AcDbSoftOwnershipId>(v.id);
      else if (v.code >= 360 && v.code <= 369) io.template item<AcDbHardOwnershipId>(v.id);
      else io.template item<AcDbHardPointerId>(v.id);
      break;
    case AcDbGroupKind::kBinary: io.bytes(v.bin, kMaxChunk); break;
    case AcDbGroupKind::kInvalid:
      if constexpr (IO::reading) io.filer()->setFilerStatus(Acad::eFilerError);
      break;
  }
}

}  // namespace AcDbDwgGroupValue
