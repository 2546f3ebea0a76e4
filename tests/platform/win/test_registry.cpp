/*
 * Exercises the winstub registry and environment functions through the Win32 calls the program
 * makes. It covers case-blind key and value lookup, buffer sizing on queries, access checks,
 * deletion, enumeration, snapshots, a depth limit and environment-string expansion. The Registry
 * fixture resets the process-wide registry before and after each test, so each test starts from an
 * empty tree. Its helpers wrap the create, set and query calls, so each test reads as registry
 * operations followed by checks on status codes and data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win/Environment.h"
#include "win/Registry.h"

namespace {

// Reinterprets wide text as the byte pointer that RegSetValueExW takes.
const BYTE* bytes(const wchar_t* s) { return reinterpret_cast<const BYTE*>(s); }
// Byte count of a wide string including its terminator, as REG_SZ data is sized: L"4097" gives (4
// + 1) * sizeof(wchar_t).
DWORD wideSize(const wchar_t* s) { return static_cast<DWORD>((std::wcslen(s) + 1) * sizeof(wchar_t)); }

class Registry : public testing::Test {
 protected:
  void SetUp() override { winstub::registryReset(); }
  void TearDown() override { winstub::registryReset(); }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void; on failure the returned key stays nullptr.
  HKEY create(HKEY root, const wchar_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, disposition),
        ERROR_SUCCESS);
    return key;
  }
  // ASSERT here returns only from this helper, so a failed write marks the test failed but the
  // caller carries on.
  void setText(HKEY key, const wchar_t* name, const wchar_t* text, DWORD type = REG_SZ) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, bytes(text), wideSize(text)), ERROR_SUCCESS);
  }
  // Reads up to 256 wide characters. Any failure, including a value too large for the buffer,
  // gives the text "<missing>", so tests can compare absence as a string. The result is taken up
  // to the first zero, so it relies on the registry terminating string data.
  std::wstring readText(HKEY key, const wchar_t* name) {
    wchar_t buf[256];
    DWORD size = sizeof buf, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS)
      return L"<missing>";
    return buf;
  }
};

TEST_F(Registry, CreateOpenAndNamesWithoutCase) {
  DWORD disposition = 0;
  // A fresh path reports REG_CREATED_NEW_KEY through the disposition out parameter.
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\TELK for Windows\\Windows", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  setText(key, L"Object Comms", L"4097");
  RegCloseKey(key);

  // The same path with every component in other case reaches the same key, and readText finds the
  // value under an upper-case name.
  HKEY again = create(HKEY_CURRENT_USER, L"SOFTWARE\\telk for windows\\WINDOWS", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(readText(again, L"OBJECT COMMS"), L"4097");
  RegCloseKey(again);

  // The spelling of the first creation is kept.
  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software", 0, KEY_READ, &software), ERROR_SUCCESS);
  wchar_t name[64];
  DWORD cch = 64;
  // Index 0 is the only subkey of Software here. cch comes back as the character count without the
  // terminator: "TELK for Windows" is 16 characters.
  ASSERT_EQ(RegEnumKeyExW(software, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(name), L"TELK for Windows");
  EXPECT_EQ(cch, 16u);
  RegCloseKey(software);

  // Seeded with a non-null value so the check below proves that a failed open clears the out
  // handle.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Nope", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  // Hives are separate: nothing of HKCU shows in HKLM.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, QueryAnswersSizesTypesAndMoreData) {
  HKEY key = create(HKEY_LOCAL_MACHINE, L"Software\\Corvane");
  setText(key, L"Folder", L"C:\\Telk");
  const DWORD dword = 0xDEADBEEF;
  ASSERT_EQ(RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4), ERROR_SUCCESS);
  const BYTE blob[3] = {1, 0, 255};
  ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);

  // Measuring: data null.
  DWORD type = 0, size = 0;
  // With a null data pointer the call only reports type and size: "C:\Telk" is 7 characters plus
  // the terminator, so 8 * sizeof(wchar_t) bytes.
  ASSERT_EQ(RegQueryValueExW(key, L"Folder", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 8 * sizeof(wchar_t));
  // Too small: ERROR_MORE_DATA with the size needed, type still given.
  wchar_t small[4];
  size = sizeof small;
  type = 0;
  // The name is given in lower case to show that value lookup ignores case here too.
  EXPECT_EQ(RegQueryValueExW(key, L"folder", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8 * sizeof(wchar_t));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // A narrow reader gets code-page text and a byte count with the terminator.
  char narrow[16];
  size = sizeof narrow;
  ASSERT_EQ(RegQueryValueExA(key, "Folder", nullptr, &type, reinterpret_cast<BYTE*>(narrow), &size), ERROR_SUCCESS);
  EXPECT_STREQ(narrow, "C:\\Telk");
  // 8 is 7 single-byte characters plus the terminating zero, not the wide size.
  EXPECT_EQ(size, 8u);

  DWORD got = 0;
  size = sizeof got;
  ASSERT_EQ(RegQueryValueExW(key, L"Count", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size), ERROR_SUCCESS);
  EXPECT_EQ(got, dword);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  BYTE back[8];
  size = sizeof back;
  // Binary data passes through the narrow call unchanged, and size reports the 3 stored bytes, not
  // the 8-byte buffer.
  ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::memcmp(back, blob, 3), 0);

  // A missing value yields ERROR_FILE_NOT_FOUND even in measuring mode.
  EXPECT_EQ(RegQueryValueExW(key, L"Nope", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A DWORD of any other size than 4 is refused (a 64-bit long passed by mistake).
  const unsigned long wide = 1;
  EXPECT_EQ(RegSetValueExW(key, L"Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wide), sizeof wide),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(Registry, StringsWrittenWithoutTerminatorOrNarrowReadBackTerminated) {
  HKEY key = create(HKEY_CURRENT_USER, L"K");
  // Only 3 wide characters are stored, with no terminator; reading adds one, so readText sees
  // "abc".
  ASSERT_EQ(RegSetValueExW(key, L"NoZero", 0, REG_SZ, bytes(L"abcdef"), 3 * sizeof(wchar_t)), ERROR_SUCCESS);
  EXPECT_EQ(readText(key, L"NoZero"), L"abc");
  // 4 bytes with no terminator. The narrow write converts through the code page, and the read-back
  // below shows byte 0x80 becoming U+20AC.
  ASSERT_EQ(RegSetValueExA(key, "Narrow", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%X%\x80"), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(readText(key, L"narrow"), L"%X%\u20AC");
  // A null value name writes the key's unnamed default value, which an empty name reads back.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, bytes(L"default"), wideSize(L"default")), ERROR_SUCCESS);
  EXPECT_EQ(readText(key, L""), L"default");
  RegCloseKey(key);
}

TEST_F(Registry, AccessOfTheHandleAndWriteDenial) {
  HKEY made = create(HKEY_LOCAL_MACHINE, L"Software\\Classes\\X");
  RegCloseKey(made);
  HKEY key = nullptr;
  // The handle has only KEY_READ access, so the write below is refused even though the hive still
  // accepts writes.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\X", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, L"v", 0, REG_SZ, bytes(L"x"), wideSize(L"x")), ERROR_ACCESS_DENIED);
  RegCloseKey(key);

  // From here, every write-type request on HKLM fails with ERROR_ACCESS_DENIED. That includes
  // opening an existing key with write access.
  winstub::registryDenyWrites(HKEY_LOCAL_MACHINE, true);
  HKEY denied = nullptr;
  EXPECT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &denied, nullptr),
      ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\X", 0, KEY_ALL_ACCESS, &denied),
            ERROR_ACCESS_DENIED);
  // Deletion counts as a write, so the existing key survives.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\X"), ERROR_ACCESS_DENIED);
  // Reading still works, and the other hives still take writes.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\X", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  HKEY user = create(HKEY_CURRENT_USER, L"Software\\New");
  EXPECT_NE(user, nullptr);
  RegCloseKey(user);
  HKEY nothing = nullptr;
  // The refused create left nothing behind, and the HKCU key with the same path does not show in
  // HKLM.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\New", 0, KEY_READ, &nothing), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, DeletingKeysAndValues) {
  HKEY parent = create(HKEY_CLASSES_ROOT, L"ZQ.Object\\CLSID");
  RegCloseKey(parent);
  HKEY leaf = create(HKEY_CLASSES_ROOT, L"ZQ.Object\\CLSID\\Leaf");
  // A key with subkeys is refused; delete from the bottom up.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"ZQ.Object\\CLSID"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"zq.object\\clsid\\LEAF"), ERROR_SUCCESS);
  // A handle to a deleted key answers ERROR_KEY_DELETED.
  EXPECT_EQ(RegSetValueExW(leaf, L"v", 0, REG_SZ, bytes(L"x"), wideSize(L"x")), ERROR_KEY_DELETED);
  // Closing the handle of a deleted key still succeeds once; a second close finds no such handle.
  EXPECT_EQ(RegCloseKey(leaf), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(leaf), ERROR_INVALID_HANDLE);
  // Leaf is already gone, so not found; CLSID, now without subkeys, can then be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"ZQ.Object\\CLSID\\Leaf"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, L"ZQ.Object\\CLSID"), ERROR_SUCCESS);

  HKEY key = create(HKEY_CURRENT_USER, L"Values");
  setText(key, L"One", L"1");
  // Value deletion ignores case too; the second delete finds nothing.
  EXPECT_EQ(RegDeleteValueW(key, L"ONE"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, L"One"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // A handle value that no create or open call returned is rejected.
  EXPECT_EQ(RegSetValueExW(reinterpret_cast<HKEY>(0x12345), L"v", 0, REG_SZ, bytes(L"x"), 4), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, EnumerationInNameOrderWithBufferChecks) {
  HKEY key = create(HKEY_CURRENT_USER, L"Enum");
  // Subkeys are created out of name order, so the enumeration below must sort them; each handle is
  // closed at once.
  for (const wchar_t* sub : {L"beta", L"Alpha", L"gamma"}) RegCloseKey(create(key, sub));
  setText(key, L"zeta", L"z");
  setText(key, L"Eta", L"eee");
  wchar_t name[16];
  std::wstring order;
  // Indexes are walked from 0 until ERROR_NO_MORE_ITEMS. cch is reset each time because the call
  // overwrites it.
  for (DWORD i = 0;; ++i) {
    DWORD cch = 16;
    const LSTATUS rc = RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    order += std::wstring(name) + L";";
  }
  EXPECT_EQ(order, L"Alpha;beta;gamma;");
  DWORD cch = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  DWORD type = 0;
  wchar_t data[8];
  DWORD cb = sizeof data;
  cch = 16;
  // Values are enumerated in name order as well: index 0 is "Eta", index 1 "zeta". cb comes back
  // as "eee" plus terminator, 4 wide characters.
  ASSERT_EQ(RegEnumValueW(key, 0, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(data), &cb), ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(name), L"Eta");
  EXPECT_EQ(std::wstring(data), L"eee");
  EXPECT_EQ(cb, 4 * sizeof(wchar_t));
  // A 2-byte buffer is too small for "z" plus terminator, so the call answers ERROR_MORE_DATA and
  // sets cb to the 2 wide characters needed.
  cb = 2;
  cch = 16;
  EXPECT_EQ(RegEnumValueW(key, 1, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(data), &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 2 * sizeof(wchar_t));
  cch = 16;
  // Only two values exist, so index 2 ends the enumeration; null output pointers are allowed
  // there.
  EXPECT_EQ(RegEnumValueW(key, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(Registry, SnapshotAndRestore) {
  HKEY key = create(HKEY_CURRENT_USER, L"Snap");
  setText(key, L"v", L"before");
  // Taken after "before" is written; the inequality below shows that later writes make the live
  // state differ from it.
  const winstub::RegistrySnapshot snap = winstub::registrySnapshot();
  setText(key, L"v", L"after");
  setText(key, L"w", L"new");
  EXPECT_FALSE(winstub::registrySnapshot() == snap);
  // Restoring brings back exact equality, and the value "w" added after the snapshot disappears.
  winstub::registryRestore(snap);
  EXPECT_TRUE(winstub::registrySnapshot() == snap);
  // Handles from before the restore are stale.
  EXPECT_EQ(RegSetValueExW(key, L"v", 0, REG_SZ, bytes(L"x"), wideSize(L"x")), ERROR_KEY_DELETED);
  RegCloseKey(key);
  // A fresh handle is needed because the restore invalidated the old one.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Snap", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(readText(key, L"v"), L"before");
  EXPECT_EQ(readText(key, L"w"), L"<missing>");
  RegCloseKey(key);
}

// Keys go 512 levels below a hive, counted through the handle a path starts from, so every tree the
// registry holds saves to a file that loads again.
TEST_F(Registry, KeysDeeperThanTheLimitAreRefused) {
  std::wstring half;
  // Builds 256 components, "k0\k1\...\k255"; only the first has no leading backslash.
  for (int i = 0; i < 256; ++i) half += (i ? L"\\k" : L"k") + std::to_wstring(i);
  HKEY middle = create(HKEY_CURRENT_USER, half.c_str());
  // Depth from the hive is 256 + 256 = 512, the limit itself, so this create succeeds.
  HKEY deepest = create(middle, half.c_str());  // 512 levels
  HKEY key = nullptr;
  // One more level would be 513, so the create fails with ERROR_BADKEY and leaves the out handle
  // null.
  EXPECT_EQ(RegCreateKeyExW(deepest, L"one", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_BADKEY);
  EXPECT_EQ(key, nullptr);
  // The same 513th level, reached from middle through a longer path, is refused the same way.
  EXPECT_EQ(RegCreateKeyExW(middle, (half + L"\\one").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADKEY);
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(middle, half.c_str(), 0, KEY_ALL_ACCESS, &opened), ERROR_SUCCESS);
  // A handle opened, not created, at depth 512 carries the same depth.
  EXPECT_EQ(RegCreateKeyExW(opened, L"one", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_BADKEY);
  setText(deepest, L"v", L"deep");
  // A dump of a tree filled to the limit loads back and dumps to identical text.
  const std::string saved = winstub::registryDump();
  ASSERT_TRUE(winstub::registryLoad(saved));
  EXPECT_EQ(winstub::registryDump(), saved);
  for (HKEY k : {middle, deepest, opened}) RegCloseKey(k);
}

TEST(Environment, ExpandsKnownNamesAndKeepsTheRest) {
  winstub::setEnvironmentValue(L"ALLUSERSPROFILE", L"C:\\ProgramData");
  wchar_t out[64];
  // Names match regardless of case; an unset name and a lone % are left as written.
  const DWORD n = ExpandEnvironmentStringsW(L"%allusersprofile%\\Corvane %NOT_SET_ANYWHERE% 5%", out, 64);
  EXPECT_EQ(std::wstring(out), L"C:\\ProgramData\\Corvane %NOT_SET_ANYWHERE% 5%");
  // On success the count includes the terminator.
  EXPECT_EQ(n, std::wcslen(out) + 1);
  // Too small: the size needed, the buffer untouched.
  wchar_t small[4] = {L'#', 0};
  // "C:\ProgramData" is 14 characters, 15 with the terminator, which is more than the 4 given. The
  // call returns 15 and writes nothing.
  EXPECT_EQ(ExpandEnvironmentStringsW(L"%ALLUSERSPROFILE%", small, 4), 15u);
  EXPECT_EQ(small[0], L'#');
  char narrow[32];
  // The narrow form counts bytes the same way: 14, plus 2 for "\x", plus 1 gives 17.
  EXPECT_EQ(ExpandEnvironmentStringsA("%ALLUSERSPROFILE%\\x", narrow, sizeof narrow), 17u);
  EXPECT_STREQ(narrow, "C:\\ProgramData\\x");
  // Environment values are global and this test has no fixture to reset them, so it clears them
  // itself.
  winstub::clearEnvironmentValues();
}

}  // namespace
