// The registrar and the type-library registration.
#include "com/Registrar.h"

#include <cwchar>
#include <map>

#include "com/TypeLib.h"
#include "win/CaseFold.h"
#include "win/Modules.h"

namespace comstub {

// Deletes depth-first, since RegDeleteKeyW removes only a key without sub-keys. Child names are
// gathered first and the key is closed before any recursion, so deletions never run during the
// enumeration. A key that is already absent, at this level or at the final delete, counts as
// success.
LSTATUS regDeleteTree(HKEY parent, const std::wstring& subKey) {
  HKEY key = nullptr;
  LSTATUS rc = RegOpenKeyExW(parent, subKey.c_str(), 0, KEY_READ, &key);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::wstring> children;
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD size = 512;
    if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, size);
  }
  RegCloseKey(key);
  for (const std::wstring& child : children)
    if ((rc = regDeleteTree(parent, subKey + L"\\" + child)) != ERROR_SUCCESS) return rc;
  rc = RegDeleteKeyW(parent, subKey.c_str());
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// Creates the sub-key and any missing levels if needed, then stores the text as REG_SZ. A null
// valueName sets the key's default value. The byte count includes the terminating null.
LSTATUS regSetText(HKEY parent, const std::wstring& subKey, const wchar_t* valueName, const std::wstring& text) {
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyExW(parent, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                               &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return rc;
}

namespace {

// Expands "%NAME%" from vars, and "%%" becomes one "%". An unknown name is kept with its percent
// signs, and a "%" with no closing partner keeps the rest of the text as it stands. With MODULE =
// C:\a.dll, "%MODULE%,1" becomes "C:\a.dll,1" and "50%%" becomes "50%".
std::wstring replaced(const std::wstring& text, const RegReplacements& vars) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'%') {
      out += text[i];
      continue;
    }
    std::size_t end = text.find(L'%', i + 1);
    if (end == std::wstring::npos) {
      out += text.substr(i);
      break;
    }
    std::wstring name = text.substr(i + 1, end - i - 1);
    if (name.empty()) {
      out += L'%';
    } else if (auto it = vars.find(name); it != vars.end()) {
      out += it->second;
    } else {
      out += text.substr(i, end - i + 1);
    }
    // Jumps to the closing "%" so the loop's increment resumes just after it. A closing "%"
    // therefore never opens the next name.
    i = end;
  }
  return out;
}

// Builds the full path from the parent's path and this key's expanded name, which may span several
// levels. Writes the key, then its default value, then its named values, then its children in
// table order, and stops at the first error.
LSTATUS writeKey(HKEY parent, const std::wstring& path, const RegKey& k, const RegReplacements& vars) {
  std::wstring full = path.empty() ? replaced(k.name, vars) : path + L"\\" + replaced(k.name, vars);
  LSTATUS rc = ERROR_SUCCESS;
  // kForceRemove clears any earlier contents first, so the written key holds only what the script
  // lists.
  if (k.keep == RegKeep::kForceRemove && (rc = regDeleteTree(parent, full)) != ERROR_SUCCESS) return rc;
  HKEY key = nullptr;
  rc = RegCreateKeyExW(parent, full.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  // The key is created even when it carries no values, so empty keys in the script still exist
  // afterwards. Each value write below opens it again.
  RegCloseKey(key);
  if (k.defaultValue && (rc = regSetText(parent, full, nullptr, replaced(k.defaultValue, vars))) != ERROR_SUCCESS)
    return rc;
  for (const RegValue& v : k.values)
    if ((rc = regSetText(parent, full, v.name.c_str(), replaced(v.text, vars))) != ERROR_SUCCESS) return rc;
  for (const RegKey& child : k.children)
    if ((rc = writeKey(parent, full, child, vars)) != ERROR_SUCCESS) return rc;
  return ERROR_SUCCESS;
}

// kPlain and kForceRemove keys go with their whole subtree. A kNoRemove key stays, but its
// children are still visited by their own rules. Every child is tried even after a failure, and
// the first error is the one reported.
LSTATUS removeKey(HKEY parent, const std::wstring& path, const RegKey& k, const RegReplacements& vars) {
  std::wstring full = path.empty() ? replaced(k.name, vars) : path + L"\\" + replaced(k.name, vars);
  if (k.keep != RegKeep::kNoRemove) return regDeleteTree(parent, full);
  LSTATUS first = ERROR_SUCCESS;
  for (const RegKey& child : k.children) {
    LSTATUS rc = removeKey(parent, full, child, vars);
    if (first == ERROR_SUCCESS) first = rc;
  }
  return first;
}

}  // namespace

// Registering aborts at the first failing root. Unregistering tries every root and answers the
// first error, so one missing branch does not leave the others behind.
HRESULT runRegScript(const RegScript& script, bool registering, const RegReplacements& vars) {
  HRESULT first = S_OK;
  for (const auto& [hive, key] : script.roots) {
    LSTATUS rc = registering ? writeKey(hive, L"", key, vars) : removeKey(hive, L"", key, vars);
    if (rc != ERROR_SUCCESS) {
      if (registering) return HRESULT_FROM_WIN32(rc);
      if (first == S_OK) first = HRESULT_FROM_WIN32(rc);
    }
  }
  return first;
}

}  // namespace comstub

// ---- type libraries

namespace {

// Pairs a registered description with the instance handle it was registered under; the handle is
// null for host libraries.
struct LibEntry {
  HINSTANCE module;
  const comstub::TypeLibDesc* lib;
};
// A function-local static, built on first use, keeps the list usable from other static
// initialisers. Entries stay in registration order.
std::vector<LibEntry>& libraries() {
  static std::vector<LibEntry> all;
  return all;
}

// Major and minor are written in hex, so 1.10 gives "1.a".
std::wstring versionKey(const GUID& libid, WORD major, WORD minor) {
  wchar_t v[32];
  std::swprintf(v, 32, L"%x.%x", unsigned(major), unsigned(minor));
  return L"TypeLib\\" + comstub::guidText(libid) + L"\\" + v;
}

}  // namespace

namespace comstub {

// With params (in, optional in, out retval), callerParams is 2 and requiredParams is 1.
unsigned FuncDesc::callerParams() const {
  unsigned n = 0;
  for (const ParamDesc& p : params)
    if ((p.flags & kRetval) == 0) ++n;
  return n;
}
unsigned FuncDesc::requiredParams() const {
  unsigned n = 0;
  for (const ParamDesc& p : params)
    if ((p.flags & (kRetval | kOptional)) == 0) ++n;
  return n;
}

// Indexes one flat sequence of interfaces, then coclasses, then enums. With 2 interfaces and 1
// coclass, index 2 is the coclass and index 3 is enums[0]. An index past all three gives nullptr.
const wchar_t* TypeLibDesc::typeName(UINT index) const {
  if (index < interfaces.size()) return interfaces[index].name;
  index -= UINT(interfaces.size());
  if (index < coclasses.size()) return coclasses[index].name;
  index -= UINT(coclasses.size());
  return index < enums.size() ? enums[index].name : nullptr;
}
const InterfaceDesc* TypeLibDesc::findInterface(REFIID iid) const {
  for (const InterfaceDesc& i : interfaces)
    if (i.iid == iid) return &i;
  return nullptr;
}
const CoClassDesc* TypeLibDesc::findCoClass(REFCLSID clsid) const {
  for (const CoClassDesc& c : coclasses)
    if (c.clsid == clsid) return &c;
  return nullptr;
}

// Removing any earlier entry for the same pointer first keeps one entry per description. A
// re-registered library moves to the end, where the reverse scans below find it first.
void registerTypeLibDesc(HINSTANCE module, const TypeLibDesc* lib) {
  unregisterTypeLibDesc(lib);
  libraries().push_back({module, lib});
}
void unregisterTypeLibDesc(const TypeLibDesc* lib) {
  auto& all = libraries();
  // erase returns the next iterator, so removal during the loop skips nothing.
  for (auto it = all.begin(); it != all.end();) it = it->lib == lib ? all.erase(it) : it + 1;
}
const TypeLibDesc* typeLibOfModule(HINSTANCE module) {
  // A null module never matches, so the host's libraries cannot be loaded by module.
  for (const LibEntry& e : libraries())
    if (e.module == module && module != nullptr) return e.lib;
  return nullptr;
}
const TypeLibDesc* findTypeLib(const GUID& libid) {
  // Scans newest first, so the latest registration of a libid wins.
  for (auto it = libraries().rbegin(); it != libraries().rend(); ++it)
    if (it->lib->libid == libid) return it->lib;
  return nullptr;
}
const InterfaceDesc* findInterface(REFIID iid) {
  for (auto it = libraries().rbegin(); it != libraries().rend(); ++it)
    if (const InterfaceDesc* d = it->lib->findInterface(iid)) return d;
  return nullptr;
}

const FuncDesc* findFunction(const InterfaceDesc& itf, DISPID id, WORD flags) {
  // Follows base interfaces through the registered libraries until a base is IID_IDispatch or is
  // not registered. A derived interface's functions therefore shadow its bases'.
  for (const InterfaceDesc* d = &itf; d != nullptr; d = d->base == IID_IDispatch ? nullptr : findInterface(d->base))
    for (const FuncDesc& f : d->funcs)
      if (f.id == id && (f.kind == kPut ? (flags & kPut) != 0 : (flags & (kGet | kMethod)) != 0)) return &f;
  return nullptr;
}

HRESULT idsOfNames(const InterfaceDesc& itf, LPOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  // Every slot starts as DISPID_UNKNOWN, so unmatched names keep it even on early returns.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
  for (const InterfaceDesc* d = &itf; d != nullptr; d = d->base == IID_IDispatch ? nullptr : findInterface(d->base))
    for (const FuncDesc& f : d->funcs)
      if (winstub::equalNoCase(f.name, names[0])) {
        ids[0] = f.id;
        HRESULT hr = S_OK;
        // Parameter names map to their index in params, and the retval parameter is counted. The
        // first function whose name matches decides, even if a later one would also match.
        for (UINT n = 1; n < count; ++n) {  // named parameters: their positions
          for (UINT p = 0; p < f.params.size(); ++p)
            if (names[n] && winstub::equalNoCase(f.params[p].name, names[n])) ids[n] = static_cast<DISPID>(p);
          if (ids[n] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
      }
  return DISP_E_UNKNOWNNAME;
}

}  // namespace comstub

HRESULT LoadTypeLibDesc(LPCOLESTR modulePath, const comstub::TypeLibDesc** lib) {
  if (lib == nullptr || modulePath == nullptr) return E_INVALIDARG;
  *lib = nullptr;
  // Tries the handle for the full path first, then the bare file name after the last "\" or "/".
  // For example "C:\x\lib.dll" is retried as "lib.dll".
  HMODULE module = GetModuleHandleW(modulePath);
  if (module == nullptr) {
    std::wstring path = modulePath;
    std::size_t slash = path.find_last_of(L"\\/");
    module = GetModuleHandleW(slash == std::wstring::npos ? path.c_str() : path.c_str() + slash + 1);
  }
  *lib = comstub::typeLibOfModule(module);
  return *lib ? S_OK : TYPE_E_CANTLOADLIBRARY;
}

HRESULT LoadRegTypeLibDesc(const GUID& libid, WORD major, WORD minor, LCID, const comstub::TypeLibDesc** lib) {
  if (lib == nullptr) return E_INVALIDARG;
  *lib = nullptr;
  HKEY key = nullptr;
  // Only locale "0" and win32 are read; the LCID argument is not used.
  std::wstring sub = versionKey(libid, major, minor) + L"\\0\\win32";
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, sub.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return TYPE_E_LIBNOTREGISTERED;
  wchar_t path[1024] = {0};
  // One character is held back so the zeroed buffer stays null-terminated even when the stored
  // text fills it.
  DWORD size = sizeof path - sizeof(wchar_t);
  LSTATUS rc = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return TYPE_E_LIBNOTREGISTERED;
  HRESULT hr = LoadTypeLibDesc(path, lib);
  // The module at the registered path may describe a different library, so its libid is checked
  // against the one requested.
  if (SUCCEEDED(hr) && !((*lib)->libid == libid)) {
    *lib = nullptr;
    return TYPE_E_LIBNOTREGISTERED;
  }
  return hr;
}

HRESULT RegisterTypeLib(const comstub::TypeLibDesc* lib, LPCOLESTR fullPath, LPCOLESTR helpDir) {
  if (lib == nullptr || fullPath == nullptr) return E_INVALIDARG;
  std::wstring ver = versionKey(lib->libid, lib->major, lib->minor);
  std::wstring dir = helpDir ? helpDir : L"";
  // Without helpDir, the folder of fullPath is used, split only at a backslash. "C:\app\x.dll"
  // gives "C:\app".
  if (helpDir == nullptr) {
    std::wstring path = fullPath;
    std::size_t slash = path.find_last_of(L'\\');
    dir = slash == std::wstring::npos ? L"" : path.substr(0, slash);
  }
  LSTATUS rc = comstub::regSetText(HKEY_CLASSES_ROOT, ver, nullptr, lib->help);
  if (rc == ERROR_SUCCESS) rc = comstub::regSetText(HKEY_CLASSES_ROOT, ver + L"\\0\\win32", nullptr, fullPath);
  if (rc == ERROR_SUCCESS) rc = comstub::regSetText(HKEY_CLASSES_ROOT, ver + L"\\FLAGS", nullptr, L"0");
  if (rc == ERROR_SUCCESS) rc = comstub::regSetText(HKEY_CLASSES_ROOT, ver + L"\\HELPDIR", nullptr, dir);
  wchar_t version[32];
  std::swprintf(version, 32, L"%x.%x", unsigned(lib->major), unsigned(lib->minor));
  // Interface keys are written only for dual or OLE-automation interfaces. The first failed write,
  // here or above, skips the rest.
  for (const comstub::InterfaceDesc& i : lib->interfaces) {
    if (rc != ERROR_SUCCESS) break;
    if ((i.flags & (comstub::kDual | comstub::kOleAutomation)) == 0) continue;
    std::wstring key = L"Interface\\" + comstub::guidText(i.iid);
    rc = comstub::regSetText(HKEY_CLASSES_ROOT, key, nullptr, i.name);
    if (rc == ERROR_SUCCESS)
      rc = comstub::regSetText(HKEY_CLASSES_ROOT, key + L"\\ProxyStubClsid32", nullptr,
                               L"{00020424-0000-0000-C000-000000000046}");
    if (rc == ERROR_SUCCESS)
      rc = comstub::regSetText(HKEY_CLASSES_ROOT, key + L"\\TypeLib", nullptr, comstub::guidText(lib->libid));
    if (rc == ERROR_SUCCESS) rc = comstub::regSetText(HKEY_CLASSES_ROOT, key + L"\\TypeLib", L"Version", version);
  }
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

HRESULT UnRegisterTypeLib(const GUID& libid, WORD major, WORD minor, LCID) {
  // Interface keys are removed only for a library registered in this process, and then for each of
  // its interfaces regardless of flags.
  const comstub::TypeLibDesc* lib = comstub::findTypeLib(libid);
  LSTATUS rc = ERROR_SUCCESS;
  if (lib != nullptr)
    for (const comstub::InterfaceDesc& i : lib->interfaces) {
      LSTATUS r = comstub::regDeleteTree(HKEY_CLASSES_ROOT, L"Interface\\" + comstub::guidText(i.iid));
      if (rc == ERROR_SUCCESS) rc = r;
    }
  LSTATUS r = comstub::regDeleteTree(HKEY_CLASSES_ROOT, versionKey(libid, major, minor));
  if (rc == ERROR_SUCCESS) rc = r;
  // The library's key goes when no version is left under it.
  std::wstring libKey = L"TypeLib\\" + comstub::guidText(libid);
  HKEY key = nullptr;
  // Only an enumeration failure at index 0 counts as empty. The result of this final delete does
  // not change the returned status.
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, libKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    wchar_t name[64];
    DWORD size = 64;
    bool empty = RegEnumKeyExW(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
    RegCloseKey(key);
    if (empty) RegDeleteKeyW(HKEY_CLASSES_ROOT, libKey.c_str());
  }
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}
