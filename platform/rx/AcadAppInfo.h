#pragma once
// Demand-load entries: one registry key per application under the host's key, holding the module path
// (LOADER), a description and the load-control bits (LOADCTRLS). The host loads an application through its
// entry when a drawing holds one of its classes (bit 1) or on request (bit 8).
#include <string>

#include "adesk/adesk.h"

namespace AcadApp {
enum LoadReasons {
  kOnProxyDetection = 0x01,
  kOnHostStartup = 0x02,
  kOnCommandInvocation = 0x04,
  kOnLoadRequest = 0x08,
  kLoadDisabled = 0x10,
  kTransparentlyLoadable = 0x20,
};
enum ErrorStatus { eOk = 0, eInvalidKey, eKeyNotFound, eValueNotFound, eRegAccessDenied, eUnknownError };
// Product codes the application-services object answers.
enum ProdIdCode { kProd_ACAD = 1, kProd_LT = 2, kProd_OEM = 3, kProd_AcDb = 4 };
}  // namespace AcadApp

// The registry key (under HKEY_LOCAL_MACHINE) that holds the demand-load entries.
#define ACAD_APPLICATIONS_KEY L"Software\\CADHost\\R17.0\\Applications"

class ZQ_EXPORT AcadAppInfo {
 public:
  void setAppName(const ACHAR* name) { appName_ = name ? name : L""; }
  void setModuleName(const ACHAR* path) { moduleName_ = path ? path : L""; }
  void setAppDesc(const ACHAR* desc) { appDesc_ = desc ? desc : L""; }
  void setLoadReason(AcadApp::LoadReasons reason) { loadReason_ = reason; }
  const ACHAR* appName() const { return appName_.c_str(); }
  const ACHAR* moduleName() const { return moduleName_.c_str(); }
  const ACHAR* appDesc() const { return appDesc_.c_str(); }
  AcadApp::LoadReasons loadReason() const { return loadReason_; }

  // Writes the entry; the two flags are kept in the entry's REGFLAGS value (bit 0 and bit 1).
  AcadApp::ErrorStatus writeToRegistry(bool alsoWriteNonLocalized = true, bool alsoUpdateCurrentUser = false);
  // Reads the entry of appName().
  AcadApp::ErrorStatus readFromRegistry();
  AcadApp::ErrorStatus delFromRegistry();

 private:
  std::wstring appName_, moduleName_, appDesc_;
  AcadApp::LoadReasons loadReason_ = AcadApp::kOnLoadRequest;
};

// At a drawing read: loads the application of an unknown class when its entry asks for proxy detection.
ZQ_EXPORT bool acrxDemandLoadOnProxy(const ACHAR* appName);
