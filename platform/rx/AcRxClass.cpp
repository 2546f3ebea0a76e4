/*
 * Implements run-time class records and their entry in the class dictionary. A parent is linked by
 * looking up its name, so a class may be created before its parent and linked later by
 * acrxBuildClassHierarchy; isDerivedFrom and queryX walk the resulting parent_ chain. Protocol
 * extensions sit in a per-class map keyed by protocol class. deleteAcRxClass relinks dependants
 * before the record is deleted.
 */
#include "rx/AcRxClass.h"

#include "rx/AcRxDictionary.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxClass, AcRxObject)

AcRxClass::AcRxClass(const ACHAR* name, const ACHAR* parentName, int dwgVer, int maintVer, int proxyFlags,
                     AcRxPseudoConstructor ctor, const ACHAR* dxfName, const ACHAR* appName)
    : name_(name ? name : L""),
      parentName_(parentName ? parentName : L""),
      dxfName_(dxfName ? dxfName : L""),
      appName_(appName ? appName : L""),
      dwgVer_(dwgVer),
      maintVer_(maintVer),
      proxyFlags_(proxyFlags),
      ctor_(ctor) {}

AcRxClass::~AcRxClass() = default;

// The walk starts at this class, so a class counts as derived from itself; a null other never
// matches and gives false.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
  for (const AcRxClass* c = this; c != nullptr; c = c->parent_)
    if (c == other) return true;
  return false;
}

// Replaces any extension for that protocol and returns the previous one (or null) so the caller
// can dispose of it.
AcRxObject* AcRxClass::addX(AcRxClass* protocolClass, AcRxObject* ext) {
  AcRxObject* before = getX(protocolClass);
  extensions_[protocolClass] = ext;
  return before;
}

AcRxObject* AcRxClass::delX(AcRxClass* protocolClass) {
  auto it = extensions_.find(protocolClass);
  if (it == extensions_.end()) return nullptr;
  AcRxObject* ext = it->second;
  extensions_.erase(it);
  return ext;
}

AcRxObject* AcRxClass::getX(const AcRxClass* protocolClass) const {
  auto it = extensions_.find(protocolClass);
  return it == extensions_.end() ? nullptr : it->second;
}

// The nearest class wins: when both the class and its parent carry an extension, the class's own
// extension is returned.
AcRxObject* AcRxClass::queryX(const AcRxClass* protocolClass) const {
  for (const AcRxClass* c = this; c != nullptr; c = c->parent_)
    if (AcRxObject* ext = c->getX(protocolClass)) return ext;
  return nullptr;
}

bool AcRxClass::linkParent() {
  // An empty parent name marks a root class, which counts as linked.
  if (parentName_.empty()) {
    parent_ = nullptr;
    return true;
  }
  parent_ = dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(parentName_.c_str()));
  return parent_ != nullptr;
}

AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVer, int maintVer, int proxyFlags,
                        AcRxPseudoConstructor ctor, const ACHAR* dxfName, const ACHAR* appName, AppNameChangeFuncPtr) {
  auto* cls = new AcRxClass(className, parentClassName, dwgVer, maintVer, proxyFlags, ctor, dxfName, appName);
  cls->linkParent();
  // A same-named entry is overwritten in the dictionary but not deleted.
  AcRxObject* replaced = acrxGetClassDictionary()->atPut(className, cls);
  (void)replaced;  // a replaced entry stays with whoever registered it
  return cls;
}

void deleteAcRxClass(AcRxClass* cls) {
  if (cls == nullptr) return;
  AcRxDictionary* dict = acrxGetClassDictionary();
  // The entry is removed only if it is this very object, so a newer same-named class stays
  // registered.
  if (dict->at(cls->name()) == cls) dict->remove(cls->name());
  // Classes that named it as parent lose the link until the next rebuild.
  AcRxDictionaryIterator it(dict);
  for (; !it.done(); it.next())
    if (auto* other = dynamic_cast<AcRxClass*>(it.object()))
      if (other->myParent() == cls) other->linkParent();
  delete cls;
}

// Relinks every registered class, so it is meant to run after a batch of classes has been
// registered.
void acrxBuildClassHierarchy() {
  AcRxDictionaryIterator it(acrxGetClassDictionary());
  for (; !it.done(); it.next())
    if (auto* cls = dynamic_cast<AcRxClass*>(it.object())) cls->linkParent();
}
