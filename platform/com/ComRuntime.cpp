// Error information, the task allocator, activation by class id and the running-object table.
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "com/Activation.h"
#include "com/ErrorInfo.h"
#include "com/HeapObject.h"
#include "com/TaskMem.h"
#include "win/Modules.h"
#include "win/Registry.h"

// ---- task memory

void* CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
// A request for zero bytes is made one byte, so a live block comes back instead of realloc freeing
// it.
void* CoTaskMemRealloc(void* block, SIZE_T bytes) { return std::realloc(block, bytes == 0 ? 1 : bytes); }
void CoTaskMemFree(void* block) { std::free(block); }

// ---- error information

namespace {

// One object serves both the reading and the writing error interfaces, so CreateErrorInfo's result
// can be passed straight to SetErrorInfo after a QueryInterface.
class ErrorObject final : public HeapObject<1, IErrorInfo, ICreateErrorInfo> {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // IUnknown answers the IErrorInfo pointer, so identity comparisons through IUnknown see one
    // object.
    if (iid == IID_IUnknown || iid == IID_IErrorInfo) {
      *out = static_cast<IErrorInfo*>(this);
    } else if (iid == IID_ICreateErrorInfo) {
      *out = static_cast<ICreateErrorInfo*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // A null out pointer gives E_INVALIDARG, as do the other getters.
  STDMETHODIMP GetGUID(GUID* g) override { return g ? (*g = guid_, S_OK) : E_INVALIDARG; }
  STDMETHODIMP GetSource(BSTR* s) override { return give(source_, s); }
  STDMETHODIMP GetDescription(BSTR* s) override { return give(description_, s); }
  STDMETHODIMP GetHelpFile(BSTR* s) override { return give(helpFile_, s); }
  STDMETHODIMP GetHelpContext(DWORD* c) override { return c ? (*c = helpContext_, S_OK) : E_INVALIDARG; }
  STDMETHODIMP SetGUID(REFGUID g) override { return guid_ = g, S_OK; }
  // A null text is stored as empty, so a later GetSource returns an empty BSTR rather than null.
  STDMETHODIMP SetSource(LPOLESTR s) override { return source_ = s ? s : L"", S_OK; }
  STDMETHODIMP SetDescription(LPOLESTR s) override { return description_ = s ? s : L"", S_OK; }
  STDMETHODIMP SetHelpFile(LPOLESTR s) override { return helpFile_ = s ? s : L"", S_OK; }
  STDMETHODIMP SetHelpContext(DWORD c) override { return helpContext_ = c, S_OK; }

  const std::wstring& description() const { return description_; }

 private:
  // Copies the text into a new BSTR by explicit length, so any embedded zeros survive; the caller
  // frees it.
  static HRESULT give(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
    return S_OK;
  }
  GUID guid_ = GUID_NULL;
  std::wstring source_, description_, helpFile_;
  DWORD helpContext_ = 0;
};

// A single process-wide slot, not one per thread, holding one reference to the current error
// object.
IErrorInfo* gErrorInfo = nullptr;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = new ErrorObject();
  return S_OK;
}

// AddRef comes before Release, so setting the object already in the slot cannot free it; a null
// info empties the slot.
HRESULT SetErrorInfo(DWORD, IErrorInfo* info) {
  if (info) info->AddRef();
  if (gErrorInfo) gErrorInfo->Release();
  gErrorInfo = info;
  return S_OK;
}

// Hands the slot's own reference to the caller and empties the slot; a second call gets null and
// S_FALSE.
HRESULT GetErrorInfo(DWORD, IErrorInfo** info) {
  if (info == nullptr) return E_INVALIDARG;
  *info = gErrorInfo;
  gErrorInfo = nullptr;
  return *info ? S_OK : S_FALSE;
}

// Reads the description without taking or clearing the slot, unlike GetErrorInfo.
std::wstring comstub::currentErrorDescription() {
  if (gErrorInfo == nullptr) return L"";
  BSTR text = nullptr;
  gErrorInfo->GetDescription(&text);
  std::wstring out = text ? text : L"";
  SysFreeString(text);
  return out;
}

// ---- activation

namespace {

// factory carries the reference taken by CoRegisterClassObject, released when the entry is
// revoked.
struct ClassEntry {
  CLSID clsid;
  IUnknown* factory;
  DWORD cookie;
};
struct ActiveEntry {
  CLSID clsid;
  IUnknown* object;
  DWORD cookie;
  // When false the table holds object without a reference, so it must be revoked before the object
  // dies.
  bool strong;
};

std::vector<ClassEntry>& classTable() {
  static std::vector<ClassEntry> table;
  return table;
}
std::vector<ActiveEntry>& activeTable() {
  static std::vector<ActiveEntry> table;
  return table;
}
// Keyed by the module's Linux path so each server is kept with one library reference, however many
// times it is loaded.
std::map<std::string, HMODULE>& servers() {
  static std::map<std::string, HMODULE> loaded;
  return loaded;
}
// One counter for both the class and active tables, starting at 1 and never reused, so a cookie
// identifies one entry across both.
DWORD gNextCookie = 1;

// The default value of HKCR\<path> as text, or false.
bool classesRootText(const std::wstring& path, std::wstring& out) {
  // Asks for the size first, then reads into a buffer one character larger and forces the last
  // character to zero. Example: a stored size of 10 bytes gives a 6-character buffer.
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool ok = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ);
  if (ok) {
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, 0);
    DWORD bytes = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    ok = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &bytes) == ERROR_SUCCESS;
    buf.back() = 0;
    if (ok) out = buf.data();
  }
  RegCloseKey(key);
  return ok;
}

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

}  // namespace

HRESULT CoInitialize(void*) { return S_OK; }
HRESULT CoInitializeEx(void*, DWORD) { return S_OK; }
void CoUninitialize() {}

// The context and flags are ignored. Each call adds an entry, even for a class id already present.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) {
  if (factory == nullptr || cookie == nullptr) return E_INVALIDARG;
  factory->AddRef();
  *cookie = gNextCookie++;
  classTable().push_back({clsid, factory, *cookie});
  return S_OK;
}

// The entry is erased before Release, so code run by the factory's destruction sees the table
// without it.
HRESULT CoRevokeClassObject(DWORD cookie) {
  auto& table = classTable();
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it->cookie != cookie) continue;
    IUnknown* factory = it->factory;
    table.erase(it);
    factory->Release();
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Searched newest first, so the latest registration of a class id answers, and the registry is
  // consulted only when none matches.
  for (auto it = classTable().rbegin(); it != classTable().rend(); ++it)
    if (it->clsid == clsid) return it->factory->QueryInterface(iid, object);
  // Without the in-process context, only registered class objects can answer.
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  std::wstring path;
  if (!classesRootText(L"CLSID\\" + comstub::guidText(clsid) + L"\\InprocServer32", path) || path.empty())
    return REGDB_E_CLASSNOTREG;
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  std::string linuxPath = winstub::modulePath(module);
  if (!servers().emplace(linuxPath, module).second) FreeLibrary(module);  // one reference per server
  auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  // A server without the export stays in the loaded set until CoFreeUnusedLibraries or
  // resetActivation.
  if (get == nullptr) return CO_E_ERRORINDLL;
  return get(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  // The factory reference is dropped after CreateInstance; the created object's reference, if any,
  // goes to the caller.
  hr = factory->CreateInstance(outer, iid, object);
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries() {
  using CanUnloadFn = HRESULT (*)();
  // Erasing through the returned iterator keeps the walk valid while servers that answer S_OK are
  // freed.
  for (auto it = servers().begin(); it != servers().end();) {
    auto can = reinterpret_cast<CanUnloadFn>(GetProcAddress(it->second, "DllCanUnloadNow"));
    if (can != nullptr && can() == S_OK) {
      FreeLibrary(it->second);
      it = servers().erase(it);
    } else {
      ++it;
    }
  }
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::wstring text;
  // A version-independent ProgID may name only its current version (CurVer); one hop, as COM resolves it.
  std::wstring current;
  // Example: "App.Doc" without a CLSID key but with CurVer "App.Doc.2" resolves through
  // "App.Doc.2\CLSID". An empty CurVer, or a second indirection, gives CO_E_CLASSSTRING.
  if (!classesRootText(std::wstring(progId) + L"\\CLSID", text) &&
      !(classesRootText(std::wstring(progId) + L"\\CurVer", current) && !current.empty() &&
        classesRootText(current + L"\\CLSID", text)))
    return CO_E_CLASSSTRING;
  return CLSIDFromString(text.c_str(), clsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
  if (progId == nullptr) return E_INVALIDARG;
  *progId = nullptr;
  std::wstring text;
  if (!classesRootText(L"CLSID\\" + comstub::guidText(clsid) + L"\\ProgID", text)) return REGDB_E_CLASSNOTREG;
  // The copy includes the terminator; the caller frees it with CoTaskMemFree.
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (out == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(out, text.c_str(), text.size() + 1);
  *progId = out;
  return S_OK;
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie) {
  if (object == nullptr || cookie == nullptr) return E_INVALIDARG;
  // Only ACTIVEOBJECT_STRONG holds a reference; every other flag value registers the object
  // weakly.
  bool strong = flags == ACTIVEOBJECT_STRONG;
  if (strong) object->AddRef();
  *cookie = gNextCookie++;
  activeTable().push_back({clsid, object, *cookie, strong});
  return S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, void*) {
  auto& table = activeTable();
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it->cookie != cookie) continue;
    // The entry is copied before erase invalidates the iterator, and released only after the table
    // no longer lists it.
    ActiveEntry e = *it;
    table.erase(it);
    if (e.strong) e.object->Release();
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  for (auto it = activeTable().rbegin(); it != activeTable().rend(); ++it)
    if (it->clsid == clsid) return it->object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
  return MK_E_UNAVAILABLE;
}

void comstub::resetActivation() {
  while (!classTable().empty()) CoRevokeClassObject(classTable().back().cookie);
  while (!activeTable().empty()) RevokeActiveObject(activeTable().back().cookie, nullptr);
  // Every loaded server is freed without asking DllCanUnloadNow.
  for (auto& [path, module] : servers()) FreeLibrary(module);
  servers().clear();
}

int comstub::loadedServerCount() { return static_cast<int>(servers().size()); }
