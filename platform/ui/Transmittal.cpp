/*
 * Implements a fake of the host's transmittal operation as reference-counted COM objects that
 * share one FakeTransmittal::State. install registers a class factory whose CreateInstance makes
 * an Operation, lists it in the state and counts it. addFile looks the path up in the state's file
 * set, answers 0 or 1 (or the scripted result) and records the call on the owning FakeTransmittal.
 * The state holds one reference to each Operation and File it lists; the destructor revokes the
 * factory, cuts each operation off from the state and drops those references.
 */
#include "ui/Transmittal.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "com/Activation.h"
#include "com/Bstr.h"

namespace {

// The IDispatch members of the fake objects: nothing is late bound.
template <class I>
struct FakeDispatch : I {
  // Starts at 1 because the creator owns the first reference; Release deletes the object when the
  // count reaches zero.
  ULONG refs = 1;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG n = --refs;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // The same pointer is answered for IUnknown, IDispatch and the interface I, and each
    // successful query adds one reference.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == iidOf<I>()) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  virtual ~FakeDispatch() = default;
};

struct File final : FakeDispatch<ITransmittalFile> {
  std::wstring path;
  STDMETHODIMP get_sourcePath(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = SysAllocString(path.c_str());
    // A null result from SysAllocString is reported as out of memory.
    return *out ? S_OK : E_OUTOFMEMORY;
  }
};

struct Operation;

}  // namespace

namespace uistub {

struct FakeTransmittal::State {
  FakeTransmittal* owner;
  std::vector<Operation*> operations{};  // each held once
  std::vector<File*> files{};            // each held once, in order of adding
  IClassFactory* factory = nullptr;

  // Paths match without case, so C:\A.dwg and c:\a.dwg share one File. A new File keeps its
  // initial reference, owned by files, and isNew tells the caller which case happened.
  File* fileFor(const std::wstring& path, bool& isNew) {
    for (File* f : files)
      if (wcscasecmp(f->path.c_str(), path.c_str()) == 0) {
        isNew = false;
        return f;
      }
    auto* f = new File;
    f->path = path;
    files.push_back(f);
    isNew = true;
    return f;
  }
};

}  // namespace uistub

namespace {

using uistub::FakeTransmittal;

struct Operation final : FakeDispatch<ITransmittalOperation> {
  FakeTransmittal::State* state;
  std::vector<ITransmittalAddFileNotificationHandler*> handlers;

  explicit Operation(FakeTransmittal::State* s) : state(s) {}
  // Drops the reference that addAddFileNotificationHandler took on each handler.
  ~Operation() override {
    for (auto* h : handlers) h->Release();
  }
  STDMETHODIMP addAddFileNotificationHandler(ITransmittalAddFileNotificationHandler* h) override {
    if (!h) return E_POINTER;
    h->AddRef();
    handlers.push_back(h);
    return S_OK;
  }
  STDMETHODIMP removeAddFileNotificationHandler(ITransmittalAddFileNotificationHandler* h) override {
    auto it = std::find(handlers.begin(), handlers.end(), h);
    // Removing a handler that was never added, or removing it a second time, fails with
    // E_INVALIDARG.
    if (it == handlers.end()) return E_INVALIDARG;
    handlers.erase(it);
    h->Release();
    return S_OK;
  }
  STDMETHODIMP addFile(BSTR path, ITransmittalFile* parent, VARIANT_BOOL asDependency, ITransmittalFile** added,
                       long* result) override;
  STDMETHODIMP addToReport(BSTR text) override {
    // state is null once the FakeTransmittal is destroyed, so a caller still holding the operation
    // gets E_FAIL.
    if (!state) return E_FAIL;
    state->owner->reportText(text ? text : L"");
    return S_OK;
  }
};

struct Factory final : IClassFactory {
  FakeTransmittal::State* state;
  ULONG refs = 1;
  explicit Factory(FakeTransmittal::State* s) : state(s) {}
  virtual ~Factory() = default;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG n = --refs;
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

}  // namespace

namespace {

STDMETHODIMP Operation::addFile(BSTR path, ITransmittalFile* parent, VARIANT_BOOL asDependency,
                                ITransmittalFile** added, long* result) {
  if (!state || !path || !added || !result) return E_POINTER;
  bool isNew = false;
  File* f = state->fileFor(path, isNew);
  std::wstring parentPath;
  if (parent) {
    BSTR p = nullptr;
    if (SUCCEEDED(parent->get_sourcePath(&p)) && p) parentPath = p;
    SysFreeString(p);
  }
  // Example: the first addFile of a path answers 0 and a second one answers 1. A path already
  // passed to run also answers 1, because run puts its files into the same set.
  long answer = isNew ? 0 : 1;
  // The answer is overridden only when a scripted path matches without case; with several matches,
  // the last one in the map's key order wins.
  state->owner->scriptedResult(path, answer);
  state->owner->recordAdd({path, parentPath, asDependency != VARIANT_FALSE, answer});
  // The caller receives its own reference, and outsideFileReferences counts those not yet
  // released.
  f->AddRef();
  *added = f;
  *result = answer;
  return S_OK;
}

STDMETHODIMP Factory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* op = new Operation(state);
  // The operation is listed with its initial reference before QueryInterface adds the caller's. If
  // the interface is unknown, the operation still stays listed and counted.
  state->operations.push_back(op);
  state->owner->countCreated();
  return op->QueryInterface(iid, out);
}

}  // namespace

namespace uistub {

FakeTransmittal::FakeTransmittal() : state_(new State{this}) {}

FakeTransmittal::~FakeTransmittal() {
  uninstall();
  // Setting state to null first keeps operations that callers still hold from reaching the deleted
  // state.
  for (Operation* op : state_->operations) {
    op->state = nullptr;
    op->Release();
  }
  for (File* f : state_->files) f->Release();
  delete state_;
}

void FakeTransmittal::install() {
  // A second install while already installed does nothing.
  if (state_->factory) return;
  state_->factory = new Factory(state_);
  CoRegisterClassObject(CLSID_TransmittalOperation, state_->factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                        &cookie_);
}

void FakeTransmittal::uninstall() {
  if (!state_->factory) return;
  // The registration is revoked before the fake releases its own reference to the factory.
  CoRevokeClassObject(cookie_);
  state_->factory->Release();
  state_->factory = nullptr;
  cookie_ = 0;
}

void FakeTransmittal::run(const std::vector<std::wstring>& files) {
  for (Operation* op : state_->operations) {
    // A handler may remove itself while it is called: walk a held copy.
    std::vector<ITransmittalAddFileNotificationHandler*> handlers = op->handlers;
    // The extra references keep each handler alive through the run, even if it removes itself and
    // that removal releases the operation's reference.
    for (auto* h : handlers) h->AddRef();
    for (auto* h : handlers) h->beginFilesGraphCreation(op);
    for (const std::wstring& path : files) {
      bool isNew = false;
      File* f = state_->fileFor(path, isNew);
      // Handlers receive the File without an added reference; files from this list that are new
      // join the set and stay owned by it.
      for (auto* h : handlers) h->addFileNotificationHandler(f, op);
    }
    for (auto* h : handlers) h->endFilesGraphCreation(op);
    for (auto* h : handlers) h->Release();
  }
}

void FakeTransmittal::scriptedResult(const std::wstring& path, long& result) const {
  for (const auto& [p, r] : scripted_)
    if (wcscasecmp(p.c_str(), path.c_str()) == 0) result = r;
}

int FakeTransmittal::handlerCount() const {
  int n = 0;
  for (const Operation* op : state_->operations) n += static_cast<int>(op->handlers.size());
  return n;
}

long FakeTransmittal::outsideFileReferences() const {
  long n = 0;
  // The one reference each File has from the state is subtracted; example: a file handed out twice
  // and released once adds 1.
  for (const File* f : state_->files) n += static_cast<long>(f->refs) - 1;
  return n;
}

}  // namespace uistub
