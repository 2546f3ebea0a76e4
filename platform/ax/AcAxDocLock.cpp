/*
 * Write-locks a drawing's document through the document manager at construction and unlocks it at
 * destruction. Each constructor resolves a database and hands it to lock. Only a lock that
 * succeeded is remembered, so the destructor never unlocks what it did not lock.
 */
#include "ax/AcAxDocLock.h"

#include "db/AcDbHostApplicationServices.h"
#include "ed/AcApDocManager.h"

AcAxDocLock::AcAxDocLock(const AcDbObjectId& objectId, DocLockType) { lock(objectId.database()); }
AcAxDocLock::AcAxDocLock(AcDbDatabase* database, DocLockType) { lock(database); }
AcAxDocLock::AcAxDocLock() {
  AcApDocument* doc = acDocManager->curDocument();
  lock(doc ? doc->database() : nullptr);
}

void AcAxDocLock::lock(AcDbDatabase* database) {
  AcApDocument* doc = database ? acDocManager->document(database) : nullptr;
  if (doc == nullptr) return;
  status_ = acDocManager->lockDocument(doc, AcAp::kWrite);
  if (status_ == Acad::eOk) document_ = doc;
}

AcAxDocLock::~AcAxDocLock() {
  if (document_ != nullptr) acDocManager->unlockDocument(document_);
}
