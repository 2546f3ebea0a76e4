#include "CZQACXSection.h"

#include <cmath>

#include "CZQACXSectionData.h"
#include "CZQACXSectionSurfaces.h"
#include "EntityMembers.h"
#include "WrapperText.h"
#include "ax/AcAxHostApplication.h"
#include "ax/AcAxPoint.h"
#include "ge/AcGeMatrix3d.h"

namespace {

// The running host application, kept for the rest of the process once found; the reference is given back
// when the module is unloaded.
struct KeptApplication {
  IDispatch* application = nullptr;
  ~KeptApplication() {
    if (application) application->Release();
  }
};
KeptApplication& keptApplication() {
  static KeptApplication kept;
  return kept;
}

// The host application for a new data wrapper (a new reference in *out): the kept one, else looked up by its
// ProgID in the running-object table and kept. None (S_OK, null) when the ProgID or the running object is
// not found; S_FALSE and null when the running object gives no IDispatch.
HRESULT hostApplication(IDispatch** out) {
  *out = nullptr;
  KeptApplication& kept = keptApplication();
  if (kept.application == nullptr) {
    IDispatch* found = nullptr;
    const HRESULT hr = acaxRunningHostApplication(&found);
    if (hr == S_FALSE) return S_FALSE;
    if (FAILED(hr) || found == nullptr) return S_OK;
    kept.application = found;
  }
  kept.application->AddRef();
  *out = kept.application;
  return S_OK;
}

// Below this the section plane stands on edge in plan: a plan point fixes no point of it.
constexpr double kLeastPlanCosine = 1e-12;

}  // namespace

std::span<const DispatchEntry<CZQACXSection>> CZQACXSection::dispatchMap() {
  using T = CZQACXSection;
  static const auto map = zqcom::entity::dispatchWith<T>({
      DISP_GET(1, T, get_Station),
      DISP_PUT(1, T, put_Station),
      DISP_GET(2, T, get_Normal),
      DISP_PUT(2, T, put_Normal),
      DISP_GET(3, T, get_Origin),
      DISP_PUT(3, T, put_Origin),
      DISP_GET(4, T, get_Datum),
      DISP_PUT(4, T, put_Datum),
      DISP_GET(5, T, get_Scale),
      DISP_PUT(5, T, put_Scale),
      DISP_GET(6, T, get_VertExaggeration),
      DISP_PUT(6, T, put_VertExaggeration),
      DISP_GET(7, T, get_ModelName),
      DISP_PUT(7, T, put_ModelName),
      DISP_GET(8, T, get_RefStringName),
      DISP_PUT(8, T, put_RefStringName),
      DISP_GET(9, T, get_RefModelName),
      DISP_PUT(9, T, put_RefModelName),
      DISP_GET(10, T, get_Surfaces),
      DISP_GET(11, T, get_XSectionData),
      DISP_METHOD_RET(12, T, WorldToScreen),
      DISP_METHOD_RET(13, T, ScreenToWorld),
      DISP_GET(14, T, get_Master),
  });
  return map;
}

// Placement

STDMETHODIMP CZQACXSection::get_Station(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) { *out = s->getChainage(); });
}
// Registers the section at the new chainage and leaves the old one (nowhere when the data object has no
// such chainage), and marks the drawing for a rebuild.
STDMETHODIMP CZQACXSection::put_Station(double value) {
  return writeMember([&](TELKXSection* s) { s->setChainage(value); });
}
STDMETHODIMP CZQACXSection::get_Normal(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) { AcAxPoint3d(AcGePoint3d::kOrigin + s->getNormal()).setVariant(*out); });
}
// Stored as given (not normalised); a zero normal, which leaves the section no plane, is refused.
STDMETHODIMP CZQACXSection::put_Normal(VARIANT value) {
  return writeMember([&](TELKXSection* s) {
    const AcGeVector3d normal = AcAxPoint3d(value).asVector();
    if (normal.isZeroLength()) acax::raise(Acad::eInvalidInput);
    s->setNormal(normal);
  });
}
STDMETHODIMP CZQACXSection::get_Origin(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) { AcAxPoint3d(s->getOrigin()).setVariant(*out); });
}
STDMETHODIMP CZQACXSection::put_Origin(VARIANT value) {
  return writeMember([&](TELKXSection* s) { s->setOrigin(AcAxPoint3d(value)); });
}
STDMETHODIMP CZQACXSection::get_Datum(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) { *out = s->getDatm(); });
}
STDMETHODIMP CZQACXSection::put_Datum(double value) {
  return writeMember([&](TELKXSection* s) { s->setDatm(value); });
}
STDMETHODIMP CZQACXSection::get_Scale(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) { *out = s->getScale(); });
}
STDMETHODIMP CZQACXSection::put_Scale(double value) {
  return writeMember([&](TELKXSection* s) { s->setScale(value); });
}
STDMETHODIMP CZQACXSection::get_VertExaggeration(double* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) { *out = s->getVertE(); });
}
STDMETHODIMP CZQACXSection::put_VertExaggeration(double value) {
  return writeMember([&](TELKXSection* s) { s->setVertE(value); });
}

// Names kept in the data object

template <class Work>
HRESULT CZQACXSection::dataMember(AcDb::OpenMode mode, Work&& work) {
  auto body = [&](TELKXSection* s) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, s->getCrossObjectId(), mode) != Acad::eOk || object == nullptr) return;
    if (TELKXSecData* d = TELKXSecData::cast(object)) work(d);
    object->close();
  };
  return mode == AcDb::kForWrite ? writeMember(body) : readMember(body);
}

STDMETHODIMP CZQACXSection::get_ModelName(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return dataMember(AcDb::kForRead, [&](TELKXSecData* d) { *out = zqcom::bstrOf(d->getSectionModel()); });
}
STDMETHODIMP CZQACXSection::put_ModelName(BSTR value) {
  const std::string name = zqcom::narrowOf(value);
  return dataMember(AcDb::kForWrite, [&](TELKXSecData* d) { d->setSectionModel(name.c_str()); });
}
STDMETHODIMP CZQACXSection::get_RefStringName(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return dataMember(AcDb::kForRead, [&](TELKXSecData* d) { *out = zqcom::bstrOf(d->getRefString()); });
}
STDMETHODIMP CZQACXSection::put_RefStringName(BSTR value) {
  const std::string name = zqcom::narrowOf(value);
  return dataMember(AcDb::kForWrite, [&](TELKXSecData* d) { d->setRefString(name.c_str()); });
}
STDMETHODIMP CZQACXSection::get_RefModelName(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  return dataMember(AcDb::kForRead, [&](TELKXSecData* d) { *out = zqcom::bstrOf(d->getRefModel()); });
}
STDMETHODIMP CZQACXSection::put_RefModelName(BSTR value) {
  const std::string name = zqcom::narrowOf(value);
  return dataMember(AcDb::kForWrite, [&](TELKXSecData* d) { d->setRefModel(name.c_str()); });
}

// The suite's objects

// The surfaces object of the section's chainage; it calls back through an object that holds only the
// section's id, so a call after this wrapper has gone stays sound.
STDMETHODIMP CZQACXSection::get_Surfaces(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  HRESULT made = S_OK;
  const HRESULT hr = readMember([&](TELKXSection* s) {
    made = zqxsection::makeSurfaces(s->getChainage(), s->getCrossObjectId(), zqxsection::sectionCalculator(objectId()),
                                    out);
  });
  return FAILED(hr) ? hr : made;
}

// A new data wrapper bound to the section's data object, given the host application. When the running
// application gives no IDispatch the new wrapper is released and S_FALSE answered without a result.
STDMETHODIMP CZQACXSection::get_XSectionData(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  AcDbObjectId dataId;
  HRESULT hr = readMember([&](TELKXSection* s) { dataId = s->getCrossObjectId(); });
  if (FAILED(hr)) return hr;
  CComObject<CZQACXSectionData>* data = nullptr;
  hr = CComObject<CZQACXSectionData>::CreateInstance(&data);
  if (FAILED(hr)) return hr;
  data->AddRef();
  data->SetObjectId(dataId, AcDbObjectId::kNull, nullptr);
  IDispatch* application = nullptr;
  if (hostApplication(&application) == S_FALSE) {
    data->Release();
    return S_FALSE;
  }
  if (application) {
    data->SetApplicationObject(application);
    application->Release();
  }
  hr = data->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
  data->Release();
  return hr;
}

// Frame mappings

// The drawing position of an offset and a level: M · (offset, (elevation - datm) × vertE, 0).
STDMETHODIMP CZQACXSection::WorldToScreen(double elevation, double offset, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) {
    AcAxPoint3d(s->toDrawing(s->sectionMatrix(), AcGePoint2d(offset, elevation))).setVariant(*out);
  });
}

// The inverse of WorldToScreen: the point of the section plane at the drawing point's x and y (its z is not
// used) taken into section coordinates through getECS, answered as (offset, elevation, 0). A flat frame
// (vertE or scale 0) and a plane on edge in plan map many levels to one point and are refused.
STDMETHODIMP CZQACXSection::ScreenToWorld(VARIANT screenPoint, VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) {
    const AcAxPoint3d at(screenPoint);
    const double vertE = s->getVertE();
    if (vertE == 0.0 || s->getScale() == 0.0) acax::raise(Acad::eInvalidInput);
    AcGeMatrix3d ecs;
    s->getECS(ecs);
    const AcGePoint3d base = AcGePoint3d(at.x, at.y, 0.0).transformBy(ecs);
    const AcGeVector3d up = AcGeVector3d(AcGeVector3d::kZAxis).transformBy(ecs);
    // section z of the plan point lifted by t drawing units is base.z + t × up.z; the plane has z = 0
    if (!(std::fabs(up.z * s->getScale()) > kLeastPlanCosine)) acax::raise(Acad::eInvalidInput);
    const AcGePoint3d onPlane = base - up * (base.z / up.z);
    AcAxPoint3d(onPlane.x, onPlane.y / vertE + s->getDatm(), 0.0).setVariant(*out);
  });
}

STDMETHODIMP CZQACXSection::get_Master(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  return readMember([&](TELKXSection* s) { *out = s->graphicsIndex() <= 0 ? VARIANT_TRUE : VARIANT_FALSE; });
}

// The volume callback

void CZQACXSection::calcVolumes(double station1, double station2, char existing, char proposed, double& r1, double& r2,
                                double& r3, double& r4) {
  zqxsection::sectionCalcVolumes(objectId(), station1, station2, existing, proposed, r1, r2, r3, r4);
}
