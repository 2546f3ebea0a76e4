/*
 * Declares the settings interface, a plain IDispatch with ten get and put pairs, and the ATL class
 * that implements it. The class uses the single-thread model, supports error info and can be
 * aggregated. The iidOf specialization lets templated code find the interface's IID from its type.
 * dispatchMap returns the table that pairs each DISPID with a member.
 */
#pragma once
// The settings object: the process-wide geometry preferences and the working drawing's scale and imperial
// flag, read and written at the moment of each call. Not the object module's application class of the
// same name: this module's symbols are hidden, so the two never meet.
#include <span>

#include "TypeLibrary.h"
#include "com/atl/AtlCom.h"
#include "com/atl/AtlDispatch.h"

// The order of these methods is the interface's vtable layout, so inserting or moving one breaks
// clients built against it.
struct IZQACCustApp : IDispatch {
  STDMETHOD(get_ShowThickness)(LONG* pVal) PURE;
  STDMETHOD(put_ShowThickness)(LONG newVal) PURE;
  STDMETHOD(get_Snapping2d)(LONG* pVal) PURE;
  STDMETHOD(put_Snapping2d)(LONG newVal) PURE;
  STDMETHOD(get_GeometrySnapping)(LONG* pVal) PURE;
  STDMETHOD(put_GeometrySnapping)(LONG newVal) PURE;
  STDMETHOD(get_GeometryExplode)(LONG* pVal) PURE;
  STDMETHOD(put_GeometryExplode)(LONG newVal) PURE;
  STDMETHOD(get_nullElevation)(double* pVal) PURE;
  STDMETHOD(put_nullElevation)(double newVal) PURE;
  STDMETHOD(get_arcAngle)(double* pVal) PURE;
  STDMETHOD(put_arcAngle)(double newVal) PURE;
  STDMETHOD(get_arcCentre)(double* pVal) PURE;
  STDMETHOD(put_arcCentre)(double newVal) PURE;
  STDMETHOD(get_straightTolerance)(double* pVal) PURE;
  STDMETHOD(put_straightTolerance)(double newVal) PURE;
  STDMETHOD(get_Imperial)(LONG* pVal) PURE;
  STDMETHOD(put_Imperial)(LONG newVal) PURE;
  STDMETHOD(get_ScaleFactor)(double* pVal) PURE;
  STDMETHOD(put_ScaleFactor)(double newVal) PURE;
};
template <>
inline const IID& iidOf<IZQACCustApp>() {
  return IID_IZQACCustApp;
}

class CZQACCustApp : public CComObjectRootEx<CComSingleThreadModel>,
                     public CComCoClass<CZQACCustApp, &CLSID_ZQACCustApp>,
                     public ISupportErrorInfoImpl<CZQACCustApp>,
                     public IDispatchImpl<CZQACCustApp, IZQACCustApp, &IID_IZQACCustApp> {
 public:
  // Lets the object be created as the inner part of an outer COM object.
  DECLARE_AGGREGATABLE(CZQACCustApp)
  BEGIN_COM_MAP(CZQACCustApp)
  COM_INTERFACE_ENTRY(IZQACCustApp)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
  static const IID& errorInterface() { return IID_IZQACCustApp; }
  // Pairs DISPIDs 1 to 10 with the getters and putters below.
  static std::span<const DispatchEntry<CZQACCustApp>> dispatchMap();

  // Reads a constant 0; its putter accepts and drops any value.
  STDMETHODIMP get_ShowThickness(LONG* pVal) override;
  STDMETHODIMP put_ShowThickness(LONG newVal) override;
  STDMETHODIMP get_Snapping2d(LONG* pVal) override;
  STDMETHODIMP put_Snapping2d(LONG newVal) override;
  STDMETHODIMP get_GeometrySnapping(LONG* pVal) override;
  STDMETHODIMP put_GeometrySnapping(LONG newVal) override;
  STDMETHODIMP get_GeometryExplode(LONG* pVal) override;
  STDMETHODIMP put_GeometryExplode(LONG newVal) override;
  STDMETHODIMP get_nullElevation(double* pVal) override;
  STDMETHODIMP put_nullElevation(double newVal) override;
  STDMETHODIMP get_arcAngle(double* pVal) override;
  STDMETHODIMP put_arcAngle(double newVal) override;
  STDMETHODIMP get_arcCentre(double* pVal) override;
  STDMETHODIMP put_arcCentre(double newVal) override;
  STDMETHODIMP get_straightTolerance(double* pVal) override;
  STDMETHODIMP put_straightTolerance(double newVal) override;
  // Reads -1 or 0 from the working drawing's flag.
  STDMETHODIMP get_Imperial(LONG* pVal) override;
  STDMETHODIMP put_Imperial(LONG newVal) override;
  STDMETHODIMP get_ScaleFactor(double* pVal) override;
  STDMETHODIMP put_ScaleFactor(double newVal) override;
};
