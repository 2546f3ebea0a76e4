#pragma once
// The string wrapper: one TELKString of a drawing reached by its id. Every member opens the string, works
// through its own members and closes it again (the frame's member protocol); the name, point and
// GetPoint reads do without the document lock, every other member takes it.
#include <span>

#include "CZQACStringStyle.h"
#include "EntityWrapper.h"
#include "TELKString.h"
#include "TypeLibrary.h"
#include "ax/AcOpmPalette.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"

struct IZQACString : IAcadEntity {
  STDMETHOD(get_ModelName)(BSTR* pVal) PURE;
  STDMETHOD(put_ModelName)(BSTR newVal) PURE;
  STDMETHOD(get_StringName)(BSTR* pVal) PURE;
  STDMETHOD(put_StringName)(BSTR newVal) PURE;
  STDMETHOD(get_DrawingObject)(BSTR* pVal) PURE;
  STDMETHOD(put_DrawingObject)(BSTR newVal) PURE;
  STDMETHOD(numOfStyles)(int* number) PURE;
  STDMETHOD(get_Points)(int number, VARIANT* Points) PURE;
  STDMETHOD(put_Points)(int number, VARIANT* newVal) PURE;
  STDMETHOD(get_FeatureType)(LONG* pVal) PURE;
  STDMETHOD(put_FeatureType)(LONG newVal) PURE;
  STDMETHOD(get_Style)(int StyleNumber, IDispatch** pVal) PURE;
  STDMETHOD(put_Style)(int StyleNumber, IDispatch* newVal) PURE;
  STDMETHOD(get_SectionCount)(LONG* pVal) PURE;
  STDMETHOD(SetSectionData)() PURE;
  STDMETHOD(get_SectionStartChainage)(LONG index, double* pVal) PURE;
  STDMETHOD(get_SectionEndChainage)(LONG index, double* pVal) PURE;
  STDMETHOD(get_SectionPoints)(LONG index, VARIANT* pVal) PURE;
  STDMETHOD(get_SectionType)(LONG index, LONG* pVal) PURE;
  STDMETHOD(get_SectionStartTPC)(LONG index, BSTR* pVal) PURE;
  STDMETHOD(get_SectionEndTPC)(LONG index, BSTR* pVal) PURE;
  STDMETHOD(get_SectionStartRadius)(int index, double* pVal) PURE;
  STDMETHOD(get_SectionEndRadius)(int index, double* pVal) PURE;
  STDMETHOD(get_SectionStartPoint)(int index, VARIANT* pVal) PURE;
  STDMETHOD(get_SectionEndPoint)(int index, VARIANT* pVal) PURE;
  STDMETHOD(get_SectionStartBearing)(int index, double* pVal) PURE;
  STDMETHOD(get_SectionEndBearing)(int index, double* pVal) PURE;
  STDMETHOD(get_HorizAlignInfo)(IDispatch** pVal) PURE;
  STDMETHOD(get_VertAlignInfo)(IDispatch** pVal) PURE;
};
template <>
inline const IID& iidOf<IZQACString>() {
  return IID_IZQACString;
}

class CZQACString
    : public zqcom::EntityWrapper<CZQACString, IZQACString, &IID_IZQACString, &CLSID_ZQACString, TELKString> {
 public:
  static constexpr const wchar_t* kObjectName = L"TELKString";
  static constexpr const wchar_t* kCreateText = L"Failed to create TELKString";
  static constexpr const wchar_t* kAddText = L"Failed to add TELKString to database";
  static std::span<const DispatchEntry<CZQACString>> dispatchMap();

  // The most segments a put may grow a string to: an index past it is refused, never a huge allocation.
  static constexpr int kMaxSegments = 65535;

  // IZQACString
  STDMETHODIMP get_ModelName(BSTR* pVal) override;
  STDMETHODIMP put_ModelName(BSTR newVal) override;
  STDMETHODIMP get_StringName(BSTR* pVal) override;
  STDMETHODIMP put_StringName(BSTR newVal) override;
  STDMETHODIMP get_DrawingObject(BSTR* pVal) override;
  STDMETHODIMP put_DrawingObject(BSTR newVal) override;
  STDMETHODIMP numOfStyles(int* number) override;
  STDMETHODIMP get_Points(int number, VARIANT* Points) override;
  STDMETHODIMP put_Points(int number, VARIANT* newVal) override;
  STDMETHODIMP get_FeatureType(LONG* pVal) override;
  STDMETHODIMP put_FeatureType(LONG newVal) override;
  STDMETHODIMP get_Style(int StyleNumber, IDispatch** pVal) override;
  STDMETHODIMP put_Style(int StyleNumber, IDispatch* newVal) override;
  STDMETHODIMP get_SectionCount(LONG* pVal) override;
  STDMETHODIMP SetSectionData() override;
  STDMETHODIMP get_SectionStartChainage(LONG index, double* pVal) override;
  STDMETHODIMP get_SectionEndChainage(LONG index, double* pVal) override;
  STDMETHODIMP get_SectionPoints(LONG index, VARIANT* pVal) override;
  STDMETHODIMP get_SectionType(LONG index, LONG* pVal) override;
  STDMETHODIMP get_SectionStartTPC(LONG index, BSTR* pVal) override;
  STDMETHODIMP get_SectionEndTPC(LONG index, BSTR* pVal) override;
  STDMETHODIMP get_SectionStartRadius(int index, double* pVal) override;
  STDMETHODIMP get_SectionEndRadius(int index, double* pVal) override;
  STDMETHODIMP get_SectionStartPoint(int index, VARIANT* pVal) override;
  STDMETHODIMP get_SectionEndPoint(int index, VARIANT* pVal) override;
  STDMETHODIMP get_SectionStartBearing(int index, double* pVal) override;
  STDMETHODIMP get_SectionEndBearing(int index, double* pVal) override;
  STDMETHODIMP get_HorizAlignInfo(IDispatch** pVal) override;
  STDMETHODIMP get_VertAlignInfo(IDispatch** pVal) override;

  // Point index of segment style as one 3-D point VARIANT; style may be the segment count (an empty
  // segment, so no index fits).
  virtual HRESULT GetPoint(int style, int index, VARIANT* out);

  // The Properties palette (CZQACStringPalette.cpp): the names and feature type in the category "ZQ", the
  // feature type as named values, and the string's points (else its symbol placements, else its text
  // items) as a group of X, Y, Z, rotation and text elements, the cookie naming item (cookie / 5) and
  // element (cookie % 5).
  static const ACAD_OPMPROPMAP_ENTRY* GetOPMPropertyMap();
  // Shared by every string wrapper: how many times the palette asked about Points since the last reset.
  static int visibilityCounter;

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
  // The palette's read and write: as the member protocol, with "Failed to open object" for a failure.
  template <class Work>
  HRESULT paletteMember(AcDb::OpenMode mode, bool takeLock, Work&& work);
  template <class F>
  HRESULT section(LONG index, F&& field);
};
