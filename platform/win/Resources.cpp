/*
 * Keeps per-module string tables and named byte resources in two maps that live to process exit,
 * and answers the LoadString and FindResource calls from them. A null instance or module stands
 * for GetModuleHandleW(nullptr). FindResource joins type and name into one case-folded type/name
 * key, writing numbers as #n. Its handle is the address of the stored record. LoadResource,
 * LockResource and SizeofResource accept a handle only when a scan of every registered record
 * finds that address. A module must register before any lookup can find its strings or resources.
 */
#include "win/Resources.h"

#include <cstring>
#include <cwchar>

#include "win/CaseFold.h"
#include "win/CodePage.h"
#include "win/Modules.h"
#include "win/winerror.h"

namespace winstub {
namespace {

std::map<HINSTANCE, std::map<UINT, std::wstring>>& tables() {
  static auto* t = new std::map<HINSTANCE, std::map<UINT, std::wstring>>;  // kept to process exit
  return *t;
}

const std::wstring* find(HINSTANCE instance, UINT id) {
  if (!instance) instance = GetModuleHandleW(nullptr);
  auto t = tables().find(instance);
  if (t == tables().end()) return nullptr;
  auto s = t->second.find(id);
  // An id mapped to an empty string counts as absent, so LoadString fails for it just as for an
  // unknown id.
  return s == t->second.end() || s->second.empty() ? nullptr : &s->second;
}

struct Resource {
  std::vector<BYTE> bytes;
};

// By module, then by folded "type/name".
std::map<HINSTANCE, std::map<std::wstring, Resource>>& resources() {
  static auto* r = new std::map<HINSTANCE, std::map<std::wstring, Resource>>;  // kept to process exit
  return *r;
}

std::wstring idText(LPCWSTR p) {
  // A pointer whose upper bits are zero carries a number: MAKEINTRESOURCEW(5) becomes #5, the same
  // text registerResource is given for numbered resources.
  if (IS_INTRESOURCE(p)) return L"#" + std::to_wstring(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(p)));
  return p;
}
std::wstring idText(LPCSTR p) {
  if (IS_INTRESOURCE(p)) return L"#" + std::to_wstring(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(p)));
  // Text names go through the ANSI code page, so FindResourceA and FindResourceW reach the same
  // key for the same name.
  return acpToWide(p);
}

// Folding the joined text makes type and name both compare without case, so Menu/#5 and MENU/#5
// are one key.
std::wstring resourceKey(const std::wstring& type, const std::wstring& name) { return foldCase(type + L"/" + name); }

Resource* findResource(HMODULE module, const std::wstring& key) {
  if (!module) module = GetModuleHandleW(nullptr);
  auto m = resources().find(module);
  if (m == resources().end()) return nullptr;
  auto r = m->second.find(key);
  return r == m->second.end() ? nullptr : &r->second;
}

// HRSRC and the loaded handle both point at the resource record; they are checked before use.
Resource* checkedResource(const void* p) {
  // The cost grows with the number of registered resources. std::map keeps its elements in place,
  // so a record's address stays valid while its entry exists.
  for (auto& [module, table] : resources())
    for (auto& [key, res] : table)
      if (&res == p) return &res;
  return nullptr;
}

}  // namespace

void registerResource(HINSTANCE instance, const std::wstring& type, const std::wstring& name, std::vector<BYTE> bytes) {
  // Registering the same type and name again replaces only the bytes. The record keeps its
  // address, so an HRSRC already handed out still matches it.
  resources()[instance][resourceKey(type, name)].bytes = std::move(bytes);
}

void unregisterResources(HINSTANCE instance) { resources().erase(instance); }

void registerStringTable(HINSTANCE instance, std::map<UINT, std::wstring> strings) {
  // Replaces the instance's whole table, not single ids.
  tables()[instance] = std::move(strings);
}

void unregisterStringTable(HINSTANCE instance) { tables().erase(instance); }

}  // namespace winstub

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buf, int size) {
  // A negative size writes nothing, not even a terminator.
  if (!buf || size < 0) return 0;
  const std::wstring* s = winstub::find(instance, id);
  if (!s) {
    if (size > 0) buf[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // Size 0 is the pointer form: the address of the stored string is copied into the first bytes of
  // buf, and the full length is answered. The table owns that string until unregisterStringTable.
  if (size == 0) {
    const wchar_t* text = s->c_str();
    std::memcpy(buf, &text, sizeof text);
    return static_cast<int>(s->size());
  }
  // Copies as much as fits while leaving room for the terminator: size 5 with Hello world gives
  // Hell and answers 4.
  const size_t n = s->size() < static_cast<size_t>(size) ? s->size() : static_cast<size_t>(size) - 1;
  std::wmemcpy(buf, s->c_str(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  const std::wstring* s = winstub::find(instance, id);
  if (!s) {
    buf[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // The cut counts bytes of the ANSI text, not characters of the wide string.
  const std::string narrow = winstub::wideToAcp(*s);
  const size_t n = narrow.size() < static_cast<size_t>(size) ? narrow.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buf, narrow.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!name || !type) return nullptr;
  winstub::Resource* r =
      winstub::findResource(module, winstub::resourceKey(winstub::idText(type), winstub::idText(name)));
  if (!r) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return reinterpret_cast<HRSRC>(r);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;
  winstub::Resource* r =
      winstub::findResource(module, winstub::resourceKey(winstub::idText(type), winstub::idText(name)));
  if (!r) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return reinterpret_cast<HRSRC>(r);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  // The loaded handle is the same record pointer as the HRSRC.
  return winstub::checkedResource(resource) ? static_cast<HGLOBAL>(resource) : nullptr;
}

LPVOID LockResource(HGLOBAL loaded) {
  winstub::Resource* r = winstub::checkedResource(loaded);
  // A resource registered with no bytes locks as null.
  return r && !r->bytes.empty() ? r->bytes.data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  winstub::Resource* r = winstub::checkedResource(resource);
  return r ? static_cast<DWORD>(r->bytes.size()) : 0;
}
