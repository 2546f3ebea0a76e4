#pragma once
// The string-style object: one style segment held in the object itself, detached from any drawing. The
// string wrapper hands out copies of its segments in it and reads the segment of one it is given back
// through the TelkStyleIndex base, so only objects of this class can be put into a string.
#include <span>

#include "TELKStringRecords.h"
#include "TypeLibrary.h"
#include "com/atl/AtlCom.h"
#include "com/atl/AtlDispatch.h"

struct IZQACStringStyle : IDispatch {
  STDMETHOD(get_CurveFit)(double* pVal) PURE;
  STDMETHOD(put_CurveFit)(double newVal) PURE;
  STDMETHOD(get_Thickness)(double* pVal) PURE;
  STDMETHOD(put_Thickness)(double newVal) PURE;
  STDMETHOD(get_color)(short* pVal) PURE;
  STDMETHOD(put_color)(short newVal) PURE;
  STDMETHOD(get_Points)(VARIANT* Points) PURE;
  STDMETHOD(put_Points)(VARIANT* newVal) PURE;
  STDMETHOD(get_Discontinuity)(VARIANT* disc) PURE;
  STDMETHOD(put_Discontinuity)(VARIANT* newVal) PURE;
  STDMETHOD(get_MacroId)(LONG* MacroId) PURE;
  STDMETHOD(put_MacroId)(LONG newVal) PURE;
  STDMETHOD(get_Hatching)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(put_Hatching)(VARIANT_BOOL newVal) PURE;
  STDMETHOD(get_Scale)(VARIANT* Scale) PURE;
  STDMETHOD(put_Scale)(VARIANT* newVal) PURE;
};
template <>
inline const IID& iidOf<IZQACStringStyle>() {
  return IID_IZQACStringStyle;
}

class CZQACStringStyle : public CComObjectRootEx<CComSingleThreadModel>,
                         public CComCoClass<CZQACStringStyle, &CLSID_ZQACStringStyle>,
                         public ISupportErrorInfoImpl<CZQACStringStyle>,
                         public IDispatchImpl<CZQACStringStyle, IZQACStringStyle, &IID_IZQACStringStyle>,
                         public TelkStyleIndex {
 public:
  DECLARE_AGGREGATABLE(CZQACStringStyle)
  BEGIN_COM_MAP(CZQACStringStyle)
  COM_INTERFACE_ENTRY(IZQACStringStyle)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
  static const IID& errorInterface() { return IID_IZQACStringStyle; }
  static std::span<const DispatchEntry<CZQACStringStyle>> dispatchMap();

  HRESULT FinalConstruct();
  void FinalRelease();
  // The segment behind a string-style interface when it is one of this module's objects, else null (a
  // client's own implementation of the interface has no segment to read).
  static TelkStyleIndex* segmentOf(IZQACStringStyle* style);
  // lineThickness of a thickness in millimetres: value x 100 toward zero, a product within rounding of a
  // whole number taken as that number (0.29 is 28.999... in binary), held to the int range.
  static int thicknessOf(double millimetres);

  STDMETHODIMP get_CurveFit(double* pVal) override;
  STDMETHODIMP put_CurveFit(double newVal) override;
  STDMETHODIMP get_Thickness(double* pVal) override;
  STDMETHODIMP put_Thickness(double newVal) override;
  STDMETHODIMP get_color(short* pVal) override;
  STDMETHODIMP put_color(short newVal) override;
  STDMETHODIMP get_Points(VARIANT* Points) override;
  STDMETHODIMP put_Points(VARIANT* newVal) override;
  STDMETHODIMP get_Discontinuity(VARIANT* disc) override;
  STDMETHODIMP put_Discontinuity(VARIANT* newVal) override;
  STDMETHODIMP get_MacroId(LONG* MacroId) override;
  STDMETHODIMP put_MacroId(LONG newVal) override;
  STDMETHODIMP get_Hatching(VARIANT_BOOL* pVal) override;
  STDMETHODIMP put_Hatching(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_Scale(VARIANT* Scale) override;
  STDMETHODIMP put_Scale(VARIANT* newVal) override;
};
