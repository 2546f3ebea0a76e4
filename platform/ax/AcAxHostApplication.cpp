/*
 * Registers a member-less IDispatch object in the running-object table, together with a
 * ProgID-to-CLSID registry key, and can revoke both or find the object again. Registration revokes
 * first, so gCookie and gRegistered describe at most one registered object. Lookup goes from
 * ProgID to CLSID through the registry, from CLSID to object through the table, and then asks the
 * object for IDispatch.
 */
#include "ax/AcAxHostApplication.h"

#include <string>

#include "com/HeapObject.h"
#include "win/Registry.h"

namespace {

class HostApplication : public HeapObject<1, IDispatch> {
 public:
  explicit HostApplication(bool giveDispatch) : giveDispatch_(giveDispatch) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown is always given, but IDispatch only when giveDispatch_ is set. Without it,
    // acaxRunningHostApplication answers S_FALSE.
    if (iid == IID_IUnknown || (giveDispatch_ && iid == IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override { return count ? (*count = 0, S_OK) : E_POINTER; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  bool giveDispatch_;
};

DWORD gCookie = 0;
bool gRegistered = false;

std::wstring progIdKey() { return std::wstring(kHostApplicationProgId) + L"\\CLSID"; }

}  // namespace

HRESULT acaxRegisterHostApplication(bool giveDispatch) {
  acaxRevokeHostApplication();
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, progIdKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return E_FAIL;
  wchar_t text[40] = {};
  // A braced GUID is 38 characters plus its terminator, so 40 wide characters hold it.
  StringFromGUID2(kHostApplicationClsid, text, 40);
  // The data size is given in bytes and counts the terminating NUL.
  LSTATUS st = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>((std::wstring(text).size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  if (st != ERROR_SUCCESS) return E_FAIL;
  auto* app = new HostApplication(giveDispatch);
  HRESULT hr = RegisterActiveObject(app, kHostApplicationClsid, ACTIVEOBJECT_STRONG, &gCookie);
  app->Release();  // the table holds its own reference
  // A failed registration leaves gRegistered false, so revoke never passes a cookie the table did
  // not give.
  gRegistered = SUCCEEDED(hr);
  return hr;
}

void acaxRevokeHostApplication() {
  if (gRegistered) RevokeActiveObject(gCookie, nullptr);
  gRegistered = false;
  // The CLSID subkey goes before its parent, since RegDeleteKeyW does not delete a key that still
  // has subkeys.
  RegDeleteKeyW(HKEY_CLASSES_ROOT, progIdKey().c_str());
  RegDeleteKeyW(HKEY_CLASSES_ROOT, kHostApplicationProgId);
}

HRESULT acaxRunningHostApplication(IDispatch** application) {
  if (application == nullptr) return E_POINTER;
  *application = nullptr;
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(kHostApplicationProgId, &clsid);
  if (FAILED(hr)) return hr;
  IUnknown* running = nullptr;
  hr = GetActiveObject(clsid, nullptr, &running);
  if (FAILED(hr)) return hr;
  hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(application));
  running->Release();
  // A running object that refuses IDispatch yields S_FALSE, with *application left null.
  return SUCCEEDED(hr) ? S_OK : S_FALSE;
}
