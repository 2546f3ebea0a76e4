#pragma once
// Two-name registration: a class is registered under its current name (application "ZQACCUST") and its
// legacy name (application "TELKCUST") with one pseudo-constructor, so drawings holding either load into
// the same class. desc() and isA() answer the current class, or the legacy one while useOldClassNames is set
// (only in the middle of the module's unload, to delete the legacy registrations).
#include "rx/AcRxClass.h"

extern int useOldClassNames;

// The object-enabler message that follows "ZQACCUST|" or "TELKCUST|" in every registration's app name.
extern const ACHAR* const kObjectEnablerMessage;

struct TwoNameInfo {
  const ACHAR* currentName;
  const ACHAR* currentDxfName;
  const ACHAR* legacyName;
  const ACHAR* legacyDxfName;
  const ACHAR* currentParent;
  const ACHAR* legacyParent;
  int proxyFlags;
  AcRxPseudoConstructor ctor;
};

// The class switch: answers gpDesc or gpDescOld (looked up by name in the class dictionary when null).
AcRxClass* twoNameDesc(AcRxClass*& gpDesc, AcRxClass*& gpDescOld, const TwoNameInfo& info);
// Registers whichever of the two names is not registered yet (drawing version 27, maintenance version 1).
void twoNameRxInit(AcRxClass*& gpDesc, AcRxClass*& gpDescOld, const TwoNameInfo& info);

#define ZQ_DECLARE_TWO_NAME_MEMBERS(CLASS)                                                                \
 public:                                                                                                  \
  static AcRxClass* gpDesc;                                                                               \
  static AcRxClass* gpDescOld;                                                                            \
  static const TwoNameInfo& classNames();                                                                 \
  static AcRxClass* desc();                                                                               \
  static CLASS* cast(const AcRxObject* p) {                                                               \
    return (p && p->isKindOf(CLASS::desc())) ? static_cast<CLASS*>(const_cast<AcRxObject*>(p)) : nullptr; \
  }                                                                                                       \
  AcRxClass* isA() const override;                                                                        \
  static void rxInit();                                                                                   \
  static void resetClassPointers() { gpDesc = gpDescOld = nullptr; }

// CUR/CURDXF/OLD/OLDDXF are wide literals; PARENT and OLDPARENT name the parents of the two registrations.
#define ZQ_DEFINE_TWO_NAME_MEMBERS(CLASS, CUR, CURDXF, OLD, OLDDXF, PARENT, OLDPARENT, FLAGS)            \
  AcRxClass* CLASS::gpDesc = nullptr;                                                                    \
  AcRxClass* CLASS::gpDescOld = nullptr;                                                                 \
  static AcRxObject* zq_make_##CLASS() { return new CLASS(); }                                           \
  const TwoNameInfo& CLASS::classNames() {                                                               \
    static const TwoNameInfo info{CUR, CURDXF, OLD, OLDDXF, PARENT, OLDPARENT, FLAGS, &zq_make_##CLASS}; \
    return info;                                                                                         \
  }                                                                                                      \
  AcRxClass* CLASS::desc() { return twoNameDesc(gpDesc, gpDescOld, classNames()); }                      \
  AcRxClass* CLASS::isA() const { return CLASS::desc(); }                                                \
  void CLASS::rxInit() { twoNameRxInit(gpDesc, gpDescOld, classNames()); }
