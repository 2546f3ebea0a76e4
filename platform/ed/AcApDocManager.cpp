/*
 * Implements the document manager: it owns its documents through a list, and lock, unlock, making
 * current and closing all first check that the document is in that list. Lock state lives in each
 * document's count and mode, which the manager sets as a friend, and each successful lock or
 * unlock is added to the log. The manager is a function-local static, so its destructor closes any
 * documents still open at program exit.
 */
#include "ed/AcApDocManager.h"

#include <algorithm>

#include "db/AcDbHostApplicationServices.h"

AcApDocManager::~AcApDocManager() { closeAll(); }

// Linear search where the first match wins; null when no document holds db.
AcApDocument* AcApDocManager::document(const AcDbDatabase* db) const {
  for (AcApDocument* d : docs_)
    if (d->database() == db) return d;
  return nullptr;
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* doc, AcAp::DocLockMode mode, const ACHAR* globalCmd,
                                               const ACHAR* localCmd, bool) {
  if (doc == nullptr || std::find(docs_.begin(), docs_.end(), doc) == docs_.end()) return Acad::eNoDocument;
  // An armed failure is used up by one call without locking or logging. It is checked only after
  // the document is found, so an unknown document leaves it armed.
  if (failNext_ != Acad::eOk) {
    Acad::ErrorStatus es = failNext_;
    failNext_ = Acad::eOk;
    return es;
  }
  // Only the outermost lock sets the mode. A nested lock keeps it, e.g. kWrite then kRead stays
  // kWrite with count 2, though the log records kRead.
  if (doc->lockCount_++ == 0) doc->mode_ = mode;
  lockLog_.push_back({doc, true, mode, globalCmd ? globalCmd : L"", localCmd ? localCmd : L""});
  return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* doc) {
  if (doc == nullptr || std::find(docs_.begin(), docs_.end(), doc) == docs_.end()) return Acad::eNoDocument;
  if (doc->lockCount_ == 0) return Acad::eNotApplicableHere;
  // The unlock event logs the mode after the decrement: kNotLocked at zero, otherwise the outer
  // mode.
  if (--doc->lockCount_ == 0) doc->mode_ = AcAp::kNotLocked;
  lockLog_.push_back({doc, false, doc->mode_, L"", L""});
  return Acad::eOk;
}

// Unlike the other calls, this does not require doc to be managed here.
Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool, bool, bool) {
  if (doc == nullptr || text == nullptr) return Acad::eInvalidInput;
  doc->pending.emplace_back(text);
  return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* doc) {
  if (doc == nullptr || std::find(docs_.begin(), docs_.end(), doc) == docs_.end()) return Acad::eNoDocument;
  current_ = doc;
  acdbHostApplicationServices()->setWorkingDatabase(doc->database());
  return Acad::eOk;
}

AcApDocument* AcApDocManager::appendDocument(AcDbDatabase* db, const std::wstring& fileName) {
  auto* doc = new AcApDocument(db, fileName);
  docs_.push_back(doc);
  if (current_ == nullptr) setCurDocument(doc);
  return doc;
}

void AcApDocManager::closeDocument(AcApDocument* doc) {
  auto it = std::find(docs_.begin(), docs_.end(), doc);
  if (it == docs_.end()) return;
  docs_.erase(it);
  // Closing the current document clears the working database, then makes the first remaining
  // document current, if any.
  if (current_ == doc) {
    current_ = nullptr;
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    if (!docs_.empty()) setCurDocument(docs_.front());
  }
  // Only the document is deleted; its database pointer is not touched.
  delete doc;
}

void AcApDocManager::closeAll() {
  while (!docs_.empty()) closeDocument(docs_.back());
}

AcApDocManager* acDocManagerPtr() {
  static AcApDocManager manager;
  return &manager;
}
