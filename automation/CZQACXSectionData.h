#pragma once
// The cross-section data wrapper: one TELKXSecData reached by its id. It gives the data object's name and
// model names and the cut and fill between two chainages, and is a collection with one item per chainage
// (CBaseCollection) whose surfaces objects call back through CCrossVolumeCalculator.
#include <span>

#include "CZQACXSectionCalculator.h"
#include "CZQACXSectionCollection.h"
#include "TELKXSecData.h"
#include "TypeLibrary.h"
#include "WrapperFrame.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"

struct IZQACXSectionData : IAcadObject {
  STDMETHOD(get_Name)(BSTR* pVal) PURE;
  STDMETHOD(get_ModelName)(BSTR* pVal) PURE;
  STDMETHOD(put_ModelName)(BSTR newVal) PURE;
  STDMETHOD(get_RefStringName)(BSTR* pVal) PURE;
  STDMETHOD(put_RefStringName)(BSTR newVal) PURE;
  STDMETHOD(get_RefModelName)(BSTR* pVal) PURE;
  STDMETHOD(put_RefModelName)(BSTR newVal) PURE;
  STDMETHOD(get_ItemAtStation)(double Station, VARIANT* pVal) PURE;
  STDMETHOD(get_CutVolume)(double station1, double station2, BSTR existing, BSTR proposed, double* pVal) PURE;
  STDMETHOD(get_FillVolume)(double station1, double station2, BSTR existing, BSTR proposed, double* pVal) PURE;
  STDMETHOD(get_Count)(LONG* pVal) PURE;
  STDMETHOD(get_Item)(VARIANT index, VARIANT* pVal) PURE;
  STDMETHOD(get__NewEnum)(IUnknown** pVal) PURE;
};
template <>
inline const IID& iidOf<IZQACXSectionData>() {
  return IID_IZQACXSectionData;
}

class CZQACXSectionData : public CComObjectRootEx<CComSingleThreadModel>,
                          public CComCoClass<CZQACXSectionData, &CLSID_ZQACXSectionData>,
                          public ISupportErrorInfoImpl<CZQACXSectionData>,
                          public IDispatchImpl<CZQACXSectionData, IZQACXSectionData, &IID_IZQACXSectionData>,
                          public zqcom::ObjectFrame<CZQACXSectionData, TELKXSecData>,
                          public zqxsection::CBaseCollection,
                          public CCrossVolumeCalculator {
 public:
  DECLARE_NOT_AGGREGATABLE(CZQACXSectionData)
  BEGIN_COM_MAP(CZQACXSectionData)
  COM_INTERFACE_ENTRY(IZQACXSectionData)
  COM_INTERFACE_ENTRY(IAcadObject)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY(IAcadBaseObject2)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  static const IID& errorInterface() { return IID_IZQACXSectionData; }
  static constexpr const wchar_t* kCreateText = L"Failed to create ZQACXSecData";
  static constexpr const wchar_t* kAddText = L"Failed to add ZQACXSecData to database";
  static std::span<const DispatchEntry<CZQACXSectionData>> dispatchMap();
  void FinalRelease() { ObjectFrame::FinalRelease(); }

  // IAcadObject
  STDMETHODIMP get_Handle(BSTR* handle) override;
  STDMETHODIMP get_ObjectName(BSTR* name) override;
  STDMETHODIMP get_ObjectID(LONG* id) override;
  STDMETHODIMP get_OwnerID(LONG* id) override;
  STDMETHODIMP Erase() override;
  STDMETHODIMP get_Application(IDispatch** application) override { return applicationObject(application); }

  // IZQACXSectionData
  STDMETHODIMP get_Name(BSTR* pVal) override;
  STDMETHODIMP get_ModelName(BSTR* pVal) override;
  STDMETHODIMP put_ModelName(BSTR newVal) override;
  STDMETHODIMP get_RefStringName(BSTR* pVal) override;
  STDMETHODIMP put_RefStringName(BSTR newVal) override;
  STDMETHODIMP get_RefModelName(BSTR* pVal) override;
  STDMETHODIMP put_RefModelName(BSTR newVal) override;
  STDMETHODIMP get_ItemAtStation(double Station, VARIANT* pVal) override;
  STDMETHODIMP get_CutVolume(double station1, double station2, BSTR existing, BSTR proposed, double* pVal) override;
  STDMETHODIMP get_FillVolume(double station1, double station2, BSTR existing, BSTR proposed, double* pVal) override;
  STDMETHODIMP get_Count(LONG* pVal) override { return CBaseCollection::get_Count(pVal); }
  STDMETHODIMP get_Item(VARIANT index, VARIANT* pVal) override { return CBaseCollection::get_Item(index, pVal); }
  STDMETHODIMP get__NewEnum(IUnknown** pVal) override { return CBaseCollection::get__NewEnum(pVal); }

  // CBaseCollection: one surfaces object per chainage of the data object, made once. Their callback holds
  // the data object's id, not this wrapper, so an item kept after the wrapper is released stays sound.
  void Populate() override;

  // CCrossVolumeCalculator: r1, r2 and the cut (r3) and fill (r4) of getVolumes, under the lock.
  void calcVolumes(double station1, double station2, char existing, char proposed, double& r1, double& r2, double& r3,
                   double& r4) override;

 private:
  // _NewEnum as the dispatch table answers it: the enumerator in a VT_UNKNOWN VARIANT.
  HRESULT enumeratorVariant(VARIANT* out);
  // The cut (which 5) or fill (which 6) of getVolumes into out when it answers 1.
  HRESULT volume(double station1, double station2, BSTR existing, BSTR proposed, int which, double* out);
};
