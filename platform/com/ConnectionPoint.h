#pragma once
// Connection points: the interfaces by which an object offers outgoing interfaces to its clients' sinks,
// their enumerators, IPropertyNotifySink, and a connection point that keeps its sinks' list.
//
// comstub::ConnectionPoint lives inside the object that offers it: its reference count is the object's
// (through the container interface it is given), so a client holding the point holds the object. A sink is
// kept as the point's interface (the QueryInterface answer) with one reference, under a cookie; cookies
// start at 1 and are never handed out twice by one point.
#include <functional>
#include <span>
#include <vector>

#include "com/Dispatch.h"

#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)

struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IConnectionPointContainer;

struct IEnumConnections : IUnknown {
  STDMETHOD(Next)(ULONG count, CONNECTDATA* items, ULONG* fetched) PURE;
  STDMETHOD(Skip)(ULONG count) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnections** out) PURE;
};
COM_DECLARE_IID(IEnumConnections, "{B196B287-BAB4-101A-B69C-00AA00341D07}")

struct IConnectionPoint : IUnknown {
  STDMETHOD(GetConnectionInterface)(IID* iid) PURE;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** container) PURE;
  STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) PURE;
  STDMETHOD(Unadvise)(DWORD cookie) PURE;
  STDMETHOD(EnumConnections)(IEnumConnections** out) PURE;
};
COM_DECLARE_IID(IConnectionPoint, "{B196B286-BAB4-101A-B69C-00AA00341D07}")

struct IEnumConnectionPoints : IUnknown {
  STDMETHOD(Next)(ULONG count, IConnectionPoint** items, ULONG* fetched) PURE;
  STDMETHOD(Skip)(ULONG count) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnectionPoints** out) PURE;
};
COM_DECLARE_IID(IEnumConnectionPoints, "{B196B285-BAB4-101A-B69C-00AA00341D07}")

struct IConnectionPointContainer : IUnknown {
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** out) PURE;
  STDMETHOD(FindConnectionPoint)(REFIID iid, IConnectionPoint** out) PURE;
};
COM_DECLARE_IID(IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}")

struct IPropertyNotifySink : IUnknown {
  STDMETHOD(OnChanged)(DISPID dispId) PURE;
  STDMETHOD(OnRequestEdit)(DISPID dispId) PURE;
};
COM_DECLARE_IID(IPropertyNotifySink, "{9BFBBC02-EFF1-101A-84ED-00AA00341D07}")

namespace comstub {

class ConnectionPoint final : public IConnectionPoint {
 public:
  // sinksChanged (may be empty) runs after every Advise and Unadvise that changed the list.
  ConnectionPoint(REFIID iid, IConnectionPointContainer& container, std::function<void()> sinksChanged = {});
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  // IUnknown: IUnknown and IConnectionPoint; the count is the container's.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IConnectionPoint. Advise: E_POINTER for a null sink or cookie, CONNECT_E_CANNOTCONNECT for a sink
  // without the point's interface. Unadvise: CONNECT_E_NOCONNECTION for a cookie not in the list.
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** out) override;

  REFIID iid() const { return iid_; }
  bool hasSinks() const { return !sinks_.empty(); }
  // Calls f(sink as the point's interface) for each sink advised when the call began and still advised
  // when its turn comes (a sink may unadvise itself or another one on the way). Each sink is held for the
  // length of its call.
  void forEachSink(const std::function<void(IUnknown*)>& f);
  // Releases every sink (the list is emptied first, so a sink that unadvises on its release finds nothing).
  void disconnectAll();

 private:
  bool isAdvised(DWORD cookie) const;
  IID iid_;
  IConnectionPointContainer& container_;
  std::function<void()> sinksChanged_;
  std::vector<CONNECTDATA> sinks_;
  DWORD nextCookie_ = 1;
};

// The container's members over the points an object offers.
HRESULT findConnectionPoint(std::span<ConnectionPoint* const> points, REFIID iid, IConnectionPoint** out);
HRESULT enumConnectionPoints(std::span<ConnectionPoint* const> points, IEnumConnectionPoints** out);

}  // namespace comstub
