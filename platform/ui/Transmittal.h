#pragma once
// The host's transmittal (packing) operation and its add-file notification interface, and a fake of the
// operation for tests and the host driver.
//
// The fake operation class registers with CoRegisterClassObject (install) or stays absent. It keeps the
// handlers added to it; run(files) calls each handler's beginFilesGraphCreation, one
// addFileNotificationHandler per file (the file as the operation adds it, no parent), then
// endFilesGraphCreation. It records every addFile (path, parent's path, dependency flag, answered result:
// 0 for a path new to the set, 1 for one already in it, unless a result is scripted) and every report text.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "adesk/adesk.h"
#include "com/Dispatch.h"

struct ITransmittalFile : IDispatch {
  STDMETHOD(get_sourcePath)(BSTR* path) PURE;
};
COM_DECLARE_IID(ITransmittalFile, "{6A1D2E48-0C5B-4A3E-9A51-2F7C8B1E4D01}")

struct ITransmittalAddFileNotificationHandler;

struct ITransmittalOperation : IDispatch {
  STDMETHOD(addAddFileNotificationHandler)(ITransmittalAddFileNotificationHandler* handler) PURE;
  STDMETHOD(removeAddFileNotificationHandler)(ITransmittalAddFileNotificationHandler* handler) PURE;
  STDMETHOD(addFile)
  (BSTR path, ITransmittalFile* parent, VARIANT_BOOL asDependency, ITransmittalFile** added, long* result) PURE;
  STDMETHOD(addToReport)(BSTR text) PURE;
};
COM_DECLARE_IID(ITransmittalOperation, "{984C1D7C-3569-47DB-86D4-79906B872FEB}")
inline constexpr CLSID CLSID_TransmittalOperation = makeGuid("{A58F47CC-FF65-4152-B0B1-666C643A5BFC}");

struct ITransmittalAddFileNotificationHandler : IDispatch {
  STDMETHOD(addFileNotificationHandler)(ITransmittalFile* file, ITransmittalOperation* operation) PURE;
  STDMETHOD(beginFilesGraphCreation)(ITransmittalOperation* operation) PURE;
  STDMETHOD(endFilesGraphCreation)(ITransmittalOperation* operation) PURE;
};
COM_DECLARE_IID(ITransmittalAddFileNotificationHandler, "{6A1D2E48-0C5B-4A3E-9A51-2F7C8B1E4D02}")

namespace uistub {

struct TransmittalAdd {
  std::wstring path;
  std::wstring parent;  // the parent's path, "" without one
  bool asDependency;
  long result;
};

class ZQ_EXPORT FakeTransmittal {
 public:
  FakeTransmittal();
  ~FakeTransmittal();  // revokes the class and releases what the operations hold
  FakeTransmittal(const FakeTransmittal&) = delete;
  FakeTransmittal& operator=(const FakeTransmittal&) = delete;

  // Registers the operation class (one fake at a time).
  void install();
  void uninstall();
  // Runs one transmittal of the given files (Windows-form paths) over the handlers of every operation.
  void run(const std::vector<std::wstring>& files);
  // The result answered for a path (compared without case), in place of 0 or 1.
  void scriptResult(const std::wstring& path, long result) { scripted_[path] = result; }

  const std::vector<TransmittalAdd>& adds() const { return adds_; }
  const std::vector<std::wstring>& report() const { return report_; }
  int handlerCount() const;
  int operationsCreated() const { return created_; }
  // References to added-file objects held outside the operation (0 when every caller released its own).
  long outsideFileReferences() const;

  // Used by the fake's objects.
  struct State;
  void recordAdd(TransmittalAdd add) { adds_.push_back(std::move(add)); }
  void reportText(const std::wstring& text) { report_.push_back(text); }
  void scriptedResult(const std::wstring& path, long& result) const;
  void countCreated() { ++created_; }

 private:
  State* state_;
  std::map<std::wstring, long> scripted_;
  std::vector<TransmittalAdd> adds_;
  std::vector<std::wstring> report_;
  int created_ = 0;
  DWORD cookie_ = 0;
  friend struct State;
};

}  // namespace uistub
