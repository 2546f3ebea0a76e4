#include "db/AcDbObjectId.h"

#include <cwchar>
#include <unordered_map>

#include "db/AcDbDatabase.h"
#include "db/AcDbObject.h"

const AcDbObjectId AcDbObjectId::kNull;

namespace {
struct Registry {
  std::unordered_map<Adesk::Int32, AcDbStub*> bySerial;
  Adesk::Int32 next = 0x1000;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

Adesk::Int32 AcDbStubRegistry::enter(AcDbStub* stub) {
  Registry& r = registry();
  Adesk::Int32 serial = r.next++;
  if (r.next <= 0) r.next = 0x1000;  // wrapped after two billion stubs: start again above the reserved range
  r.bySerial[serial] = stub;
  return serial;
}
void AcDbStubRegistry::leave(AcDbStub* stub) {
  if (stub) registry().bySerial.erase(stub->serial);
}
void AcDbStubRegistry::reserve(std::size_t more) {
  Registry& r = registry();
  r.bySerial.reserve(r.bySerial.size() + more);
}
AcDbStub* AcDbStubRegistry::find(Adesk::Int32 serial) {
  auto& m = registry().bySerial;
  auto it = m.find(serial);
  return it == m.end() ? nullptr : it->second;
}

bool AcDbObjectId::isValid() const { return stub_ && (stub_->object || stub_->pendingRead); }

AcRxClass* AcDbObjectId::objectClass() const {
  if (!stub_) return nullptr;
  if (stub_->pendingRead) AcDbDatabase::Access::readPending(stub_);
  return stub_->object ? stub_->object->isA() : nullptr;
}

AcDbObjectId& AcDbObjectId::setFromOldId(Adesk::Int32 serial) {
  stub_ = serial ? AcDbStubRegistry::find(serial) : nullptr;
  return *this;
}

AcDbHandle::AcDbHandle(const ACHAR* hex) {
  Adesk::UInt64 v = 0;
  if (hex && parse(hex, v)) value_ = v;
}

bool AcDbHandle::parse(const std::wstring& hex, Adesk::UInt64& value) {
  if (hex.empty() || hex.size() > 16) return false;
  Adesk::UInt64 v = 0;
  for (wchar_t c : hex) {
    int d = c >= L'0' && c <= L'9'   ? c - L'0'
            : c >= L'a' && c <= L'f' ? c - L'a' + 10
            : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                     : -1;
    if (d < 0) return false;
    v = (v << 4) | static_cast<Adesk::UInt64>(d);
  }
  value = v;
  return true;
}

std::wstring AcDbHandle::toString() const {
  // Upper-case hex without leading zeros, filled from the last digit (a handle is formatted per record).
  wchar_t buf[16];
  std::size_t at = 16;
  Adesk::UInt64 v = value_;
  do {
    buf[--at] = L"0123456789ABCDEF"[v & 15];
    v >>= 4;
  } while (v != 0);
  return std::wstring(buf + at, buf + 16);
}

bool AcDbHandle::getIntoAsciiBuffer(ACHAR* buf, std::size_t len) const {
  if (buf == nullptr || len == 0) return false;
  std::wstring s = toString();
  std::size_t n = s.size() < len - 1 ? s.size() : len - 1;
  std::wmemcpy(buf, s.c_str(), n);
  buf[n] = 0;
  return n == s.size();
}
