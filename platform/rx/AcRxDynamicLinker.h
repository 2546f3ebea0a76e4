#pragma once
// The host's dynamic linker: loads plug-in modules (dlopen), sends them application messages, keeps them
// locked or unlocked, and tells its reactors about every load and unload.
#include <string>
#include <vector>

#include "rx/AcRx.h"
#include "rx/AcRxObject.h"

class ZQ_EXPORT AcRxDLinkerReactor : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxDLinkerReactor);
  virtual void rxAppWillBeLoaded(const ACHAR* moduleName) { (void)moduleName; }
  virtual void rxAppLoaded(const ACHAR* moduleName) { (void)moduleName; }
  virtual void rxAppLoadAborted(const ACHAR* moduleName) { (void)moduleName; }
  virtual void rxAppWillBeUnloaded(const ACHAR* moduleName) { (void)moduleName; }
  virtual void rxAppUnloaded(const ACHAR* moduleName) { (void)moduleName; }
  virtual void rxAppUnloadAborted(const ACHAR* moduleName) { (void)moduleName; }
};

// One loaded application. The pointer is the application id handed with kInitAppMsg.
struct AcRxAppRecord {
  std::wstring fileName;   // as the host lists it: the file name of the module, lower case kept as given
  std::string hostPath;    // the Linux path that was opened
  void* handle = nullptr;  // dlopen handle (null for the host's built-in applications)
  AcRxEntryPointFunc entry = nullptr;
  bool locked = true;  // applications start locked; the standard start unlocks them
  bool mdiAware = false;
  bool builtIn = false;
};

class ZQ_EXPORT AcRxDynamicLinker : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxDynamicLinker);
  AcRxDynamicLinker() = default;
  ~AcRxDynamicLinker() override;

  // Loads a module by path (Windows or Linux form) or by bare file name, searched in the host's module
  // folders (winstub::moduleSearchFolders).
  bool loadModule(const ACHAR* fileName, bool printit, bool asCmd = false);
  bool unloadModule(const ACHAR* fileName, bool asCmd = false);
  // Loads an application through its demand-load entry.
  bool loadApp(const ACHAR* appName, int reason, bool printit, bool asCmd = false);
  bool lockApplication(void* appId);
  bool unlockApplication(void* appId);
  bool isApplicationLocked(const ACHAR* fileName) const;
  bool registerAppMDIAware(void* appId);
  bool isAppMDIAware(const ACHAR* fileName) const;
  void addReactor(AcRxDLinkerReactor* r);
  void removeReactor(AcRxDLinkerReactor* r);
  // Sends a message to every loaded application, in load order (reverse when asked).
  void sendToAll(AcRx::AppMsgCode msg, bool reverse);
  // Delivers msg to the application that owns appId (dependency messages).
  AcRx::AppRetCode sendTo(void* appId, AcRx::AppMsgCode msg, void* pkt);

  // The host's built-in applications (pseudo-modules registered by the host itself).
  AcRxAppRecord* addBuiltInApp(const ACHAR* fileName, AcRxEntryPointFunc entry);
  const std::vector<AcRxAppRecord*>& apps() const { return apps_; }
  AcRxAppRecord* findApp(const ACHAR* fileName) const;
  // The application inside its kInitAppMsg, if any (owner of services registered now).
  AcRxAppRecord* initialisingApp() const { return initialising_; }

  // Unloads every application, unlocked or not (the end of a host run).
  void unloadAll();

  // Every loadApp request, for tests.
  const std::vector<std::wstring>& loadAppLog() const { return loadAppLog_; }
  void clearLoadAppLog() { loadAppLog_.clear(); }

 private:
  bool unloadRecord(AcRxAppRecord* app, bool force);
  template <class F>
  void notify(F f);
  std::vector<AcRxAppRecord*> apps_;
  std::vector<AcRxDLinkerReactor*> reactors_;
  AcRxAppRecord* initialising_ = nullptr;
  std::vector<std::wstring> loadAppLog_;
};

ZQ_EXPORT AcRxDynamicLinker* acrxGetDynamicLinker();
#define acrxDynamicLinker acrxGetDynamicLinker()

ZQ_EXPORT bool acrxLoadModule(const ACHAR* moduleName, bool printit, bool asCmd = false);
ZQ_EXPORT bool acrxUnloadModule(const ACHAR* moduleName, bool asCmd = false);
ZQ_EXPORT bool acrxLoadApp(const ACHAR* appName, bool asCmd = false);
