#pragma once
// Documents and their locks. Each document holds one database; the current document's database is the
// working database. Locks nest per document (a count); a test can make the next lock fail. Every lock and
// unlock is logged, and strings sent to a document's command line are kept for tests to read.
#include <string>
#include <vector>

#include "adesk/AcadErrorStatus.h"
#include "adesk/adesk.h"
#include "win/wintypes.h"

class AcDbDatabase;

namespace AcAp {
enum DocLockMode {
  kNone = 0x00,
  kAutoWrite = 0x01,
  kNotLocked = 0x02,
  kWrite = 0x04,
  kProtectedAutoWrite = 0x14,
  kRead = 0x20,
  kXWrite = 0x40,
};
}  // namespace AcAp

class ZQ_EXPORT AcApDocument {
 public:
  AcApDocument(AcDbDatabase* db, std::wstring fileName) : db_(db), fileName_(std::move(fileName)) {}
  AcDbDatabase* database() const { return db_; }
  const ACHAR* fileName() const { return fileName_.c_str(); }
  AcAp::DocLockMode lockMode() const { return lockCount_ > 0 ? mode_ : AcAp::kNotLocked; }
  int lockCount() const { return lockCount_; }
  // Strings sent with sendStringToExecute, oldest first.
  std::vector<std::wstring> pending;

 private:
  friend class AcApDocManager;
  AcDbDatabase* db_;
  std::wstring fileName_;
  int lockCount_ = 0;
  AcAp::DocLockMode mode_ = AcAp::kNotLocked;
};

// One lock or unlock, for the lock audit.
struct DocLockEvent {
  const AcApDocument* document;
  bool lock;
  AcAp::DocLockMode mode;
  std::wstring globalCmd, localCmd;
};

class ZQ_EXPORT AcApDocManager {
 public:
  ~AcApDocManager();
  AcApDocument* curDocument() const { return current_; }
  AcApDocument* mdiActiveDocument() const { return current_; }
  AcApDocument* document(const AcDbDatabase* db) const;
  int documentCount() const { return static_cast<int>(docs_.size()); }

  Acad::ErrorStatus lockDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kWrite,
                                 const ACHAR* globalCmd = nullptr, const ACHAR* localCmd = nullptr, bool prompt = true);
  Acad::ErrorStatus unlockDocument(AcApDocument* doc);
  Acad::ErrorStatus sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool activate = true,
                                        bool wrapUpInactiveDoc = false, bool echo = true);
  Acad::ErrorStatus setCurDocument(AcApDocument* doc);
  void pushResourceHandle(HINSTANCE h) { resources_.push_back(h); }
  void popResourceHandle() {
    if (!resources_.empty()) resources_.pop_back();
  }
  HINSTANCE resourceHandle() const { return resources_.empty() ? nullptr : resources_.back(); }

  // The host's side: documents are made and closed by the host (the fixture); the database stays the
  // caller's. Making the first document makes it current.
  AcApDocument* appendDocument(AcDbDatabase* db, const std::wstring& fileName = L"Drawing1.dwg");
  void closeDocument(AcApDocument* doc);
  void closeAll();
  // The next lock answers status instead of locking.
  void failNextLock(Acad::ErrorStatus status) { failNext_ = status; }
  const std::vector<DocLockEvent>& lockLog() const { return lockLog_; }
  void clearLockLog() { lockLog_.clear(); }

 private:
  std::vector<AcApDocument*> docs_;
  AcApDocument* current_ = nullptr;
  std::vector<HINSTANCE> resources_;
  std::vector<DocLockEvent> lockLog_;
  Acad::ErrorStatus failNext_ = Acad::eOk;
};

ZQ_EXPORT AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()
