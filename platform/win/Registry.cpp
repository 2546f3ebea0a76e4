/*
 * Implements the registry calls over an in-memory tree held in one process-wide State: a root node
 * per hive, a write-denial flag per hive, and a map from handle numbers to OpenKey records. Every
 * call first resolves its HKEY through lookup, which takes the predefined hive constants directly
 * and any other handle only from the map. Paths are split on backslashes and walked child by child
 * through case-folded names. Removing keys, resetting or restoring marks the detached nodes
 * deleted, so handles still holding them answer ERROR_KEY_DELETED. Snapshots are deep copies
 * compared with sameTree.
 */
#include "win/Registry.h"

#include <cstring>

#include "win/CaseFold.h"
#include "win/CodePage.h"
#include "win/RegistryTree.h"

namespace winstub::reg {

// The order matches hiveIndex (0, 1, 2); State::clear and registryRestore name the fresh roots
// from it.
const wchar_t* const kHiveNames[kHiveCount] = {L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE"};

namespace {

// Longest single path component splitPath accepts; a longer one makes open, create and delete
// answer ERROR_INVALID_PARAMETER.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
// The bits that count as writing: on a write-denied hive, an open or create whose effective access
// holds any of them is refused.
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// One handle's record. The node is shared, so a key removed from the tree stays alive while a
// handle holds it; depth lets createKey enforce kMaxKeyDepth relative to the hive.
struct OpenKey {
  std::shared_ptr<Node> node;
  int hive = 0;
  REGSAM access = 0;
  std::size_t depth = 0;  // levels below the hive
};

// nextHandle only grows and starts at 0x1000 in steps of 4; neither clear nor registryReset sets
// it back, so handle numbers are not reused within the process.
struct State {
  Hives hives;
  bool denyWrites[kHiveCount] = {false, false, false};
  std::map<ULONG_PTR, OpenKey> handles;
  ULONG_PTR nextHandle = 0x1000;
  State() { clear(); }
  // Rebuilds only the roots; handles, denial flags and nextHandle are left to the caller
  // (registryReset clears them itself).
  void clear() {
    for (auto& h : hives.root) h = std::make_shared<Node>();
    for (int i = 0; i < kHiveCount; ++i) hives.root[i]->name = kHiveNames[i];
  }
};

// Never destroyed: modules may still close keys from their own teardown at process exit.
State& state() {
  static State* s = new State;
  return *s;
}

// Flags the node and its whole subtree, so lookup answers ERROR_KEY_DELETED for any handle still
// pointing into it.
void markDeleted(Node& node) {
  node.deleted = true;
  for (auto& [name, child] : node.children) markDeleted(*child);
}

// Only the three hives are predefined here; HKEY_USERS or any other value gives -1 and is then
// looked up as an ordinary handle.
int hiveIndex(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return 0;
  if (key == HKEY_CURRENT_USER) return 1;
  if (key == HKEY_LOCAL_MACHINE) return 2;
  return -1;
}

// Drops the WOW64 view bits, expands generic rights into KEY_ masks, then removes the generic
// bits. Example: MAXIMUM_ALLOWED on a denied hive becomes KEY_READ, which holds no kWriteAccess
// bit and so opens; GENERIC_WRITE becomes KEY_WRITE, whose KEY_SET_VALUE is refused.
REGSAM effectiveAccess(REGSAM sam, bool denied) {
  REGSAM a = sam & ~static_cast<REGSAM>(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
  if (a & GENERIC_READ) a |= KEY_READ;
  if (a & GENERIC_WRITE) a |= KEY_WRITE;
  if (a & (GENERIC_ALL | MAXIMUM_ALLOWED)) a |= denied ? KEY_READ : KEY_ALL_ACCESS;
  return a & ~static_cast<REGSAM>(GENERIC_READ | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

// Finds the key behind a handle; answers ERROR_SUCCESS, ERROR_INVALID_HANDLE or ERROR_KEY_DELETED.
LSTATUS lookup(HKEY key, OpenKey& out) {
  State& s = state();
  const int hive = hiveIndex(key);
  if (hive >= 0) {
    out.node = s.hives.root[hive];
    out.hive = hive;
    out.access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  auto it = s.handles.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == s.handles.end()) return ERROR_INVALID_HANDLE;
  // The record is copied, so the caller holds its own reference to the node.
  out = it->second;
  return out.node->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

// Appends to parts without clearing it. Empty components from leading, trailing or doubled
// backslashes are skipped: "A\\\\B\\" gives {A, B}, and "" gives nothing. The loop runs once past
// the last backslash so the final component is taken.
bool splitPath(std::wstring_view path, std::vector<std::wstring>& parts) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    if (end > start) {
      if (end - start > kMaxKeyNameLength) return false;
      parts.emplace_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return true;
}

HKEY newHandle(const OpenKey& key) {
  State& s = state();
  const ULONG_PTR value = s.nextHandle;
  s.nextHandle += 4;
  s.handles[value] = key;
  return reinterpret_cast<HKEY>(value);
}

bool writesDenied(int hive) { return state().denyWrites[hive]; }

// A null or empty subKey opens the base key itself. The path is walked before the access check, so
// a missing key on a denied hive answers ERROR_FILE_NOT_FOUND.
LSTATUS openKey(HKEY key, const wchar_t* subKey, REGSAM sam, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  if (LSTATUS rc = lookup(key, base)) return rc;
  std::vector<std::wstring> parts;
  if (!splitPath(subKey ? subKey : L"", parts)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Node> node = base.node;
  for (const auto& part : parts) {
    auto it = node->children.find(foldCase(part));
    if (it == node->children.end()) return ERROR_FILE_NOT_FOUND;
    node = it->second;
  }
  const bool denied = writesDenied(base.hive);
  const REGSAM access = effectiveAccess(sam, denied);
  if (denied && (access & kWriteAccess)) return ERROR_ACCESS_DENIED;
  *result = newHandle(OpenKey{node, base.hive, access, base.depth + parts.size()});
  return ERROR_SUCCESS;
}

// An empty subKey yields no parts, so the base key itself is opened and reported as
// REG_OPENED_EXISTING_KEY.
LSTATUS createKey(HKEY key, const wchar_t* subKey, REGSAM sam, PHKEY result, LPDWORD disposition) {
  if (!result || !subKey) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  if (LSTATUS rc = lookup(key, base)) return rc;
  std::vector<std::wstring> parts;
  if (!splitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  const bool denied = writesDenied(base.hive);
  const REGSAM access = effectiveAccess(sam, denied);
  if (denied && (access & kWriteAccess)) return ERROR_ACCESS_DENIED;
  // Find how much exists before creating anything, so a refusal leaves the tree as it was.
  std::shared_ptr<Node> node = base.node;
  size_t found = 0;
  for (; found < parts.size(); ++found) {
    auto it = node->children.find(foldCase(parts[found]));
    if (it == node->children.end()) break;
    node = it->second;
  }
  const bool creating = found < parts.size();
  // Creating needs KEY_CREATE_SUB_KEY on the base handle; the predefined hives always have it.
  if (creating && (denied || !(base.access & KEY_CREATE_SUB_KEY))) return ERROR_ACCESS_DENIED;
  // Checked against the full path even when every part exists, and before anything is made.
  // Example: a base at depth 3 with two parts counts as 5.
  if (base.depth + parts.size() > kMaxKeyDepth) return ERROR_BADKEY;
  for (size_t i = found; i < parts.size(); ++i) {
    auto child = std::make_shared<Node>();
    child->name = parts[i];
    // Stored under the folded name, while the node keeps the caller's spelling for enumeration.
    node->children[foldCase(parts[i])] = child;
    node = child;
  }
  if (disposition) *disposition = creating ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = newHandle(OpenKey{node, base.hive, access, base.depth + parts.size()});
  return ERROR_SUCCESS;
}

// Stores a value; text holds the string of a string type, raw the bytes of any other type.
LSTATUS setValue(HKEY key, std::wstring name, DWORD type, std::wstring text, const BYTE* raw, DWORD cbData) {
  OpenKey k;
  if (LSTATUS rc = lookup(key, k)) return rc;
  if (!(k.access & KEY_SET_VALUE) || writesDenied(k.hive)) return ERROR_ACCESS_DENIED;
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  // DWORD types must be exactly 4 bytes, whatever the data.
  if ((type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN) && cbData != 4) return ERROR_INVALID_PARAMETER;
  Value v;
  v.name = std::move(name);
  v.type = type;
  // For text types raw is ignored; for the others text is, and zero bytes store an empty value.
  if (v.isText()) v.text = std::move(text);
  else if (cbData > 0) v.bytes.assign(raw, raw + cbData);
  const std::wstring folded = foldCase(v.name);
  // Replaces a value of any spelling under the folded name; the stored name takes the new
  // spelling.
  k.node->values[folded] = std::move(v);
  return ERROR_SUCCESS;
}

// The bytes a reader receives: strings with their terminator, in the caller's width.
std::vector<BYTE> valueBytes(const Value& v, bool wide) {
  if (!v.isText()) return v.bytes;
  std::vector<BYTE> out;
  if (wide) {
    // (size + 1) wchar_t units, so the terminator from c_str is included.
    out.resize((v.text.size() + 1) * sizeof(wchar_t));
    std::memcpy(out.data(), v.text.c_str(), out.size());
  } else {
    const std::string narrow = wideToAcp(v.text);
    out.assign(narrow.begin(), narrow.end());
    out.push_back(0);
  }
  return out;
}

// The type is reported even when the data is not delivered. Both pointers null just reports the
// type, data without cbData is invalid, and a null data asks only for the size. Example: narrow
// "ab" needs 3; with *cbData 2 the answer is ERROR_MORE_DATA, *cbData becomes 3, and nothing is
// copied.
LSTATUS deliver(const Value& v, bool wide, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  if (type) *type = v.type;
  if (!cbData) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  const std::vector<BYTE> bytes = valueBytes(v, wide);
  const DWORD need = static_cast<DWORD>(bytes.size());
  if (!data) {
    *cbData = need;
    return ERROR_SUCCESS;
  }
  if (*cbData < need) {
    *cbData = need;
    return ERROR_MORE_DATA;
  }
  if (need) std::memcpy(data, bytes.data(), need);
  *cbData = need;
  return ERROR_SUCCESS;
}

LSTATUS queryValue(HKEY key, const std::wstring& name, bool wide, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  OpenKey k;
  if (LSTATUS rc = lookup(key, k)) return rc;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  auto it = k.node->values.find(foldCase(name));
  if (it == k.node->values.end()) return ERROR_FILE_NOT_FOUND;
  return deliver(it->second, wide, type, data, cbData);
}

LSTATUS deleteKey(HKEY key, const std::wstring& subKey) {
  OpenKey base;
  if (LSTATUS rc = lookup(key, base)) return rc;
  std::vector<std::wstring> parts;
  if (!splitPath(subKey, parts)) return ERROR_INVALID_PARAMETER;
  // An empty path would mean the key itself.
  if (parts.empty()) return ERROR_ACCESS_DENIED;  // a key is deleted through its parent
  std::shared_ptr<Node> parent = base.node;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    auto it = parent->children.find(foldCase(parts[i]));
    if (it == parent->children.end()) return ERROR_FILE_NOT_FOUND;
    parent = it->second;
  }
  auto it = parent->children.find(foldCase(parts.back()));
  if (it == parent->children.end()) return ERROR_FILE_NOT_FOUND;
  if (writesDenied(base.hive) || !it->second->children.empty()) return ERROR_ACCESS_DENIED;
  // Marked before it is unlinked, so open handles on it or below see it as deleted.
  markDeleted(*it->second);
  parent->children.erase(it);
  return ERROR_SUCCESS;
}

LSTATUS deleteValue(HKEY key, const std::wstring& name) {
  OpenKey k;
  if (LSTATUS rc = lookup(key, k)) return rc;
  if (!(k.access & KEY_SET_VALUE) || writesDenied(k.hive)) return ERROR_ACCESS_DENIED;
  auto it = k.node->values.find(foldCase(name));
  if (it == k.node->values.end()) return ERROR_FILE_NOT_FOUND;
  k.node->values.erase(it);
  return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *cch characters; *cch answers the length without terminator.
LSTATUS deliverName(const std::wstring& name, LPWSTR buf, LPDWORD cch) {
  if (!buf || !cch) return ERROR_INVALID_PARAMETER;
  // *cch must exceed the name length to leave room for the terminator: "Run" needs at least 4. On
  // ERROR_MORE_DATA, *cch is left unchanged.
  if (*cch <= name.size()) return ERROR_MORE_DATA;
  std::wmemcpy(buf, name.c_str(), name.size() + 1);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// A null name becomes the empty name, which the value calls treat as the default value.
std::wstring wideName(LPCSTR s) { return s ? acpToWide(s) : std::wstring(); }
std::wstring wideName(LPCWSTR s) { return s ? std::wstring(s) : std::wstring(); }

// Reads a string value's data as written, stopping at the first terminator within cbData.
std::wstring textData(const BYTE* data, DWORD cbData, bool wide) {
  if (!data) return {};
  if (wide) {
    // An odd trailing byte is dropped; with no terminator in the data, the whole data is taken.
    std::wstring out(cbData / sizeof(wchar_t), L'\0');
    std::memcpy(out.data(), data, out.size() * sizeof(wchar_t));
    return out.substr(0, out.find(L'\0'));
  }
  std::string_view raw(reinterpret_cast<const char*>(data), cbData);
  return acpToWide(raw.substr(0, raw.find('\0')));
}

LSTATUS setValueAny(HKEY key, std::wstring name, DWORD type, const BYTE* data, DWORD cbData, bool wide) {
  if (!data && cbData > 0) return ERROR_INVALID_PARAMETER;
  // Only REG_SZ and REG_EXPAND_SZ are decoded here; every other type passes its bytes through.
  const bool text = type == REG_SZ || type == REG_EXPAND_SZ;
  return setValue(key, std::move(name), type, text ? textData(data, cbData, wide) : std::wstring(), data, cbData);
}

}  // namespace

// The live roots themselves, not copies; registrySaveChangesFile reads them as the current state.
Hives& liveHives() { return state().hives; }

std::shared_ptr<Node> deepCopy(const Node& node) {
  auto copy = std::make_shared<Node>();
  copy->name = node.name;
  copy->values = node.values;
  // Children keep their folded keys, so a copy looks up and enumerates exactly like the original.
  for (const auto& [folded, child] : node.children) copy->children[folded] = deepCopy(*child);
  return copy;
}

// Children maps are ordered by folded name, so walking both in step pairs equal keys. Spelling of
// names counts; the deleted flag does not.
bool sameTree(const Node& a, const Node& b) {
  if (a.name != b.name || a.values != b.values || a.children.size() != b.children.size()) return false;
  for (auto i = a.children.begin(), j = b.children.begin(); i != a.children.end(); ++i, ++j)
    if (i->first != j->first || !sameTree(*i->second, *j->second)) return false;
  return true;
}

}  // namespace winstub::reg

using namespace winstub::reg;

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  return openKey(key, wideName(subKey).c_str(), sam, result);
}
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  return openKey(key, subKey, sam, result);
}
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM sam, LPSECURITY_ATTRIBUTES, PHKEY result,
                        LPDWORD disposition) {
  // Checked before conversion because wideName would turn null into "", which createKey would take
  // as opening the base key.
  if (!subKey) return ERROR_INVALID_PARAMETER;
  return createKey(key, wideName(subKey).c_str(), sam, result, disposition);
}
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM sam, LPSECURITY_ATTRIBUTES, PHKEY result,
                        LPDWORD disposition) {
  return createKey(key, subKey, sam, result, disposition);
}

LSTATUS RegCloseKey(HKEY key) {
  // Predefined hives always close successfully. A second close of the same handle answers
  // ERROR_INVALID_HANDLE, and a handle to a deleted key still closes.
  if (hiveIndex(key) >= 0) return ERROR_SUCCESS;
  return state().handles.erase(reinterpret_cast<ULONG_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  return queryValue(key, wideName(valueName), false, type, data, cbData);
}
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  return queryValue(key, wideName(valueName), true, type, data, cbData);
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData) {
  return setValueAny(key, wideName(valueName), type, data, cbData, false);
}
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData) {
  return setValueAny(key, wideName(valueName), type, data, cbData, true);
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  return subKey ? deleteKey(key, wideName(subKey)) : ERROR_INVALID_PARAMETER;
}
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return subKey ? deleteKey(key, subKey) : ERROR_INVALID_PARAMETER; }
LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) { return deleteValue(key, wideName(valueName)); }
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) { return deleteValue(key, wideName(valueName)); }

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD, LPWSTR keyClass, LPDWORD cchClass,
                      PFILETIME lastWriteTime) {
  OpenKey k;
  if (LSTATUS rc = lookup(key, k)) return rc;
  if (!(k.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  // The index walks the map in folded-name order, stepping index entries on each call.
  if (index >= k.node->children.size()) return ERROR_NO_MORE_ITEMS;
  auto it = std::next(k.node->children.begin(), index);
  // On failure the class and time outputs are left untouched.
  if (LSTATUS rc = deliverName(it->second->name, name, cchName)) return rc;
  // No key classes or write times are kept: the class is reported empty and the time zero.
  if (keyClass && cchClass && *cchClass > 0) keyClass[0] = L'\0';
  if (cchClass) *cchClass = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD cbData) {
  OpenKey k;
  if (LSTATUS rc = lookup(key, k)) return rc;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (index >= k.node->values.size()) return ERROR_NO_MORE_ITEMS;
  auto it = std::next(k.node->values.begin(), index);
  if (LSTATUS rc = deliverName(it->second.name, valueName, cchValueName)) return rc;
  // Value data is always delivered in the wide form here.
  return deliver(it->second, true, type, data, cbData);
}

namespace winstub {

void registryReset() {
  State& s = state();
  // Old trees are marked before the handle map is cleared and the roots are replaced; nextHandle
  // keeps counting.
  for (auto& root : s.hives.root) markDeleted(*root);
  s.handles.clear();
  s.clear();
  for (bool& d : s.denyWrites) d = false;
}

void registryDenyWrites(HKEY hive, bool deny) {
  const int i = hiveIndex(hive);
  // Any other HKEY is ignored without an error.
  if (i >= 0) state().denyWrites[i] = deny;
}

RegistrySnapshot::RegistrySnapshot() = default;
RegistrySnapshot::~RegistrySnapshot() = default;
RegistrySnapshot::RegistrySnapshot(const RegistrySnapshot&) = default;
RegistrySnapshot& RegistrySnapshot::operator=(const RegistrySnapshot&) = default;

bool RegistrySnapshot::operator==(const RegistrySnapshot& other) const {
  // Two empty snapshots are equal; an empty and a filled one never are, even if the filled one
  // holds only empty hives.
  if (!tree || !other.tree) return tree == other.tree;
  for (int i = 0; i < kHiveCount; ++i)
    if (!sameTree(*tree->hives.root[i], *other.tree->hives.root[i])) return false;
  return true;
}

RegistrySnapshot registrySnapshot() {
  auto tree = std::make_shared<RegistrySnapshot::Tree>();
  for (int i = 0; i < kHiveCount; ++i) tree->hives.root[i] = deepCopy(*state().hives.root[i]);
  RegistrySnapshot snap;
  snap.tree = tree;
  return snap;
}

// Handles stay in the map but their old nodes are marked deleted, so they answer ERROR_KEY_DELETED
// until closed. The hives receive copies, so the snapshot can be restored again. An empty snapshot
// restores empty hives. Denial flags are untouched.
void registryRestore(const RegistrySnapshot& snapshot) {
  State& s = state();
  for (int i = 0; i < kHiveCount; ++i) {
    markDeleted(*s.hives.root[i]);
    if (snapshot.tree) {
      s.hives.root[i] = deepCopy(*snapshot.tree->hives.root[i]);
    } else {
      s.hives.root[i] = std::make_shared<Node>();
      s.hives.root[i]->name = kHiveNames[i];
    }
  }
}

}  // namespace winstub
