/*
 * Declares the root of the run-time class system and the macros each class uses to get a
 * descriptor cached in a static gpDesc. desc finds that descriptor by class name in the class
 * dictionary, rxInit registers it through acrxStandardRegister, and isA and cast build on desc.
 * The defining variants differ only in the constructor, version, flag and DXF arguments they pass.
 */
#pragma once
// Root of the host's run-time class system.
#include "adesk/AcadErrorStatus.h"
#include "adesk/adesk.h"

class AcRxClass;

class ZQ_EXPORT AcRxObject {
 public:
  virtual ~AcRxObject();
  static AcRxClass* desc();
  // The root's cast is an unconditional const_cast: it does no type check and passes null through.
  static AcRxObject* cast(const AcRxObject* p) { return const_cast<AcRxObject*>(p); }
  static void rxInit();
  // The root's own answer; each class using ACRX_DECLARE_MEMBERS overrides it with its own desc.
  virtual AcRxClass* isA() const;

  // False when either descriptor is missing, for example before the class is registered.
  bool isKindOf(const AcRxClass* cls) const;
  // Protocol-extension query: the object registered for protocolClass on this object's class or a parent.
  AcRxObject* x(const AcRxClass* protocolClass) const;
  AcRxObject* queryX(const AcRxClass* protocolClass) const { return x(protocolClass); }

  virtual AcRxObject* clone() const;
  virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);
  // Identity by default: two distinct objects are equal only if a subclass overrides this.
  virtual bool isEqualTo(const AcRxObject* other) const { return other == this; }
};

// Declares desc/isA/cast/rxInit of a run-time class and the static that holds its registration.
#define ACRX_DECLARE_MEMBERS(CLASS)                                                                       \
 public:                                                                                                  \
  static AcRxClass* gpDesc;                                                                               \
  static AcRxClass* desc();                                                                               \
  static CLASS* cast(const AcRxObject* p) {                                                               \
    return (p && p->isKindOf(CLASS::desc())) ? static_cast<CLASS*>(const_cast<AcRxObject*>(p)) : nullptr; \
  }                                                                                                       \
  AcRxClass* isA() const override;                                                                        \
  static void rxInit()

// Defines the members for the standard single registration. A second registration of the name whose class is
// another stops the host with "Class mismatch".
#define ACRX_DEFINE_MEMBERS_FULL(CLASS, PARENT, DWGVER, MAINTVER, FLAGS, CTOR, DXFNAME, APPNAME)                     \
  AcRxClass* CLASS::gpDesc = nullptr;                                                                                \
  AcRxClass* CLASS::desc() {                                                                                         \
    if (gpDesc == nullptr) gpDesc = acrxFindClass(L## #CLASS);                                                       \
    return gpDesc;                                                                                                   \
  }                                                                                                                  \
  AcRxClass* CLASS::isA() const { return CLASS::desc(); }                                                            \
  void CLASS::rxInit() {                                                                                             \
    gpDesc = acrxStandardRegister(gpDesc, L## #CLASS, L## #PARENT, DWGVER, MAINTVER, FLAGS, CTOR, DXFNAME, APPNAME); \
  }

// Registers with a null pseudo-constructor, zero versions and flags, and no DXF or application
// name.
#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS, PARENT) \
  ACRX_DEFINE_MEMBERS_FULL(CLASS, PARENT, 0, 0, 0, nullptr, nullptr, nullptr)

// Generates a file-local factory that calls the default constructor, and registers it with VERNO
// as the drawing version and maintenance version zero.
#define ACRX_CONS_DEFINE_MEMBERS(CLASS, PARENT, VERNO)         \
  static AcRxObject* zq_make_##CLASS() { return new CLASS(); } \
  ACRX_DEFINE_MEMBERS_FULL(CLASS, PARENT, VERNO, 0, 0, &zq_make_##CLASS, nullptr, nullptr)

// Also generates a factory; DXFNAME is stringised into a wide literal, so it is written bare, as
// ACDBFOO becomes L"ACDBFOO".
#define ACRX_DXF_DEFINE_MEMBERS(CLASS, PARENT, DWGVER, MAINTVER, FLAGS, DXFNAME, APPNAME) \
  static AcRxObject* zq_make_##CLASS() { return new CLASS(); }                            \
  ACRX_DEFINE_MEMBERS_FULL(CLASS, PARENT, DWGVER, MAINTVER, FLAGS, &zq_make_##CLASS, L## #DXFNAME, APPNAME)

using AcRxPseudoConstructor = AcRxObject* (*)();
// Returns null when the name is absent or its entry is not a class.
AcRxClass* acrxFindClass(const ACHAR* name);
// current is the caller's cached descriptor, compared with what the dictionary already holds.
AcRxClass* acrxStandardRegister(AcRxClass* current, const ACHAR* name, const ACHAR* parent, int dwgVer, int maintVer,
                                int proxyFlags, AcRxPseudoConstructor ctor, const ACHAR* dxfName, const ACHAR* appName);
