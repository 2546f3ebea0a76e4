// Placeholder of the surfaces filling until it lands: no surfaces class, no callback, no volumes.
#include "CZQACXSectionSurfaces.h"

namespace zqxsection {

HRESULT makeSurfaces(double, AcDbObjectId, CCrossVolumeCalculator*, IDispatch** out) {
  if (out) *out = nullptr;
  return S_OK;
}
CCrossVolumeCalculator* sectionCalculator(AcDbObjectId) { return nullptr; }
void sectionCalcVolumes(AcDbObjectId, double, double, char, char, double&, double&, double&, double&) {}

}  // namespace zqxsection
