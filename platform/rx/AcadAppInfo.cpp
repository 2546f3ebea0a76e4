/*
 * Stores and reads an application's demand-load entry under a registry key named for it, holding
 * the module path, description, load reasons and registration flags as values.
 * acrxDemandLoadOnProxy loads such an application through the dynamic linker only when proxy
 * detection is among its load reasons.
 */
#include "rx/AcadAppInfo.h"

#include <vector>

#include "rx/AcRxDynamicLinker.h"
#include "win/Registry.h"

namespace {
std::wstring entryKey(const std::wstring& app) { return std::wstring(ACAD_APPLICATIONS_KEY) + L"\\" + app; }

bool setString(HKEY key, const wchar_t* name, const std::wstring& value) {
  // The byte count includes the terminating null: a 5-character name stores (5+1) times
  // sizeof(wchar_t) bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}
bool setDword(HKEY key, const wchar_t* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}
bool getString(HKEY key, const wchar_t* name, std::wstring& out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
  std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, 0);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) != ERROR_SUCCESS)
    return false;
  // Forces termination even if the stored value lacks a null; the extra element from the sizing
  // above guarantees room.
  buf.back() = 0;
  out = buf.data();
  return true;
}
}  // namespace

AcadApp::ErrorStatus AcadAppInfo::writeToRegistry(bool alsoWriteNonLocalized, bool alsoUpdateCurrentUser) {
  if (appName_.empty()) return AcadApp::eInvalidKey;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, entryKey(appName_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return AcadApp::eRegAccessDenied;
  bool ok = true;
  // An empty module name leaves any existing LOADER value untouched; the other three values are
  // written in every case, and any failed write turns the result into eRegAccessDenied.
  if (!moduleName_.empty()) ok &= setString(key, L"LOADER", moduleName_);
  ok &= setString(key, L"DESCRIPTION", appDesc_);
  ok &= setDword(key, L"LOADCTRLS", static_cast<DWORD>(loadReason_));
  // Bit 1 records alsoWriteNonLocalized and bit 2 alsoUpdateCurrentUser, so both true gives 3.
  ok &= setDword(key, L"REGFLAGS", (alsoWriteNonLocalized ? 1u : 0u) | (alsoUpdateCurrentUser ? 2u : 0u));
  RegCloseKey(key);
  return ok ? AcadApp::eOk : AcadApp::eRegAccessDenied;
}

AcadApp::ErrorStatus AcadAppInfo::readFromRegistry() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, entryKey(appName_).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return AcadApp::eKeyNotFound;
  std::wstring text;
  // Missing or non-string values read back as empty rather than failing the read.
  moduleName_ = getString(key, L"LOADER", text) ? text : L"";
  appDesc_ = getString(key, L"DESCRIPTION", text) ? text : L"";
  DWORD reason = 0, type = 0, size = sizeof reason;
  // LOADCTRLS is taken only when present and of type DWORD; otherwise the previous loadReason_ is
  // kept.
  if (RegQueryValueExW(key, L"LOADCTRLS", nullptr, &type, reinterpret_cast<BYTE*>(&reason), &size) == ERROR_SUCCESS &&
      type == REG_DWORD)
    loadReason_ = static_cast<AcadApp::LoadReasons>(reason);
  RegCloseKey(key);
  // Returns eOk whenever the key opens, even if none of its values were found.
  return AcadApp::eOk;
}

AcadApp::ErrorStatus AcadAppInfo::delFromRegistry() {
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, entryKey(appName_).c_str()) == ERROR_SUCCESS ? AcadApp::eOk
                                                                                        : AcadApp::eKeyNotFound;
}

bool acrxDemandLoadOnProxy(const ACHAR* appName) {
  return acrxGetDynamicLinker()->loadApp(appName, AcadApp::kOnProxyDetection, false, false);
}
