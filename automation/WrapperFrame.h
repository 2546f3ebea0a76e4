#pragma once
// What every wrapper shares: the member protocol, the creation protocol and the base-object interfaces.
//
// Member protocol (runMember): the object's document is locked, the object opened with the class check
// (erased objects allowed) for read or write, the member's work done, the object closed and the lock
// released on every path. A host status raised on the way answers E_FAIL with "Failed to open object.";
// an HRESULT raised (a conversion) answers that HRESULT with "Invalid argument.". The caller answers
// E_POINTER for a null result pointer before calling it. A member that does not lock (readUnlocked) opens
// and closes in the same way without the lock.
//
// Creation protocol: CreateObject makes a new object outside any drawing; AddToDb locks the owner's
// document (a failing lock is refused), opens the owner for write as a dictionary, adds the object under
// the key (a missing key is refused), closes the added object and binds the wrapper to it. When adding
// fails the new object is deleted. Every refusal answers E_FAIL with the class's adding text.
//
// Events: the frame is the wrapper's source of object events (ax/AcAxObjectEvents.h); each wrapper lists
// IConnectionPointContainer in its COM map, and the frame tells the source what object it stands for.
// When the object says goodbye (it leaves memory, as when its drawing is deleted), and when the drawing of
// its id is deleted or cleared for a read even though no object could be opened (a handle with no object),
// the wrapper is unbound as by NullObjectId before the drawing's ids go: its id is null and its link gone, so
// its members answer "Failed to open object." and its release touches nothing of the drawing.
//
// A wrapper names the frame's FinalRelease as its own (`void FinalRelease() { ObjectFrame::FinalRelease(); }`):
// CComObject calls it at the last release, and the object root's one would otherwise be as near.
#include <optional>
#include <utility>

#include "ax/AcAxDocLock.h"
#include "ax/AcAxErrors.h"
#include "ax/AcAxHostApplication.h"
#include "ax/AcAxObjectEvents.h"
#include "ax/AcAxObjectLink.h"
#include "ax/AcadBaseObject.h"
#include "com/atl/AtlCom.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbObject.h"

namespace zqcom {

inline constexpr const wchar_t* kFailedToOpen = L"Failed to open object.";
inline constexpr const wchar_t* kInvalidArgument = L"Invalid argument.";

template <class DbClass, class Work>
HRESULT runMember(REFCLSID clsid, REFIID iid, const AcDbObjectId& id, AcDb::OpenMode mode, Work&& work,
                  bool takeLock = true) {
  try {
    std::optional<AcAxDocLock> lock;
    if (takeLock) acax::check(lock.emplace(id).lockStatus());
    DbClass* object = nullptr;
    acax::check(acdbOpenObject(object, id, mode, true));
    struct Closer {
      DbClass* object;
      ~Closer() { object->close(); }
    } closer{object};
    work(object);
  } catch (Acad::ErrorStatus) {
    return AtlReportError(clsid, kFailedToOpen, iid, E_FAIL);
  } catch (HRESULT hr) {
    return AtlReportError(clsid, kInvalidArgument, iid, hr);
  }
  return S_OK;
}

// The base-object frame of a wrapper of DbClass. T supplies kCreateText, kAddText, CLSID and IID.
template <class T, class DbClass>
class ObjectFrame : public IAcadBaseObject,
                    public IAcadBaseObject2,
                    public IRetrieveApplication,
                    public AcAxObjectEventsSource {
 public:
  ~ObjectFrame() {
    if (application_) application_->Release();
    delete newObject_;
  }
  const AcDbObjectId& objectId() const { return id_; }
  DbClass* pendingObject() const { return newObject_; }

  template <class Work>
  HRESULT readMember(Work&& work) {
    return runMember<DbClass>(T::GetObjectCLSID(), T::errorInterface(), id_, AcDb::kForRead, std::forward<Work>(work));
  }
  template <class Work>
  HRESULT readUnlocked(Work&& work) {
    return runMember<DbClass>(T::GetObjectCLSID(), T::errorInterface(), id_, AcDb::kForRead, std::forward<Work>(work),
                              false);
  }
  template <class Work>
  HRESULT writeMember(Work&& work) {
    return runMember<DbClass>(T::GetObjectCLSID(), T::errorInterface(), id_, AcDb::kForWrite, std::forward<Work>(work));
  }
  // The host application object: the one given through SetApplicationObject, else the running one (none,
  // still S_OK, when there is no running application or it gives no IDispatch).
  HRESULT applicationObject(IDispatch** out) const {
    if (out == nullptr) return E_POINTER;
    *out = application_;
    if (application_) return application_->AddRef(), S_OK;
    acaxRunningHostApplication(out);
    return S_OK;
  }
  // The frame's final release: the wrapper no longer stands for its object, and its sinks are released.
  void FinalRelease() {
    acaxUnlinkWrapper(id_, linked_);
    disconnectEvents();
  }

  // IAcadBaseObject
  STDMETHODIMP SetObjectId(AcDbObjectId& id, AcDbObjectId, TCHAR*) override {
    acaxUnlinkWrapper(id_, linked_);
    id_ = id;
    linked_ = identity();
    acaxLinkWrapper(id_, linked_);
    watchObject(id_);
    return S_OK;
  }
  STDMETHODIMP GetObjectId(AcDbObjectId* id) override { return id ? (*id = id_, S_OK) : E_POINTER; }
  STDMETHODIMP Clone(AcDbObjectId, LPUNKNOWN* clone) override {
    if (clone) *clone = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetClassID(CLSID& clsid) override { return clsid = T::GetObjectCLSID(), S_OK; }
  STDMETHODIMP NullObjectId() override {
    acaxUnlinkWrapper(id_, linked_);
    id_ = AcDbObjectId::kNull;
    watchObject(id_);
    return S_OK;
  }
  STDMETHODIMP OnModified() override { return S_OK; }

  // IAcadBaseObject2
  STDMETHODIMP ForceDbResident(VARIANT_BOOL* force) override {
    if (force == nullptr) return E_POINTER;
    *force = VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP CreateObject(AcDbObjectId, TCHAR*) override {
    delete newObject_;
    newObject_ = new (std::nothrow) DbClass();
    return newObject_ ? S_OK : T::Error(T::kCreateText, T::errorInterface(), E_FAIL);
  }
  STDMETHODIMP AddToDb(AcDbObjectId& objectId, AcDbObjectId ownerId, TCHAR* keyName) override {
    auto refuse = [] { return T::Error(T::kAddText, T::errorInterface(), E_FAIL); };
    if (newObject_ == nullptr || keyName == nullptr || keyName[0] == 0) return refuse();
    AcAxDocLock lock(ownerId);
    if (lock.lockStatus() != Acad::eOk) return refuse();
    AcDbDictionary* owner = nullptr;
    if (acdbOpenObject(owner, ownerId, AcDb::kForWrite) != Acad::eOk) return refuse();
    std::wstring key = keyName;
    Acad::ErrorStatus es = owner->setAt(key.c_str(), newObject_, objectId);
    owner->close();
    DbClass* added = std::exchange(newObject_, nullptr);
    if (es != Acad::eOk) {
      delete added;
      return refuse();
    }
    added->close();
    return SetObjectId(objectId, ownerId, keyName);
  }
  STDMETHODIMP ObjectExists(VARIANT_BOOL* exists) override {
    if (exists == nullptr) return E_POINTER;
    *exists = !id_.isNull() || newObject_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP SetObject(AcDbObject*&) override { return E_NOTIMPL; }
  STDMETHODIMP GetObject(AcDbObject*& object) override {
    object = newObject_;
    return newObject_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP OnModified(DISPID) override { return S_OK; }

  // IRetrieveApplication
  STDMETHODIMP SetApplicationObject(LPDISPATCH application) override {
    if (application) application->AddRef();
    if (application_) application_->Release();
    application_ = application;
    return S_OK;
  }
  STDMETHODIMP GetApplicationObject(LPDISPATCH* application) override {
    if (application == nullptr) return E_POINTER;
    *application = application_;
    if (application_) application_->AddRef();
    return S_OK;
  }

 private:
  IUnknown* identity() { return static_cast<T*>(this)->GetUnknown(); }
  void objectGone() override { NullObjectId(); }
  AcDbObjectId id_;
  IUnknown* linked_ = nullptr;    // the identity the link names
  DbClass* newObject_ = nullptr;  // made by CreateObject, not yet in a drawing
  IDispatch* application_ = nullptr;
};

}  // namespace zqcom
