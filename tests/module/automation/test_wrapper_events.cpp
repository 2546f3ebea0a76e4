// The object events of the seven wrappers, through their connection points with a recording sink: each
// close of the wrapped object after a change (through the wrapper or by anyone) is heard once, reads and
// closes without a change are not, a sink that leaves hears nothing more and a released wrapper holds no
// sink, a handler's change of the object it hears about is refused, a wrapper that outlives its drawing's
// ids (the drawing deleted or read again, the id leading to its object or to none) is unbound; and the
// points' refusals, cookies and enumerators. The five entity wrappers' shared base: every host interface on
// one identity, and the host's entity members.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "FakeDispatch.h"
#include "HostFixture.h"
#include "TypeLibrary.h"
#include "ax/AcAxObjectLink.h"
#include "ax/AcOpmPalette.h"
#include "ax/AcadBaseObject.h"
#include "ax/AcadObject.h"
#include "com/Activation.h"
#include "com/ConnectionPoint.h"
#include "com/ErrorInfo.h"
#include "com/atl/AtlBase.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbObject.h"
#include "ed/AcApDocManager.h"

namespace {

IUnknown* identityOf(IUnknown* p) {
  IUnknown* u = nullptr;
  if (p == nullptr || FAILED(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u)))) return nullptr;
  u->Release();
  return u;
}

// A sink of both outgoing interfaces that writes down what it hears: "Modified" (with the identity of the
// object it was given) and "OnChanged(dispid)". It lives on the stack; refs() shows the references others
// hold. admitEvents false: it answers only IPropertyNotifySink (and IUnknown).
class RecordingSink final : public zqtest::FakeDispatch<IAcadObjectEvents>, public IPropertyNotifySink {
 public:
  explicit RecordingSink(bool admitEvents = true)
      : FakeDispatch(IID_IAcadObjectEvents, zqtest::FakeLifetime::kOwnedByTest), admitEvents_(admitEvents) {}
  std::vector<std::string> heard;
  std::vector<IUnknown*> modifiedWith;
  std::function<void()> onHeard;  // runs after each notification is written down
  ULONG refs() const { return FakeDispatch::refs() - 1; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown || (admitEvents_ && (iid == IID_IAcadObjectEvents || iid == IID_IDispatch))) {
      *out = static_cast<IAcadObjectEvents*>(this);
    } else if (iid == IID_IPropertyNotifySink) {
      *out = static_cast<IPropertyNotifySink*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // One count for both interfaces.
  STDMETHODIMP_(ULONG) AddRef() override { return FakeDispatch::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return FakeDispatch::Release(); }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    bool modified = id == kDispObjectEventsModified && flags == DISPATCH_METHOD && params && params->cArgs == 1 &&
                    params->rgvarg[0].vt == VT_DISPATCH;
    heard.push_back(modified ? "Modified" : "Invoke(" + std::to_string(id) + ")");
    if (modified) modifiedWith.push_back(identityOf(params->rgvarg[0].pdispVal));
    if (onHeard) onHeard();
    return S_OK;
  }
  STDMETHODIMP OnChanged(DISPID id) override {
    heard.push_back("OnChanged(" + std::to_string(id) + ")");
    if (onHeard) onHeard();
    return S_OK;
  }
  STDMETHODIMP OnRequestEdit(DISPID) override { return S_OK; }

 private:
  bool admitEvents_;
};

using Heard = std::vector<std::string>;
const Heard kModified{"Modified"};
const Heard kOnChanged{"OnChanged(-1)"};

struct WrapperCase {
  const char* name;
  const CLSID* clsid;
};

const WrapperCase kWrappers[] = {
    {"string", &CLSID_ZQACString},
    {"surface", &CLSID_ZQACTriangle},
    {"design profile", &CLSID_ZQACQVAlign},
    {"existing profile", &CLSID_ZQACQVExist},
    {"cross section", &CLSID_ZQACXSection},
    {"cross-section data", &CLSID_ZQACXSectionData},
    {"cross-section style", &CLSID_ZQACXSectionStyle},
};

// The object module in a test host, one drawing open; wrappers made through their class, their new object
// added to the named objects dictionary.
class WrapperEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_->load(ZQ_OBJECT_MODULE));
    db_ = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db_.get());
  }
  void TearDown() override {
    acDocManager->closeAll();
    db_.reset();
    comstub::resetActivation();
    host_.reset();
  }
  // A new wrapper of the class with its object created, not yet added (one reference).
  static IUnknown* create(const CLSID& clsid) {
    IUnknown* w = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&w)), S_OK);
    if (w == nullptr) return nullptr;
    IAcadBaseObject2* creation = nullptr;
    EXPECT_EQ(w->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation)), S_OK);
    EXPECT_EQ(creation->CreateObject(AcDbObjectId::kNull, nullptr), S_OK);
    creation->Release();
    return w;
  }
  AcDbObjectId addToDrawing(IUnknown* w) {
    IAcadBaseObject2* creation = nullptr;
    EXPECT_EQ(w->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation)), S_OK);
    std::wstring key = L"OBJECT" + std::to_wstring(++added_);
    AcDbObjectId id;
    EXPECT_EQ(creation->AddToDb(id, db_->namedObjectsDictionaryId(), key.data()), S_OK);
    creation->Release();
    return id;
  }
  static CComPtr<IConnectionPoint> point(IUnknown* w, REFIID iid) {
    CComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(w->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    CComPtr<IConnectionPoint> p;
    if (container) {
      EXPECT_EQ(container->FindConnectionPoint(iid, &p), S_OK);
    }
    return p;
  }
  static DWORD advise(IUnknown* w, REFIID iid, RecordingSink& sink) {
    DWORD cookie = 0;
    EXPECT_EQ(point(w, iid)->Advise(static_cast<IAcadObjectEvents*>(&sink), &cookie), S_OK);
    return cookie;
  }
  // A change through the host's API: the object opened for write and given an extension dictionary.
  static void changeThroughTheApi(const AcDbObjectId& id) {
    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenObject(o, id, AcDb::kForWrite, true), Acad::eOk);
    EXPECT_EQ(o->createExtensionDictionary(), Acad::eOk);
    o->close();
  }
  static void eraseThroughTheWrapper(IUnknown* w) {
    CComPtr<IAcadObject> object;
    ASSERT_EQ(w->QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_EQ(object->Erase(), S_OK);
  }

  std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
  std::unique_ptr<AcDbDatabase> db_;
  int added_ = 0;
};

class EachWrapper : public WrapperEventsTest, public ::testing::WithParamInterface<WrapperCase> {
 protected:
  void SetUp() override {
    WrapperEventsTest::SetUp();
    wrapper_ = create(*GetParam().clsid);
    ASSERT_NE(wrapper_, nullptr);
    id_ = addToDrawing(wrapper_);
  }
  void TearDown() override {
    if (wrapper_) wrapper_->Release();
    WrapperEventsTest::TearDown();
  }
  // Closing and deleting the drawing while a client holds the wrapper unbinds it: its members fail as for no
  // object, the link is gone, another drawing's objects get their own wrappers and the release touches
  // nothing (under the address sanitizer a read of the deleted drawing fails here).
  void expectUnboundOnceTheDrawingIsDeleted() {
    acDocManager->closeAll();
    db_.reset();
    EXPECT_EQ(acaxLinkCount(), 0);

    CComPtr<IAcadBaseObject> base;
    ASSERT_EQ(wrapper_->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base)), S_OK);
    AcDbObjectId bound = id_;
    EXPECT_EQ(base->GetObjectId(&bound), S_OK);
    EXPECT_TRUE(bound.isNull());
    CComPtr<IAcadObject> object;
    ASSERT_EQ(wrapper_->QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(&object)), S_OK);
    LONG serial = -1;
    EXPECT_EQ(object->get_ObjectID(&serial), S_OK);
    EXPECT_EQ(serial, 0);
    BSTR handle = nullptr;
    EXPECT_EQ(object->get_Handle(&handle), E_FAIL);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object.");
    EXPECT_EQ(object->Erase(), E_FAIL);

    db_ = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db_.get());
    IUnknown* other = create(*GetParam().clsid);
    ASSERT_NE(other, nullptr);
    AcDbObjectId otherId = addToDrawing(other);
    IUnknown* found = nullptr;
    EXPECT_EQ(AcAxGetIUnknownOfObject(&found, otherId, nullptr), S_OK);
    EXPECT_EQ(identityOf(found), identityOf(other));
    if (found) found->Release();
    other->Release();
    base.Release();
    object.Release();
    std::exchange(wrapper_, nullptr)->Release();
  }
  // Binds the wrapper to a handle of the drawing that has a stub but no object.
  void bindToAHandleWithNoObject() {
    AcDbObjectId missing;
    ASSERT_EQ(db_->getAcDbObjectId(missing, true, AcDbHandle(0x7FFF)), Acad::eOk);
    AcDbObject* none = nullptr;
    ASSERT_NE(acdbOpenObject(none, missing, AcDb::kForRead, true), Acad::eOk);
    CComPtr<IAcadBaseObject> base;
    ASSERT_EQ(wrapper_->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base)), S_OK);
    ASSERT_EQ(base->SetObjectId(missing, AcDbObjectId::kNull, nullptr), S_OK);
    EXPECT_EQ(acaxLinkedWrapper(missing), identityOf(wrapper_));
  }
  // Sinks the wrapper may still hold when the test ends: they outlive it.
  RecordingSink events_, properties_;
  IUnknown* wrapper_ = nullptr;
  AcDbObjectId id_;
};

TEST_P(EachWrapper, EachCloseAfterAChangeIsHeardOnceWithTheWrapper) {
  RecordingSink& events = events_;
  RecordingSink& properties = properties_;
  advise(wrapper_, IID_IAcadObjectEvents, events);
  advise(wrapper_, IID_IPropertyNotifySink, properties);

  CComPtr<IAcadObject> object;
  ASSERT_EQ(wrapper_->QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(&object)), S_OK);
  BSTR handle = nullptr;
  EXPECT_EQ(object->get_Handle(&handle), S_OK);  // a read changes nothing
  SysFreeString(handle);
  AcDbObject* o = nullptr;
  ASSERT_EQ(acdbOpenObject(o, id_, AcDb::kForWrite), Acad::eOk);
  o->close();  // nor does a write open closed unchanged
  EXPECT_EQ(events.heard, Heard{});
  EXPECT_EQ(properties.heard, Heard{});

  changeThroughTheApi(id_);
  EXPECT_EQ(events.heard, kModified);
  EXPECT_EQ(properties.heard, kOnChanged);

  eraseThroughTheWrapper(wrapper_);
  EXPECT_EQ(events.heard, (Heard{"Modified", "Modified"}));
  EXPECT_EQ(properties.heard, (Heard{"OnChanged(-1)", "OnChanged(-1)"}));
  EXPECT_EQ(events.modifiedWith, (std::vector<IUnknown*>{wrapper_, wrapper_}));
}

TEST_P(EachWrapper, AnUnadvisedSinkHearsNothingMore) {
  RecordingSink& stays = events_;
  RecordingSink leaves, leavesWhileHearing, properties;
  advise(wrapper_, IID_IAcadObjectEvents, stays);
  DWORD leavesCookie = advise(wrapper_, IID_IAcadObjectEvents, leaves);
  DWORD hearingCookie = advise(wrapper_, IID_IAcadObjectEvents, leavesWhileHearing);
  DWORD propertiesCookie = advise(wrapper_, IID_IPropertyNotifySink, properties);
  CComPtr<IConnectionPoint> events = point(wrapper_, IID_IAcadObjectEvents);
  leavesWhileHearing.onHeard = [&] { EXPECT_EQ(events->Unadvise(hearingCookie), S_OK); };

  EXPECT_EQ(events->Unadvise(leavesCookie), S_OK);
  EXPECT_EQ(leaves.refs(), 0u);
  changeThroughTheApi(id_);
  EXPECT_EQ(point(wrapper_, IID_IPropertyNotifySink)->Unadvise(propertiesCookie), S_OK);
  eraseThroughTheWrapper(wrapper_);

  EXPECT_EQ(stays.heard, (Heard{"Modified", "Modified"}));
  EXPECT_EQ(leaves.heard, Heard{});
  EXPECT_EQ(leavesWhileHearing.heard, kModified);
  EXPECT_EQ(leavesWhileHearing.refs(), 0u);
  EXPECT_EQ(properties.heard, kOnChanged);
}

TEST_P(EachWrapper, AReleasedWrapperHoldsNoSinkAndHearsNoMore) {
  RecordingSink events, properties;
  advise(wrapper_, IID_IAcadObjectEvents, events);
  advise(wrapper_, IID_IPropertyNotifySink, properties);
  EXPECT_EQ(events.refs(), 1u);
  EXPECT_EQ(properties.refs(), 1u);

  std::exchange(wrapper_, nullptr)->Release();
  EXPECT_EQ(events.refs(), 0u);
  EXPECT_EQ(properties.refs(), 0u);
  changeThroughTheApi(id_);  // the object's reactor left with the wrapper
  EXPECT_EQ(events.heard, Heard{});
  EXPECT_EQ(properties.heard, Heard{});
}

TEST_P(EachWrapper, ASinkMayReleaseTheWrapperWhileItHears) {
  RecordingSink events, properties;
  advise(wrapper_, IID_IAcadObjectEvents, events);
  advise(wrapper_, IID_IPropertyNotifySink, properties);
  events.onHeard = [&] { std::exchange(wrapper_, nullptr)->Release(); };

  changeThroughTheApi(id_);
  EXPECT_EQ(events.heard, kModified);
  EXPECT_EQ(properties.heard, kOnChanged);  // the wrapper lasted until its sinks had heard
  EXPECT_EQ(events.refs(), 0u);
  EXPECT_EQ(properties.refs(), 0u);
}

// A handler that changes the object it hears about: the object refuses the write open while it notifies, so
// the change fails instead of notifying again without end; later changes are heard as before.
TEST_P(EachWrapper, AChangeFromTheObjectsOwnModifiedIsRefusedAndTheWalkEnds) {
  RecordingSink& events = events_;
  advise(wrapper_, IID_IAcadObjectEvents, events);
  std::vector<Acad::ErrorStatus> opens;
  int calls = 0;
  events.onHeard = [&] {
    if (++calls > 3) return;  // a walk that did not end would overflow the stack
    AcDbObject* o = nullptr;
    opens.push_back(acdbOpenObject(o, id_, AcDb::kForWrite, true));
    if (opens.back() != Acad::eOk) return;
    o->assertWriteEnabled();
    o->close();
  };

  changeThroughTheApi(id_);
  EXPECT_EQ(opens, std::vector<Acad::ErrorStatus>{Acad::eWasNotifying});
  EXPECT_EQ(events.heard, kModified);
  events.onHeard = nullptr;
  eraseThroughTheWrapper(wrapper_);
  EXPECT_EQ(events.heard, (Heard{"Modified", "Modified"}));
}

TEST_P(EachWrapper, AWrapperThatOutlivesItsDrawingIsUnbound) { expectUnboundOnceTheDrawingIsDeleted(); }

// The same for a wrapper bound to a handle with no object (as a cross section whose data object is
// missing): no reactor can watch it, and the drawing unbinds it all the same, when it is deleted and when it
// is cleared to read a file into it.
TEST_P(EachWrapper, AWrapperOfAHandleWithNoObjectIsUnboundWithItsDrawing) {
  bindToAHandleWithNoObject();
  expectUnboundOnceTheDrawingIsDeleted();
}

TEST_P(EachWrapper, AWrapperOfAHandleWithNoObjectIsUnboundWhenItsDrawingIsReadAgain) {
  bindToAHandleWithNoObject();
  const std::string dir = TestHost::binFolder() + "/../test-output";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/wrapper_events_" + zqtest::sanitisedCaseName(GetParam().name) + ".sdwg";
  const std::wstring wpath(path.begin(), path.end());
  ASSERT_EQ(db_->saveAs(wpath.c_str()), Acad::eOk) << db_->lastFileError();
  ASSERT_EQ(db_->readDwgFile(wpath.c_str()), Acad::eOk) << db_->lastFileError();
  EXPECT_EQ(acaxLinkCount(), 0);

  CComPtr<IAcadBaseObject> base;
  ASSERT_EQ(wrapper_->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base)), S_OK);
  AcDbObjectId bound = id_;
  EXPECT_EQ(base->GetObjectId(&bound), S_OK);
  EXPECT_TRUE(bound.isNull());
  CComPtr<IAcadObject> object;
  ASSERT_EQ(wrapper_->QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(&object)), S_OK);
  BSTR handle = nullptr;
  EXPECT_EQ(object->get_Handle(&handle), E_FAIL);
  EXPECT_EQ(comstub::currentErrorDescription(), L"Failed to open object.");
}

INSTANTIATE_TEST_SUITE_P(WrapperEvents, EachWrapper, ::testing::ValuesIn(kWrappers), zqtest::caseNames);

struct EntityCase {
  const char* name;
  const CLSID* clsid;
  const wchar_t* objectName;
};

class EntityWrappers : public WrapperEventsTest, public ::testing::WithParamInterface<EntityCase> {};

TEST_P(EntityWrappers, AnswerEveryHostInterfaceAndTheEntityMembers) {
  IUnknown* w = create(*GetParam().clsid);
  ASSERT_NE(w, nullptr);
  addToDrawing(w);
  IUnknown* identity = identityOf(w);
  for (const IID* iid :
       {&IID_IAcadEntity, &IID_IAcadObject, &IID_IDispatch, &IID_ISupportErrorInfo, &IID_IAcadBaseObject,
        &IID_IAcadBaseObject2, &IID_IRetrieveApplication, &IID_IConnectionPointContainer, &IID_ICategorizeProperties,
        &IID_IPerPropertyBrowsing, &IID_IOPMPropertyExtension, &IID_IOPMPropertyExpander}) {
    IUnknown* itf = nullptr;
    EXPECT_EQ(w->QueryInterface(*iid, reinterpret_cast<void**>(&itf)), S_OK);
    if (itf == nullptr) continue;
    EXPECT_EQ(identityOf(itf), identity);
    itf->Release();
  }

  CComPtr<IAcadEntity> entity;
  ASSERT_EQ(w->QueryInterface(IID_IAcadEntity, reinterpret_cast<void**>(&entity)), S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(entity->get_ObjectName(&text), S_OK);
  EXPECT_EQ(std::wstring(text), GetParam().objectName);
  SysFreeString(text);
  LONG owner = 0;
  EXPECT_EQ(entity->get_OwnerID(&owner), S_OK);
  EXPECT_EQ(owner, db_->namedObjectsDictionaryId().asOldId());
  EXPECT_EQ(entity->put_Visible(VARIANT_FALSE), S_OK);
  VARIANT_BOOL visible = VARIANT_TRUE;
  EXPECT_EQ(entity->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_FALSE);
  BSTR layer = SysAllocString(L"0");
  EXPECT_EQ(entity->put_Layer(layer), S_OK);
  SysFreeString(layer);
  ASSERT_EQ(entity->get_Layer(&text), S_OK);
  EXPECT_EQ(std::wstring(text), L"0");
  SysFreeString(text);
  EXPECT_EQ(entity->get_Handle(nullptr), E_POINTER);
  EXPECT_EQ(entity->Erase(), S_OK);
  entity.Release();
  w->Release();
}

INSTANTIATE_TEST_SUITE_P(Wrappers, EntityWrappers,
                         ::testing::Values(EntityCase{"string", &CLSID_ZQACString, L"TELKString"},
                                           EntityCase{"surface", &CLSID_ZQACTriangle, L"TELKTriangle"},
                                           EntityCase{"design profile", &CLSID_ZQACQVAlign, L"TELKQVAlign"},
                                           EntityCase{"existing profile", &CLSID_ZQACQVExist, L"TELKQVExist"},
                                           EntityCase{"cross section", &CLSID_ZQACXSection, L"TELKXSection"}),
                         zqtest::caseNames);

TEST_F(WrapperEventsTest, ASinkAdvisedBeforeTheObjectIsAddedHearsItsLaterChanges) {
  IUnknown* w = create(CLSID_ZQACXSectionStyle);
  ASSERT_NE(w, nullptr);
  RecordingSink events;
  advise(w, IID_IAcadObjectEvents, events);
  AcDbObjectId id = addToDrawing(w);
  EXPECT_EQ(events.heard, Heard{});  // being added is no change of a wrapped object
  changeThroughTheApi(id);
  EXPECT_EQ(events.heard, kModified);
  w->Release();
  EXPECT_EQ(events.refs(), 0u);
}

TEST_F(WrapperEventsTest, PointsRefuseWhatTheyCannotKeep) {
  IUnknown* w = create(CLSID_ZQACString);
  ASSERT_NE(w, nullptr);
  addToDrawing(w);
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(w->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* none = reinterpret_cast<IConnectionPoint*>(1);
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &none), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(container->FindConnectionPoint(IID_IAcadObjectEvents, nullptr), E_POINTER);
  EXPECT_EQ(container->EnumConnectionPoints(nullptr), E_POINTER);

  CComPtr<IConnectionPoint> events = point(w, IID_IAcadObjectEvents);
  IID iid = GUID_NULL;
  EXPECT_EQ(events->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_IAcadObjectEvents);
  CComPtr<IConnectionPointContainer> back;
  EXPECT_EQ(events->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(identityOf(back), identityOf(w));

  RecordingSink propertiesOnly(false);
  DWORD cookie = 7;
  EXPECT_EQ(events->Advise(static_cast<IPropertyNotifySink*>(&propertiesOnly), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(propertiesOnly.refs(), 0u);
  EXPECT_EQ(events->Advise(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(events->Advise(static_cast<IAcadObjectEvents*>(&propertiesOnly), nullptr), E_POINTER);
  EXPECT_EQ(events->Unadvise(0), CONNECT_E_NOCONNECTION);

  RecordingSink sink;
  EXPECT_EQ(events->Advise(static_cast<IAcadObjectEvents*>(&sink), &cookie), S_OK);
  EXPECT_EQ(cookie, 1u);
  EXPECT_EQ(events->Unadvise(cookie), S_OK);
  EXPECT_EQ(events->Unadvise(cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(events->Advise(static_cast<IAcadObjectEvents*>(&sink), &cookie), S_OK);
  EXPECT_EQ(cookie, 2u);  // a cookie once given is not given again
  EXPECT_EQ(events->Unadvise(cookie), S_OK);
  w->Release();
}

TEST_F(WrapperEventsTest, EnumeratorsWalkCopiesOfTheConnectionsAndPoints) {
  IUnknown* w = create(CLSID_ZQACXSectionData);
  ASSERT_NE(w, nullptr);
  addToDrawing(w);
  RecordingSink first, second;
  CComPtr<IConnectionPoint> events = point(w, IID_IAcadObjectEvents);
  advise(w, IID_IAcadObjectEvents, first);
  advise(w, IID_IAcadObjectEvents, second);

  CComPtr<IEnumConnections> connections;
  ASSERT_EQ(events->EnumConnections(&connections), S_OK);
  EXPECT_EQ(events->Unadvise(1), S_OK);  // the enumerator keeps its copy
  CONNECTDATA got[3] = {};
  EXPECT_EQ(connections->Next(3, got, nullptr), E_POINTER);
  ULONG fetched = 9;
  EXPECT_EQ(connections->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].dwCookie, 1u);
  EXPECT_EQ(identityOf(got[0].pUnk), identityOf(static_cast<IAcadObjectEvents*>(&first)));
  EXPECT_EQ(got[1].dwCookie, 2u);
  EXPECT_EQ(identityOf(got[1].pUnk), identityOf(static_cast<IAcadObjectEvents*>(&second)));
  for (ULONG i = 0; i < fetched; ++i) got[i].pUnk->Release();
  EXPECT_EQ(connections->Next(1, got, nullptr), S_FALSE);
  EXPECT_EQ(connections->Reset(), S_OK);
  EXPECT_EQ(connections->Skip(1), S_OK);
  CComPtr<IEnumConnections> copy;
  ASSERT_EQ(connections->Clone(&copy), S_OK);
  EXPECT_EQ(connections->Skip(2), S_FALSE);      // one was left
  EXPECT_EQ(copy->Next(1, got, nullptr), S_OK);  // the copy starts where the original stood
  EXPECT_EQ(got[0].dwCookie, 2u);
  got[0].pUnk->Release();
  connections.Release();
  copy.Release();
  EXPECT_EQ(first.refs(), 0u);
  EXPECT_EQ(second.refs(), 1u);

  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(w->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  CComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* each[2] = {};
  ASSERT_EQ(points->Next(2, each, &fetched), S_OK);
  IID iids[2] = {};
  for (int i = 0; i < 2; ++i) {
    each[i]->GetConnectionInterface(&iids[i]);
    each[i]->Release();
  }
  EXPECT_EQ(iids[0], IID_IAcadObjectEvents);
  EXPECT_EQ(iids[1], IID_IPropertyNotifySink);
  EXPECT_EQ(points->Skip(1), S_FALSE);
  EXPECT_EQ(points->Reset(), S_OK);
  CComPtr<IEnumConnectionPoints> pointsCopy;
  ASSERT_EQ(points->Clone(&pointsCopy), S_OK);
  EXPECT_EQ(pointsCopy->Skip(2), S_OK);
  w->Release();
  EXPECT_EQ(second.refs(), 1u);  // the point and the point enumerators still hold the wrapper
  points.Release();
  pointsCopy.Release();
  events.Release();
  container.Release();
  EXPECT_EQ(second.refs(), 0u);
}

}  // namespace
