/*
 * Declares the COM interface for the existing-ground profile together with its implementing class.
 * IZQACQVExist lists the properties in the same order as dispids 1 to 22 in the dispatch map. The
 * iidOf specialization ties the interface type to IID_IZQACQVExist. CZQACQVExist builds on
 * zqcom::EntityWrapper, parameterised with itself, the interface, its IID and CLSID, and
 * TELKQVExist. It adds three wrapper texts, the dispatch map, the property members, the palette
 * members and a private level lookup.
 */
#pragma once
// The existing-ground profile wrapper: one TELKQVExist of a drawing reached by its id. Every member locks
// the profile's document, opens the profile, works through its own members and closes it again (the
// frame's member protocol). Its palette shows the names, the surface model and the frame, all read-only,
// and neither locks nor opens.
#include "EntityWrapper.h"
#include "TELKQVExist.h"
#include "TypeLibrary.h"
#include "ax/AcOpmPalette.h"
#include "ax/AcadObject.h"
#include "com/atl/AtlDispatch.h"
#include "ge/AcGeArrays.h"

// The order of the pure members fixes the interface's vtable, so members must keep their places
// for compiled clients. put_Points and put_Origin take VARIANT* rather than VARIANT.
struct IZQACQVExist : IAcadEntity {
  STDMETHOD(get_ModelName)(BSTR* pVal) PURE;
  STDMETHOD(put_ModelName)(BSTR newVal) PURE;
  STDMETHOD(get_StringName)(BSTR* pVal) PURE;
  STDMETHOD(put_StringName)(BSTR newVal) PURE;
  STDMETHOD(get_DrawingObject)(BSTR* pVal) PURE;
  STDMETHOD(put_DrawingObject)(BSTR newVal) PURE;
  STDMETHOD(get_Points)(VARIANT* Points) PURE;
  STDMETHOD(put_Points)(VARIANT* newVal) PURE;
  STDMETHOD(get_Origin)(VARIANT* pVal) PURE;
  STDMETHOD(put_Origin)(VARIANT* newVal) PURE;
  STDMETHOD(get_Datum)(double* pVal) PURE;
  STDMETHOD(put_Datum)(double newVal) PURE;
  STDMETHOD(get_Scale)(double* pVal) PURE;
  STDMETHOD(put_Scale)(double newVal) PURE;
  STDMETHOD(get_PointAtStation)(double dStation, VARIANT* pVal) PURE;
  STDMETHOD(get_ElevationAtStation)(double dStation, double* pVal) PURE;
  STDMETHOD(get_StationAtPoint)(VARIANT vPoint, double* pVal) PURE;
  STDMETHOD(get_ElevationAtPoint)(VARIANT vPoint, double* pVal) PURE;
  STDMETHOD(get_WorldToScreen)(VARIANT point, VARIANT* pVal) PURE;
  STDMETHOD(get_ScreenToWorld)(VARIANT screenPoint, VARIANT* pVal) PURE;
  STDMETHOD(get_SurfaceModel)(BSTR* pVal) PURE;
  STDMETHOD(put_SurfaceModel)(BSTR newVal) PURE;
  STDMETHOD(get_SintTolerance)(double* pVal) PURE;
  STDMETHOD(get_SintOffset)(double* pVal) PURE;
  STDMETHOD(get_SurfaceNumber)(int* pVal) PURE;
  STDMETHOD(get_ReversedProfile)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(get_IsDrainage)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(get_IsBaselineProfile)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(get_DrainageGap)(double* pVal) PURE;
  STDMETHOD(get_DrainageGapVert)(double* pVal) PURE;
};
// Lets templates that take the interface type find IID_IZQACQVExist.
template <>
inline const IID& iidOf<IZQACQVExist>() {
  return IID_IZQACQVExist;
}

// The class passes itself as the first argument of EntityWrapper (the curiously recurring template
// pattern), along with the interface, IID, CLSID and the entity type TELKQVExist.
class CZQACQVExist
    : public zqcom::EntityWrapper<CZQACQVExist, IZQACQVExist, &IID_IZQACQVExist, &CLSID_ZQACQVExist, TELKQVExist> {
 public:
  // The object's class name as a wide text.
  static constexpr const wchar_t* kObjectName = L"TELKQVExist";
  // Texts naming a failure to create TELKQVExist and a failure to add it to the database.
  static constexpr const wchar_t* kCreateText = L"Failed to create TELKQVExist";
  static constexpr const wchar_t* kAddText = L"Failed to add TELKQVExist to database";
  // Returns a span over a static table, so it stays valid for the program's life.
  static std::span<const DispatchEntry<CZQACQVExist>> dispatchMap();

  // IAcadObject: the host application object (the shared base answers the other host members)
  STDMETHODIMP get_Application(IDispatch** application) override { return applicationObject(application); }

  // IZQACQVExist
  STDMETHODIMP get_ModelName(BSTR* pVal) override;
  STDMETHODIMP put_ModelName(BSTR newVal) override;
  STDMETHODIMP get_StringName(BSTR* pVal) override;
  STDMETHODIMP put_StringName(BSTR newVal) override;
  STDMETHODIMP get_DrawingObject(BSTR* pVal) override;
  STDMETHODIMP put_DrawingObject(BSTR newVal) override;
  // Hands out one flat array of x, y doubles.
  STDMETHODIMP get_Points(VARIANT* Points) override;
  STDMETHODIMP put_Points(VARIANT* newVal) override;
  STDMETHODIMP get_Origin(VARIANT* pVal) override;
  STDMETHODIMP put_Origin(VARIANT* newVal) override;
  STDMETHODIMP get_Datum(double* pVal) override;
  STDMETHODIMP put_Datum(double newVal) override;
  STDMETHODIMP get_Scale(double* pVal) override;
  STDMETHODIMP put_Scale(double newVal) override;
  // Gives the drawing point at a chainage, using the origin, datum and scale.
  STDMETHODIMP get_PointAtStation(double dStation, VARIANT* pVal) override;
  STDMETHODIMP get_ElevationAtStation(double dStation, double* pVal) override;
  STDMETHODIMP get_StationAtPoint(VARIANT vPoint, double* pVal) override;
  STDMETHODIMP get_ElevationAtPoint(VARIANT vPoint, double* pVal) override;
  STDMETHODIMP get_WorldToScreen(VARIANT point, VARIANT* pVal) override;
  STDMETHODIMP get_ScreenToWorld(VARIANT screenPoint, VARIANT* pVal) override;
  STDMETHODIMP get_SurfaceModel(BSTR* pVal) override;
  STDMETHODIMP put_SurfaceModel(BSTR newVal) override;
  STDMETHODIMP get_SintTolerance(double* pVal) override;
  STDMETHODIMP get_SintOffset(double* pVal) override;
  // Reads the profile's SectionNumber.
  STDMETHODIMP get_SurfaceNumber(int* pVal) override;
  STDMETHODIMP get_ReversedProfile(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_IsDrainage(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_IsBaselineProfile(VARIANT_BOOL* pVal) override;
  STDMETHODIMP get_DrainageGap(double* pVal) override;
  STDMETHODIMP get_DrainageGapVert(double* pVal) override;

  // The Properties palette.
  static const ACAD_OPMPROPMAP_ENTRY* GetOPMPropertyMap();
  // These palette members answer from GetOPMPropertyMap, apart from the overrides in Editable and
  // ShowProperty.
  STDMETHODIMP MapPropertyToCategory(DISPID dispid, PROPCAT* category) override;
  STDMETHODIMP GetCategoryName(PROPCAT category, LCID lcid, BSTR* name) override;
  STDMETHODIMP GetDisplayString(DISPID dispid, BSTR* text) override;
  STDMETHODIMP MapPropertyToPage(DISPID dispid, CLSID* page) override;
  STDMETHODIMP GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) override;
  STDMETHODIMP GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) override;
  STDMETHODIMP GetDisplayName(DISPID dispid, BSTR* name) override;
  STDMETHODIMP Editable(DISPID dispid, BOOL* editable) override;
  STDMETHODIMP ShowProperty(DISPID dispid, BOOL* show) override;
  // The element and grouping members answer E_NOTIMPL for every dispid.
  STDMETHODIMP GetElementValue(DISPID dispid, DWORD cookie, VARIANT* value) override;
  STDMETHODIMP SetElementValue(DISPID dispid, DWORD cookie, VARIANT value) override;
  STDMETHODIMP GetElementStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) override;
  STDMETHODIMP GetElementGrouping(DISPID dispid, short* grouping) override;
  STDMETHODIMP GetGroupCount(DISPID dispid, long* count) override;

 private:
  // The level of the ground at chainage s, when a segment holds it.
  static bool levelAt(const AcGePoint2dArray& points, double s, double& level);
};
