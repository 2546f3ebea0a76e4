#pragma once
// The cross-section wrapper: one TELKXSection of a drawing reached by its id. It reads and changes the
// section's placement (chainage, normal, origin, datum, scale, exaggeration) and the names kept in its data
// object, maps between section and drawing coordinates, hands out a wrapper of the data object and builds
// the suite's surfaces object for its chainage, which asks back for volumes through CCrossVolumeCalculator.
// Every member locks the section's document and opens the section (the frame's member protocol); the volume
// callback takes no lock. The palette (CZQACXSectionPalette.cpp) shows the placement and the names in "ZQ".
#include <span>

#include "CZQACXSectionCalculator.h"
#include "EntityWrapper.h"
#include "TELKXSection.h"
#include "TypeLibrary.h"
#include "ax/AcOpmPalette.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"

struct IZQACXSection : IAcadEntity {
  STDMETHOD(get_Station)(double* pVal) PURE;
  STDMETHOD(put_Station)(double newVal) PURE;
  STDMETHOD(get_Normal)(VARIANT* pVal) PURE;
  STDMETHOD(put_Normal)(VARIANT newVal) PURE;
  STDMETHOD(get_Origin)(VARIANT* pVal) PURE;
  STDMETHOD(put_Origin)(VARIANT newVal) PURE;
  STDMETHOD(get_Datum)(double* pVal) PURE;
  STDMETHOD(put_Datum)(double newVal) PURE;
  STDMETHOD(get_Scale)(double* pVal) PURE;
  STDMETHOD(put_Scale)(double newVal) PURE;
  STDMETHOD(get_VertExaggeration)(double* pVal) PURE;
  STDMETHOD(put_VertExaggeration)(double newVal) PURE;
  STDMETHOD(get_ModelName)(BSTR* pVal) PURE;
  STDMETHOD(put_ModelName)(BSTR newVal) PURE;
  STDMETHOD(get_RefStringName)(BSTR* pVal) PURE;
  STDMETHOD(put_RefStringName)(BSTR newVal) PURE;
  STDMETHOD(get_RefModelName)(BSTR* pVal) PURE;
  STDMETHOD(put_RefModelName)(BSTR newVal) PURE;
  STDMETHOD(get_Surfaces)(IDispatch** pVal) PURE;
  STDMETHOD(get_XSectionData)(IDispatch** pVal) PURE;
  STDMETHOD(WorldToScreen)(double elevation, double offset, VARIANT* pVal) PURE;
  STDMETHOD(ScreenToWorld)(VARIANT screenPoint, VARIANT* pVal) PURE;
  STDMETHOD(get_Master)(VARIANT_BOOL* pVal) PURE;
};
template <>
inline const IID& iidOf<IZQACXSection>() {
  return IID_IZQACXSection;
}

class CZQACXSection
    : public zqcom::EntityWrapper<CZQACXSection, IZQACXSection, &IID_IZQACXSection, &CLSID_ZQACXSection, TELKXSection>,
      public CCrossVolumeCalculator {
 public:
  static constexpr const wchar_t* kObjectName = L"TELKXSection";
  static constexpr const wchar_t* kCreateText = L"Failed to create TELKXSection";
  static constexpr const wchar_t* kAddText = L"Failed to add TELKXSection to database";
  static std::span<const DispatchEntry<CZQACXSection>> dispatchMap();

  // IAcadObject: the host application object (the shared base answers the other host members)
  STDMETHODIMP get_Application(IDispatch** application) override { return applicationObject(application); }

  // IZQACXSection
  STDMETHODIMP get_Station(double* pVal) override;
  STDMETHODIMP put_Station(double newVal) override;
  STDMETHODIMP get_Normal(VARIANT* pVal) override;
  STDMETHODIMP put_Normal(VARIANT newVal) override;
  STDMETHODIMP get_Origin(VARIANT* pVal) override;
  STDMETHODIMP put_Origin(VARIANT newVal) override;
  STDMETHODIMP get_Datum(double* pVal) override;
  STDMETHODIMP put_Datum(double newVal) override;
  STDMETHODIMP get_Scale(double* pVal) override;
  STDMETHODIMP put_Scale(double newVal) override;
  STDMETHODIMP get_VertExaggeration(double* pVal) override;
  STDMETHODIMP put_VertExaggeration(double newVal) override;
  STDMETHODIMP get_ModelName(BSTR* pVal) override;
  STDMETHODIMP put_ModelName(BSTR newVal) override;
  STDMETHODIMP get_RefStringName(BSTR* pVal) override;
  STDMETHODIMP put_RefStringName(BSTR newVal) override;
  STDMETHODIMP get_RefModelName(BSTR* pVal) override;
  STDMETHODIMP put_RefModelName(BSTR newVal) override;
  STDMETHODIMP get_Surfaces(IDispatch** pVal) override;
  STDMETHODIMP get_XSectionData(IDispatch** pVal) override;
  STDMETHODIMP WorldToScreen(double elevation, double offset, VARIANT* pVal) override;
  STDMETHODIMP ScreenToWorld(VARIANT screenPoint, VARIANT* pVal) override;
  STDMETHODIMP get_Master(VARIANT_BOOL* pVal) override;

  // CCrossVolumeCalculator: r1, r2 and the cut (r3) and fill (r4) between two chainages of the section's data
  // object; no document lock.
  void calcVolumes(double station1, double station2, char existing, char proposed, double& r1, double& r2, double& r3,
                   double& r4) override;

  // The Properties palette: the placement and the names in "ZQ"; every property expands to X, Y and Z
  // elements that read and write nothing.
  static const ACAD_OPMPROPMAP_ENTRY* GetOPMPropertyMap();
  STDMETHODIMP MapPropertyToCategory(DISPID dispid, PROPCAT* category) override;
  STDMETHODIMP GetCategoryName(PROPCAT category, LCID lcid, BSTR* name) override;
  STDMETHODIMP GetDisplayString(DISPID dispid, BSTR* text) override;
  STDMETHODIMP MapPropertyToPage(DISPID dispid, CLSID* page) override;
  STDMETHODIMP GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) override;
  STDMETHODIMP GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) override;
  STDMETHODIMP GetDisplayName(DISPID dispid, BSTR* name) override;
  STDMETHODIMP Editable(DISPID dispid, BOOL* editable) override;
  STDMETHODIMP ShowProperty(DISPID dispid, BOOL* show) override;
  STDMETHODIMP GetElementValue(DISPID dispid, DWORD cookie, VARIANT* value) override;
  STDMETHODIMP SetElementValue(DISPID dispid, DWORD cookie, VARIANT value) override;
  STDMETHODIMP GetElementStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) override;
  STDMETHODIMP GetElementGrouping(DISPID dispid, short* grouping) override;
  STDMETHODIMP GetGroupCount(DISPID dispid, long* count) override;

 private:
  // A name member: the section opened in mode, then its data object in the same mode; work sees the data
  // object only when it opens (without class check, erased objects refused).
  template <class Work>
  HRESULT dataMember(AcDb::OpenMode mode, Work&& work);
};
