/*
 * Implements the settings object's properties: each getter checks its out pointer and reads the
 * current value, and each setter stores its argument without checks. Geometry preferences are
 * reached through getGeompreferences on every call. The scale factor and imperial flag are reached
 * through the working drawing's variables, and these fail with E_FAIL and error info when the host
 * has no working drawing.
 */
#include "CZQACCustApp.h"

#include "CTELKARXDatabaseInfo.h"
#include "Preferences.h"
#include "db/AcDbHostApplicationServices.h"

namespace {

// Reads the preferences member named by the pointer-to-member and converts it to the out type; a
// null out returns E_POINTER before the preferences are touched.
template <class V, class F>
HRESULT getField(V* out, F field) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<V>(getGeompreferences()->*field);
  return S_OK;
}

// The working drawing's variables; null (with the error set) when the host has no working drawing.
ZQAcSystemVars* workingVars() {
  if (acdbHostApplicationServices()->workingDatabase() == nullptr) {
    AtlReportError(CLSID_ZQACCustApp, L"Failed to open object.", IID_IZQACCustApp, E_FAIL);
    return nullptr;
  }
  return &getCustDatabase()->getDatabase(nullptr)->vars;
}

}  // namespace

// Each DISPID from 1 to 10 is listed twice, once as getter and once as putter, so reading and
// writing a property reach the two methods of one pair.
std::span<const DispatchEntry<CZQACCustApp>> CZQACCustApp::dispatchMap() {
  using T = CZQACCustApp;
  static const DispatchEntry<T> map[] = {
      DISP_GET(1, T, get_ShowThickness),     DISP_PUT(1, T, put_ShowThickness),
      DISP_GET(2, T, get_Snapping2d),        DISP_PUT(2, T, put_Snapping2d),
      DISP_GET(3, T, get_GeometrySnapping),  DISP_PUT(3, T, put_GeometrySnapping),
      DISP_GET(4, T, get_GeometryExplode),   DISP_PUT(4, T, put_GeometryExplode),
      DISP_GET(5, T, get_nullElevation),     DISP_PUT(5, T, put_nullElevation),
      DISP_GET(6, T, get_arcAngle),          DISP_PUT(6, T, put_arcAngle),
      DISP_GET(7, T, get_arcCentre),         DISP_PUT(7, T, put_arcCentre),
      DISP_GET(8, T, get_straightTolerance), DISP_PUT(8, T, put_straightTolerance),
      DISP_GET(9, T, get_Imperial),          DISP_PUT(9, T, put_Imperial),
      DISP_GET(10, T, get_ScaleFactor),      DISP_PUT(10, T, put_ScaleFactor),
  };
  return map;
}

// Always reports 0, and the putter below discards its value.
STDMETHODIMP CZQACCustApp::get_ShowThickness(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = 0;
  return S_OK;
}
STDMETHODIMP CZQACCustApp::put_ShowThickness(LONG) { return S_OK; }

STDMETHODIMP CZQACCustApp::get_Snapping2d(LONG* pVal) { return getField(pVal, &preferences::snap2d); }
// The comma expression stores the value and then yields S_OK.
STDMETHODIMP CZQACCustApp::put_Snapping2d(LONG v) { return getGeompreferences()->snap2d = v, S_OK; }
STDMETHODIMP CZQACCustApp::get_GeometrySnapping(LONG* pVal) { return getField(pVal, &preferences::geomSnap); }
STDMETHODIMP CZQACCustApp::put_GeometrySnapping(LONG v) { return getGeompreferences()->geomSnap = v, S_OK; }
STDMETHODIMP CZQACCustApp::get_GeometryExplode(LONG* pVal) { return getField(pVal, &preferences::geomExplode); }
STDMETHODIMP CZQACCustApp::put_GeometryExplode(LONG v) { return getGeompreferences()->geomExplode = v, S_OK; }
// The doubles are stored as given: the options page is where they are checked.
STDMETHODIMP CZQACCustApp::get_nullElevation(double* pVal) { return getField(pVal, &preferences::nullLevel); }
STDMETHODIMP CZQACCustApp::put_nullElevation(double v) { return getGeompreferences()->nullLevel = v, S_OK; }
STDMETHODIMP CZQACCustApp::get_arcAngle(double* pVal) { return getField(pVal, &preferences::arcAngle); }
STDMETHODIMP CZQACCustApp::put_arcAngle(double v) { return getGeompreferences()->arcAngle = v, S_OK; }
STDMETHODIMP CZQACCustApp::get_arcCentre(double* pVal) { return getField(pVal, &preferences::arcCentrePercent); }
STDMETHODIMP CZQACCustApp::put_arcCentre(double v) { return getGeompreferences()->arcCentrePercent = v, S_OK; }
STDMETHODIMP CZQACCustApp::get_straightTolerance(double* pVal) {
  return getField(pVal, &preferences::straightTolerance);
}
STDMETHODIMP CZQACCustApp::put_straightTolerance(double v) { return getGeompreferences()->straightTolerance = v, S_OK; }

STDMETHODIMP CZQACCustApp::get_Imperial(LONG* pVal) {
  // The out pointer is checked before the drawing, so a null pointer gives E_POINTER even with no
  // working drawing. A non-zero flag reads back as -1, the COM true value, and zero reads back as
  // 0.
  if (pVal == nullptr) return E_POINTER;
  ZQAcSystemVars* vars = workingVars();
  if (vars == nullptr) return E_FAIL;
  *pVal = vars->getImperial() != 0 ? -1 : 0;
  return S_OK;
}
STDMETHODIMP CZQACCustApp::put_Imperial(LONG v) {
  ZQAcSystemVars* vars = workingVars();
  if (vars == nullptr) return E_FAIL;
  // The value goes through unchanged, so a put of -1 or 5 reaches setImperial as given.
  vars->setImperial(v);
  return S_OK;
}
STDMETHODIMP CZQACCustApp::get_ScaleFactor(double* pVal) {
  if (pVal == nullptr) return E_POINTER;
  ZQAcSystemVars* vars = workingVars();
  if (vars == nullptr) return E_FAIL;
  *pVal = vars->getScale();
  return S_OK;
}
STDMETHODIMP CZQACCustApp::put_ScaleFactor(double v) {
  ZQAcSystemVars* vars = workingVars();
  if (vars == nullptr) return E_FAIL;
  vars->setScale(v);
  return S_OK;
}
