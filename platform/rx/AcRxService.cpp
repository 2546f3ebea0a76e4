/*
 * Counts the dependencies on a service and tells the owning application when the count leaves or
 * returns to zero. acrxRegisterService reuses an existing entry of that name, and gives a new one
 * the application then being initialised as its owner.
 */
#include "rx/AcRxService.h"

#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxDynamicLinker.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxService, AcRxObject)

AcRxService::~AcRxService() = default;

void AcRxService::addDependency() {
  if (++dependencies_ == 1 && owner_) acrxGetDynamicLinker()->sendTo(owner_, AcRx::kDependencyMsg, this);
}

void AcRxService::removeDependency() {
  // Removals at zero are ignored, so the count never goes negative.
  if (dependencies_ == 0) return;
  if (--dependencies_ == 0 && owner_) acrxGetDynamicLinker()->sendTo(owner_, AcRx::kNoDependencyMsg, this);
}

AcRxService* acrxRegisterService(const ACHAR* name) {
  AcRxDictionary* services = acrxGetServiceDictionary();
  if (AcRxService* existing = AcRxService::cast(services->at(name))) return existing;
  auto* service = new AcRxService();
  service->setOwningApp(acrxGetDynamicLinker()->initialisingApp());
  services->atPut(name, service);
  return service;
}

bool acrxServiceIsRegistered(const ACHAR* name) { return acrxGetServiceDictionary()->has(name); }
