/*
 * Builds each class's registry script once, on first request, from its kComClasses row. The
 * scripts hold c_str pointers into strings kept in a static array beside them, so those strings
 * must live as long as the scripts.
 */
#include "RegistryScripts.h"

#include <array>

#include "TypeLibrary.h"
#include "ax/AcadObject.h"

namespace {

using comstub::RegKeep;
using comstub::RegKey;
using comstub::RegScript;

// Texts of one script, kept alive with it.
struct ScriptTexts {
  // RegKey entries point at these buffers, so they must not be reassigned after the script is
  // made.
  std::wstring progId, versionless, description, clsid;
};

RegScript makeScript(const ComClassRegistration& c, ScriptTexts& t) {
  // For coclass ZQACString this gives ZQACCUSTCOM.ZQACString, and progId becomes
  // ZQACCUSTCOM.ZQACString.1.
  t.versionless = std::wstring(L"ZQACCUSTCOM.") + c.coclass;
  t.progId = t.versionless + L".1";
  t.description = std::wstring(c.coclass) + L" Class";
  t.clsid = comstub::guidText(*c.clsid);
  // The application class gets no CLSID under its version-independent ProgID and no TypeLib value.
  const bool app = *c.clsid == CLSID_ZQACCustApp;

  RegKey progKey{t.progId, RegKeep::kPlain, t.description.c_str(), {}, {{L"CLSID", RegKeep::kPlain, t.clsid.c_str()}}};
  RegKey versionless{t.versionless, RegKeep::kPlain, t.description.c_str(), {}, {}};
  if (!app) versionless.children.push_back({L"CLSID", RegKeep::kPlain, t.clsid.c_str()});
  versionless.children.push_back({L"CurVer", RegKeep::kPlain, t.progId.c_str()});

  RegKey server{L"InprocServer32", RegKeep::kPlain, L"%MODULE%"};
  if (c.apartment) server.values.push_back({L"ThreadingModel", L"Apartment"});
  // The class key is force-removed at unregistration, while the shared CLSID parent at the HKCR
  // root is kept.
  RegKey classKey{t.clsid, RegKeep::kForceRemove, t.description.c_str()};
  classKey.children = {{L"ProgID", RegKeep::kPlain, t.progId.c_str()},
                       {L"VersionIndependentProgID", RegKeep::kPlain, t.versionless.c_str()},
                       {L"Programmable", RegKeep::kPlain},
                       server};
  if (!app) classKey.values.push_back({L"TypeLib", comstub::guidText(LIBID_ZQACCustCom17)});

  RegScript s;
  s.roots.push_back({HKEY_CLASSES_ROOT, progKey});
  s.roots.push_back({HKEY_CLASSES_ROOT, versionless});
  s.roots.push_back({HKEY_CLASSES_ROOT, RegKey{L"CLSID", RegKeep::kNoRemove, nullptr, {}, {classKey}}});
  if (c.activeXName) {
    RegKey name{c.activeXName, RegKeep::kForceRemove, nullptr, {{L"CLSID", t.clsid}}};
    // Every level of the path is kept at unregistration.
    RegKey path{L"ActiveXCLSID", RegKeep::kNoRemove, nullptr, {}, {name}};
    std::wstring full = ACAX_ACTIVEXCLSID_KEY;
    // Wraps the key from the innermost segment outward, skipping a trailing ActiveXCLSID already
    // built. For a path A\B\ActiveXCLSID, B wraps path, then A wraps that at the root.
    for (std::size_t cut; (cut = full.find_last_of(L'\\')) != std::wstring::npos; full.resize(cut))
      if (full.substr(cut + 1) != L"ActiveXCLSID")
        path = RegKey{full.substr(cut + 1), RegKeep::kNoRemove, nullptr, {}, {path}};
    path = RegKey{full, RegKeep::kNoRemove, nullptr, {}, {path}};
    s.roots.push_back({HKEY_LOCAL_MACHINE, path});
  }
  return s;
}

}  // namespace

const comstub::RegScript& registryScript(int index) {
  static std::array<ScriptTexts, 9> texts;
  // Runs once, on first call. texts is declared first, so the scripts' pointers into it stay
  // valid.
  static const std::array<RegScript, 9> scripts = [] {
    std::array<RegScript, 9> all;
    for (int i = 0; i < 9; ++i) all[i] = makeScript(kComClasses[i], texts[i]);
    return all;
  }();
  // An index outside 0..8 throws std::out_of_range.
  return scripts.at(index);
}
