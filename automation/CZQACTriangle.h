#pragma once
// The surface wrapper: one TELKTriangle of a drawing reached by its id. It answers the string wrapper's name,
// segment-count and point members on the surface's string part, and the surface's own settings: flow
// arrows, level banding, the level range, the face count, adding a face and emptying the surface. Every get
// opens the surface for read without the document lock; every put and method takes the lock, except the
// Points put, which opens nothing.
#include <span>

#include "EntityWrapper.h"
#include "TELKTriangle.h"
#include "TypeLibrary.h"
#include "ax/AcOpmPalette.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"

struct IZQACTriangle : IAcadEntity {
  STDMETHOD(get_ModelName)(BSTR* pVal) PURE;
  STDMETHOD(put_ModelName)(BSTR newVal) PURE;
  STDMETHOD(get_StringName)(BSTR* pVal) PURE;
  STDMETHOD(put_StringName)(BSTR newVal) PURE;
  STDMETHOD(get_DrawingObject)(BSTR* pVal) PURE;
  STDMETHOD(put_DrawingObject)(BSTR newVal) PURE;
  STDMETHOD(numOfStyles)(int* number) PURE;
  STDMETHOD(get_Points)(int number, VARIANT* Points) PURE;
  STDMETHOD(put_Points)(int number, VARIANT* newVal) PURE;
  STDMETHOD(get_FlowArrows)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(put_FlowArrows)(VARIANT_BOOL newVal) PURE;
  STDMETHOD(get_FlowArrowColor)(LONG* pVal) PURE;  // the host's colour-number enumeration, 32 bits
  STDMETHOD(put_FlowArrowColor)(LONG newVal) PURE;
  STDMETHOD(get_FlowArrowSize)(double* pVal) PURE;
  STDMETHOD(put_FlowArrowSize)(double newVal) PURE;
  STDMETHOD(get_LevelBanding)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(put_LevelBanding)(VARIANT_BOOL newVal) PURE;
  STDMETHOD(get_LBStartLevel)(double* pVal) PURE;
  STDMETHOD(put_LBStartLevel)(double newVal) PURE;
  STDMETHOD(get_LBEndLevel)(double* pVal) PURE;
  STDMETHOD(put_LBEndLevel)(double newVal) PURE;
  STDMETHOD(get_BandHeight)(double* pVal) PURE;
  STDMETHOD(put_BandHeight)(double newVal) PURE;
  STDMETHOD(get_NumOfBands)(int* pVal) PURE;
  STDMETHOD(put_NumOfBands)(int newVal) PURE;
  STDMETHOD(get_BandIndex)(VARIANT* pVal) PURE;
  STDMETHOD(put_BandIndex)(VARIANT* newVal) PURE;
  STDMETHOD(get_MinLevel)(double* pVal) PURE;
  STDMETHOD(get_MaxLevel)(double* pVal) PURE;
  STDMETHOD(get_NumTriangles)(int* pVal) PURE;
  STDMETHOD(AddFace)(VARIANT* Points, short color) PURE;
  STDMETHOD(Empty)() PURE;
};
template <>
inline const IID& iidOf<IZQACTriangle>() {
  return IID_IZQACTriangle;
}

class CZQACTriangle
    : public zqcom::EntityWrapper<CZQACTriangle, IZQACTriangle, &IID_IZQACTriangle, &CLSID_ZQACTriangle, TELKTriangle> {
 public:
  static constexpr const wchar_t* kObjectName = L"TELKTriangle";
  static constexpr const wchar_t* kCreateText = L"Failed to create TELKTriangle";
  static constexpr const wchar_t* kAddText = L"Failed to add TELKTriangle to database";
  static std::span<const DispatchEntry<CZQACTriangle>> dispatchMap();

  // IZQACTriangle
  STDMETHODIMP get_ModelName(BSTR* pVal) override;
  STDMETHODIMP put_ModelName(BSTR newVal) override;
  STDMETHODIMP get_StringName(BSTR* pVal) override;
  STDMETHODIMP put_StringName(BSTR newVal) override;
  STDMETHODIMP get_DrawingObject(BSTR* pVal) override;
  STDMETHODIMP put_DrawingObject(BSTR newVal) override;
  STDMETHODIMP numOfStyles(int* number) override;
  STDMETHODIMP get_Points(int number, VARIANT* Points) override;
  STDMETHODIMP put_Points(int number, VARIANT* newVal) override;
  STDMETHODIMP get_FlowArrows(VARIANT_BOOL* pVal) override;
  STDMETHODIMP put_FlowArrows(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_FlowArrowColor(LONG* pVal) override;
  STDMETHODIMP put_FlowArrowColor(LONG newVal) override;
  STDMETHODIMP get_FlowArrowSize(double* pVal) override;
  STDMETHODIMP put_FlowArrowSize(double newVal) override;
  STDMETHODIMP get_LevelBanding(VARIANT_BOOL* pVal) override;
  STDMETHODIMP put_LevelBanding(VARIANT_BOOL newVal) override;
  STDMETHODIMP get_LBStartLevel(double* pVal) override;
  STDMETHODIMP put_LBStartLevel(double newVal) override;
  STDMETHODIMP get_LBEndLevel(double* pVal) override;
  STDMETHODIMP put_LBEndLevel(double newVal) override;
  STDMETHODIMP get_BandHeight(double* pVal) override;
  STDMETHODIMP put_BandHeight(double newVal) override;
  STDMETHODIMP get_NumOfBands(int* pVal) override;
  STDMETHODIMP put_NumOfBands(int newVal) override;
  STDMETHODIMP get_BandIndex(VARIANT* pVal) override;
  STDMETHODIMP put_BandIndex(VARIANT* newVal) override;
  STDMETHODIMP get_MinLevel(double* pVal) override;
  STDMETHODIMP get_MaxLevel(double* pVal) override;
  STDMETHODIMP get_NumTriangles(int* pVal) override;
  STDMETHODIMP AddFace(VARIANT* Points, short color) override;
  STDMETHODIMP Empty() override;

  // Point index of segment style of the string part as one 3-D point VARIANT.
  virtual HRESULT GetPoint(int style, int index, VARIANT* out);

  // (high - low) / height truncated toward zero, a quotient within a few ulps of a whole number taken as
  // that number; 0 for a height of 0 or a quotient that is not finite, clamped to the int range.
  static int bandsOf(double low, double high, double height);

  // The Properties palette (CZQACTrianglePalette.cpp): names in "ZQ", flow arrows in "Flow Arrows", banding
  // in "Level Banding" with the bands as a group of start, end and colour (cookie / 3 the band, cookie % 3
  // the element), levels and face count in the host's general category.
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
  template <class Work>
  HRESULT paletteMember(AcDb::OpenMode mode, bool takeLock, Work&& work);
};
