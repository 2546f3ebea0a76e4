/*
 * Declares the design profile's automation interface on IAcadEntity and the wrapper class that
 * implements it through zqcom::EntityWrapper. That template is given the wrapper, the interface,
 * its IID, the CLSID and TELKQVAlign. The class adds the interface's profile members, the host
 * application getter and the Properties palette members. Two private templates stand behind them:
 * section, which the index-taking getters share, and paletteMember, which the palette members use
 * for their own opens.
 */
#pragma once
// The design-profile wrapper: one TELKQVAlign of a drawing reached by its id. Every member locks the
// profile's document, opens the profile, works through its own members and closes it again (the frame's
// member protocol). The palette (CZQACQVAlignPalette.cpp) shows the names, the frame and the drawing
// style; it takes no document lock.
#include "EntityWrapper.h"
#include "TELKQVAlign.h"
#include "TypeLibrary.h"
#include "ax/AcOpmPalette.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"

// The order of these methods is the interface's vtable layout, so inserting or moving one breaks
// clients built against it.
struct IZQACQVAlign : IAcadEntity {
  STDMETHOD(get_ModelName)(BSTR* pVal) PURE;
  STDMETHOD(put_ModelName)(BSTR newVal) PURE;
  STDMETHOD(get_StringName)(BSTR* pVal) PURE;
  STDMETHOD(put_StringName)(BSTR newVal) PURE;
  STDMETHOD(get_DrawingObject)(BSTR* pVal) PURE;
  STDMETHOD(put_DrawingObject)(BSTR newVal) PURE;
  STDMETHOD(SetSectionData)(LONG* pVal) PURE;
  STDMETHOD(get_SectionCount)(LONG* pVal) PURE;
  STDMETHOD(get_SectionPoints)(LONG index, LONG Scale, VARIANT* pVal) PURE;
  STDMETHOD(get_SectionType)(LONG index, LONG* pVal) PURE;
  STDMETHOD(GetSectionAtPoint)(VARIANT* point, LONG* pVal) PURE;
  STDMETHOD(get_SectionStartChainage)(LONG index, double* pVal) PURE;
  STDMETHOD(get_SectionEndChainage)(LONG index, double* pVal) PURE;
  STDMETHOD(get_SectionStartRadius)(LONG index, double* pVal) PURE;
  STDMETHOD(get_SectionEndRadius)(LONG index, double* pVal) PURE;
  STDMETHOD(get_SectionStartTPC)(LONG index, BSTR* pVal) PURE;
  STDMETHOD(get_SectionEndTPC)(LONG index, BSTR* pVal) PURE;
  STDMETHOD(get_SectionCurveType)(LONG index, LONG* pVal) PURE;
  STDMETHOD(get_SectionStartGradient)(LONG index, double* pVal) PURE;
  STDMETHOD(get_SectionEndGradient)(LONG index, double* pVal) PURE;
  STDMETHOD(get_QVARunning)(LONG* pVal) PURE;
  STDMETHOD(get_Datum)(double* pVal) PURE;
  STDMETHOD(put_Datum)(double newVal) PURE;
  STDMETHOD(get_Scale)(double* pVal) PURE;
  STDMETHOD(put_Scale)(double newVal) PURE;
  STDMETHOD(get_Summit)(double* pVal) PURE;
  STDMETHOD(get_Sag)(double* pVal) PURE;
  STDMETHOD(get_Origin)(VARIANT* pVal) PURE;
  STDMETHOD(put_Origin)(VARIANT newVal) PURE;
  STDMETHOD(get_VertAlignInfo)(IDispatch** pVal) PURE;
  STDMETHOD(get_HorizAlignInfo)(IDispatch** pVal) PURE;
  STDMETHOD(get_DrawMarkers)(LONG* pVal) PURE;
  STDMETHOD(put_DrawMarkers)(LONG newVal) PURE;
  STDMETHOD(get_CurveColor)(LONG* pVal) PURE;
  STDMETHOD(put_CurveColor)(LONG newVal) PURE;
  STDMETHOD(get_MarkerColor)(LONG* pVal) PURE;
  STDMETHOD(put_MarkerColor)(LONG newVal) PURE;
  STDMETHOD(get_ReversedProfile)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(WorldToScreen)(VARIANT point, VARIANT* pVal) PURE;
  STDMETHOD(ScreenToWorld)(VARIANT screenPoint, VARIANT* pVal) PURE;
  STDMETHOD(get_BaseLineProfile)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(get_BaseLineProfileID)(IDispatch** pVal) PURE;
};
// Lets templated code find IID_IZQACQVAlign from the interface type.
template <>
inline const IID& iidOf<IZQACQVAlign>() {
  return IID_IZQACQVAlign;
}

class CZQACQVAlign
    : public zqcom::EntityWrapper<CZQACQVAlign, IZQACQVAlign, &IID_IZQACQVAlign, &CLSID_ZQACQVAlign, TELKQVAlign> {
 public:
  // Texts that name the object and report a failed create and a failed add.
  static constexpr const wchar_t* kObjectName = L"TELKQVAlign";
  static constexpr const wchar_t* kCreateText = L"Failed to create TELKQVAlign";
  static constexpr const wchar_t* kAddText = L"Failed to add TELKQVAlign to database";
  // The table pairing each DISPID with a member of this class.
  static std::span<const DispatchEntry<CZQACQVAlign>> dispatchMap();

  // IAcadObject: the host application object (the shared base answers the other host members)
  STDMETHODIMP get_Application(IDispatch** application) override { return applicationObject(application); }

  // IZQACQVAlign
  STDMETHODIMP get_ModelName(BSTR* pVal) override;
  STDMETHODIMP put_ModelName(BSTR newVal) override;
  STDMETHODIMP get_StringName(BSTR* pVal) override;
  STDMETHODIMP put_StringName(BSTR newVal) override;
  STDMETHODIMP get_DrawingObject(BSTR* pVal) override;
  STDMETHODIMP put_DrawingObject(BSTR newVal) override;
  // Rebuilds the element list that the index-taking getters below read; it leaves the list as it
  // was while the suite's editor runs the profile.
  STDMETHODIMP SetSectionData(LONG* pVal) override;
  STDMETHODIMP get_SectionCount(LONG* pVal) override;
  // Scale acts as a flag: any non-zero value gives points in the profile's frame.
  STDMETHODIMP get_SectionPoints(LONG index, LONG Scale, VARIANT* pVal) override;
  STDMETHODIMP get_SectionType(LONG index, LONG* pVal) override;
  // point is passed as a pointer here, and a null one is refused with E_INVALIDARG.
  STDMETHODIMP GetSectionAtPoint(VARIANT* point, LONG* pVal) override;
  STDMETHODIMP get_SectionStartChainage(LONG index, double* pVal) override;
  STDMETHODIMP get_SectionEndChainage(LONG index, double* pVal) override;
  STDMETHODIMP get_SectionStartRadius(LONG index, double* pVal) override;
  STDMETHODIMP get_SectionEndRadius(LONG index, double* pVal) override;
  STDMETHODIMP get_SectionStartTPC(LONG index, BSTR* pVal) override;
  STDMETHODIMP get_SectionEndTPC(LONG index, BSTR* pVal) override;
  STDMETHODIMP get_SectionCurveType(LONG index, LONG* pVal) override;
  STDMETHODIMP get_SectionStartGradient(LONG index, double* pVal) override;
  STDMETHODIMP get_SectionEndGradient(LONG index, double* pVal) override;
  STDMETHODIMP get_QVARunning(LONG* pVal) override;
  STDMETHODIMP get_Datum(double* pVal) override;
  STDMETHODIMP put_Datum(double newVal) override;
  STDMETHODIMP get_Scale(double* pVal) override;
  STDMETHODIMP put_Scale(double newVal) override;
  STDMETHODIMP get_Summit(double* pVal) override;
  STDMETHODIMP get_Sag(double* pVal) override;
  STDMETHODIMP get_Origin(VARIANT* pVal) override;
  STDMETHODIMP put_Origin(VARIANT newVal) override;
  // Makes a new collection on every call, with a conversion built from the profile as it stands at
  // that moment.
  STDMETHODIMP get_VertAlignInfo(IDispatch** pVal) override;
  STDMETHODIMP get_HorizAlignInfo(IDispatch** pVal) override;
  STDMETHODIMP get_DrawMarkers(LONG* pVal) override;
  STDMETHODIMP put_DrawMarkers(LONG newVal) override;
  STDMETHODIMP get_CurveColor(LONG* pVal) override;
  STDMETHODIMP put_CurveColor(LONG newVal) override;
  STDMETHODIMP get_MarkerColor(LONG* pVal) override;
  STDMETHODIMP put_MarkerColor(LONG newVal) override;
  STDMETHODIMP get_ReversedProfile(VARIANT_BOOL* pVal) override;
  STDMETHODIMP WorldToScreen(VARIANT point, VARIANT* pVal) override;
  STDMETHODIMP ScreenToWorld(VARIANT screenPoint, VARIANT* pVal) override;
  STDMETHODIMP get_BaseLineProfile(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_BaseLineProfileID(IDispatch** pVal) override;

  // The Properties palette.
  static const ACAD_OPMPROPMAP_ENTRY* GetOPMPropertyMap();
  // The members from here on answer the Properties palette's questions about each DISPID's
  // category, display text, editing and list values.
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
  // Shared by the index-taking getters: it checks the index, fetches that element and passes it to
  // field together with the open profile.
  template <class F>
  HRESULT section(LONG index, F&& field);
  // The palette's read and write: opened without the lock, "Failed to open object" for a failure.
  template <class Work>
  HRESULT paletteMember(AcDb::OpenMode mode, Work&& work);
};
