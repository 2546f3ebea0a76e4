/*
 * Keeps the match-properties extension and the raster classes in step with the host's service
 * dictionary. attachServices registers each one only while its flag is clear and its service entry
 * exists, so repeated module loads register it once. rxAppUnloaded calls detachServices(true),
 * which clears a flag only for what lost its service, and the destructor detaches whatever is
 * still there. The three int flags are the state that every method checks before it acts.
 */
#include "AppEventCatcher.h"

#include <string>
#include <vector>

#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxService.h"

AppEventCatcher* gAppEventCatcher = nullptr;

AppEventCatcher::AppEventCatcher() { attachServices(); }
AppEventCatcher::~AppEventCatcher() { detachServices(); }

void AppEventCatcher::attachServices() {
  AcRxDictionary* services = acrxGetServiceDictionary();
  // A missing service leaves the flag 0, so the next rxAppLoaded tries again.
  if (!matchPropertiesFlag) {
    if (AcRxObject* service = services->at(L"MatchProperties")) {
      registerMatchProperties(service);
      matchPropertiesFlag = 1;
    }
  }
  if (!rasterFlag) {
    if (AcRxService* ism = AcRxService::cast(services->at(L"ISM"))) {
      // The dependency is taken and recorded before the classes register, so dropRasterDependency
      // can release it whatever the registration answers.
      ism->addDependency();
      holdsRasterDependency = 1;
      registerRasterClasses();
      acrxBuildClassHierarchy();
      rasterFlag = 1;
    }
  }
}

void AppEventCatcher::detachServices(bool whenGone) {
  AcRxDictionary* services = acrxGetServiceDictionary();
  if (matchPropertiesFlag) {
    AcRxObject* service = services->at(L"MatchProperties");
    if (service && !whenGone) {
      unregisterMatchProperties(service);
      matchPropertiesFlag = 0;
    } else if (!service) {
      matchPropertiesFlag = 0;  // the service took its protocol class with it
    }
  }
  // Raster classes go only once the ISM entry has left the dictionary: every class derived from
  // the raster class leaves the class dictionary before the registrations are forgotten.
  if (rasterFlag && !services->has(L"ISM")) {
    AcRxClass* raster = rasterClassDesc();
    AcRxDictionary* classes = acrxGetClassDictionary();
    if (raster) {
      AcRxDictionaryIterator it(classes);
      for (; !it.done(); it.next())
        if (auto* cls = dynamic_cast<AcRxClass*>(it.object()); cls && cls->isDerivedFrom(raster))
          classes->remove(it.key());
    }
    forgetRasterClasses();
    rasterFlag = 0;
    holdsRasterDependency = 0;  // the service went, and its count with it
  }
}

void AppEventCatcher::detachMatchProperties() {
  if (!matchPropertiesFlag) return;
  if (AcRxObject* service = acrxGetServiceDictionary()->at(L"MatchProperties")) unregisterMatchProperties(service);
  matchPropertiesFlag = 0;
}

void AppEventCatcher::dropRasterDependency() {
  if (!holdsRasterDependency) return;
  // The flag is cleared even when the service is already gone, so a later call releases nothing.
  if (AcRxService* ism = AcRxService::cast(acrxGetServiceDictionary()->at(L"ISM"))) ism->removeDependency();
  holdsRasterDependency = 0;
}

void AppEventCatcher::rxAppLoaded(const ACHAR*) { attachServices(); }

void AppEventCatcher::rxAppWillBeUnloaded(const ACHAR* moduleName) {
  // The match-properties extension must leave before its host module takes the protocol class away.
  if (!matchPropertiesFlag) return;
  auto* service = AcRxService::cast(acrxGetServiceDictionary()->at(L"MatchProperties"));
  AcRxAppRecord* app = acrxGetDynamicLinker()->findApp(moduleName);
  // Only the unload of the module that owns the service detaches the extension; unloads of other
  // modules leave it in place.
  if (service && app && service->owningApp() == app) {
    unregisterMatchProperties(service);
    matchPropertiesFlag = 0;
  }
}

void AppEventCatcher::rxAppUnloaded(const ACHAR*) { detachServices(true); }
