// The match-properties extension and the raster entity plug in here.
#include "AppEventCatcher.h"
#include "MatchProperties.h"
#include "TELKRaster.h"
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

namespace {
// The raster class entered in TELKBase's class list, kept so its removal takes out the very entry it made.
AcRxClass* gRasterBaseClass = nullptr;
}  // namespace

bool registerRasterClasses() {
  TELKRaster::rxInit();
  if (gRasterBaseClass != nullptr) TELKBase::RemoveTELKBaseClass(gRasterBaseClass);
  gRasterBaseClass = TELKRaster::desc();
  if (gRasterBaseClass != nullptr) TELKBase::AddTELKBaseClass(gRasterBaseClass, &TELKRaster::getTELKBase);
  return gRasterBaseClass != nullptr;
}

AcRxClass* rasterClassDesc() { return gRasterBaseClass; }

// When the raster classes go (the service left, the module unloads or the host quits): TELKBase's list names
// them no more, both registrations are deleted, and a later registration starts afresh.
void forgetRasterClasses() {
  if (gRasterBaseClass != nullptr) TELKBase::RemoveTELKBaseClass(gRasterBaseClass);
  gRasterBaseClass = nullptr;
  AcRxClass* current = TELKRaster::gpDesc;
  AcRxClass* legacy = TELKRaster::gpDescOld;
  TELKRaster::resetClassPointers();
  deleteAcRxClass(current);
  if (legacy != current) deleteAcRxClass(legacy);
}
