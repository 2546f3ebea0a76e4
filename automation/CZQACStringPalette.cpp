// The string wrapper's Properties palette.
#include <cmath>
#include <string>
#include <vector>

#include "CZQACString.h"
#include "PaletteMembers.h"
#include "com/Bstr.h"
#include "win/CodePage.h"

namespace {

// Every host error status caught in paletteMember is reported with this text, including the status
// itemAt raises for a cookie past the last item.
constexpr const wchar_t* kPaletteOpenFailed = L"Failed to open object";
// Used both ways: by degreesOf on reads and by SetElementValue when a degree value is written back
// as radians.
constexpr double kPi = 3.14159265358979;
// Ids of the Points and FeatureType rows in GetOPMPropertyMap; Points is the only grouped
// property, FeatureType the only one with named values.
constexpr DISPID kPointsId = 5, kFeatureTypeId = 6;

struct FeatureTypeRow {
  const char* name;
  // Each value but None is a single bit, so a string's feature type can combine rows, and
  // readOnlyByFeature tests bits rather than whole values.
  Adesk::UInt32 value;
};
constexpr FeatureTypeRow kFeatureTypes[] = {
    {"None", 0},       {"Contour", 1},           {"Feature", 2},          {"SurveyStation", 4},  {"Survey", 8},
    {"Interface", 16}, {"Section", 32},          {"Master", 64},          {"Area", 128},         {"Cadastre", 256},
    {"Volume", 512},   {"Visibility", 1024},     {"EndArea", 2048},       {"Geometry", 4096},    {"Drainage", 8192},
    {"Text", 16384},   {"Triangulation", 32768}, {"PointFeature", 65536}, {"SLDMaster", 131072},
};

// Listed in cookie % 5 order, so name i labels the element that GetElementValue and
// SetElementValue handle as element i.
const wchar_t* const kElementNames[] = {L"X", L"Y", L"Z", L"Rotation", L"Text"};

// Set feature-type bits, none of them Contour, Feature, Text or PointFeature: the whole string read-only.
bool readOnlyByFeature(const TELKString* s) {
  Adesk::UInt32 ft = static_cast<Adesk::UInt32>(s->featureType());
  // For example, Feature (2) gives 2 & 0x14003 = 2, so it stays editable; Section (32) gives 0, so
  // it is read-only; 0 is never read-only.
  return ft != 0 && (ft & 0x14003u) == 0;
}
// numStyles is checked first so styles[0] is read only when a segment exists; only the first
// segment's points are ever listed.
bool firstSegmentHasPoints(const TELKString* s) { return s->numStyles() > 0 && s->styles[0].points.length() > 0; }

// Degrees of a rotation, brought into [0, 360) whatever its size.
double degreesOf(double radians) {
  // For example, -π/2 gives fmod(-90, 360) = -90, and adding 360 makes it 270.
  double d = std::fmod(radians * 180.0 / kPi, 360.0);
  if (d < 0) d += 360.0;
  // A tiny negative plus 360 can round to exactly 360.0, and an infinite or NaN input makes fmod
  // return NaN; both are shown as 0.
  if (d >= 360.0 || std::isnan(d)) d = 0.0;
  return d;
}

// The items of the points group: what they are and where they are.
enum class ItemKind { point, placement, text };
// Only the member matching kind is used. placement and text point into the open string's own
// elements, so they are used only inside the work that holds it open.
struct Item {
  ItemKind kind;
  int index = 0;  // point index
  TelkSymbolElement* placement = nullptr;
  TelkTextElement* text = nullptr;
};
int itemCount(const TELKString* s) {
  // Points come first, then symbol placements, then text items, in the same order itemAt walks. A
  // string with none of the three has no items.
  if (firstSegmentHasPoints(s)) return s->styles[0].points.length();
  if (s->numSymbols() > 0) return s->numSymbols();
  return s->numText();
}
// Item n, or host status 3 when there is none.
Item itemAt(TELKString* s, DWORD n) {
  // n is unsigned, so any cookie past the end raises here. For example, three points and cookie 17
  // give n = 3, and 3 >= 3 is refused.
  if (n >= static_cast<DWORD>(itemCount(s))) acax::raise(Acad::ErrorStatus(3));
  // left counts down through the groups. With groups of 2 and 3 placements and n = 3, the first
  // group is skipped (left becomes 1), and the second group's element 1 is returned.
  int left = static_cast<int>(n);
  if (firstSegmentHasPoints(s)) return {ItemKind::point, left};
  if (s->numSymbols() > 0) {
    for (int g = 0; g < s->symbols.length(); ++g) {
      auto& e = s->symbols.data[g].elements;
      if (left < e.length()) return {ItemKind::placement, 0, e.data[left]};
      left -= e.length();
    }
  }
  // The text walk is also reached when the symbol groups run out before left does.
  for (int g = 0; g < s->text.length(); ++g) {
    auto& e = s->text.data[g].elements;
    if (left < e.length()) return {ItemKind::text, 0, nullptr, e.data[left]};
    left -= e.length();
  }
  acax::raise(Acad::ErrorStatus(3));
}

void setDouble(VARIANT* v, double d) {
  // Clearing first releases a BSTR or interface already in the VARIANT before it is overwritten.
  VariantClear(v);
  v->vt = VT_R8;
  v->dblVal = d;
}

}  // namespace

// Starts at -1 so the first Points query after a reset raises it to 0.
int CZQACString::visibilityCounter = -1;

const ACAD_OPMPROPMAP_ENTRY* CZQACString::GetOPMPropertyMap() {
  // Only the dispid, category and flags vary per row. The table is a function-local static, so the
  // pointer returned stays valid after the call.
  auto row = [](DISPID id, PROPCAT cat, DWORD flags) {
    return ACAD_OPMPROPMAP_ENTRY{0, id, cat, 0, 0, 0, L"", flags, GUID_NULL, GUID_NULL, IID_IDispatch, L""};
  };
  static const ACAD_OPMPROPMAP_ENTRY map[] = {
      row(1, 1, opmOptions(0, 0)),
      row(2, 1, opmOptions(0, 1)),
      row(3, 1, opmOptions(0, 1)),
      row(kPointsId, PROPCAT_Misc, opmOptions(0, 1)),
      row(kFeatureTypeId, 1, opmOptions(0, 1)),
      ACAD_OPMPROPMAP_ENTRY{0, 0, 0, 0, 0, 0, nullptr, 0, GUID_NULL, GUID_NULL, GUID_NULL, nullptr},
  };
  return map;
}

template <class Work>
HRESULT CZQACString::paletteMember(AcDb::OpenMode mode, bool takeLock, Work&& work) {
  try {
    // The optional lock is declared before Closer, so it is destroyed after it: the string closes
    // while the lock is still held.
    std::optional<AcAxDocLock> lock;
    // In this file only SetElementValue passes takeLock; every read opens without the document
    // lock.
    if (takeLock) acax::check(lock.emplace(objectId()).lockStatus());
    TELKString* s = nullptr;
    // The last argument lets an erased string open too.
    acax::check(acdbOpenObject(s, objectId(), mode, true));
    // Closer is built only after a successful open, so close is never called on null. It closes on
    // every exit, including a status that itemAt raises inside work.
    struct Closer {
      TELKString* s;
      ~Closer() { s->close(); }
    } closer{s};
    // work's own HRESULT, such as E_NOTIMPL or E_INVALIDARG, passes through without error info.
    return work(s);
  } catch (Acad::ErrorStatus) {
    return AtlReportError(CLSID_ZQACString, kPaletteOpenFailed, IID_IZQACString, E_FAIL);
  } catch (HRESULT hr) {
    // A thrown HRESULT keeps its code and gets the invalid-argument text.
    return AtlReportError(CLSID_ZQACString, zqcom::kInvalidArgument, IID_IZQACString, hr);
  }
}

STDMETHODIMP CZQACString::MapPropertyToCategory(DISPID dispid, PROPCAT* category) {
  return AcOpmMapPropertyToCategory(GetOPMPropertyMap(), dispid, category);
}
STDMETHODIMP CZQACString::GetCategoryName(PROPCAT category, LCID, BSTR* name) {
  return zqcom::categoryName({L"ZQ"}, category, name);
}
STDMETHODIMP CZQACString::GetDisplayString(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACString::MapPropertyToPage(DISPID, CLSID*) { return E_NOTIMPL; }

STDMETHODIMP CZQACString::GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  // Every other dispid falls back to the property map.
  if (dispid != kFeatureTypeId) return AcOpmGetPredefinedStrings(GetOPMPropertyMap(), dispid, strings, cookies);
  std::vector<std::wstring> names;
  std::vector<DWORD> values;
  for (const FeatureTypeRow& r : kFeatureTypes) {
    // Each char is widened one for one, which keeps the ASCII names in the table.
    names.emplace_back(r.name, r.name + std::char_traits<char>::length(r.name));
    values.push_back(r.value);
  }
  return acopmFillStrings(names, values, strings, cookies);
}
STDMETHODIMP CZQACString::GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  if (dispid != kFeatureTypeId) return AcOpmGetPredefinedValue(GetOPMPropertyMap(), dispid, cookie, value);
  if (value == nullptr) return E_POINTER;
  VariantClear(value);
  value->vt = VT_I4;
  // The cookie is the row's value from GetPredefinedStrings, so it is returned as the feature type
  // itself. For example, choosing "Area" gives VT_I4 128.
  value->lVal = static_cast<LONG>(cookie);
  return S_OK;
}

STDMETHODIMP CZQACString::GetDisplayName(DISPID, BSTR*) { return E_NOTIMPL; }

STDMETHODIMP CZQACString::Editable(DISPID dispid, BOOL* editable) {
  if (editable == nullptr) return E_POINTER;
  // Dispid 3 and FeatureType are always read-only, and a read-only feature type locks every
  // property. E_NOTIMPL leaves the rest to the palette, and a string that fails to open gives
  // E_FAIL.
  return paletteMember(AcDb::kForRead, false, [&](TELKString* s) -> HRESULT {
    if (dispid == 3 || dispid == kFeatureTypeId || readOnlyByFeature(s)) {
      *editable = FALSE;
      return S_OK;
    }
    return E_NOTIMPL;
  });
}

STDMETHODIMP CZQACString::ShowProperty(DISPID dispid, BOOL* show) {
  if (show == nullptr) return E_POINTER;
  // The reset happens before the open, so it takes effect even when the string then fails to open.
  if (dispid == 22 || dispid == 0x500) visibilityCounter = -1;
  return paletteMember(AcDb::kForRead, false, [&](TELKString* s) -> HRESULT {
    const bool readOnly = readOnlyByFeature(s);
    if (dispid == kPointsId) {
      // A read-only string returns before the counter moves, so it never uses up the shared count.
      if (readOnly) return *show = FALSE, S_OK;
      // After a reset the counter reaches 0, 1, 2, 3 on successive Points queries. With limit 3,
      // four queries show Points and the fifth hides it; with limit 4, five are shown.
      const int limit = firstSegmentHasPoints(s) ? 3 : 4;
      if (++visibilityCounter > limit) return *show = FALSE, S_OK;
      return AcOpmShowProperty(GetOPMPropertyMap(), dispid, show);
    }
    // Dispids 7 to 22 are always hidden, without consulting the map.
    if (dispid >= 7 && dispid <= 22) return *show = FALSE, S_OK;
    return AcOpmShowProperty(GetOPMPropertyMap(), dispid, show);
  });
}

STDMETHODIMP CZQACString::GetElementValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  // Non-grouped dispids return S_OK with the VARIANT untouched.
  if (dispid != kPointsId) return S_OK;
  return paletteMember(AcDb::kForRead, false, [&](TELKString* s) -> HRESULT {
    // For example, cookie 12 gives item 2 and element 2, that item's Z.
    const Item item = itemAt(s, cookie / 5);
    const DWORD element = cookie % 5;
    if (item.kind == ItemKind::point) {
      const AcGePoint3d& p = s->styles[0].points[item.index];
      if (element < 3) setDouble(value, element == 0 ? p.x : element == 1 ? p.y : p.z);
      return S_OK;  // a point has no rotation or text: the VARIANT stays as it was
    }
    // Exactly one of placement and text is set for these kinds, and placement is tested first.
    const AcGePoint3d& at = item.placement ? item.placement->position : item.text->position;
    const double rotation = item.placement ? item.placement->rotation : item.text->rotation;
    if (element < 3) setDouble(value, element == 0 ? at.x : element == 1 ? at.y : at.z);
    // Rotation is kept in radians and shown in degrees.
    if (element == 3) setDouble(value, degreesOf(rotation));
    // Element 4 of a placement has no text, so the VARIANT is left as it was.
    if (element == 4 && item.text) {
      const char* t = item.text->text ? item.text->text : "";
      // With -1 the length includes the terminator, so "ab" gives 3.
      int n = MultiByteToWideChar(CP_ACP, 0, t, -1, nullptr, 0);
      // At least one wide char, so a failed conversion (n = 0) still yields an empty BSTR.
      std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
      if (n > 0) MultiByteToWideChar(CP_ACP, 0, t, -1, wide.data(), n);
      VariantClear(value);
      value->vt = VT_BSTR;
      value->bstrVal = SysAllocString(wide.c_str());
    }
    return S_OK;
  });
}

// A value of another type than the element's (a double, the text a BSTR) is refused with E_INVALIDARG.
STDMETHODIMP CZQACString::SetElementValue(DISPID dispid, DWORD cookie, VARIANT value) {
  if (dispid != kPointsId) {
    // Other dispids only take and release the document lock, changing nothing.
    AcAxDocLock lock(objectId());
    return S_OK;
  }
  return paletteMember(AcDb::kForWrite, true, [&](TELKString* s) -> HRESULT {
    const Item item = itemAt(s, cookie / 5);
    const DWORD element = cookie % 5;
    // Text is the only BSTR element, so it is handled before the VT_R8 check below.
    if (element == 4) {
      // Element 4 of a point or placement is ignored with S_OK.
      if (item.kind != ItemKind::text) return S_OK;
      if (value.vt != VT_BSTR) return E_INVALIDARG;
      std::string narrow;
      // A null or empty BSTR leaves narrow empty, so the text becomes "".
      if (value.bstrVal && value.bstrVal[0]) {
        int n = WideCharToMultiByte(CP_ACP, 0, value.bstrVal, -1, nullptr, 0, nullptr, nullptr);
        narrow.assign(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
        if (n > 0) WideCharToMultiByte(CP_ACP, 0, value.bstrVal, -1, narrow.data(), n, nullptr, nullptr);
        // This drops the terminator the conversion wrote, and anything after an embedded null.
        narrow.resize(std::char_traits<char>::length(narrow.c_str()));
      }
      // The item's fields are written directly, so the write check and the kChanged flag are set
      // here by hand. The point branch goes through setPoints instead.
      s->assertWriteEnabled();
      item.text->setText(narrow.c_str());  // the old text is freed by the item
      s->stateFlags |= TELKBase::kChanged;
      return S_OK;
    }
    // Only VT_R8 is taken; an integer or single-precision VARIANT is refused, not converted.
    if (value.vt != VT_R8) return E_INVALIDARG;
    const double d = value.dblVal;
    if (item.kind == ItemKind::point) {
      // Only element 3 reaches this check, and a point has no rotation.
      if (element > 2) return S_OK;
      // A copy is edited and handed back through setPoints, which replaces segment 0's whole point
      // array.
      AcGePoint3dArray copy = s->styles[0].points;
      AcGePoint3d& p = copy[item.index];
      (element == 0 ? p.x : element == 1 ? p.y : p.z) = d;
      s->setPoints(copy, 0);
      return S_OK;
    }
    s->assertWriteEnabled();
    AcGePoint3d& at = item.placement ? item.placement->position : item.text->position;
    double& rotation = item.placement ? item.placement->rotation : item.text->rotation;
    if (element < 3) (element == 0 ? at.x : element == 1 ? at.y : at.z) = d;
    // Unlike reads, a write is not normalised: 450 is stored as 450 degrees in radians and read
    // back as 90.
    if (element == 3) rotation = d / 180.0 * kPi;
    s->stateFlags |= TELKBase::kChanged;
    return S_OK;
  });
}

STDMETHODIMP CZQACString::GetElementStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  if (dispid != kPointsId || strings == nullptr || cookies == nullptr) return E_NOTIMPL;
  TELKString* s = nullptr;
  // The string is opened only to check it exists and is closed at once. Any failure answers
  // E_NOTIMPL rather than an error.
  if (acdbOpenObject(s, objectId(), AcDb::kForRead, true) != Acad::eOk) return E_NOTIMPL;
  s->close();
  const std::wstring names[] = {kElementNames[0], kElementNames[1], kElementNames[2], kElementNames[3],
                                kElementNames[4]};
  const DWORD values[] = {0, 1, 2, 3, 4};
  return acopmFillStrings(names, values, strings, cookies);
}

// A string that does not open answers E_FAIL.
STDMETHODIMP CZQACString::GetElementGrouping(DISPID dispid, short* grouping) {
  if (grouping == nullptr) return E_POINTER;
  if (dispid != kPointsId) return *grouping = 0, S_OK;
  // Five elements per item, matching the cookie / 5 and cookie % 5 split.
  return paletteMember(AcDb::kForRead, false, [&](TELKString*) -> HRESULT { return *grouping = 5, S_OK; });
}

STDMETHODIMP CZQACString::GetGroupCount(DISPID dispid, long* count) {
  if (count == nullptr) return E_POINTER;
  if (dispid != kPointsId) return *count = 0, S_OK;
  // The count follows itemCount's priority, so it always agrees with what itemAt can reach.
  return paletteMember(AcDb::kForRead, false, [&](TELKString* s) -> HRESULT { return *count = itemCount(s), S_OK; });
}
