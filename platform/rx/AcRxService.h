#pragma once
// Services: named entries of the service dictionary that applications depend on. The application that
// registered a service hears kDependencyMsg when its first dependency is taken and kNoDependencyMsg when the
// last one is dropped; the packet is the service object.
#include "rx/AcRxObject.h"

class ZQ_EXPORT AcRxService : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxService);
  AcRxService() = default;
  ~AcRxService() override;

  void addDependency();
  void removeDependency();
  int dependencyCount() const { return dependencies_; }
  bool unloadable() const { return dependencies_ == 0; }

  // The application record of the module that registered the service (null for the host's own).
  void* owningApp() const { return owner_; }
  void setOwningApp(void* app) { owner_ = app; }

 private:
  int dependencies_ = 0;
  void* owner_ = nullptr;
};

// Registers a service under name in the service dictionary; a service registered while an application is
// inside its kInitAppMsg belongs to that application.
ZQ_EXPORT AcRxService* acrxRegisterService(const ACHAR* name);
ZQ_EXPORT bool acrxServiceIsRegistered(const ACHAR* name);
