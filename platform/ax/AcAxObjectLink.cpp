/*
 * Keeps a process-wide map from a database object id to its automation wrapper, and hands out that
 * wrapper or builds one. The map stores raw pointers and takes no reference, so a wrapper stays
 * listed only until something unlinks it. AcAxGetIUnknownOfObject checks the map first and returns
 * an added reference. Otherwise it finds a class id and creates the wrapper in process. It then
 * binds the wrapper to the id, passes it the application, records the link and gives the caller
 * the creation reference. The id overload opens the object for read only when no link exists, and
 * closes it after delegating.
 */
#include "ax/AcAxObjectLink.h"

#include <map>

#include "ax/AcadObject.h"
#include "com/Activation.h"
#include "db/AcDbObject.h"
#include "rx/AcRxClass.h"
#include "win/Registry.h"

namespace {
// A function-local static, so the map is built on first use from any caller. Values are borrowed
// pointers, never AddRef'd here.
std::map<AcDbObjectId, IUnknown*>& links() {
  static std::map<AcDbObjectId, IUnknown*> all;
  return all;
}

// Reads the "CLSID" value under HKEY_LOCAL_MACHINE at the ActiveXCLSID key plus the class name. It
// succeeds only for a REG_SZ that CLSIDFromString parses; the key is closed on every path after it
// opens.
bool activeXClsid(const ACHAR* className, CLSID* clsid) {
  std::wstring path = std::wstring(ACAX_ACTIVEXCLSID_KEY) + L"\\" + className;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  wchar_t text[64] = {0};
  // One character short of the buffer (126 of 128 bytes), so the last wchar_t keeps its initial
  // zero and the text is terminated even when the stored string fills the buffer.
  DWORD size = sizeof text - sizeof(wchar_t);
  DWORD type = 0;
  bool ok = RegQueryValueExW(key, L"CLSID", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
            type == REG_SZ && SUCCEEDED(CLSIDFromString(text, clsid));
  RegCloseKey(key);
  return ok;
}
}  // namespace

// Returns the borrowed pointer; a caller that keeps it must AddRef, as both
// AcAxGetIUnknownOfObject overloads do.
IUnknown* acaxLinkedWrapper(const AcDbObjectId& id) {
  auto it = links().find(id);
  return it == links().end() ? nullptr : it->second;
}
void acaxLinkWrapper(const AcDbObjectId& id, IUnknown* wrapper) {
  // A null id or null wrapper is ignored. A second wrapper for the same id replaces the first
  // link.
  if (!id.isNull() && wrapper) links()[id] = wrapper;
}
void acaxUnlinkWrapper(const AcDbObjectId& id, IUnknown* wrapper) {
  auto it = links().find(id);
  // The pointer comparison keeps a newer link: an older wrapper unlinking for the same id leaves
  // it in place.
  if (it != links().end() && it->second == wrapper) links().erase(it);
}
int acaxLinkCount() { return static_cast<int>(links().size()); }
void acaxUnlinkDatabase(const AcDbDatabase* db) {
  // Drops every entry whose id belongs to db, whatever wrapper it names.
  std::erase_if(links(), [db](const auto& link) { return link.first.database() == db; });
}

HRESULT AcAxGetIUnknownOfObject(LPUNKNOWN* unknown, AcDbObject* object, LPDISPATCH application) {
  // The out pointer is cleared before the object check, so a caller sees null on E_INVALIDARG and
  // on every later failure.
  if (unknown == nullptr) return E_POINTER;
  *unknown = nullptr;
  if (object == nullptr) return E_INVALIDARG;
  AcDbObjectId id = object->objectId();
  // A linked wrapper is answered as is, with one added reference for the caller; no new wrapper is
  // made and the application is not set again.
  if (IUnknown* linked = acaxLinkedWrapper(id)) {
    linked->AddRef();
    *unknown = linked;
    return S_OK;
  }
  CLSID clsid = GUID_NULL;
  // The registry lookup by runtime class name runs only when getClassID fails or yields GUID_NULL;
  // with no usable id either way the result is E_FAIL.
  if (object->getClassID(&clsid) != Acad::eOk || clsid == GUID_NULL)
    if (!activeXClsid(object->isA()->name(), &clsid)) return E_FAIL;
  IUnknown* created = nullptr;
  // On success created carries the one reference that is handed to the caller at the end.
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&created));
  if (FAILED(hr)) return hr;
  IAcadBaseObject* base = nullptr;
  // A wrapper without IAcadBaseObject fails here, and so does one whose SetObjectId fails. In both
  // cases the new object is released and its HRESULT returned, and no link is made.
  hr = created->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&base));
  if (SUCCEEDED(hr)) {
    hr = base->SetObjectId(id);
    base->Release();
  }
  if (FAILED(hr)) {
    created->Release();
    return hr;
  }
  IRetrieveApplication* app = nullptr;
  // Setting the application is optional: a null application, a missing interface or a failing
  // SetApplicationObject all leave the call successful.
  if (application && SUCCEEDED(created->QueryInterface(IID_IRetrieveApplication, reinterpret_cast<void**>(&app)))) {
    app->SetApplicationObject(application);
    app->Release();
  }
  // The map keeps the same pointer the caller gets, without taking a reference of its own.
  acaxLinkWrapper(id, created);
  *unknown = created;
  return S_OK;
}

// A linked wrapper is answered without opening the object, so this path works even while the
// object is not openable.
HRESULT AcAxGetIUnknownOfObject(LPUNKNOWN* unknown, AcDbObjectId& id, LPDISPATCH application) {
  if (unknown == nullptr) return E_POINTER;
  *unknown = nullptr;
  if (IUnknown* linked = acaxLinkedWrapper(id)) {
    linked->AddRef();
    *unknown = linked;
    return S_OK;
  }
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, id, AcDb::kForRead, true) != Acad::eOk) return E_FAIL;
  HRESULT hr = AcAxGetIUnknownOfObject(unknown, object, application);
  // The object is closed whatever the delegate returned; the wrapper is bound to the id, not to
  // this open pointer.
  object->close();
  return hr;
}
