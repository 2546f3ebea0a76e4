/*
 * Implements the abstract filer's typed writers and the memory filer. Each writer builds an
 * AcDbDxfValue for the code, refuses a code whose kind does not fit the data, and passes the value
 * to writeValue, or to writeTaken when its storage may be moved. The memory filer keeps the groups
 * in a vector with a read position: reads advance it, pushBackItem steps it back, and
 * atSubclassData either consumes a matching marker or records the marker it wanted there. clear()
 * keeps up to 64 text buffers, and writeString reuses them for the texts written next.
 */
#include "db/AcDbDxfFiler.h"

#include <cwchar>

#include "db/AcDbHostClass.h"

ZQ_DB_ABSTRACT_CLASS(AcDbDxfFiler, AcRxObject);

AcDbDxfFiler::~AcDbDxfFiler() = default;

Acad::ErrorStatus AcDbDxfFiler::writeResBuf(const resbuf& rb) {
  AcDbDxfValue v;
  if (!AcDbDxfValue::fromResbuf(rb, v)) return Acad::eInvalidDxfCode;
  return writeValue(v);
}

// Narrows n to the width of the code's kind. For example, 70000 written under an Int16 code
// becomes 4464, since it wraps modulo 65536. Real codes take n as a double, and any other kind
// answers eInvalidDxfCode.
Acad::ErrorStatus AcDbDxfFiler::writeNumber(int code, Adesk::Int64 n) {
  AcDbDxfValue v(code);
  switch (v.kind) {
    case AcDbGroupKind::kInt8: v.i = static_cast<Adesk::Int8>(n); break;
    case AcDbGroupKind::kInt16: v.i = static_cast<Adesk::Int16>(n); break;
    case AcDbGroupKind::kInt32: v.i = static_cast<Adesk::Int32>(n); break;
    case AcDbGroupKind::kBool: v.i = n != 0; break;
    case AcDbGroupKind::kInt64: v.i = n; break;
    case AcDbGroupKind::kReal: v.v[0] = static_cast<double>(n); break;
    default: return Acad::eInvalidDxfCode;
  }
  return writeValue(v);
}

Acad::ErrorStatus AcDbDxfFiler::writeItem(int code, int v) { return writeNumber(code, v); }
Acad::ErrorStatus AcDbDxfFiler::writeBool(int code, bool v) { return writeNumber(code, v ? 1 : 0); }
Acad::ErrorStatus AcDbDxfFiler::writeInt8(int code, Adesk::Int8 v) { return writeNumber(code, v); }
Acad::ErrorStatus AcDbDxfFiler::writeUInt8(int code, Adesk::UInt8 v) { return writeNumber(code, v); }
Acad::ErrorStatus AcDbDxfFiler::writeInt16(int code, Adesk::Int16 v) { return writeNumber(code, v); }
Acad::ErrorStatus AcDbDxfFiler::writeUInt16(int code, Adesk::UInt16 v) { return writeNumber(code, v); }
Acad::ErrorStatus AcDbDxfFiler::writeInt32(int code, Adesk::Int32 v) { return writeNumber(code, v); }
// The cast to Int32 comes first, so values above INT32_MAX arrive negative: 4294967295 is written
// as -1.
Acad::ErrorStatus AcDbDxfFiler::writeUInt32(int code, Adesk::UInt32 v) {
  return writeNumber(code, static_cast<Adesk::Int32>(v));
}
Acad::ErrorStatus AcDbDxfFiler::writeInt64(int code, Adesk::Int64 v) { return writeNumber(code, v); }

Acad::ErrorStatus AcDbDxfFiler::writeString(int code, const ACHAR* s) {
  AcDbDxfValue v(code);
  if (v.kind != AcDbGroupKind::kString && v.kind != AcDbGroupKind::kHandle) return Acad::eInvalidDxfCode;
  // A null text is written as an empty string. Handle codes also keep the text parsed into the
  // numeric handle.
  v.s = s ? s : L"";
  if (v.kind == AcDbGroupKind::kHandle) AcDbHandle::parse(v.s, v.handle);
  // Passed as taken, so a filer that keeps values can move the string instead of copying it.
  return writeTaken(std::move(v));
}

Acad::ErrorStatus AcDbDxfFiler::writeDouble(int code, double d, int) {
  AcDbDxfValue v(code);
  if (v.kind != AcDbGroupKind::kReal) return Acad::eInvalidDxfCode;
  v.v[0] = d;
  return writeValue(v);
}

namespace {
// Two-dimensional sources pass z as 0.0 with dims 2, so every point value carries three
// coordinates plus the count that was written.
Acad::ErrorStatus pointValue(int code, double x, double y, double z, int dims, AcDbDxfValue& v) {
  v = AcDbDxfValue(code);
  if (v.kind != AcDbGroupKind::kPoint) return Acad::eInvalidDxfCode;
  v.v[0] = x;
  v.v[1] = y;
  v.v[2] = z;
  v.dims = dims;
  return Acad::eOk;
}
}  // namespace

// A and B name the first two members, and C is the whole third expression, which is 0.0 for the 2d
// types.
#define ZQ_DXF_POINT(NAME, TYPE, A, B, C, DIMS)                                                    \
  Acad::ErrorStatus AcDbDxfFiler::write##NAME(int code, const TYPE& p, int) {                      \
    AcDbDxfValue v;                                                                                \
    if (Acad::ErrorStatus es = pointValue(code, p.A, p.B, C, DIMS, v); es != Acad::eOk) return es; \
    return writeValue(v);                                                                          \
  }
ZQ_DXF_POINT(Point2d, AcGePoint2d, x, y, 0.0, 2)
ZQ_DXF_POINT(Point3d, AcGePoint3d, x, y, p.z, 3)
ZQ_DXF_POINT(Vector2d, AcGeVector2d, x, y, 0.0, 2)
ZQ_DXF_POINT(Vector3d, AcGeVector3d, x, y, p.z, 3)
ZQ_DXF_POINT(Scale3d, AcGeScale3d, sx, sy, p.sz, 3)
#undef ZQ_DXF_POINT

Acad::ErrorStatus AcDbDxfFiler::writeObjectId(int code, const AcDbObjectId& id) {
  AcDbDxfValue v(code);
  if (v.kind != AcDbGroupKind::kId) return Acad::eInvalidDxfCode;
  v.id = id;
  return writeValue(v);
}

Acad::ErrorStatus AcDbDxfFiler::writeBytes(int code, const void* data, Adesk::UInt32 n) {
  AcDbDxfValue v(code);
  if (v.kind != AcDbGroupKind::kBinary) return Acad::eInvalidDxfCode;
  const auto* p = static_cast<const Adesk::UInt8*>(data);
  // Null data gives an empty binary chunk, whatever n is.
  if (p) v.bin.assign(p, p + n);
  return writeTaken(std::move(v));
}

Acad::ErrorStatus AcDbDxfFiler::writeHandle(int code, const AcDbHandle& h) {
  AcDbDxfValue v(code);
  if (v.kind != AcDbGroupKind::kHandle) return Acad::eInvalidDxfCode;
  // A handle value carries both its number and its text form, as readers of handle groups may use
  // either.
  v.handle = h.value();
  v.s = h.toString();
  return writeTaken(std::move(v));
}

AcDbMemoryDxfFiler::AcDbMemoryDxfFiler(AcDb::FilerType type, AcDb::AcDbDwgVersion ver,
                                       AcDb::MaintenanceReleaseVersion maint)
    : type_(type), ver_(ver), maint_(maint) {}
AcDbMemoryDxfFiler::~AcDbMemoryDxfFiler() = default;

Acad::ErrorStatus AcDbMemoryDxfFiler::dwgVersion(AcDb::AcDbDwgVersion& ver,
                                                 AcDb::MaintenanceReleaseVersion& maint) const {
  ver = ver_;
  maint = maint_;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMemoryDxfFiler::readValue(AcDbDxfValue& value) {
  if (pos_ >= items_.size()) {
    // An earlier error status is kept. The value handed back has code kDxfEnd, so a caller looping
    // on codes stops there.
    if (status_ == Acad::eOk) status_ = Acad::eEndOfFile;
    value = AcDbDxfValue();
    value.code = AcDb::kDxfEnd;
    return Acad::eEndOfFile;
  }
  value = items_[pos_++];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMemoryDxfFiler::readResBuf(resbuf* rb) {
  // Read into last_, whose strings must outlive this call because the resbuf is handed out
  // referring to them.
  Acad::ErrorStatus es = readValue(last_);
  if (rb) {
    if (es == Acad::eOk) {
      last_.toResbuf(*rb);
    } else {
      rb->restype = static_cast<short>(AcDb::kDxfEnd);
      rb->resval.rlong = 0;
    }
  }
  return es;
}

void AcDbMemoryDxfFiler::pushBackItem() {
  // At position 0 this does nothing. Otherwise the group read last is returned again by the next
  // readValue.
  if (pos_ > 0) --pos_;
}

bool AcDbMemoryDxfFiler::atSubclassData(const ACHAR* name) {
  if (pos_ < items_.size()) {
    const AcDbDxfValue& v = items_[pos_];
    if (v.code == AcDb::kDxfSubclass && name != nullptr && v.s == name) {
      ++pos_;
      return true;
    }
  }
  if (name == nullptr) return false;
  // wanted_ describes one position only, so a question at a new position starts it afresh.
  if (wantedAt_ != pos_) {
    wantedAt_ = pos_;
    wanted_.clear();
  }
  // Each marker once (a reader may ask for one again before it gives up).
  for (std::size_t at = wanted_.find(name); at != std::wstring::npos; at = wanted_.find(name, at + 1)) {
    const std::size_t end = at + std::wcslen(name);
    if (at >= 4 && wanted_.compare(at - 4, 4, L"100 ") == 0 && (end == wanted_.size() || wanted_[end] == L' '))
      return false;
  }
  // Several misses at one position read as "100 AcDbCircle or 100 AcDbArc".
  if (!wanted_.empty()) wanted_ += L" or ";
  wanted_ += L"100 ";
  wanted_ += name;
  return false;
}

Acad::ErrorStatus AcDbMemoryDxfFiler::writeValue(const AcDbDxfValue& value) {
  // A value whose kind disagrees with its code's kind is refused, for example one built for a
  // string code whose code was changed afterwards.
  if (value.kind == AcDbGroupKind::kInvalid || value.kind != acdbGroupKind(value.code)) return Acad::eInvalidDxfCode;
  items_.push_back(value);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbMemoryDxfFiler::writeTaken(AcDbDxfValue&& value) {
  if (value.kind == AcDbGroupKind::kInvalid || value.kind != acdbGroupKind(value.code)) return Acad::eInvalidDxfCode;
  items_.push_back(std::move(value));
  return Acad::eOk;
}

void AcDbMemoryDxfFiler::clear() {
  // Only texts beyond the string's own small buffer hold storage worth keeping.
  for (AcDbDxfValue& v : items_)
    if (spareTexts_.size() < kSpareTexts && v.s.capacity() > std::wstring().capacity())
      spareTexts_.push_back(std::move(v.s));
  items_.clear();
  rewind();
}

Acad::ErrorStatus AcDbMemoryDxfFiler::writeString(int code, const ACHAR* s) {
  if (spareTexts_.empty()) return AcDbDxfFiler::writeString(code, s);
  const AcDbGroupKind kind = acdbGroupKind(code);
  // The kind is checked before emplace_back, so an invalid code adds no item.
  if (kind != AcDbGroupKind::kString && kind != AcDbGroupKind::kHandle) return Acad::eInvalidDxfCode;
  AcDbDxfValue& v = items_.emplace_back(code);  // made in place: no value is moved
  v.s.swap(spareTexts_.back());
  spareTexts_.pop_back();
  // The spare keeps its capacity, so a text that fits is assigned with no new allocation.
  v.s.assign(s ? s : L"");
  if (kind == AcDbGroupKind::kHandle) AcDbHandle::parse(v.s, v.handle);
  return Acad::eOk;
}
