#pragma once
// The automation document lock: locks the document of an object's (or a database's) drawing for the
// lifetime of the lock object. A database without a document locks nothing and answers eOk; a lock that
// fails (acDocManager->failNextLock) answers its status and unlocks nothing at the end.
#include "adesk/AcadErrorStatus.h"
#include "db/AcDbObjectId.h"

class AcApDocument;
class AcDbDatabase;

class ZQ_EXPORT AcAxDocLock {
 public:
  enum DocLockType { kNormal = 0, kCurDocSwitch = 1 };
  explicit AcAxDocLock(const AcDbObjectId& objectId, DocLockType type = kNormal);
  explicit AcAxDocLock(AcDbDatabase* database, DocLockType type = kNormal);
  AcAxDocLock();  // the current document
  ~AcAxDocLock();
  AcAxDocLock(const AcAxDocLock&) = delete;
  AcAxDocLock& operator=(const AcAxDocLock&) = delete;
  Acad::ErrorStatus lockStatus() const { return status_; }

 private:
  void lock(AcDbDatabase* database);
  AcApDocument* document_ = nullptr;
  Acad::ErrorStatus status_ = Acad::eOk;
};
