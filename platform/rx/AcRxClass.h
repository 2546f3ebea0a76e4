#pragma once
// A registered run-time class: name, DXF name, application name, parent, pseudo-constructor and
// protocol extensions.
#include <map>
#include <string>

#include "rx/AcRxObject.h"

using AppNameChangeFuncPtr = void (*)(const AcRxClass* cls, ACHAR*& newAppName, int saveVer);

class ZQ_EXPORT AcRxClass : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxClass);
  AcRxClass(const ACHAR* name, const ACHAR* parentName, int dwgVer, int maintVer, int proxyFlags,
            AcRxPseudoConstructor ctor, const ACHAR* dxfName, const ACHAR* appName);
  ~AcRxClass() override;

  const ACHAR* name() const { return name_.c_str(); }
  const ACHAR* dxfName() const { return dxfName_.empty() ? nullptr : dxfName_.c_str(); }
  const ACHAR* appName() const { return appName_.empty() ? nullptr : appName_.c_str(); }
  const ACHAR* parentName() const { return parentName_.c_str(); }
  AcRxClass* myParent() const { return parent_; }
  bool isDerivedFrom(const AcRxClass* other) const;
  AcRxObject* create() const { return ctor_ ? ctor_() : nullptr; }
  AcRxPseudoConstructor pseudoConstructor() const { return ctor_; }
  int proxyFlags() const { return proxyFlags_; }
  Acad::ErrorStatus getClassVersion(int& dwgVer, int& maintVer) const {
    dwgVer = dwgVer_;
    maintVer = maintVer_;
    return Acad::eOk;
  }

  // Protocol extensions: the object is kept (not owned) until delX.
  AcRxObject* addX(AcRxClass* protocolClass, AcRxObject* ext);
  AcRxObject* delX(AcRxClass* protocolClass);
  AcRxObject* getX(const AcRxClass* protocolClass) const;    // this class only
  AcRxObject* queryX(const AcRxClass* protocolClass) const;  // this class, then its parents

  // Links the parent by name; answers false when no class of that name is registered.
  bool linkParent();

 private:
  std::wstring name_, parentName_, dxfName_, appName_;
  int dwgVer_, maintVer_, proxyFlags_;
  AcRxPseudoConstructor ctor_;
  AcRxClass* parent_ = nullptr;
  std::map<const AcRxClass*, AcRxObject*> extensions_;
};

// Creates the class and enters it in the class dictionary under its name; links the parent now when it is
// registered, else at the next acrxBuildClassHierarchy.
ZQ_EXPORT AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVer = 0,
                                  int maintVer = 0, int proxyFlags = 0, AcRxPseudoConstructor ctor = nullptr,
                                  const ACHAR* dxfName = nullptr, const ACHAR* appName = nullptr,
                                  AppNameChangeFuncPtr func = nullptr);
// Removes the class from the class dictionary (by its name) and deletes it.
ZQ_EXPORT void deleteAcRxClass(AcRxClass* cls);
ZQ_EXPORT void acrxBuildClassHierarchy();
