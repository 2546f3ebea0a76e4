/*
 * Builds the class, service and system dictionaries on first use. Host classes queue their rxInit
 * through static AcRxHostClassInit objects. The class dictionary runs the three core
 * registrations, then the queue, then one hierarchy build.
 */
#include <vector>

#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxDynamicLinker.h"
#include "rx/AcRxHostClasses.h"
#include "rx/AcRxService.h"

namespace {
std::vector<void (*)()>& hostClassInits() {
  // A function-local static, so static registrations in other files can append to it whatever the
  // order of static initialisation.
  static std::vector<void (*)()> inits;
  return inits;
}
}  // namespace

AcRxHostClassInit::AcRxHostClassInit(void (*init)()) { hostClassInits().push_back(init); }

AcRxDictionary* acrxGetClassDictionary() {
  static AcRxDictionary* dict = nullptr;
  if (dict == nullptr) {
    dict = new AcRxDictionary();
    // Nested calls from the registrations below see the dictionary already made.
    AcRxObject::rxInit();
    AcRxClass::rxInit();
    AcRxDictionary::rxInit();
    for (auto init : hostClassInits()) init();
    acrxBuildClassHierarchy();
  }
  return dict;
}

AcRxDictionary* acrxGetServiceDictionary() {
  static AcRxDictionary* dict = new AcRxDictionary();
  return dict;
}

AcRxDictionary* acrxSysRegistry() {
  static AcRxDictionary* reg = nullptr;
  if (reg == nullptr) {
    reg = new AcRxDictionary();
    // Asking for the system registry forces the class dictionary and the linker into existence.
    reg->atPut(ACRX_CLASS_DICTIONARY, acrxGetClassDictionary());
    reg->atPut(ACRX_SERVICE_DICTIONARY, acrxGetServiceDictionary());
    reg->atPut(ACRX_DYNAMIC_LINKER, acrxGetDynamicLinker());
  }
  return reg;
}

ACRX_HOST_CLASS(AcRxService);
ACRX_HOST_CLASS(AcRxDynamicLinker);
ACRX_HOST_CLASS(AcRxDLinkerReactor);
