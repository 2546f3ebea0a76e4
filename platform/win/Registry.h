#pragma once
// The registry: an in-memory tree per hive. Key and value names compare without case and keep their
// spelling. A-functions convert names and texts through the ANSI code page (1252).
//
// Stand-in rules:
// - Every process starts with an empty registry; the host driver loads it from a text file at start and at
//   its end saves what it changed into that file (registryLoadFile and registrySaveChangesFile below).
// - HKEY_CLASSES_ROOT is a hive of its own (no merged view of the machine and user classes).
// - A handle carries the access it was opened with: setting a value needs KEY_SET_VALUE, creating a subkey
//   KEY_CREATE_SUB_KEY, querying KEY_QUERY_VALUE, enumerating subkeys KEY_ENUMERATE_SUB_KEYS.
// - A hive can be made to refuse writes (registryDenyWrites): every write under it, and every open or create
//   asking for write access, answers ERROR_ACCESS_DENIED.
// - String values read back always end with a terminating zero, whatever the writer passed.
// - RegDeleteKey refuses a key that has subkeys (ERROR_ACCESS_DENIED), as Windows does.
#include <memory>
#include <string>

#include "win/winerror.h"
#include "win/wintypes.h"

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x00020019L
#define KEY_WRITE 0x00020006L
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003FL

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result);
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, PHKEY result);
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM sam,
                        LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM sam,
                        LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);
// data may be null to learn the size; *cbData is in bytes and, for strings, counts the terminator.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData);
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData);
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Subkeys and values come in name order (without case). *cchName is in characters with the terminator on
// entry and without it on return.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD cchClass, PFILETIME lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD cbData);

namespace winstub {

// Empties every hive, closes every handle and lifts every write denial.
void registryReset();
// hive is HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE.
void registryDenyWrites(HKEY hive, bool deny);

// A deep copy of every hive. Restoring makes handles opened before it answer ERROR_KEY_DELETED.
class RegistrySnapshot {
 public:
  RegistrySnapshot();
  ~RegistrySnapshot();
  RegistrySnapshot(const RegistrySnapshot&);
  RegistrySnapshot& operator=(const RegistrySnapshot&);
  // Same keys, values, types and data, names spelt the same.
  bool operator==(const RegistrySnapshot& other) const;

  struct Tree;
  std::shared_ptr<const Tree> tree;
};
RegistrySnapshot registrySnapshot();
void registryRestore(const RegistrySnapshot& snapshot);

// Text form, one line per value, UTF-8:
//   HIVE\Key\Sub\ValueName = DATA
// HIVE is HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE; the default value is named "@".
// DATA: REG_SZ as the text ("sz:TEXT" when the text itself starts with a type prefix), REG_EXPAND_SZ
// "expand:TEXT", REG_DWORD "dword:N" (decimal), REG_BINARY "hex:0a,ff", any other type "hex(T):..".
// A key without values or subkeys is a line "HIVE\Key\Sub\". Values come before subkeys, both in name order.
// In names, "%", "\", "=" and control characters are written as %XX; a value named "@" as %40.
// In texts, newline, CR and tab are \n, \r, \t, other control characters \x{H}, and a backslash is
// doubled only where the next character would make an escape of it.
// Loading accepts blank lines and lines starting with "#", and a CR ending each line.
std::string registryDump();
std::string registryDump(const RegistrySnapshot& snapshot);
// Replaces the whole registry; on a malformed line nothing changes and *error names the line.
bool registryLoad(const std::string& text, std::string* error = nullptr);
bool registryLoadFile(const std::string& linuxPath, std::string* error = nullptr);
// Replaces the file whole (hostfs::writeAtomically): a failed or killed save leaves it as it was.
bool registrySaveFile(const std::string& linuxPath, std::string* error = nullptr);
// Saves into the file what the live registry changed since `since` (the registry as this process loaded it),
// as processes sharing a registry do: under an exclusive lock of the file "PATH.lock" (flock) the file is read
// again, every value set or changed since is written, every value and key deleted since is deleted (a deleted
// key stays only while it holds what others wrote into it), and the result replaces the file through the
// atomic write. What another process saved meanwhile stays unless this one changed the same value; a missing
// file starts empty, and a file left as the changes find it is not rewritten. On failure the file stays as it
// was and *error says why.
bool registrySaveChangesFile(const std::string& linuxPath, const RegistrySnapshot& since, std::string* error = nullptr);

}  // namespace winstub

using winstub::registryDenyWrites;
using winstub::registryDump;
using winstub::registryLoad;
using winstub::registryLoadFile;
using winstub::registryReset;
using winstub::registryRestore;
using winstub::registrySaveChangesFile;
using winstub::registrySaveFile;
using winstub::registrySnapshot;
using winstub::RegistrySnapshot;
