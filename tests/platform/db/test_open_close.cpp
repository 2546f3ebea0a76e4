// The open and close rules of database objects: which opens succeed over which, notifications at close,
// erase, cancel, hand-over and the ids behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "DbTestClasses.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbObjectReactor.h"

namespace {

class DbFixture : public ::testing::Test {
 protected:
  void SetUp() override { registerTestClasses(); }
  // A new ZqTestObject in the named-object dictionary, closed.
  AcDbObjectId addObject(const wchar_t* key = L"T", Adesk::Int32 value = 0) {
    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* obj = new ZqTestObject;
    obj->setValue(value);
    AcDbObjectId id;
    // `setAt` files the object under `key` and fills `id`; the object stays open for write after
    // this, so it is closed here.
    EXPECT_EQ(nod->setAt(key, obj, id), Acad::eOk);
    obj->close();
    nod->close();
    return id;
  }
  AcDbDatabase db;
};

struct OpenCase {
  const char* name;
  // The fields: `erased` erases the object before any open; `held` lists opens taken first, each
  // allowing erased objects; `openErased` is the flag of the open under test; `expected` is the
  // status that open must answer.
  std::vector<AcDb::OpenMode> held;  // opens already in place
  bool erased;
  bool openErased;
  AcDb::OpenMode mode;
  Acad::ErrorStatus expected;
};

class OpenRules : public DbFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenRules, AnswersTheStatusOfTheCase) {
  const OpenCase& c = GetParam();
  AcDbObjectId id = addObject();
  // The object is erased through a write open of its own, closed before the held opens are taken.
  if (c.erased) {
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(obj->erase(), Acad::eOk);
    obj->close();
  }
  std::vector<AcDbObject*> held;
  for (AcDb::OpenMode m : c.held) {
    AcDbObject* obj = nullptr;
    // Held opens pass true, so they also succeed on an erased object.
    ASSERT_EQ(acdbOpenAcDbObject(obj, id, m, true), Acad::eOk);
    held.push_back(obj);
  }
  AcDbObject* obj = nullptr;
  EXPECT_EQ(acdbOpenAcDbObject(obj, id, c.mode, c.openErased), c.expected);
  if (c.expected == Acad::eOk) {
    ASSERT_NE(obj, nullptr);
    if (!held.empty()) {
      EXPECT_EQ(obj, held.front()) << "one C++ object per database object";
    }
    // `obj` is the same C++ object as the held opens, yet `openMode` must answer the mode of this
    // open; in ReadWhileWrite that is kForRead.
    EXPECT_EQ(obj->openMode(), c.mode);
    obj->close();
  } else {
    EXPECT_EQ(obj, nullptr);
  }
  // Held opens are closed in reverse order of opening.
  for (auto it = held.rbegin(); it != held.rend(); ++it) EXPECT_EQ((*it)->close(), Acad::eOk);
  AcDbObject* again = nullptr;
  // This write open succeeds only if no open is left, and it allows erased objects so the erased
  // cases can check it too.
  ASSERT_EQ(acdbOpenAcDbObject(again, id, AcDb::kForWrite, true), Acad::eOk) << "every open was closed";
  again->close();
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenRules,
    ::testing::Values(
        OpenCase{"ReadWhenClosed", {}, false, false, AcDb::kForRead, Acad::eOk},
        OpenCase{"WriteWhenClosed", {}, false, false, AcDb::kForWrite, Acad::eOk},
        OpenCase{"NotifyWhenClosed", {}, false, false, AcDb::kForNotify, Acad::eOk},
        OpenCase{"ReadWhileRead", {AcDb::kForRead}, false, false, AcDb::kForRead, Acad::eOk},
        OpenCase{"WriteWhileRead", {AcDb::kForRead}, false, false, AcDb::kForWrite, Acad::eWasOpenForRead},
        OpenCase{"WriteWhileWrite", {AcDb::kForWrite}, false, false, AcDb::kForWrite, Acad::eWasOpenForWrite},
        OpenCase{"ReadWhileWrite", {AcDb::kForWrite}, false, false, AcDb::kForRead, Acad::eOk},
        OpenCase{"NotifyWhileWrite", {AcDb::kForWrite}, false, false, AcDb::kForNotify, Acad::eOk},
        OpenCase{"WriteWhileNotify", {AcDb::kForNotify}, false, false, AcDb::kForWrite, Acad::eOk},
        OpenCase{"ErasedRead", {}, true, false, AcDb::kForRead, Acad::eWasErased},
        OpenCase{"ErasedWrite", {}, true, false, AcDb::kForWrite, Acad::eWasErased},
        OpenCase{"ErasedReadAllowed", {}, true, true, AcDb::kForRead, Acad::eOk}),
    zqtest::caseNames);

TEST_F(DbFixture, NullIdWrongClassAndReaderLimit) {
  AcDbObject* obj = nullptr;
  EXPECT_EQ(acdbOpenAcDbObject(obj, AcDbObjectId::kNull, AcDb::kForRead), Acad::eNullObjectId);
  AcDbObjectId id = addObject();
  AcDbBlockTable* wrong = nullptr;
  // A typed open of the wrong class is refused and leaves the pointer null.
  EXPECT_EQ(acdbOpenObject(wrong, id, AcDb::kForRead), Acad::eNotThatKindOfClass);
  EXPECT_EQ(wrong, nullptr);
  // 256 reads of one object succeed; the 257th answers eAtMaxReaders.
  std::vector<ZqTestObject*> readers(256);
  for (auto*& r : readers) ASSERT_EQ(acdbOpenObject(r, id, AcDb::kForRead), Acad::eOk);
  ZqTestObject* extra = nullptr;
  EXPECT_EQ(acdbOpenObject(extra, id, AcDb::kForRead), Acad::eAtMaxReaders);
  for (auto* r : readers) r->close();
  // All the readers are the same C++ object, so after the 256th close, `front()` shows that no
  // open is left.
  EXPECT_FALSE(readers.front()->isReadEnabled());
}

TEST_F(DbFixture, UpgradesAndDowngrades) {
  AcDbObjectId id = addObject();
  ZqTestObject *a = nullptr, *b = nullptr;
  ASSERT_EQ(acdbOpenObject(a, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
  // An upgrade is refused while a second reader shares the object, and succeeds once it is the
  // only reader.
  EXPECT_EQ(a->upgradeOpen(), Acad::eHadMultipleReaders);
  b->close();
  EXPECT_EQ(a->upgradeOpen(), Acad::eOk);
  EXPECT_TRUE(a->isWriteEnabled());
  EXPECT_EQ(a->downgradeOpen(), Acad::eOk);
  EXPECT_FALSE(a->isWriteEnabled());
  a->close();

  ZqTestObject* n = nullptr;
  ASSERT_EQ(acdbOpenObject(n, id, AcDb::kForNotify), Acad::eOk);
  Adesk::Boolean was = true;
  // `was` reports whether the object was already writable before the upgrade; here it was not.
  EXPECT_EQ(n->upgradeFromNotify(was), Acad::eOk);
  EXPECT_FALSE(was);
  n->setValue(3);
  EXPECT_EQ(n->downgradeToNotify(was), Acad::eOk);
  EXPECT_TRUE(n->isNotifyEnabled());
  n->close();
  EXPECT_FALSE(n->isReadEnabled());
}

TEST_F(DbFixture, WritesOutsideAWriteOpenAreCaught) {
  AcDbObjectId id = addObject();
  ZqTestObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
  EXPECT_THROW(obj->setValue(1), AcDbOpenStateViolation);
  obj->close();
  // After close, even reading the resident object throws.
  EXPECT_THROW(obj->value(), AcDbOpenStateViolation) << "a closed resident object is not readable";
  ZqTestObject loose;  // not in a database: the caller's to change
  EXPECT_NO_THROW(loose.setValue(2));
}

class CountingReactor : public AcDbObjectReactor {
 public:
  int modifiedCount = 0, closed = 0, erasedCount = 0, unerasedCount = 0;
  void modified(const AcDbObject*) override { ++modifiedCount; }
  void objectClosed(const AcDbObjectId) override { ++closed; }
  // One callback serves both ways; `erasing` tells an erase from an unerase.
  void erased(const AcDbObject*, Adesk::Boolean erasing) override { erasing ? ++erasedCount : ++unerasedCount; }
};

TEST_F(DbFixture, CloseNotifiesOnlyAfterAModification) {
  AcDbObjectId notifierId = addObject(L"N");
  AcDbObjectId reactorId = addObject(L"R");
  CountingReactor transient;
  ZqTestObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, notifierId, AcDb::kForWrite), Acad::eOk);
  obj->addPersistentReactor(reactorId);
  obj->addReactor(&transient);
  obj->close();
  // Baseline taken after setup, since adding the reactors may itself have counted as a change.
  int afterSetup = transient.modifiedCount;

  ASSERT_EQ(acdbOpenObject(obj, notifierId, AcDb::kForWrite), Acad::eOk);
  obj->close();  // nothing changed
  EXPECT_EQ(transient.modifiedCount, afterSetup);

  ASSERT_EQ(acdbOpenObject(obj, notifierId, AcDb::kForWrite), Acad::eOk);
  obj->setValue(7);
  EXPECT_TRUE(obj->isModified());
  obj->close();
  EXPECT_EQ(transient.modifiedCount, afterSetup + 1);
  // At least the two closes that came after the reactor was added have been counted.
  EXPECT_GE(transient.closed, 2);
  ZqTestObject* reactor = nullptr;
  ASSERT_EQ(acdbOpenObject(reactor, reactorId, AcDb::kForRead), Acad::eOk);
  // The persistent reactor is a ZqTestObject that counts its own `modified` calls: exactly one,
  // for the one change.
  EXPECT_EQ(reactor->modifiedCalls, 1);
  EXPECT_FALSE(reactor->isNotifyEnabled()) << "the host closed the reactor's notify open";
  reactor->close();

  ASSERT_EQ(acdbOpenObject(obj, notifierId, AcDb::kForWrite), Acad::eOk);
  // Erase and then unerase in one open. The transient reactor is removed before close, yet each
  // count reaches 1, so both notifications were sent during the `erase` calls, not at close.
  EXPECT_EQ(obj->erase(), Acad::eOk);
  EXPECT_TRUE(obj->isEraseStatusToggled());
  EXPECT_EQ(obj->erase(false), Acad::eOk);
  obj->removeReactor(&transient);
  obj->close();
  EXPECT_EQ(transient.erasedCount, 1);
  EXPECT_EQ(transient.unerasedCount, 1);
}

// A transient reactor that, told of a change, detaches and deletes another reactor later in the same walk (as a
// sink releasing another wrapper of the object does): the deleted one is not called.
class DeletingReactor : public AcDbObjectReactor {
 public:
  AcDbObject* notifier = nullptr;
  CountingReactor* victim = nullptr;
  void modified(const AcDbObject*) override {
    // After the first call `victim` is null, so later notifications do nothing here.
    if (victim == nullptr) return;
    // Detached before it is deleted, so the notifier no longer holds its pointer.
    notifier->removeReactor(victim);
    delete victim;
    victim = nullptr;
  }
};

TEST_F(DbFixture, AReactorRemovedByAnEarlierOneIsNotCalledInTheSameNotification) {
  AcDbObjectId notifierId = addObject(L"N");
  ZqTestObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, notifierId, AcDb::kForWrite), Acad::eOk);
  DeletingReactor first;
  CountingReactor last;
  first.notifier = obj;
  first.victim = new CountingReactor;
  // The order `first`, then `victim`, then `last` puts the victim later in the same walk as the
  // reactor that deletes it.
  obj->addReactor(&first);
  obj->addReactor(first.victim);
  obj->addReactor(&last);
  obj->setValue(3);
  obj->close();  // under the address sanitizer a call to the deleted reactor fails here
  EXPECT_EQ(first.victim, nullptr);
  EXPECT_EQ(last.modifiedCount, 1) << "reactors after the removed one are still told";
  // Reopened to detach the two stack reactors before they go out of scope.
  ASSERT_EQ(acdbOpenObject(obj, notifierId, AcDb::kForWrite), Acad::eOk);
  obj->removeReactor(&first);
  obj->removeReactor(&last);
  obj->close();
}

// A persistent reactor that, told of a change, closes its notify open and reopens itself for write: the
// host's close after the call then closes that write open.
class ReopeningReactor : public ZqTestObject {
 public:
  void modified(const AcDbObject*) override {
    AcDbObjectId self = objectId();
    // Ends the notify open that the host made in order to call this reactor.
    close();
    AcDbObject* me = nullptr;
    // The write open is left open here; the host's close after the call is what closes it.
    if (acdbOpenAcDbObject(me, self, AcDb::kForWrite) == Acad::eOk) static_cast<ZqTestObject*>(me)->setValue(100);
  }
};

TEST_F(DbFixture, AReactorThatReopensItselfForWriteIsClosedByTheHost) {
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* reactor = new ReopeningReactor;
  AcDbObjectId reactorId;
  nod->setAt(L"Reactor", reactor, reactorId);
  reactor->close();
  nod->close();
  AcDbObjectId notifierId = addObject(L"Notifier");
  ZqTestObject* notifier = nullptr;
  ASSERT_EQ(acdbOpenObject(notifier, notifierId, AcDb::kForWrite), Acad::eOk);
  notifier->addPersistentReactor(reactorId);
  notifier->setValue(1);
  notifier->close();
  // `reactor` is still the C++ object behind the id, so this shows that no open of it remains.
  EXPECT_FALSE(reactor->isReadEnabled()) << "no open of the reactor is left";
  ZqTestObject* check = nullptr;
  ASSERT_EQ(acdbOpenObject(check, reactorId, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(check->value(), 100);
  check->close();
}

// A transient reactor that, told of a change, tries to change the notifier through one way of opening it for
// write (and closes whatever it opened), as a handler that sets a property of the object it hears about.
using WriteAttempt = Acad::ErrorStatus (*)(AcDbObjectId id);
class ChangingReactor : public AcDbObjectReactor {
 public:
  explicit ChangingReactor(WriteAttempt attempt) : attempt_(attempt) {}
  std::vector<Acad::ErrorStatus> answers;
  void modified(const AcDbObject* obj) override {
    if (++calls_ > 3) return;  // a change that notified again would otherwise never end
    // Records the status of each attempt to change the object it hears about.
    answers.push_back(attempt_(obj->objectId()));
  }

 private:
  WriteAttempt attempt_;
  int calls_ = 0;
};

// Opens id for write the way the attempt names, changes it and closes; answers the status of the write open.
Acad::ErrorStatus changeOpenedForWrite(AcDbObjectId id) {
  ZqTestObject* obj = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(obj, id, AcDb::kForWrite);
  if (es != Acad::eOk) return es;
  obj->setValue(obj->value() + 1);
  obj->close();
  return es;
}
// Opens for read and upgrades; the object is closed whether or not the upgrade succeeded.
Acad::ErrorStatus changeUpgradedFromRead(AcDbObjectId id) {
  ZqTestObject* obj = nullptr;
  if (Acad::ErrorStatus es = acdbOpenObject(obj, id, AcDb::kForRead); es != Acad::eOk) return es;
  Acad::ErrorStatus es = obj->upgradeOpen();
  if (es == Acad::eOk) obj->setValue(obj->value() + 1);
  obj->close();
  return es;
}
// Opens for notify, upgrades, changes, and goes back to notify before closing.
Acad::ErrorStatus changeUpgradedFromNotify(AcDbObjectId id) {
  ZqTestObject* obj = nullptr;
  if (Acad::ErrorStatus es = acdbOpenObject(obj, id, AcDb::kForNotify); es != Acad::eOk) return es;
  Adesk::Boolean wasWritable = false;
  Acad::ErrorStatus es = obj->upgradeFromNotify(wasWritable);
  if (es == Acad::eOk) {
    obj->setValue(obj->value() + 1);
    obj->downgradeToNotify(wasWritable);
  }
  obj->close();
  return es;
}

struct NotifyingWriteCase {
  const char* name;
  WriteAttempt attempt;
};

class WriteWhileNotifying : public DbFixture, public ::testing::WithParamInterface<NotifyingWriteCase> {};

TEST_P(WriteWhileNotifying, IsRefusedAndTheNotificationEnds) {
  AcDbObjectId id = addObject(L"N", 1);
  ChangingReactor reactor(GetParam().attempt);
  ZqTestObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  obj->addReactor(&reactor);
  // The close of this change notifies the reactor, and its write attempt is refused with
  // eWasNotifying.
  obj->setValue(2);
  obj->close();
  EXPECT_EQ(reactor.answers, std::vector<Acad::ErrorStatus>{Acad::eWasNotifying});
  EXPECT_FALSE(obj->isNotifying());
  // Outside any notification this change succeeds, taking the value to 3; its close notifies
  // again, and the reactor is refused a second time.
  EXPECT_EQ(changeOpenedForWrite(id), Acad::eOk) << "once the notification is over the object opens for write";
  EXPECT_EQ(reactor.answers, (std::vector<Acad::ErrorStatus>{Acad::eWasNotifying, Acad::eWasNotifying}));
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  // 2 set by the test plus 1 from the change made outside the notifications; none of the reactor's
  // attempts changed it.
  EXPECT_EQ(obj->value(), 3) << "only the changes made outside the notifications";
  obj->removeReactor(&reactor);
  obj->close();
}

INSTANTIATE_TEST_SUITE_P(Table, WriteWhileNotifying,
                         ::testing::Values(NotifyingWriteCase{"OpenForWrite", &changeOpenedForWrite},
                                           NotifyingWriteCase{"UpgradeFromRead", &changeUpgradedFromRead},
                                           NotifyingWriteCase{"UpgradeFromNotify", &changeUpgradedFromNotify}),
                         zqtest::caseNames);

TEST_F(DbFixture, NewUntilFirstCloseAndCancelRestores) {
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* obj = new ZqTestObject;
  AcDbObjectId id;
  ASSERT_EQ(nod->setAt(L"X", obj, id), Acad::eOk);
  nod->close();
  // The object counts as new until its first close, and stays open for write after the dictionary
  // is closed.
  EXPECT_TRUE(obj->isNewObject());
  EXPECT_TRUE(obj->isWriteEnabled()) << "an object added to a database stays open for write";
  obj->setValue(5);
  obj->close();
  EXPECT_FALSE(obj->isNewObject());

  ZqTestObject* w = nullptr;
  ASSERT_EQ(acdbOpenObject(w, id, AcDb::kForWrite), Acad::eOk);
  w->setValue(99);
  w->setLabel(L"changed");
  // Cancel ends the open and restores the state of the last close: value 5 and an empty label.
  EXPECT_EQ(w->cancel(), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(w, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(w->value(), 5);
  EXPECT_EQ(w->label(), L"");
  w->close();
}

TEST_F(DbFixture, HandOverKeepsTheIdAndOwner) {
  AcDbObjectId id = addObject(L"H", 4);
  ZqTestObject* old = nullptr;
  ASSERT_EQ(acdbOpenObject(old, id, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId owner = old->ownerId();
  auto* replacement = new ZqTestObject;
  replacement->setValue(8);
  // eObjectToBeDeleted tells the caller to delete the old object, which has given up its id.
  EXPECT_EQ(old->handOverTo(replacement), Acad::eObjectToBeDeleted);
  EXPECT_TRUE(old->objectId().isNull());
  delete old;
  // The replacement takes over the id and the owner, and is still open, so it is closed here.
  EXPECT_EQ(replacement->objectId(), id);
  EXPECT_EQ(replacement->ownerId(), owner);
  replacement->close();
  ZqTestObject* now = nullptr;
  ASSERT_EQ(acdbOpenObject(now, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(now, replacement);
  EXPECT_EQ(now->value(), 8);
  now->close();
}

TEST_F(DbFixture, IdsHaveSerialsAndHandles) {
  AcDbObjectId id = addObject();
  // Real objects answer serials of at least 0x1000; null answers 0, and serial 1 maps back to the
  // null id.
  EXPECT_GE(id.asOldId(), 0x1000);
  AcDbObjectId back;
  back.setFromOldId(id.asOldId());
  EXPECT_EQ(back, id);
  EXPECT_EQ(AcDbObjectId::kNull.asOldId(), 0);
  EXPECT_TRUE(back.setFromOldId(1).isNull()) << "1 is never a real object";
  AcDbObjectId byHandle;
  ASSERT_EQ(db.getAcDbObjectId(byHandle, false, id.handle()), Acad::eOk);
  EXPECT_EQ(byHandle, id);
  // A handle already handed out is below the database's handle seed; a handle that was never made
  // answers eUnknownHandle.
  EXPECT_LT(id.handle(), db.handseed());
  EXPECT_EQ(db.getAcDbObjectId(byHandle, false, AcDbHandle(0xFFFFFF)), Acad::eUnknownHandle);
  EXPECT_EQ(id.objectClass(), ZqTestObject::desc());
}

// Closing a drawing takes every serial it handed out off the books: its objects', its object-less stubs', and
// those of stubs made while it closes (a goodbye that asks for a handle).
TEST(DatabaseClose, NoSerialOfAClosedDrawingLeadsAnywhere) {
  registerTestClasses();
  // When the object says goodbye during the database's teardown, this reactor makes a stub for a
  // new handle; a second argument of true makes the stub if the handle is not known.
  struct MakesAStub : AcDbObjectReactor {
    AcDbDatabase* db = nullptr;
    Adesk::Int32 made = 0;
    void goodbye(const AcDbObject*) override {
      AcDbObjectId id;
      if (db->getAcDbObjectId(id, true, AcDbHandle(0x7777)) == Acad::eOk) made = id.asOldId();
    }
  } reactor;
  std::vector<Adesk::Int32> serials;
  {
    AcDbDatabase db;
    reactor.db = &db;
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* obj = new ZqTestObject;
    AcDbObjectId objId;
    ASSERT_EQ(nod->setAt(L"T", obj, objId), Acad::eOk);
    obj->addReactor(&reactor);
    obj->close();
    serials.push_back(nod->objectId().asOldId());
    nod->close();
    serials.push_back(objId.asOldId());
    AcDbObjectId pending;
    // A stub with no object behind it, made only from a handle.
    ASSERT_EQ(db.getAcDbObjectId(pending, true, AcDbHandle(0x5555)), Acad::eOk);
    serials.push_back(pending.asOldId());
  }
  ASSERT_NE(reactor.made, 0) << "the goodbye made its stub";
  serials.push_back(reactor.made);
  // After the close, each serial collected (the dictionary's, the object's, the pending stub's and
  // the goodbye's) maps back to the null id.
  for (Adesk::Int32 serial : serials) EXPECT_TRUE(AcDbObjectId().setFromOldId(serial).isNull()) << serial;
}

// Stubs listed in handle order however they were made: a read makes them in file order, in a few ascending
// runs (merged) or many (sorted). Handles print as upper-case hex.
struct StubOrderCase {
  const char* name;
  std::vector<Adesk::UInt64> made;  // the handles, in the order their stubs are made
};
class StubOrder : public ::testing::TestWithParam<StubOrderCase> {};

// Concatenates half-open ranges in the order given; runs({{0x10, 0x12}, {1, 2}}) gives 0x10, 0x11,
// 1.
std::vector<Adesk::UInt64> runs(std::initializer_list<std::pair<Adesk::UInt64, Adesk::UInt64>> ranges) {
  std::vector<Adesk::UInt64> out;
  for (auto [from, to] : ranges)
    for (Adesk::UInt64 h = from; h < to; ++h) out.push_back(h);
  return out;
}

TEST_P(StubOrder, ListsEveryStubInHandleOrder) {
  // The database may start with stubs of its own, so they are put in the expected list first.
  AcDbDatabase db(false, true);
  std::vector<Adesk::UInt64> expected;
  for (AcDbStub* s : db.stubsInHandleOrder()) expected.push_back(s->handle.value());
  for (Adesk::UInt64 h : GetParam().made) {
    AcDbObjectId id;
    ASSERT_EQ(db.getAcDbObjectId(id, true, AcDbHandle(h)), Acad::eOk);
    expected.push_back(h);
  }
  std::sort(expected.begin(), expected.end());
  // Handles made more than once, or matching a stub the database already had, appear in the
  // listing only once.
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());  // a stub made once
  std::vector<Adesk::UInt64> listed;
  for (AcDbStub* s : db.stubsInHandleOrder()) listed.push_back(s->handle.value());
  EXPECT_EQ(listed, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, StubOrder,
                         ::testing::Values(StubOrderCase{"Ascending", runs({{0x10, 0x400}})},
                                           StubOrderCase{"ObjectsAfterEntities", runs({{0x200, 0x900}, {0x20, 0x200}})},
                                           StubOrderCase{"AFewStubsFirst",
                                                         runs({{0x300, 0x302}, {0x100, 0x101}, {0x20, 0x1000}})},
                                           StubOrderCase{"ManyRuns", runs({{0x900, 0x1000},
                                                                           {0x800, 0x900},
                                                                           {0x700, 0x800},
                                                                           {0x10, 0x20},
                                                                           {0x600, 0x700},
                                                                           {0x500, 0x600},
                                                                           {0x400, 0x500}})},
                                           StubOrderCase{"Descending",
                                                         [] {
                                                           std::vector<Adesk::UInt64> v = runs({{1, 500}});
                                                           std::reverse(v.begin(), v.end());
                                                           return v;
                                                         }()}),
                         zqtest::caseNames);

// Every stub is found again by its handle and by its serial, and by nothing else, whatever order and spread
// of handles made them: dense handles sit in a vector, far-apart ones in a map until the vector grows over
// them. The serials span several of the registry's pages, and leave with their database.
struct HandleLookupCase {
  const char* name;
  std::vector<Adesk::UInt64> made;  // the handles, in the order their stubs are made
};
class HandleLookup : public ::testing::TestWithParam<HandleLookupCase> {};

// Kept outside the database's scope, so the serials can be checked after it is gone.
TEST_P(HandleLookup, FindsEachStubByHandleAndSerial) {
  std::vector<std::pair<Adesk::UInt64, Adesk::Int32>> made;  // handle, serial
  {
    AcDbDatabase db(false, true);
    std::vector<std::pair<Adesk::UInt64, AcDbStub*>> stubs;
    for (Adesk::UInt64 h : GetParam().made) {
      AcDbObjectId id;
      ASSERT_EQ(db.getAcDbObjectId(id, true, AcDbHandle(h)), Acad::eOk);
      stubs.emplace_back(h, id.stub());
    }
    for (auto [h, stub] : stubs) {
      AcDbObjectId id;
      // With false, the lookup only finds: it must return the very stub made for this handle.
      ASSERT_EQ(db.getAcDbObjectId(id, false, AcDbHandle(h)), Acad::eOk) << std::hex << h;
      EXPECT_EQ(id.stub(), stub) << std::hex << h;
      AcDbObjectId again;
      ASSERT_EQ(db.getAcDbObjectId(again, true, AcDbHandle(h)), Acad::eOk);
      EXPECT_EQ(again, id) << "a known handle makes no second stub";
      // The serial leads back to the same id while the database lives.
      EXPECT_EQ(AcDbObjectId().setFromOldId(id.asOldId()), id);
      made.emplace_back(h, id.asOldId());
    }
    std::vector<Adesk::UInt64> all;
    for (auto [h, serial] : made) all.push_back(h);
    std::sort(all.begin(), all.end());
    // Probe handles that were not made must be unknown; `binary_search` skips a probe that was
    // made, such as 2 in the Dense case.
    for (Adesk::UInt64 h : {Adesk::UInt64(2), Adesk::UInt64(0x3FFF), Adesk::UInt64(0x12345678), ~Adesk::UInt64(1)})
      if (!std::binary_search(all.begin(), all.end(), h)) {
        AcDbObjectId id;
        EXPECT_EQ(db.getAcDbObjectId(id, false, AcDbHandle(h)), Acad::eUnknownHandle) << std::hex << h;
      }
    // The handle-order listing holds as many stubs as were made.
    EXPECT_EQ(db.stubsInHandleOrder().size(), all.size());
  }
  // Once the database is gone, no serial it handed out leads anywhere.
  for (auto [h, serial] : made) EXPECT_TRUE(AcDbObjectId().setFromOldId(serial).isNull()) << std::hex << h;
}

INSTANTIATE_TEST_SUITE_P(Table, HandleLookup,
                         ::testing::Values(HandleLookupCase{"Dense", runs({{1, 9000}})},
                                           HandleLookupCase{"FarHandlesBeforeTheDenseOnesReachThem",
                                                            [] {
                                                              std::vector<Adesk::UInt64> v;
                                                              for (Adesk::UInt64 h = 20000; h < 40000; h += 3)
                                                                v.push_back(h);
                                                              for (Adesk::UInt64 h = 1; h < 20000; ++h) v.push_back(h);
                                                              return v;
                                                            }()},
                                           HandleLookupCase{"EveryFifthHandle",
                                                            [] {
                                                              std::vector<Adesk::UInt64> v;
                                                              for (Adesk::UInt64 h = 5; h < 100000; h += 5)
                                                                v.push_back(h);
                                                              return v;
                                                            }()},
                                           HandleLookupCase{"HugeAndSmall",
                                                            {0xFFFFFFFFFFFFFFF0, 0x8000000000000000, 0x10, 0x7FFFFFFF,
                                                             0x11, 0x1000000, 0x12}}),
                         zqtest::caseNames);

TEST(HandleText, IsUpperCaseHexWithoutLeadingZeros) {
  // Hex digits are upper case and there are no leading zeros, with zero written as a single "0".
  for (auto [value, text] :
       std::vector<std::pair<Adesk::UInt64, std::wstring>>{{0, L"0"},
                                                           {0xF, L"F"},
                                                           {0x2F, L"2F"},
                                                           {0x100, L"100"},
                                                           {0xABCDEF0123456789, L"ABCDEF0123456789"},
                                                           {UINT64_MAX, L"FFFFFFFFFFFFFFFF"}})
    EXPECT_EQ(AcDbHandle(value).toString(), text);
}

}  // namespace
