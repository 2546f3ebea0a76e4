#pragma once
// The registrar: registry scripts as C++ tables, run to register or unregister a class.
//
// Rules, per key:
//   kNoRemove    written at registration, never removed (its sub-keys follow their own rules);
//   kForceRemove removed with everything under it before it is written, removed at unregistration;
//   kPlain       written at registration, removed with everything under it at unregistration.
// Texts may name replacement variables as "%NAME%" (the module's path as "%MODULE%"); "%%" is one "%".
// Registration stops at the first failing write and answers HRESULT_FROM_WIN32 of its error.
#include <map>
#include <string>
#include <vector>

#include "win/Registry.h"

namespace comstub {

enum class RegKeep { kPlain, kNoRemove, kForceRemove };

struct RegValue {
  std::wstring name;
  std::wstring text;
};

struct RegKey {
  std::wstring name;  // may hold several levels ("SOFTWARE\\A\\B")
  RegKeep keep = RegKeep::kPlain;
  const wchar_t* defaultValue = nullptr;
  std::vector<RegValue> values{};
  std::vector<RegKey> children{};
};

struct RegScript {
  std::vector<std::pair<HKEY, RegKey>> roots;
};

using RegReplacements = std::map<std::wstring, std::wstring>;

HRESULT runRegScript(const RegScript& script, bool registering, const RegReplacements& replacements);

// Helpers shared by the type-library registration.
LSTATUS regDeleteTree(HKEY parent, const std::wstring& subKey);  // ERROR_SUCCESS when it was absent
LSTATUS regSetText(HKEY parent, const std::wstring& subKey, const wchar_t* valueName, const std::wstring& text);

}  // namespace comstub
