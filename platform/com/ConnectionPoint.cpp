/*
 * Implements one connection point of an object. Advise asks a sink for the point's interface and
 * keeps that answer under a cookie, Unadvise and disconnectAll release it, and sinksChanged runs
 * whenever the list changes. The point keeps no count of its own: AddRef and Release pass straight
 * to the container. One Enumerator template serves both IEnumConnections and
 * IEnumConnectionPoints; it copies the items, holds a reference on each, and hands out a further
 * reference with each item Next returns. findConnectionPoint and enumConnectionPoints give a
 * container its two methods over a span of its points.
 */
#include "com/ConnectionPoint.h"

#include <algorithm>

#include "com/HeapObject.h"

namespace {

// These overloads let Enumerator reach the IUnknown of either item kind, a CONNECTDATA's sink or a
// point itself, for AddRef and Release.
IUnknown* unknownOf(const CONNECTDATA& d) { return d.pUnk; }
IUnknown* unknownOf(IConnectionPoint* p) { return p; }

// An enumerator over a copy of a run of items, each held with one reference; Next hands out a new
// reference with each item it answers.
template <class Enum, class Item>
class Enumerator final : public HeapObject<1, Enum> {
 public:
  explicit Enumerator(std::vector<Item> items, std::size_t pos = 0) : items_(std::move(items)), pos_(pos) {
    for (const Item& item : items_) unknownOf(item)->AddRef();
  }
  ~Enumerator() override {
    for (const Item& item : items_) unknownOf(item)->Release();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == iidOf<Enum>())) return E_NOINTERFACE;
    *out = static_cast<Enum*>(this);
    this->AddRef();
    return S_OK;
  }
  STDMETHODIMP Next(ULONG count, Item* out, ULONG* fetched) override {
    // A single-item request may pass a null fetched; for more items the caller must learn how many
    // came back.
    if (out == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && pos_ < items_.size(); ++n, ++pos_) {
      out[n] = items_[pos_];
      unknownOf(out[n])->AddRef();
    }
    if (fetched) *fetched = n;
    // Example: with 3 items left, Next(5) copies 3, sets fetched to 3 and answers S_FALSE; at the
    // end, Next(1) answers S_FALSE with nothing copied.
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    std::size_t left = items_.size() - pos_;
    // Clamped to the items left: with 5 items at position 3, Skip(4) moves to 5 and answers
    // S_FALSE.
    pos_ += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override { return pos_ = 0, S_OK; }
  STDMETHODIMP Clone(Enum** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new Enumerator(items_, pos_);
    return S_OK;
  }

 private:
  std::vector<Item> items_;
  std::size_t pos_;
};

}  // namespace

namespace comstub {

ConnectionPoint::ConnectionPoint(REFIID iid, IConnectionPointContainer& container, std::function<void()> sinksChanged)
    : iid_(iid), container_(container), sinksChanged_(std::move(sinksChanged)) {}

ConnectionPoint::~ConnectionPoint() { disconnectAll(); }

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!(iid == IID_IUnknown || iid == IID_IConnectionPoint)) return E_NOINTERFACE;
  *out = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}
// A reference to the point is a reference to the container, so Release here never deletes the
// point itself.
STDMETHODIMP_(ULONG) ConnectionPoint::AddRef() { return container_.AddRef(); }
STDMETHODIMP_(ULONG) ConnectionPoint::Release() { return container_.Release(); }

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = &container_;
  container_.AddRef();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie) *cookie = 0;
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  IUnknown* itf = nullptr;
  // itf is the sink's answer for the point's interface and carries the one reference the list
  // keeps; a sink without that interface is refused, and *cookie stays 0.
  if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&itf))) || itf == nullptr)
    return CONNECT_E_CANNOTCONNECT;
  if (nextCookie_ == 0) ++nextCookie_;  // after a wrap: 0 is never a cookie
  // The stored cookie is the one handed out, after which nextCookie_ moves on; for example, the
  // first Advise stores and answers 1 and leaves 2.
  sinks_.push_back({itf, nextCookie_});
  *cookie = nextCookie_++;
  if (sinksChanged_) sinksChanged_();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [cookie](const CONNECTDATA& d) { return d.dwCookie == cookie; });
  if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  IUnknown* sink = it->pUnk;
  sinks_.erase(it);
  // The callback runs while the sink is still alive but already off the list; the list's reference
  // is dropped only afterwards.
  if (sinksChanged_) sinksChanged_();
  sink->Release();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (out == nullptr) return E_POINTER;
  *out = new Enumerator<IEnumConnections, CONNECTDATA>(sinks_);
  return S_OK;
}

bool ConnectionPoint::isAdvised(DWORD cookie) const {
  return std::any_of(sinks_.begin(), sinks_.end(), [cookie](const CONNECTDATA& d) { return d.dwCookie == cookie; });
}

void ConnectionPoint::forEachSink(const std::function<void(IUnknown*)>& f) {
  // Copying first lets f advise or unadvise without invalidating the loop; the copy holds no
  // references, so the isAdvised check keeps a sink already released by Unadvise from being
  // called.
  const std::vector<CONNECTDATA> advised = sinks_;
  for (const CONNECTDATA& d : advised) {
    if (!isAdvised(d.dwCookie)) continue;
    d.pUnk->AddRef();
    f(d.pUnk);
    d.pUnk->Release();
  }
}

void ConnectionPoint::disconnectAll() {
  std::vector<CONNECTDATA> advised = std::move(sinks_);
  // A moved-from vector is valid but unspecified, so it is cleared to make the list surely empty
  // before any Release runs.
  sinks_.clear();
  if (!advised.empty() && sinksChanged_) sinksChanged_();
  for (const CONNECTDATA& d : advised) d.pUnk->Release();
}

HRESULT findConnectionPoint(std::span<ConnectionPoint* const> points, REFIID iid, IConnectionPoint** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  for (ConnectionPoint* p : points)
    if (p->iid() == iid) {
      p->AddRef();
      *out = p;
      return S_OK;
    }
  return CONNECT_E_NOCONNECTION;
}

HRESULT enumConnectionPoints(std::span<ConnectionPoint* const> points, IEnumConnectionPoints** out) {
  if (out == nullptr) return E_POINTER;
  *out = new Enumerator<IEnumConnectionPoints, IConnectionPoint*>(
      std::vector<IConnectionPoint*>(points.begin(), points.end()));
  return S_OK;
}

}  // namespace comstub
