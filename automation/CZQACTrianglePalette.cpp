// The surface wrapper's Properties palette.
#include <cmath>
#include <string>

#include "CZQACTriangle.h"
#include "PaletteMembers.h"

namespace {

constexpr const wchar_t* kPaletteOpenFailed = L"Failed to open object";
constexpr DISPID kBandsId = 14;

// The colour a band without its own colour shows.
short defaultBandColour(long long band) { return static_cast<short>((band % 23) * 10 + 10); }

void setDouble(VARIANT* v, double d) {
  VariantClear(v);
  v->vt = VT_R8;
  v->dblVal = d;
}

// The colour a palette value names: VT_I2 as it is, VT_I4 its low 16 bits, VT_R8 truncated toward zero and
// then its low 16 bits; false for any other type.
bool colourOf(const VARIANT& v, long& colour) {
  if (v.vt == VT_I2) return colour = v.iVal, true;
  if (v.vt == VT_I4) return colour = static_cast<short>(static_cast<unsigned long>(v.lVal) & 0xFFFFu), true;
  if (v.vt == VT_R8) {
    const double d = std::trunc(v.dblVal);
    if (!std::isfinite(d) || std::fabs(d) >= 9.0e18) return false;
    return colour = static_cast<short>(static_cast<unsigned long long>(static_cast<long long>(d)) & 0xFFFFu), true;
  }
  return false;
}

}  // namespace

const ACAD_OPMPROPMAP_ENTRY* CZQACTriangle::GetOPMPropertyMap() {
  auto row = [](DISPID id, PROPCAT cat, DWORD flags) {
    return ACAD_OPMPROPMAP_ENTRY{0, id, cat, 0, 0, 0, L"", flags, GUID_NULL, GUID_NULL, IID_IDispatch, L""};
  };
  static const ACAD_OPMPROPMAP_ENTRY map[] = {
      row(1, 1, opmOptions(0, 0)),
      row(2, 1, opmOptions(0, 1)),
      row(3, 1, opmOptions(0, 1)),
      row(6, 2, opmOptions(0, 1)),
      row(7, 2, opmOptions(0, 1)),
      row(8, 2, opmOptions(0, 1)),
      row(9, 3, opmOptions(0, 1)),
      row(10, 3, opmOptions(0, 1)),
      row(11, 3, opmOptions(0, 1)),
      row(12, 3, opmOptions(0, 1)),
      row(13, 3, opmOptions(0, 1)),
      row(14, 3, opmOptions(0, 1)),
      row(15, PROPCAT_General, opmOptions(0, 1)),
      row(16, PROPCAT_General, opmOptions(0, 1)),
      row(17, PROPCAT_General, opmOptions(0, 1)),
      ACAD_OPMPROPMAP_ENTRY{0, 0, 0, 0, 0, 0, nullptr, 0, GUID_NULL, GUID_NULL, GUID_NULL, nullptr},
  };
  return map;
}

template <class Work>
HRESULT CZQACTriangle::paletteMember(AcDb::OpenMode mode, bool takeLock, Work&& work) {
  try {
    std::optional<AcAxDocLock> lock;
    if (takeLock) acax::check(lock.emplace(objectId()).lockStatus());
    TELKTriangle* t = nullptr;
    acax::check(acdbOpenObject(t, objectId(), mode, true));
    struct Closer {
      TELKTriangle* t;
      ~Closer() { t->close(); }
    } closer{t};
    return work(t);
  } catch (Acad::ErrorStatus) {
    return AtlReportError(CLSID_ZQACTriangle, kPaletteOpenFailed, IID_IZQACTriangle, E_FAIL);
  } catch (HRESULT hr) {
    return AtlReportError(CLSID_ZQACTriangle, zqcom::kInvalidArgument, IID_IZQACTriangle, hr);
  }
}

STDMETHODIMP CZQACTriangle::MapPropertyToCategory(DISPID dispid, PROPCAT* category) {
  return AcOpmMapPropertyToCategory(GetOPMPropertyMap(), dispid, category);
}
STDMETHODIMP CZQACTriangle::GetCategoryName(PROPCAT category, LCID, BSTR* name) {
  return zqcom::categoryName({L"ZQ", L"Flow Arrows", L"Level Banding"}, category, name);
}
STDMETHODIMP CZQACTriangle::GetDisplayString(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACTriangle::MapPropertyToPage(DISPID, CLSID*) { return E_NOTIMPL; }
STDMETHODIMP CZQACTriangle::GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  return AcOpmGetPredefinedStrings(GetOPMPropertyMap(), dispid, strings, cookies);
}
STDMETHODIMP CZQACTriangle::GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  return AcOpmGetPredefinedValue(GetOPMPropertyMap(), dispid, cookie, value);
}
STDMETHODIMP CZQACTriangle::GetDisplayName(DISPID, BSTR*) { return E_NOTIMPL; }
STDMETHODIMP CZQACTriangle::Editable(DISPID dispid, BOOL* editable) {
  return AcOpmEditable(GetOPMPropertyMap(), dispid, editable);
}

// The flow-arrow colour and size show only with flow arrows on, the banding settings only with banding on.
STDMETHODIMP CZQACTriangle::ShowProperty(DISPID dispid, BOOL* show) {
  if (show == nullptr) return E_POINTER;
  return paletteMember(AcDb::kForRead, false, [&](TELKTriangle* t) -> HRESULT {
    if ((dispid == 7 || dispid == 8) && !t->isFlowArrows()) return *show = FALSE, S_OK;
    if (dispid >= 10 && dispid <= 14 && !t->isLevelBanding()) return *show = FALSE, S_OK;
    return AcOpmShowProperty(GetOPMPropertyMap(), dispid, show);
  });
}

STDMETHODIMP CZQACTriangle::GetElementValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  if (dispid != kBandsId) return S_OK;
  return paletteMember(AcDb::kForRead, false, [&](TELKTriangle* t) -> HRESULT {
    const long long band = cookie / 3;
    double low = 0.0, high = 0.0, height = 0.0;
    t->getLevelBandingHeightRange(low, high);
    t->getLevelBandingBandHeight(height);
    switch (cookie % 3) {
      case 0: setDouble(value, low + static_cast<double>(band) * height); break;
      case 1: setDouble(value, low + static_cast<double>(band + 1) * height); break;
      default: {
        ArrayClass<short> colours{0};
        t->getLevelBandingColours(colours);
        VariantClear(value);
        value->vt = VT_I2;
        value->iVal = band < colours.length() ? colours[static_cast<int>(band)] : defaultBandColour(band);
      }
    }
    return S_OK;
  });
}

// A band colour from 0 to 256 is stored, bands before it without a colour getting their default; the table
// holds at most the record's 255 colours, so a band past that changes nothing.
STDMETHODIMP CZQACTriangle::SetElementValue(DISPID dispid, DWORD cookie, VARIANT value) {
  if (dispid != kBandsId) return S_OK;
  return paletteMember(AcDb::kForWrite, true, [&](TELKTriangle* t) -> HRESULT {
    if (cookie % 3 != 2) return S_OK;
    const DWORD band = cookie / 3;
    if (band >= static_cast<DWORD>(TELKTriangle::kMaxBandColours)) return S_OK;
    long colour = 0;
    if (!colourOf(value, colour)) return S_OK;
    ArrayClass<short> colours{0};
    t->getLevelBandingColours(colours);
    for (int i = colours.length(); i < static_cast<int>(band); ++i) colours.append(defaultBandColour(i));
    if (static_cast<int>(band) < colours.length()) colours[static_cast<int>(band)] = static_cast<short>(colour);
    else colours.append(static_cast<short>(colour));
    if (colour >= 0 && colour <= 256) t->setLevelBandingColours(colours);
    return S_OK;
  });
}

STDMETHODIMP CZQACTriangle::GetElementStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  if (dispid != kBandsId || strings == nullptr || cookies == nullptr) return E_NOTIMPL;
  const std::wstring names[] = {L"BandRangeStart", L"BandRangeEnd", L"BandColor"};
  const DWORD values[] = {0, 1, 2};
  return acopmFillStrings(names, values, strings, cookies);
}
STDMETHODIMP CZQACTriangle::GetElementGrouping(DISPID dispid, short* grouping) {
  if (grouping == nullptr) return E_POINTER;
  *grouping = dispid == kBandsId ? 3 : 0;
  return S_OK;
}
// As NumOfBands (0 for a band height of 0), never negative, and at most the bands the record has colours
// for, as the level key: a tiny band height would otherwise make a group of billions of rows. Under the
// member protocol, so a failure to open reports the members' text.
STDMETHODIMP CZQACTriangle::GetGroupCount(DISPID dispid, long* count) {
  if (count == nullptr) return E_POINTER;
  if (dispid != kBandsId) return *count = 0, S_OK;
  return readUnlocked([&](TELKTriangle* t) {
    double low = 0.0, high = 0.0, height = 0.0;
    t->getLevelBandingHeightRange(low, high);
    t->getLevelBandingBandHeight(height);
    const int n = bandsOf(low, high, height);
    *count = n <= 0 ? 0 : n > TELKTriangle::kMaxBandColours ? TELKTriangle::kMaxBandColours : n;
  });
}
