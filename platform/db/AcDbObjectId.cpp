#include "db/AcDbObjectId.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

#include "db/AcDbDatabase.h"
#include "db/AcDbObject.h"

const AcDbObjectId AcDbObjectId::kNull;

namespace {
// Serials are handed out one after another, so the stubs sit in pages of consecutive serials: a page is
// made when its first serial is handed out and freed when its last stub leaves (no allocation per stub).
constexpr Adesk::Int32 kFirstSerial = 0x1000;
constexpr int kPageBits = 12;
constexpr std::size_t kPageSize = std::size_t(1) << kPageBits;

struct Page {
  AcDbStub* slots[kPageSize] = {};
  std::size_t live = 0;
};

struct Registry {
  std::vector<std::unique_ptr<Page>> pages;  // by (serial - kFirstSerial) >> kPageBits
  Adesk::Int32 next = kFirstSerial;

  // The slot of serial (null: none, for a serial never handed out); make creates its page.
  AcDbStub** slot(Adesk::Int32 serial, Page*& page, bool make) {
    page = nullptr;
    if (serial < kFirstSerial) return nullptr;
    const auto index = static_cast<std::size_t>(serial - kFirstSerial);
    const std::size_t p = index >> kPageBits;
    if (p >= pages.size()) {
      if (!make) return nullptr;
      pages.resize(p + 1);
    }
    if (!pages[p]) {
      if (!make) return nullptr;
      pages[p] = std::make_unique<Page>();
    }
    page = pages[p].get();
    return &page->slots[index & (kPageSize - 1)];
  }
  void drop(Adesk::Int32 serial) {
    const std::size_t p = static_cast<std::size_t>(serial - kFirstSerial) >> kPageBits;
    // The page still being handed out stays, so that one stub made and dropped over and over makes none.
    const std::size_t current = static_cast<std::size_t>(next - 1 - kFirstSerial) >> kPageBits;
    if (p != current || next == kFirstSerial) pages[p].reset();
  }
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

Adesk::Int32 AcDbStubRegistry::enter(AcDbStub* stub) {
  Registry& r = registry();
  Adesk::Int32 serial = r.next++;
  if (r.next <= 0) r.next = kFirstSerial;  // wrapped after two billion stubs: start again above the reserved range
  Page* page = nullptr;
  AcDbStub** slot = r.slot(serial, page, true);
  if (*slot == nullptr) ++page->live;
  *slot = stub;
  return serial;
}
void AcDbStubRegistry::leave(AcDbStub* stub) {
  if (stub == nullptr) return;
  Registry& r = registry();
  Page* page = nullptr;
  AcDbStub** slot = r.slot(stub->serial, page, false);
  // After a wrap the serial may name a newer stub: only the stub's own entry goes.
  if (slot == nullptr || *slot != stub) return;
  *slot = nullptr;
  if (--page->live == 0) r.drop(stub->serial);
}
void AcDbStubRegistry::reserve(std::size_t more) {
  Registry& r = registry();
  const std::size_t last = static_cast<std::size_t>(r.next - kFirstSerial) + more;
  r.pages.reserve(std::max(r.pages.size(), (last >> kPageBits) + 1));
}
AcDbStub* AcDbStubRegistry::find(Adesk::Int32 serial) {
  Page* page = nullptr;
  AcDbStub** slot = registry().slot(serial, page, false);
  return slot ? *slot : nullptr;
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
