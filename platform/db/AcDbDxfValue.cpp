#include "db/AcDbDxfValue.h"

#include <cstring>

AcDbGroupKind acdbGroupKind(int c) {
  using K = AcDbGroupKind;
  if (c >= 0 && c <= 9) return c == 5 ? K::kHandle : K::kString;
  if (c >= 10 && c <= 18) return K::kPoint;
  if (c >= 20 && c <= 59) return K::kReal;
  if (c >= 60 && c <= 79) return K::kInt16;
  if (c >= 90 && c <= 99) return K::kInt32;
  if (c == 100 || c == 101 || c == 102) return K::kString;
  if (c == 105) return K::kHandle;
  if (c >= 110 && c <= 112) return K::kPoint;
  if (c >= 113 && c <= 149) return K::kReal;
  if (c >= 160 && c <= 169) return K::kInt64;
  if (c >= 170 && c <= 179) return K::kInt16;
  if (c == 210) return K::kPoint;
  if (c >= 211 && c <= 239) return K::kReal;
  if (c >= 270 && c <= 279) return K::kInt16;
  if (c >= 280 && c <= 289) return K::kInt8;
  if (c >= 290 && c <= 299) return K::kBool;
  if (c >= 300 && c <= 309) return K::kString;
  if (c >= 310 && c <= 319) return K::kBinary;
  if (c >= 320 && c <= 329) return K::kHandle;
  if (c >= 330 && c <= 369) return K::kId;
  if (c >= 370 && c <= 389) return K::kInt16;
  if (c >= 390 && c <= 399) return K::kId;
  if (c >= 400 && c <= 409) return K::kInt16;
  if (c >= 410 && c <= 419) return K::kString;
  if (c >= 420 && c <= 429) return K::kInt32;
  if (c >= 430 && c <= 439) return K::kString;
  if (c >= 440 && c <= 459) return K::kInt32;
  if (c >= 460 && c <= 469) return K::kReal;
  if (c >= 470 && c <= 479) return K::kString;
  if (c >= 480 && c <= 481) return K::kId;
  if (c == 999) return K::kString;
  if (c >= 1000 && c <= 1003) return K::kString;
  if (c == 1004) return K::kBinary;
  if (c == 1005) return K::kHandle;
  if (c >= 1010 && c <= 1013) return K::kPoint;
  if (c >= 1020 && c <= 1059) return K::kReal;
  if (c >= 1060 && c <= 1070) return K::kInt16;
  if (c == 1071) return K::kInt32;
  return K::kInvalid;
}

void AcDbDxfValue::toResbuf(resbuf& rb) const {
  rb.restype = static_cast<short>(code);
  std::memset(&rb.resval, 0, sizeof rb.resval);
  switch (kind) {
    case AcDbGroupKind::kString:
    case AcDbGroupKind::kHandle: rb.resval.rstring = const_cast<ACHAR*>(s.c_str()); break;
    case AcDbGroupKind::kReal: rb.resval.rreal = v[0]; break;
    case AcDbGroupKind::kPoint:
      for (int k = 0; k < 3; ++k) rb.resval.rpoint[k] = v[k];
      break;
    case AcDbGroupKind::kInt8:
    case AcDbGroupKind::kInt16:
    case AcDbGroupKind::kBool: rb.resval.rint = static_cast<short>(i); break;
    case AcDbGroupKind::kInt32: rb.resval.rlong = static_cast<Adesk::Int32>(i); break;
    case AcDbGroupKind::kInt64: rb.resval.mnInt64 = i; break;
    case AcDbGroupKind::kId: acdbGetAdsName(rb.resval.rlname, id); break;
    case AcDbGroupKind::kBinary:
      rb.resval.rbinary.clen = static_cast<short>(bin.size() > 32767 ? 32767 : bin.size());
      rb.resval.rbinary.buf = reinterpret_cast<char*>(const_cast<Adesk::UInt8*>(bin.data()));
      break;
    case AcDbGroupKind::kInvalid: break;
  }
}

bool AcDbDxfValue::fromResbuf(const resbuf& rb, AcDbDxfValue& out) {
  out = AcDbDxfValue(rb.restype);
  switch (out.kind) {
    case AcDbGroupKind::kString:
      out.s = rb.resval.rstring ? rb.resval.rstring : L"";
      return true;
    case AcDbGroupKind::kHandle: {
      out.s = rb.resval.rstring ? rb.resval.rstring : L"";
      AcDbHandle::parse(out.s, out.handle);
      return true;
    }
    case AcDbGroupKind::kReal: out.v[0] = rb.resval.rreal; return true;
    case AcDbGroupKind::kPoint:
      for (int k = 0; k < 3; ++k) out.v[k] = rb.resval.rpoint[k];
      return true;
    case AcDbGroupKind::kInt8:
    case AcDbGroupKind::kInt16: out.i = rb.resval.rint; return true;
    case AcDbGroupKind::kBool: out.i = rb.resval.rint != 0; return true;
    case AcDbGroupKind::kInt32: out.i = rb.resval.rlong; return true;
    case AcDbGroupKind::kInt64: out.i = rb.resval.mnInt64; return true;
    case AcDbGroupKind::kId: acdbGetObjectId(out.id, rb.resval.rlname); return true;
    case AcDbGroupKind::kBinary:
      if (rb.resval.rbinary.buf && rb.resval.rbinary.clen > 0)
        out.bin.assign(rb.resval.rbinary.buf, rb.resval.rbinary.buf + rb.resval.rbinary.clen);
      return true;
    case AcDbGroupKind::kInvalid: return false;
  }
  return false;
}

bool AcDbDxfValue::operator==(const AcDbDxfValue& o) const {
  if (code != o.code || kind != o.kind) return false;
  switch (kind) {
    case AcDbGroupKind::kString: return s == o.s;
    case AcDbGroupKind::kHandle: return handle == o.handle && s == o.s;
    case AcDbGroupKind::kReal: return v[0] == o.v[0];
    case AcDbGroupKind::kPoint: return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    case AcDbGroupKind::kId: return id == o.id && handle == o.handle;
    case AcDbGroupKind::kBinary: return bin == o.bin;
    default: return i == o.i;
  }
}
