// The match-properties extension and the raster entity plug in here; until the raster classes are part of
// the module, attaching the raster service registers nothing of theirs.
#include "AppEventCatcher.h"
#include "MatchProperties.h"
#include "TELKString.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxService.h"
#include "rx/acrx_abort.h"

namespace {
TELKBaseProp* gMatchProperties = nullptr;
}

bool registerMatchProperties(AcRxObject* service) {
  auto* svc = AcRxService::cast(service);
  if (svc == nullptr) acrx_abort(L"\nProblem with service dictionary\n");
  svc->addDependency();
  delete gMatchProperties;
  gMatchProperties = new TELKBaseProp();
  if (AcRxClass* strings = TELKString::desc(); strings && AcDbMatchProperties::desc())
    strings->addX(AcDbMatchProperties::desc(), gMatchProperties);
  return true;
}

void unregisterMatchProperties(AcRxObject* service) {
  if (AcRxClass* strings = TELKString::desc(); strings && AcDbMatchProperties::desc())
    strings->delX(AcDbMatchProperties::desc());
  delete gMatchProperties;
  gMatchProperties = nullptr;
  if (auto* svc = AcRxService::cast(service)) svc->removeDependency();
}

bool registerRasterClasses() { return false; }
AcRxClass* rasterClassDesc() { return nullptr; }
