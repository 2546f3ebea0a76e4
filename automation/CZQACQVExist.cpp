/*
 * Implements the existing-ground profile wrapper's properties and its palette. Each property
 * passes a lambda to readMember or writeMember, which hand over the opened TELKQVExist; the names,
 * datum, scale and direction flag are forwarded to the zqprofile templates. Points cross the
 * interface as one flat array of doubles in x, y order. The lookups treat each pair of points as
 * one segment, interpolate the level linearly, and place the result in the drawing through the
 * profile's origin, datum and scale. The palette part sorts dispids into two categories, reports
 * the names and frame as read-only, and hides the lookup members.
 */
#include "CZQACQVExist.h"

#include <vector>

#include "CZQACQVCommon.h"
#include "PaletteMembers.h"
#include "ax/AcAxPoint.h"

using zqprofile::bstrOf;
using zqprofile::narrowOf;

// Own entries take dispids 4 to 22. zqprofile::dispatchWith puts them after the three name pairs
// and the host members. The table is static, so the returned span stays valid.
std::span<const DispatchEntry<CZQACQVExist>> CZQACQVExist::dispatchMap() {
  using T = CZQACQVExist;
  static const auto map = zqprofile::dispatchWith<T>({
      DISP_GET(4, T, get_Points),          DISP_PUT(4, T, put_Points),
      DISP_GET(5, T, get_Origin),          DISP_PUT(5, T, put_Origin),
      DISP_GET(6, T, get_Datum),           DISP_PUT(6, T, put_Datum),
      DISP_GET(7, T, get_Scale),           DISP_PUT(7, T, put_Scale),
      DISP_GET(8, T, get_PointAtStation),  DISP_GET(9, T, get_ElevationAtStation),
      DISP_GET(10, T, get_StationAtPoint), DISP_GET(11, T, get_ElevationAtPoint),
      DISP_GET(12, T, get_WorldToScreen),  DISP_GET(13, T, get_ScreenToWorld),
      DISP_GET(14, T, get_SurfaceModel),   DISP_PUT(14, T, put_SurfaceModel),
      DISP_GET(15, T, get_SintTolerance),  DISP_GET(16, T, get_SintOffset),
      DISP_GET(17, T, get_SurfaceNumber),  DISP_GET(18, T, get_ReversedProfile),
      DISP_GET(19, T, get_IsDrainage),     DISP_GET(20, T, get_IsBaselineProfile),
      DISP_GET(21, T, get_DrainageGap),    DISP_GET(22, T, get_DrainageGapVert),
  });
  return map;
}

// Names

STDMETHODIMP CZQACQVExist::get_ModelName(BSTR* out) { return zqprofile::getModelName(*this, out); }
STDMETHODIMP CZQACQVExist::put_ModelName(BSTR value) { return zqprofile::putModelName(*this, value); }
STDMETHODIMP CZQACQVExist::get_StringName(BSTR* out) { return zqprofile::getStringName(*this, out); }
STDMETHODIMP CZQACQVExist::put_StringName(BSTR value) { return zqprofile::putStringName(*this, value); }
STDMETHODIMP CZQACQVExist::get_DrawingObject(BSTR* out) { return zqprofile::getDrawingObject(*this, out); }
STDMETHODIMP CZQACQVExist::put_DrawingObject(BSTR value) { return zqprofile::putDrawingObject(*this, value); }

// Segment points and frame

// One flat array of doubles, x and y of every point.
STDMETHODIMP CZQACQVExist::get_Points(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) {
    const AcGePoint2dArray points = p->points();
    std::vector<double> values;
    // Reserves two doubles per point; the int length is widened before the multiply.
    values.reserve(static_cast<std::size_t>(points.length()) * 2);
    for (int i = 0; i < points.length(); ++i) {
      values.push_back(points[i].x);
      values.push_back(points[i].y);
    }
    // For example, points (0, 10) and (5, 12) are handed out as {0, 10, 5, 12}.
    acax::variantOfDoubles(*out, values.data(), values.size());
  });
}
// An array of doubles in x, y pairs; an odd count is refused before anything is stored.
STDMETHODIMP CZQACQVExist::put_Points(VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  return writeMember([&](TELKQVExist* p) {
    const std::vector<double> values = acax::doublesOfVariant(*value);
    // The count is checked before any point is built or stored, so a refused array leaves the
    // profile's points as they were.
    if (values.size() % 2 != 0) acax::raise(E_INVALIDARG);
    AcGePoint2dArray points;
    // The bound i + 1 < size keeps values[i + 1] in range. An empty array stores an empty point
    // list.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) points.append(AcGePoint2d(values[i], values[i + 1]));
    p->setPoints(points);
  });
}
STDMETHODIMP CZQACQVExist::get_Origin(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) {
    const AcGePoint2d o = p->origin();
    AcAxPoint2d(o.x, o.y).setVariant(*out);
  });
}
STDMETHODIMP CZQACQVExist::put_Origin(VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  // The variant is converted by the AcAxPoint2d constructor while the profile is open for write.
  return writeMember([&](TELKQVExist* p) { p->setOrigin(AcAxPoint2d(*value)); });
}
STDMETHODIMP CZQACQVExist::get_Datum(double* out) { return zqprofile::getDatum(*this, out); }
STDMETHODIMP CZQACQVExist::put_Datum(double value) { return zqprofile::putDatum(*this, value); }
STDMETHODIMP CZQACQVExist::get_Scale(double* out) { return zqprofile::getScale(*this, out); }
STDMETHODIMP CZQACQVExist::put_Scale(double value) { return zqprofile::putScale(*this, value); }

// Lookups. Entries 2k and 2k+1 are the ends of segment k; the first segment holding the chainage wins, a
// segment of no length is passed over, and a chainage outside every segment leaves the result untouched.
// The direction flag is not applied.

STDMETHODIMP CZQACQVExist::get_PointAtStation(double s, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) {
    const AcGePoint2dArray points = p->points();
    // The condition 2k + 1 < length reads only whole pairs, so a trailing unpaired point is
    // ignored.
    for (int k = 0; 2 * k + 1 < points.length(); ++k) {
      const AcGePoint2d a = points[2 * k], b = points[2 * k + 1];
      // Only segments whose first end has the smaller or equal x can hold s here. A segment with
      // equal x at both ends is skipped, which also avoids a division by zero.
      if (!(a.x <= s && s <= b.x) || b.x == a.x) continue;
      // For example, a = (0, 10), b = (10, 20) and s = 4 give a level of 14.
      const double level = (b.y - a.y) / (b.x - a.x) * (s - a.x) + a.y;
      const AcGePoint2d o = p->origin();
      // The drawing point is (origin.x + s, scale * (level - datum) + origin.y). For example,
      // origin (100, 200), scale 10, datum 5 and level 14 give (104, 290).
      AcAxPoint2d(o.x + s, p->scale() * (level - p->datm()) + o.y).setVariant(*out);
      return;
    }
  });
}

// Returns true with level set from the first segment that holds s, within a tolerance of 1e-10 at
// each end. Unlike get_PointAtStation, it also accepts segments whose x runs from high to low.
// When it returns false, level is not written.
bool CZQACQVExist::levelAt(const AcGePoint2dArray& points, double s, double& level) {
  constexpr double eps = 1e-10;
  for (int k = 0; 2 * k + 1 < points.length(); ++k) {
    const AcGePoint2d a = points[2 * k], b = points[2 * k + 1];
    if (b.x == a.x) continue;
    // This is the forward case: a.x ≤ s ≤ b.x, widened by eps at both ends.
    if (a.x - eps < s && s - b.x < eps) {
      level = (s - a.x) * (b.y - a.y) / (b.x - a.x) + a.y;
      return true;
    }
    if (s - b.x > -eps && s - a.x < eps) {  // a segment that runs backwards
      // The segment is read from b toward a. For example, a = (10, 20), b = (0, 10) and s = 4 give
      // 4 * 10 / 10 + 10 = 14.
      level = (s - b.x) * (a.y - b.y) / (a.x - b.x) + b.y;
      return true;
    }
  }
  return false;
}

STDMETHODIMP CZQACQVExist::get_ElevationAtStation(double s, double* out) {
  if (out == nullptr) return E_POINTER;
  // levelAt's result is not checked, so when no segment holds s, *out keeps whatever the caller
  // passed in.
  return readMember([&](TELKQVExist* p) { levelAt(p->points(), s, *out); });
}
STDMETHODIMP CZQACQVExist::get_StationAtPoint(VARIANT point, double* out) {
  if (out == nullptr) return E_POINTER;
  // Only the x of the point is used, relative to the origin; y and z are ignored. For example, a
  // drawing x of 104 with origin x 100 gives station 4.
  return readMember([&](TELKQVExist* p) { *out = AcAxPoint3d(point).x - p->origin().x; });
}
// A point that cannot be converted answers that failure; the level is not looked up.
STDMETHODIMP CZQACQVExist::get_ElevationAtPoint(VARIANT point, double* out) {
  if (out == nullptr) return E_POINTER;
  double station = 0.0;
  // The two calls open the profile separately, once for the station and once for the level.
  HRESULT hr = get_StationAtPoint(point, &station);
  if (FAILED(hr)) return hr;
  return get_ElevationAtStation(station, out);
}
STDMETHODIMP CZQACQVExist::get_WorldToScreen(VARIANT point, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  // The point goes through AcAxPoint3d in both directions, and the profile's own WorldToScreen
  // does the mapping.
  return readMember([&](TELKQVExist* p) { AcAxPoint3d(p->WorldToScreen(AcAxPoint3d(point))).setVariant(*out); });
}
STDMETHODIMP CZQACQVExist::get_ScreenToWorld(VARIANT point, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) { AcAxPoint3d(p->ScreenToWorld(AcAxPoint3d(point))).setVariant(*out); });
}

// The surface model and the suite's values

STDMETHODIMP CZQACQVExist::get_SurfaceModel(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) { *out = bstrOf(p->sectionModel()); });
}
// Upper-cased; the profile keeps the first 31 characters.
STDMETHODIMP CZQACQVExist::put_SurfaceModel(BSTR value) {
  // The name is converted and upper-cased before the profile is opened, so only the store runs
  // while it is open.
  std::string name = zqprofile::upperOf(narrowOf(value));
  return writeMember([&](TELKQVExist* p) { p->setSectionModel(name.c_str()); });
}
STDMETHODIMP CZQACQVExist::get_SintTolerance(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) { *out = p->sintTolerance(); });
}
STDMETHODIMP CZQACQVExist::get_SintOffset(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) { *out = p->sintOffset(); });
}
STDMETHODIMP CZQACQVExist::get_SurfaceNumber(int* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) { *out = p->SectionNumber(); });
}
STDMETHODIMP CZQACQVExist::get_ReversedProfile(VARIANT_BOOL* out) { return zqprofile::getReversedProfile(*this, out); }
STDMETHODIMP CZQACQVExist::get_IsDrainage(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  // Any nonzero flag is handed out as VARIANT_TRUE, the Automation form of true.
  return readMember([&](TELKQVExist* p) { *out = p->isDrainage() != 0 ? VARIANT_TRUE : VARIANT_FALSE; });
}
STDMETHODIMP CZQACQVExist::get_IsBaselineProfile(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) { *out = p->isBaselineProfile() != 0 ? VARIANT_TRUE : VARIANT_FALSE; });
}
STDMETHODIMP CZQACQVExist::get_DrainageGap(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) { *out = p->drainageGap(); });
}
STDMETHODIMP CZQACQVExist::get_DrainageGapVert(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKQVExist* p) { *out = p->drainageGapVert(); });
}

// The Properties palette: read-only, neither locking nor opening.

const ACAD_OPMPROPMAP_ENTRY* CZQACQVExist::GetOPMPropertyMap() {
  auto row = [](DISPID id, PROPCAT cat, DWORD flags) {
    return ACAD_OPMPROPMAP_ENTRY{0, id, cat, 0, 0, 0, L"", flags, GUID_NULL, GUID_NULL, IID_IDispatch, L""};
  };
  // Dispids 1 to 3 and 14 fall in category 1, and the frame (4 to 7) with 15 and 16 falls in
  // category 2. The last entry, with null strings, ends the table for the AcOpm helpers.
  static const ACAD_OPMPROPMAP_ENTRY map[] = {
      row(1, 1, opmOptions(0, 0)),
      row(2, 1, opmOptions(0, 1)),
      row(3, 1, opmOptions(0, 1)),
      row(4, 2, opmOptions(0, 1)),
      row(5, 2, opmOptions(0, 1)),
      row(6, 2, opmOptions(0, 1)),
      row(7, 2, opmOptions(0, 1)),
      row(14, 1, opmOptions(0, 1)),
      row(15, 2, opmOptions(0, 1)),
      row(16, 2, opmOptions(0, 1)),
      ACAD_OPMPROPMAP_ENTRY{0, 0, 0, 0, 0, 0, nullptr, 0, GUID_NULL, GUID_NULL, GUID_NULL, nullptr},
  };
  return map;
}
STDMETHODIMP CZQACQVExist::MapPropertyToCategory(DISPID dispid, PROPCAT* category) {
  return AcOpmMapPropertyToCategory(GetOPMPropertyMap(), dispid, category);
}
STDMETHODIMP CZQACQVExist::GetCategoryName(PROPCAT category, LCID, BSTR* name) {
  // Two names for the two categories used in the map.
  return zqcom::categoryName({L"ZQ", L"ZQ Geometry"}, category, name);
}
STDMETHODIMP CZQACQVExist::GetDisplayString(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVExist::MapPropertyToPage(DISPID, CLSID*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVExist::GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  return AcOpmGetPredefinedStrings(GetOPMPropertyMap(), dispid, strings, cookies);
}
STDMETHODIMP CZQACQVExist::GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  return AcOpmGetPredefinedValue(GetOPMPropertyMap(), dispid, cookie, value);
}
STDMETHODIMP CZQACQVExist::GetDisplayName(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVExist::Editable(DISPID dispid, BOOL* editable) {
  if (editable == nullptr) return E_POINTER;
  *editable = dispid >= 1 && dispid <= 16 ? FALSE : TRUE;
  return S_OK;
}
STDMETHODIMP CZQACQVExist::ShowProperty(DISPID dispid, BOOL* show) {
  if (show == nullptr) return E_POINTER;
  // The lookups (8 to 13) and dispid 17 are hidden before the map is consulted.
  if ((dispid >= 8 && dispid <= 13) || dispid == 17) return *show = FALSE, S_OK;
  return AcOpmShowProperty(GetOPMPropertyMap(), dispid, show);
}
// Element access is not offered; each of these members answers E_NOTIMPL.
STDMETHODIMP CZQACQVExist::GetElementValue(DISPID, DWORD, VARIANT*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVExist::SetElementValue(DISPID, DWORD, VARIANT) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVExist::GetElementStrings(DISPID, CALPOLESTR*, CADWORD*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVExist::GetElementGrouping(DISPID, short*) { return E_NOTIMPL; }
STDMETHODIMP CZQACQVExist::GetGroupCount(DISPID, long*) { return E_NOTIMPL; }
