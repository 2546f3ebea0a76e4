// The wrapper frame on a test wrapper of a record: the member protocol (null result, lock, open, errors,
// close and unlock on every path) and the creation protocol (CreateObject, AddToDb, the link to the object).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CaseNames.h"
#include "Conversions.h"
#include "WrapperFrame.h"
#include "ax/AcadObject.h"
#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "ed/AcApDocManager.h"
#include "win/Registry.h"

namespace {

// Drives a minimal COM wrapper over an xrecord through the frame's member and creation calls. For
// each path it checks the HRESULT, the error text left for the client, the document lock log, and
// that the object ends closed. The fixture builds a fresh database holding one dictionary record,
// then clears the lock log and the thread's error info, so each test sees only its own locks and
// errors. MemberProtocol runs table-driven cases that bind the wrapper, call one member and may
// rebind to another id. AddRefused runs the refused creations, and two single tests cover creation
// and the one live wrapper per object.
inline constexpr CLSID CLSID_TestWrapper = makeGuid("{5C1B7E20-8D44-4F0A-9E3B-2A6F1C0D9B11}");
// Only errorInterface hands this id out; the COM map below does not list it.
inline constexpr IID IID_ITestWrapper = makeGuid("{5C1B7E21-8D44-4F0A-9E3B-2A6F1C0D9B11}");

// A wrapper of a record with one reading member (the item count) and one changing member that converts its
// argument first, as the wrappers' array properties do.
class TestWrapper : public CComObjectRootEx<CComSingleThreadModel>,
                    public CComCoClass<TestWrapper, &CLSID_TestWrapper>,
                    public zqcom::ObjectFrame<TestWrapper, AcDbXrecord> {
 public:
  // With this ATL macro, creating the wrapper with an outer unknown fails instead of aggregating
  // it.
  DECLARE_NOT_AGGREGATABLE(TestWrapper)
  BEGIN_COM_MAP(TestWrapper)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY(IAcadBaseObject2)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  END_COM_MAP()
  static const IID& errorInterface() { return IID_ITestWrapper; }
  static constexpr const wchar_t* kCreateText = L"Failed to create TestRecord";
  // AddRefused compares the error description against this exact text on every refused AddToDb, so
  // the two must change together.
  static constexpr const wchar_t* kAddText = L"Failed to add TestRecord to database";
  // The frame's own FinalRelease has to run: both creation tests expect the link between object
  // and wrapper to be gone after the last release.
  void FinalRelease() { ObjectFrame::FinalRelease(); }

  HRESULT get_Count(LONG* count) {
    // Refusing a null result here, before readMember, is why the "null result before any lock"
    // case expects an empty lock log.
    if (count == nullptr) return E_POINTER;
    // The lambda runs only once the object is open, so on a failed lock or a refused open the
    // caller's value stays as it was (the cases start it at -1 to see this).
    return readMember([&](AcDbXrecord* x) { *count = LONG(x->items().size()); });
  }
  // Stores a pair as two real groups; a VARIANT that is not a pair is refused before anything changes.
  HRESULT put_Pair(const VARIANT& value) {
    // The conversion runs inside the lambda before anything is written; when acax::check turns the
    // refusal into an error, setFromRbChain is never reached and the record keeps its items.
    return writeMember([&](AcDbXrecord* x) {
      double pair[2];
      acax::check(variantToDoublePair(pair, value));
      // The chain lives on the stack and is built back to front so that first can point at second;
      // both carry group code 40, a real.
      resbuf second{nullptr, 40, {}};
      second.resval.rreal = pair[1];
      resbuf first{&second, 40, {}};
      first.resval.rreal = pair[0];
      // For pairVariant(1.5, 2.5) the chain is 40:1.5 followed by 40:2.5, which is why the
      // erased-object case then counts 2 items.
      acax::check(x->setFromRbChain(first));
    });
  }
};

using Wrapper = CComObject<TestWrapper>;

// Holds one reference for a test's scope: CreateInstance leaves the object with a count of zero,
// so the AddRef here is the reference the destructor drops, which runs FinalRelease.
struct WrapperRef {
  Wrapper* p = nullptr;
  WrapperRef() {
    EXPECT_EQ(Wrapper::CreateInstance(&p), S_OK);
    p->AddRef();
  }
  ~WrapperRef() {
    if (p) p->Release();
  }
  // Gives the wrapper's members to tests; code that needs a reference uses p directly.
  Wrapper* operator->() const { return p; }
};

class WrapperFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<AcDbDatabase>();
    // Members lock through the document manager, so the database must be known as a document
    // before any wrapper call.
    acDocManager->appendDocument(db_.get());
    record_ = addRecord(L"REC");
    // Clearing after addRecord keeps whatever setup logged out of the lock-balance and empty-log
    // checks.
    acDocManager->clearLockLog();
    // Clearing the thread's error info makes an expected description of "" mean the call itself
    // set none.
    SetErrorInfo(0, nullptr);
  }
  void TearDown() override {
    // Documents are closed before the database they refer to is destroyed.
    acDocManager->closeAll();
    db_.reset();
  }
  // Adds a new xrecord to the named objects dictionary under key and closes both, so the returned
  // id is free to open.
  AcDbObjectId addRecord(const wchar_t* key) {
    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(acdbOpenObject(nod, db_->namedObjectsDictionaryId(), AcDb::kForWrite), Acad::eOk);
    auto* x = new AcDbXrecord();
    AcDbObjectId id;
    EXPECT_EQ(nod->setAt(key, x, id), Acad::eOk);
    x->close();
    nod->close();
    return id;
  }
  // Counts the named dictionary's entries, answering 0 (after recording the failure) when it
  // cannot be opened; AddRefused compares this count before and after.
  Adesk::UInt32 entries() {
    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(acdbOpenObject(nod, db_->namedObjectsDictionaryId(), AcDb::kForRead), Acad::eOk);
    Adesk::UInt32 n = nod ? nod->numEntries() : 0;
    if (nod) nod->close();
    return n;
  }
  AcApDocument* doc() const { return acDocManager->document(db_.get()); }
  // Every lock released and the object closed (it opens for write again).
  void expectClosedAndUnlocked(const AcDbObjectId& id) {
    // No document lock may be held after the call.
    EXPECT_EQ(doc()->lockCount(), 0);
    int balance = 0;
    // Each lock event counts +1 and each unlock -1, so lock, lock, unlock, unlock sums to 0; a
    // nonzero sum means a path skipped an unlock.
    for (const DocLockEvent& e : acDocManager->lockLog()) balance += e.lock ? 1 : -1;
    EXPECT_EQ(balance, 0);
    AcDbObject* o = nullptr;
    // A write open succeeds only if no one still has the object open; the final true lets this
    // also work for the record the erased case deleted.
    ASSERT_EQ(acdbOpenObject(o, id, AcDb::kForWrite, true), Acad::eOk);
    o->close();
  }
  std::unique_ptr<AcDbDatabase> db_;
  AcDbObjectId record_;
};

// The caller owns the returned VARIANT and must VariantClear it, as the erased case does.
VARIANT pairVariant(double x, double y) {
  VARIANT v;
  VariantInit(&v);
  const double pair[2] = {x, y};
  doublePairToVariant(&v, pair);
  return v;
}

struct MemberCase {
  const char* name;
  // Sets the scene and calls the member; answers its HRESULT.
  std::function<HRESULT(WrapperFrame&, TestWrapper&, AcDbObjectId& bound)> run;
  HRESULT hr;
  const wchar_t* description;  // the error text, or "" for none
  bool locked;                 // a lock was taken (and released); a failing lock holds nothing
};

class MemberProtocol : public WrapperFrame, public ::testing::WithParamInterface<MemberCase> {
 public:
  static AcDbObjectId recordOf(WrapperFrame& f) { return static_cast<MemberProtocol&>(f).record_; }
  // The case lambdas get only a WrapperFrame&, and the fixture's members are protected; this
  // static member of the derived suite reaches them through the downcast, which holds because
  // every run gets the running MemberProtocol.
  static AcDbObjectId nodOf(WrapperFrame& f) { return static_cast<MemberProtocol&>(f).db_->namedObjectsDictionaryId(); }
};

TEST_P(MemberProtocol, AnswersReportsAndClosesOnEveryPath) {
  const MemberCase& c = GetParam();
  WrapperRef w;
  // Bound starts as the fixture's record; the "another class" case replaces it.
  AcDbObjectId bound = record_;
  HRESULT hr = c.run(*this, *w.p, bound);
  EXPECT_EQ(hr, c.hr);
  EXPECT_EQ(comstub::currentErrorDescription(), c.description);
  // A failing lock and a refused null result hold nothing, so those cases expect no lock events at
  // all.
  EXPECT_EQ(acDocManager->lockLog().empty(), !c.locked);
  // Runs on every path, including failures, so each case also proves the object was closed and
  // every lock released.
  expectClosedAndUnlocked(bound);
}

HRESULT bindAndCount(TestWrapper& w, AcDbObjectId id, LONG* out) {
  // Binds with no owner and no database, the way the cases need only the object id.
  w.SetObjectId(id, AcDbObjectId::kNull, nullptr);
  return w.get_Count(out);
}

INSTANTIATE_TEST_SUITE_P(Members, MemberProtocol,
                         ::testing::Values(MemberCase{"read",
                                                      [](WrapperFrame&, TestWrapper& w, AcDbObjectId& id) {
                                                        // Starting at -1 shows whether the member wrote
                                                        // anything; a new xrecord has no items, so a read
                                                        // gives 0.
                                                        LONG n = -1;
                                                        HRESULT hr = bindAndCount(w, id, &n);
                                                        EXPECT_EQ(n, 0);
                                                        return hr;
                                                      },
                                                      S_OK, L"", true},
                                           MemberCase{"null result before any lock",
                                                      [](WrapperFrame&, TestWrapper& w, AcDbObjectId& id) {
                                                        return bindAndCount(w, id, nullptr);
                                                      },
                                                      E_POINTER, L"", false},
                                           MemberCase{"lock failure",
                                                      [](WrapperFrame&, TestWrapper& w, AcDbObjectId& id) {
                                                        // The next lock fails, so the member answers E_FAIL
                                                        // with the open-failure text, and n keeps its -1.
                                                        acDocManager->failNextLock(Acad::eLockViolation);
                                                        LONG n = -1;
                                                        HRESULT hr = bindAndCount(w, id, &n);
                                                        EXPECT_EQ(n, -1);
                                                        return hr;
                                                      },
                                                      E_FAIL, L"Failed to open object.", false},
                                           MemberCase{"object of another class",
                                                      [](WrapperFrame& f, TestWrapper& w, AcDbObjectId& id) {
                                                        // The named objects dictionary is not an xrecord:
                                                        // the lock is taken and released, but the member
                                                        // fails as it would on an open failure.
                                                        id = MemberProtocol::nodOf(f);
                                                        LONG n = -1;
                                                        return bindAndCount(w, id, &n);
                                                      },
                                                      E_FAIL, L"Failed to open object.", true},
                                           MemberCase{"erased object still worked on",
                                                      [](WrapperFrame&, TestWrapper& w, AcDbObjectId& id) {
                                                        AcDbObject* o = nullptr;
                                                        EXPECT_EQ(acdbOpenObject(o, id, AcDb::kForWrite), Acad::eOk);
                                                        EXPECT_EQ(o->erase(), Acad::eOk);
                                                        o->close();
                                                        // The erase took locks of its own; clearing the log
                                                        // leaves only the member's.
                                                        acDocManager->clearLockLog();
                                                        w.SetObjectId(id, AcDbObjectId::kNull, nullptr);
                                                        VARIANT v = pairVariant(1.5, 2.5);
                                                        HRESULT hr = w.put_Pair(v);
                                                        VariantClear(&v);
                                                        LONG n = -1;
                                                        // The erased record still answers reads, and the
                                                        // pair wrote two groups.
                                                        EXPECT_EQ(w.get_Count(&n), S_OK);
                                                        EXPECT_EQ(n, 2);
                                                        return hr;
                                                      },
                                                      S_OK, L"", true},
                                           MemberCase{"conversion refusal",
                                                      [](WrapperFrame&, TestWrapper& w, AcDbObjectId& id) {
                                                        w.SetObjectId(id, AcDbObjectId::kNull, nullptr);
                                                        VARIANT v;
                                                        // A plain long is not a pair, so the conversion
                                                        // refuses it.
                                                        v.vt = VT_I4;
                                                        v.lVal = 3;
                                                        HRESULT hr = w.put_Pair(v);
                                                        LONG n = -1;
                                                        EXPECT_EQ(w.get_Count(&n), S_OK);
                                                        EXPECT_EQ(n, 0) << "nothing changed";
                                                        return hr;
                                                      },
                                                      E_INVALIDARG, L"Invalid argument.", true}),
                         zqtest::caseNames);

TEST_F(WrapperFrame, ForceDbResidentAnswersFalse) {
  WrapperRef w;
  VARIANT_BOOL force = VARIANT_TRUE;
  // The answer starts as VARIANT_TRUE, so VARIANT_FALSE proves the member wrote it.
  EXPECT_EQ(w->ForceDbResident(&force), S_OK);
  EXPECT_EQ(force, VARIANT_FALSE);
  EXPECT_EQ(w->ForceDbResident(nullptr), E_POINTER);
}

TEST_F(WrapperFrame, CreatedObjectIsAddedToADictionaryClosedAndLinked) {
  AcDbObjectId added;
  {
    WrapperRef w;
    // Created without an owner; nothing is bound to the wrapper until AddToDb.
    ASSERT_EQ(w->CreateObject(AcDbObjectId::kNull, nullptr), S_OK);
    wchar_t key[] = L"NEWREC";
    // The key is passed as a writable array, the form AddToDb takes.
    ASSERT_EQ(w->AddToDb(added, db_->namedObjectsDictionaryId(), key), S_OK);
    ASSERT_FALSE(added.isNull());
    AcDbObjectId bound;
    // After adding, the wrapper is bound to the new id.
    w->GetObjectId(&bound);
    EXPECT_EQ(bound, added);
    EXPECT_EQ(acaxLinkedWrapper(added), w->GetUnknown());
    // After adding, the new object is already closed and no lock is held.
    expectClosedAndUnlocked(added);
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(acdbOpenObject(nod, db_->namedObjectsDictionaryId(), AcDb::kForRead), Acad::eOk);
    AcDbObjectId found;
    EXPECT_EQ(nod->getAt(L"NEWREC", found), Acad::eOk);
    nod->close();
    EXPECT_EQ(found, added);
  }
  // The scope's end drops the only reference, so FinalRelease has run by here.
  EXPECT_EQ(acaxLinkedWrapper(added), nullptr) << "unlinked at the final release";
}

// The host finds a record's wrapper class by its class name, creates the wrapper once and hands out the
// same one while it lives.
TEST_F(WrapperFrame, AnObjectHasOneLiveWrapperFoundThroughItsClassKey) {
  // Reset before and after, so the class-name key set here neither meets nor leaves other entries.
  registryReset();
  // Maps the record class name to the test class id; the host reads this to choose which wrapper
  // to create.
  ASSERT_EQ(comstub::regSetText(HKEY_LOCAL_MACHINE, std::wstring(ACAX_ACTIVEXCLSID_KEY) + L"\\AcDbXrecord", L"CLSID",
                                comstub::guidText(CLSID_TestWrapper)),
            ERROR_SUCCESS);
  auto* factory = new CComClassFactory<TestWrapper>();
  // CoRegisterClassObject takes its own reference, so this one is dropped once registration
  // succeeds.
  factory->AddRef();
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_TestWrapper, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  factory->Release();

  IUnknown* first = nullptr;
  IUnknown* again = nullptr;
  ASSERT_EQ(AcAxGetIUnknownOfObject(&first, record_, nullptr), S_OK);
  ASSERT_EQ(AcAxGetIUnknownOfObject(&again, record_, nullptr), S_OK);
  // The second lookup returns the wrapper the first one created.
  EXPECT_EQ(first, again);
  IAcadBaseObject* base = nullptr;
  ASSERT_EQ(first->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base)), S_OK);
  AcDbObjectId bound;
  base->GetObjectId(&bound);
  EXPECT_EQ(bound, record_);
  base->Release();
  again->Release();
  first->Release();
  // The link is gone only after all three references (two lookups and the query) are released.
  EXPECT_EQ(acaxLinkedWrapper(record_), nullptr) << "unlinked at the final release";

  // Revoking and resetting activation keep the factory from serving later tests.
  CoRevokeClassObject(cookie);
  comstub::resetActivation();
  registryReset();
}

struct AddCase {
  const char* name;
  bool create;         // CreateObject first
  bool failLock;       // the owner's document lock fails
  bool blockOwner;     // a block record as owner, not a dictionary
  const wchar_t* key;  // null: the default key
};

class AddRefused : public WrapperFrame, public ::testing::WithParamInterface<AddCase> {};

// Every refusal must give E_FAIL with the adding text, leave added and the binding null, hold no
// lock and add no entry.
TEST_P(AddRefused, WithTheAddingTextAndNothingAdded) {
  const AddCase& c = GetParam();
  WrapperRef w;
  if (c.create) {
    ASSERT_EQ(w->CreateObject(AcDbObjectId::kNull, nullptr), S_OK);
  }
  if (c.failLock) acDocManager->failNextLock(Acad::eLockViolation);
  // The copy keeps the key text alive so key.data() can pass a writable pointer; a null key stays
  // null.
  std::wstring key = c.key ? c.key : L"";
  const Adesk::UInt32 before = entries();
  AcDbObjectId added;
  // Model space is a block table record, not a dictionary.
  AcDbObjectId owner = c.blockOwner ? db_->modelSpaceId() : db_->namedObjectsDictionaryId();
  EXPECT_EQ(w->AddToDb(added, owner, c.key ? key.data() : nullptr), E_FAIL);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to add TestRecord to database");
  EXPECT_TRUE(added.isNull());
  AcDbObjectId bound;
  w->GetObjectId(&bound);
  EXPECT_TRUE(bound.isNull());
  EXPECT_EQ(doc()->lockCount(), 0);
  EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Creation, AddRefused,
                         ::testing::Values(AddCase{"nothing created", false, false, false, L"K"},
                                           AddCase{"lock failure", true, true, false, L"K"},
                                           AddCase{"block record owner", true, false, true, L"K"},
                                           AddCase{"default null key", true, false, false, nullptr},
                                           AddCase{"empty key", true, false, false, L""}),
                         zqtest::caseNames);

}  // namespace
