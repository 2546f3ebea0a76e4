/*
 * Checks the document manager. The current document decides the host's working database and
 * switches it, and closing the current document falls back to the one left. Locks nest, and a
 * later read lock keeps the write mode. A lock failure can be injected for the next lock, and
 * strings sent for execution are queued on the document.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "db/AcDbHostApplicationServices.h"
#include "ed/AcApDocManager.h"

namespace {

// Documents only carry their database pointer here, so any distinct addresses serve.
AcDbDatabase* fakeDb(int n) { return reinterpret_cast<AcDbDatabase*>(static_cast<std::uintptr_t>(0x1000 * n)); }

class Documents : public ::testing::Test {
 protected:
  // Closes every document so the next test starts with none.
  void TearDown() override { acDocManager->closeAll(); }
  TestHost host_;
};

TEST_F(Documents, CurrentDocumentGivesTheWorkingDatabase) {
  AcApDocument* one = acDocManager->appendDocument(fakeDb(1));
  AcApDocument* two = acDocManager->appendDocument(fakeDb(2), L"Second.dwg");
  // The first appended document becomes current, not the last.
  EXPECT_EQ(acDocManager->curDocument(), one);
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), fakeDb(1));
  EXPECT_EQ(acDocManager->setCurDocument(two), Acad::eOk);
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), fakeDb(2));
  EXPECT_EQ(acDocManager->document(fakeDb(1)), one);
  // Closing the current document makes the remaining one current, and the working database
  // follows.
  acDocManager->closeDocument(two);
  EXPECT_EQ(acDocManager->curDocument(), one);
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), fakeDb(1));
}

TEST_F(Documents, LocksNestAndCanBeMadeToFail) {
  AcApDocument* doc = acDocManager->appendDocument(fakeDb(1));
  acDocManager->clearLockLog();
  EXPECT_EQ(acDocManager->lockDocument(doc, AcAp::kWrite, L"TRIAKEY", L"TRIAKEY"), Acad::eOk);
  EXPECT_EQ(acDocManager->lockDocument(doc, AcAp::kRead), Acad::eOk);
  // A read lock taken inside a write lock leaves the mode at write and the count at 2.
  EXPECT_EQ(doc->lockMode(), AcAp::kWrite);
  EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eOk);
  EXPECT_EQ(doc->lockCount(), 1);
  EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eOk);
  EXPECT_EQ(doc->lockMode(), AcAp::kNotLocked);
  EXPECT_NE(acDocManager->unlockDocument(doc), Acad::eOk);  // nothing left to unlock
  // Five unlock and lock calls leave four log entries, the first carrying the global command name.
  ASSERT_EQ(acDocManager->lockLog().size(), 4u);
  EXPECT_EQ(acDocManager->lockLog()[0].globalCmd, L"TRIAKEY");

  // The injected failure hits only the next lock: it returns that status with the count still 0,
  // and the following lock succeeds.
  acDocManager->failNextLock(Acad::eLockViolation);
  EXPECT_EQ(acDocManager->lockDocument(doc), Acad::eLockViolation);
  EXPECT_EQ(doc->lockCount(), 0);
  EXPECT_EQ(acDocManager->lockDocument(doc), Acad::eOk);
  acDocManager->unlockDocument(doc);
}

TEST_F(Documents, StringsSentToTheCommandLineAreKept) {
  AcApDocument* doc = acDocManager->appendDocument(fakeDb(1));
  acDocManager->sendStringToExecute(doc, L"-insert TK_KEY\n", true, false, false);
  ASSERT_EQ(doc->pending.size(), 1u);
  EXPECT_EQ(doc->pending[0], L"-insert TK_KEY\n");
}

}  // namespace
