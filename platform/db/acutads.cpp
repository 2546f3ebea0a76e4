/*
 * Creates, chains and frees result buffers and converts entity names of the list interface.
 * acutNewRb allocates zeroed buffers only for known types, acutBuildList chains them from variadic
 * type and value pairs, and acutRelRb frees a chain together with the strings and binary chunks
 * its types hold. Entity names carry an object's old id in slot 0.
 */
#include "db/acutads.h"

#include <cstdarg>
#include <cstring>

#include "db/AcDbDxfValue.h"
#include "db/AcDbObjectId.h"

namespace {
bool knownType(int type) {
  // Every number from 5000 to 5100 is accepted, including ones without a name such as 5011.
  if (type >= RTNONE && type <= RTNORM) return true;
  return acdbGroupKind(type) != AcDbGroupKind::kInvalid;
}
ACHAR* copyText(const ACHAR* s) {
  std::size_t n = s ? std::wcslen(s) : 0;
  auto* out = new ACHAR[n + 1];
  // A null source becomes an owned empty string, so the free in acutRelRb always has an array to
  // delete.
  if (n) std::wmemcpy(out, s, n);
  out[n] = 0;
  return out;
}
bool holdsString(int type) {
  if (type == RTSTR) return true;
  AcDbGroupKind k = acdbGroupKind(type);
  // Apart from RTSTR, result types never count as holding a string, whatever acdbGroupKind answers
  // for them.
  return type < RTNONE && (k == AcDbGroupKind::kString || k == AcDbGroupKind::kHandle);
}
}  // namespace

resbuf* acutNewRb(int type) {
  if (!knownType(type)) return nullptr;
  auto* rb = new resbuf;
  // Zeroing leaves rbnext and any pointer member null, so freeing a buffer that was never filled
  // deletes null, which does nothing.
  std::memset(rb, 0, sizeof *rb);
  rb->restype = static_cast<short>(type);
  return rb;
}

int acutRelRb(resbuf* rb) {
  while (rb) {
    resbuf* next = rb->rbnext;
    // The delete[] matches the new[] in copyText here and in AcDbXrecord::rbChain.
    if (holdsString(rb->restype)) delete[] rb->resval.rstring;
    else if (acdbGroupKind(rb->restype) == AcDbGroupKind::kBinary) delete[] rb->resval.rbinary.buf;
    delete rb;
    rb = next;
  }
  return RTNORM;
}

resbuf* acutBuildList(int type, ...) {
  va_list ap;
  va_start(ap, type);
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (; type != 0; type = va_arg(ap, int)) {
    resbuf* rb = acutNewRb(type);
    // An unknown type frees the chain built so far and returns null, and the remaining arguments
    // are not read.
    if (!rb) {
      acutRelRb(head);
      head = nullptr;
      break;
    }
    AcDbGroupKind k = type == RTSTR                          ? AcDbGroupKind::kString
                      : type == RTREAL                       ? AcDbGroupKind::kReal
                      : type == RTSHORT                      ? AcDbGroupKind::kInt16
                      : type == RTLONG                       ? AcDbGroupKind::kInt32
                      : type == RTPOINT || type == RT3DPOINT ? AcDbGroupKind::kPoint
                      : type == RTENAME                      ? AcDbGroupKind::kId
                                                             : acdbGroupKind(type);
    switch (k) {
      case AcDbGroupKind::kString:
      case AcDbGroupKind::kHandle: rb->resval.rstring = copyText(va_arg(ap, const ACHAR*)); break;
      case AcDbGroupKind::kReal: rb->resval.rreal = va_arg(ap, double); break;
      case AcDbGroupKind::kPoint: {
        const double* p = va_arg(ap, const double*);
        // A null pointer gives the point (0,0,0).
        for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p ? p[i] : 0.0;
        break;
      }
      case AcDbGroupKind::kInt8:
      case AcDbGroupKind::kInt16:
      // Default argument promotion passes these as int, which is then narrowed to short.
      case AcDbGroupKind::kBool: rb->resval.rint = static_cast<short>(va_arg(ap, int)); break;
      case AcDbGroupKind::kInt32: rb->resval.rlong = va_arg(ap, Adesk::Int32); break;
      case AcDbGroupKind::kInt64: rb->resval.mnInt64 = va_arg(ap, Adesk::Int64); break;
      case AcDbGroupKind::kId: {
        const Adesk::Int64* name = va_arg(ap, const Adesk::Int64*);
        rb->resval.rlname[0] = name ? name[0] : 0;
        rb->resval.rlname[1] = name ? name[1] : 0;
        break;
      }
      // No argument is consumed here, so the next variadic argument is read as the next type.
      default: break;  // types without a value (RTNONE, RTLB, RTLE ...)
    }
    *tail = rb;
    tail = &rb->rbnext;
  }
  va_end(ap);
  return head;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
  id = AcDbObjectId::kNull;
  // Slot 0 must be positive and fit in 32 bits, because setFromOldId takes an Int32, so a name of
  // {0,0} fails before conversion. The id was reset to null first, so it stays null on any
  // failure.
  if (name == nullptr || name[0] <= 0 || name[0] > INT32_MAX) return Acad::eInvalidInput;
  id.setFromOldId(static_cast<Adesk::Int32>(name[0]));
  return id.isNull() ? Acad::eInvalidInput : Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id) {
  // Slot 0 is written even for a null id, which still returns eNullObjectId.
  name[0] = id.asOldId();
  name[1] = 0;
  return id.isNull() ? Acad::eNullObjectId : Acad::eOk;
}
