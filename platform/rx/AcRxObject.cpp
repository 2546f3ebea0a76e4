/*
 * Implements the root class's registration and the generic type queries built on a class
 * descriptor. The descriptor is looked up by name in the class dictionary on first need and
 * cached; rxInit registers it. isKindOf, x and clone all start from isA, so subclasses that
 * override isA get their own answers.
 */
#include "rx/AcRxObject.h"

#include <mutex>
#include <vector>

#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/acrx_abort.h"

AcRxObject::~AcRxObject() = default;

static AcRxClass* gAcRxObjectDesc = nullptr;

AcRxClass* AcRxObject::desc() {
  // The result is cached only once found; a null lookup is retried on the next call.
  if (gAcRxObjectDesc == nullptr) gAcRxObjectDesc = acrxFindClass(L"AcRxObject");
  return gAcRxObjectDesc;
}
void AcRxObject::rxInit() {
  gAcRxObjectDesc = acrxStandardRegister(gAcRxObjectDesc, L"AcRxObject", L"", 0, 0, 0, nullptr, nullptr, nullptr);
}
AcRxClass* AcRxObject::isA() const { return AcRxObject::desc(); }

bool AcRxObject::isKindOf(const AcRxClass* cls) const {
  const AcRxClass* mine = isA();
  return mine && cls && mine->isDerivedFrom(cls);
}

AcRxObject* AcRxObject::x(const AcRxClass* protocolClass) const {
  const AcRxClass* mine = isA();
  return mine ? mine->queryX(protocolClass) : nullptr;
}

AcRxObject* AcRxObject::clone() const {
  const AcRxClass* mine = isA();
  AcRxObject* copy = mine ? mine->create() : nullptr;
  // copyFrom returns eNotApplicable unless overridden, so clone yields null for classes that do
  // not override it.
  if (copy && copy->copyFrom(this) != Acad::eOk) {
    delete copy;
    copy = nullptr;
  }
  return copy;
}

Acad::ErrorStatus AcRxObject::copyFrom(const AcRxObject*) { return Acad::eNotApplicable; }

AcRxClass* acrxFindClass(const ACHAR* name) {
  // Not AcRxClass::cast: that would ask AcRxClass::desc(), which comes here.
  return dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(name));
}

AcRxClass* acrxStandardRegister(AcRxClass* current, const ACHAR* name, const ACHAR* parent, int dwgVer, int maintVer,
                                int proxyFlags, AcRxPseudoConstructor ctor, const ACHAR* dxfName,
                                const ACHAR* appName) {
  AcRxObject* existing = acrxGetClassDictionary()->at(name);
  if (existing != nullptr) {
    // Registering the same descriptor again returns it unchanged, so rxInit may run more than
    // once.
    if (existing == current) return current;
    acrx_abort(L"Class mismatch");
  }
  return newAcRxClass(name, parent, dwgVer, maintVer, proxyFlags, ctor, dxfName, appName);
}
