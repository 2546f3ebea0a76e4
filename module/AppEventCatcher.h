#pragma once
// The object module's linker reactor: attaches the match-properties extension and the raster class when
// the host's services for them are present, at its creation and whenever a module has been loaded, and
// detaches what has gone whenever a module has been unloaded and at its destruction.
#include "rx/AcRxDynamicLinker.h"

class AppEventCatcher : public AcRxDLinkerReactor {
 public:
  AppEventCatcher();
  ~AppEventCatcher() override;

  void attachServices();
  // At destruction: everything attached goes. After a module unload (whenGone): only what lost its service.
  void detachServices(bool whenGone = false);
  // The extension leaves before the classes it extends are deleted.
  void detachMatchProperties();

  void rxAppLoaded(const ACHAR* moduleName) override;
  void rxAppWillBeUnloaded(const ACHAR* moduleName) override;
  void rxAppUnloaded(const ACHAR* moduleName) override;

  // Drops the dependency on the raster-image service when this module holds it (at most once per take).
  void dropRasterDependency();

  int matchPropertiesFlag = 0;
  int rasterFlag = 0;
  int holdsRasterDependency = 0;
};

// Host-side hooks of the extension and raster classes (filled in by their own code).
bool registerMatchProperties(AcRxObject* service);
void unregisterMatchProperties(AcRxObject* service);
bool registerRasterClasses();
AcRxClass* rasterClassDesc();
void forgetRasterClasses();

extern AppEventCatcher* gAppEventCatcher;
