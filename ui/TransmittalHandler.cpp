// The transmittal hook: once per transmittal, the three modules of the system travel with the first file
// the operation reports, as its dependents, from this module's own folder.
//
// The handler's own interface answers its dispatch members with a minimal IDispatch (no type information):
// the host calls the notifications through their vtable.
#include <cwchar>
#include <new>

#include "UiModule.h"
#include "com/Activation.h"
#include "com/Bstr.h"
#include "com/atl/AtlCom.h"
#include "ui/Transmittal.h"
#include "win/CrtCompat.h"
#include "win/Modules.h"

// An empty dispatch interface that gives the handler its own interface id.
struct IZQTransmittalAddFileNotificationHandler : IDispatch {};
COM_DECLARE_IID(IZQTransmittalAddFileNotificationHandler, "{2C1E6B5A-8E0F-4F1B-9D3C-6A7B0E5F4C21}")
inline constexpr CLSID CLSID_ZQTransmittalAddFileNotificationHandler =
    makeGuid("{D54EF52B-5094-4217-BAB4-AB1D04C5D147}");

namespace {

constexpr DWORD kModulePathSize = 1024;

class CZQTransmittalAddFileNotificationHandler
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CZQTransmittalAddFileNotificationHandler, &CLSID_ZQTransmittalAddFileNotificationHandler>,
      public IZQTransmittalAddFileNotificationHandler,
      public ITransmittalAddFileNotificationHandler {
 public:
  DECLARE_AGGREGATABLE(CZQTransmittalAddFileNotificationHandler)
  BEGIN_COM_MAP(CZQTransmittalAddFileNotificationHandler)
  COM_INTERFACE_ENTRY(IZQTransmittalAddFileNotificationHandler)
  COM_INTERFACE_ENTRY(ITransmittalAddFileNotificationHandler)
  COM_INTERFACE_ENTRY2(IDispatch, ITransmittalAddFileNotificationHandler)
  END_COM_MAP()

  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  STDMETHODIMP addFileNotificationHandler(ITransmittalFile* file, ITransmittalOperation* operation) override;
  STDMETHODIMP beginFilesGraphCreation(ITransmittalOperation*) override {
    // Any nonzero value arms the handler; the next file notification then adds the modules.
    armed = -1;
    return S_OK;
  }
  STDMETHODIMP endFilesGraphCreation(ITransmittalOperation*) override { return S_OK; }

  // 0 until a graph creation begins, so file notifications before any beginFilesGraphCreation do
  // nothing.
  int armed = 0;
};

STDMETHODIMP CZQTransmittalAddFileNotificationHandler::addFileNotificationHandler(ITransmittalFile* file,
                                                                                  ITransmittalOperation* operation) {
  if (armed == 0) return S_OK;
  // Disarmed before any further work, so the modules are added at most once per graph even if a
  // later step returns early.
  armed = 0;
  if (!operation) return S_OK;

  // A path cut to the buffer would name another folder: then nothing is added.
  wchar_t path[kModulePathSize] = {};
  const DWORD length = GetModuleFileNameW(uiModuleInstance(), path, kModulePathSize);
  // A length of kModulePathSize or more means the path was cut.
  if (length == 0 || length >= kModulePathSize) return S_OK;
  wchar_t drive[kModulePathSize] = {}, folder[kModulePathSize] = {};
  // The folder part ends with a backslash, so concatenation works: "C:" + "\Prog\" +
  // "zqaccust17.dbx".
  if (_wsplitpath_s(path, drive, kModulePathSize, folder, kModulePathSize, nullptr, 0, nullptr, 0) != 0) return S_OK;

  static const wchar_t* const kModules[] = {L"zqaccust17.dbx", L"zqaccustcom17.dbx", L"zqaccustui17.arx"};
  for (int i = 0; i < 3; ++i) {
    std::wstring full = std::wstring(drive) + folder + kModules[i];
    BSTR name = SysAllocString(full.c_str());
    if (!name) return E_OUTOFMEMORY;
    ITransmittalFile* added = nullptr;
    long result = -1;
    // Each module is added as a dependent of the reported file; the returned file is released at
    // once because it is not kept.
    operation->addFile(name, file, VARIANT_TRUE, &added, &result);
    if (added) added->Release();
    SysFreeString(name);
    // The drag instruction goes into the report once, after the first module, and only when its
    // result is 0 or 1.
    if (i == 0 && (result == 0 || result == 1)) {
      BSTR text = SysAllocString(L"Drag all zqac* files on to the autocad Drawing.");
      if (!text) return E_OUTOFMEMORY;
      operation->addToReport(text);
      SysFreeString(text);
    }
  }
  return S_OK;
}

// Each holds one reference from registerTransmittalHandler until removeTransmittalHandler releases
// it.
ITransmittalAddFileNotificationHandler* gHandler = nullptr;
ITransmittalOperation* gOperation = nullptr;

}  // namespace

void registerTransmittalHandler() {
  CComObject<CZQTransmittalAddFileNotificationHandler>* handler = nullptr;
  if (FAILED(CComObject<CZQTransmittalAddFileNotificationHandler>::CreateInstance(&handler))) return;
  // The handler is kept even if the operation cannot be created; removeTransmittalHandler still
  // releases it.
  handler->AddRef();
  gHandler = handler;
  void* operation = nullptr;
  if (FAILED(
          CoCreateInstance(CLSID_TransmittalOperation, nullptr, CLSCTX_ALL, IID_ITransmittalOperation, &operation)) ||
      !operation)
    return;
  gOperation = static_cast<ITransmittalOperation*>(operation);
  gOperation->addAddFileNotificationHandler(gHandler);
}

void removeTransmittalHandler() {
  if (gOperation) {
    // The handler is detached from the operation before either reference is released.
    gOperation->removeAddFileNotificationHandler(gHandler);
    gOperation->Release();
    gOperation = nullptr;
  }
  if (gHandler) gHandler->Release();
  gHandler = nullptr;
}
