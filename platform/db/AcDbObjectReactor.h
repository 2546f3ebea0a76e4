#pragma once
// Transient reactors: run-time objects attached to a database object (not filed). Every notification is
// empty by default.
#include "db/AcDbObjectId.h"
#include "rx/AcRxObject.h"

class AcDbObject;

class ZQ_EXPORT AcDbObjectReactor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbObjectReactor);
  virtual void cancelled(const AcDbObject*) {}
  virtual void copied(const AcDbObject*, const AcDbObject*) {}
  virtual void erased(const AcDbObject*, Adesk::Boolean = true) {}
  virtual void goodbye(const AcDbObject*) {}
  virtual void openedForModify(const AcDbObject*) {}
  virtual void modified(const AcDbObject*) {}
  virtual void modifiedXData(const AcDbObject*) {}
  virtual void unappended(const AcDbObject*) {}
  virtual void reappended(const AcDbObject*) {}
  virtual void objectClosed(const AcDbObjectId) {}
};

class ZQ_EXPORT AcDbEntityReactor : public AcDbObjectReactor {
 public:
  ACRX_DECLARE_MEMBERS(AcDbEntityReactor);
  virtual void modifiedGraphics(const AcDbObject*) {}
};

// The open-state assertion: a member that needs its object open for read, write or notify and finds it
// otherwise throws this (tests catch it with EXPECT_THROW). A handler installed with
// acdbSetOpenStateViolationHandler runs instead (it may abort).
struct ZQ_EXPORT AcDbOpenStateViolation {
  const AcDbObject* object;
  const char* what;  // "read", "write" or "notify"
};
using AcDbOpenStateViolationHandler = void (*)(const AcDbOpenStateViolation&);
ZQ_EXPORT AcDbOpenStateViolationHandler acdbSetOpenStateViolationHandler(AcDbOpenStateViolationHandler h);
