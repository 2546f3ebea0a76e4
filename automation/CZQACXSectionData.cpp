/*
 * Wraps one TELKXSecData. The host members go through ObjectMembers, and the name members read or
 * write the data object through readMember and writeMember. The collection is filled once by
 * Populate with one surfaces object per chainage, and get_ItemAtStation maps a chainage to its
 * index and copies that item. The cut and fill members share volume, which passes only the first
 * character of each prefix text to getVolumes; the calcVolumes callback hands the data object's id
 * to dataCalcVolumes.
 */
#include "CZQACXSectionData.h"

#include <string>
#include <vector>

#include "CZQACQVCommon.h"
#include "CZQACXSectionObject.h"
#include "CZQACXSectionSurfaces.h"
#include "db/AcString.h"

using zqprofile::bstrOf;
using zqprofile::narrowOf;

namespace {
using Members = zqxsection::ObjectMembers<CZQACXSectionData, TELKXSecData>;

// The first character of a prefix text; 0 for an empty or null one.
char prefixOf(BSTR s) {
  std::string narrow = narrowOf(s);
  // Only the first character of the narrowed text is kept, so any two prefixes that share it
  // select the same data.
  return narrow.empty() ? '\0' : narrow[0];
}
}  // namespace

std::span<const DispatchEntry<CZQACXSectionData>> CZQACXSectionData::dispatchMap() {
  using T = CZQACXSectionData;
  // DISPID 0 (DISPID_VALUE) makes Item the default member, and -4 (DISPID_NEWENUM) lets clients
  // enumerate through enumeratorVariant.
  static const DispatchEntry<T> map[] = {
      DISP_GET(kDispHandle, T, get_Handle),
      DISP_GET(kDispObjectName, T, get_ObjectName),
      DISP_GET(kDispObjectID, T, get_ObjectID),
      DISP_GET(kDispOwnerID, T, get_OwnerID),
      DISP_METHOD(kDispErase, T, Erase),
      DISP_GET(1, T, get_Name),
      DISP_GET(2, T, get_ModelName),
      DISP_PUT(2, T, put_ModelName),
      DISP_GET(3, T, get_RefStringName),
      DISP_PUT(3, T, put_RefStringName),
      DISP_GET(4, T, get_RefModelName),
      DISP_PUT(4, T, put_RefModelName),
      DISP_GET(5, T, get_ItemAtStation),
      DISP_GET(6, T, get_CutVolume),
      DISP_GET(7, T, get_FillVolume),
      DISP_GET(0x6003000A, T, get_Count),
      DISP_GET(0, T, get_Item),
      DISP_GET(-4, T, enumeratorVariant),
  };
  return map;
}

// Host members

STDMETHODIMP CZQACXSectionData::get_Handle(BSTR* out) { return Members::handle(*this, out); }
STDMETHODIMP CZQACXSectionData::get_ObjectName(BSTR* out) { return Members::objectName(*this, out, L"TELKXSecData"); }
STDMETHODIMP CZQACXSectionData::get_ObjectID(LONG* out) { return Members::objectId(*this, out); }
STDMETHODIMP CZQACXSectionData::get_OwnerID(LONG* out) { return Members::ownerId(*this, out); }
STDMETHODIMP CZQACXSectionData::Erase() { return Members::erase(*this); }

// Names

STDMETHODIMP CZQACXSectionData::get_Name(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  // The name is the key under which the owning dictionary holds this object. It stays empty when
  // the owner does not open as a dictionary or holds no entry for this id.
  return readMember([&](TELKXSecData* d) {
    std::wstring key;
    AcDbDictionary* owner = nullptr;
    if (acdbOpenObject(owner, d->ownerId(), AcDb::kForRead) == Acad::eOk) {
      AcString name;
      if (owner->nameAt(objectId(), name) == Acad::eOk) key = name.constPtr();
      owner->close();
    }
    *out = SysAllocString(key.c_str());
  });
}
STDMETHODIMP CZQACXSectionData::get_ModelName(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSecData* d) { *out = bstrOf(d->getSectionModel()); });
}
STDMETHODIMP CZQACXSectionData::put_ModelName(BSTR value) {
  return writeMember([&](TELKXSecData* d) { d->setSectionModel(narrowOf(value).c_str()); });
}
STDMETHODIMP CZQACXSectionData::get_RefStringName(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSecData* d) { *out = bstrOf(d->getRefString()); });
}
STDMETHODIMP CZQACXSectionData::put_RefStringName(BSTR value) {
  return writeMember([&](TELKXSecData* d) { d->setRefString(narrowOf(value).c_str()); });
}
STDMETHODIMP CZQACXSectionData::get_RefModelName(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSecData* d) { *out = bstrOf(d->getRefModel()); });
}
STDMETHODIMP CZQACXSectionData::put_RefModelName(BSTR value) {
  return writeMember([&](TELKXSecData* d) { d->setRefModel(narrowOf(value).c_str()); });
}

// Items

void CZQACXSectionData::Populate() {
  try {
    // If the lock fails, count stays 0, so the next accessor tries to fill the collection again.
    AcAxDocLock lock(objectId());
    if (lock.lockStatus() != Acad::eOk) return;
    std::vector<double> stations;
    TELKXSecData* d = nullptr;
    // The final true also opens an erased data object, which readMember refuses.
    if (acdbOpenObject(d, objectId(), AcDb::kForRead, true) != Acad::eOk) return;
    const ArrayPtrClass<TELKXSecData::Chainages>& chainages = d->getChainages();
    stations.reserve(static_cast<std::size_t>(chainages.length()));
    // The chainages are copied out so that the data object can be closed before any surfaces
    // object is built.
    for (int i = 0; i < chainages.length(); ++i) stations.push_back(chainages.data[i]->chainage);
    // Closed before the surfaces objects are filled: each opens it again, and may call back into it.
    d->close();
    // A copy failure raised by SetSize is caught below; the new items start empty.
    SetSize(static_cast<LONG>(stations.size()));
    // A single calculator, found by the data object's id, is shared by every item.
    CCrossVolumeCalculator* calculator = zqxsection::dataCalculator(objectId());
    for (std::size_t i = 0; i < stations.size(); ++i) {
      IDispatch* surfaces = nullptr;
      zqxsection::makeSurfaces(stations[i], objectId(), calculator, &surfaces);
      if (surfaces == nullptr) continue;  // no surfaces class: the item stays empty
      items[i].vt = VT_DISPATCH;
      items[i].pdispVal = surfaces;
    }
  } catch (...) {
    // A host error ends the filling with the items made so far.
  }
}

STDMETHODIMP CZQACXSectionData::get_ItemAtStation(double station, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  // The collection is filled first, because the index from getChainageIndex addresses items.
  populateWhenEmpty();
  HRESULT hr = readMember([&](TELKXSecData* d) {
    int k = d->getChainageIndex(station);
    // An index outside 0 to count-1 leaves out as the caller passed it; a failed copy is raised
    // through acax::check.
    if (k >= 0 && k < count) acax::check(VariantCopy(out, &items[k]));
  });
  return hr;
}

HRESULT CZQACXSectionData::enumeratorVariant(VARIANT* out) {
  IUnknown* e = nullptr;
  // On success the enumerator's reference passes to the VARIANT; on failure out is left untouched.
  HRESULT hr = get__NewEnum(&e);
  if (SUCCEEDED(hr)) {
    VariantInit(out);
    out->vt = VT_UNKNOWN;
    out->punkVal = e;
  }
  return hr;
}

// Volumes

HRESULT CZQACXSectionData::volume(double station1, double station2, BSTR existing, BSTR proposed, int which,
                                  double* out) {
  if (out == nullptr) return E_POINTER;
  const char e = prefixOf(existing), p = prefixOf(proposed);
  return readMember([&](TELKXSecData* d) {
    // getVolumes fills six results, and which picks one of them: cut, which 5, reads r[4]. out is
    // written only when getVolumes answers 1.
    double r[6] = {0, 0, 0, 0, 0, 0};
    if (d->getVolumes(station1, station2, e, p, r[0], r[1], r[2], r[3], r[4], r[5]) == 1) *out = r[which - 1];
  });
}
STDMETHODIMP CZQACXSectionData::get_CutVolume(double station1, double station2, BSTR existing, BSTR proposed,
                                              double* out) {
  return volume(station1, station2, existing, proposed, 5, out);
}
STDMETHODIMP CZQACXSectionData::get_FillVolume(double station1, double station2, BSTR existing, BSTR proposed,
                                               double* out) {
  return volume(station1, station2, existing, proposed, 6, out);
}

void CZQACXSectionData::calcVolumes(double station1, double station2, char existing, char proposed, double& r1,
                                    double& r2, double& r3, double& r4) {
  // Only the id goes to dataCalcVolumes, not this wrapper, which is why a surfaces object can
  // outlive it.
  zqxsection::dataCalcVolumes(objectId(), station1, station2, existing, proposed, r1, r2, r3, r4);
}
