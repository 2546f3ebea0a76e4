// The registrar's keep and rewrite rules, its replacements and its first failure.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "com/Registrar.h"
#include "win/Registry.h"

namespace {

using comstub::RegKeep;
using comstub::RegKey;
using comstub::RegScript;

// Reads a key's default value (value null) or a named value as text, and gives nullopt when the
// key or the value is missing. The size leaves the last wchar_t of the zeroed buffer unused, so
// the string stays terminated even if the stored data lacks a terminator.
std::optional<std::wstring> text(HKEY hive, const std::wstring& key, const wchar_t* value = nullptr) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return std::nullopt;
  wchar_t buffer[512] = {0};
  DWORD size = sizeof buffer - sizeof(wchar_t);
  LSTATUS rc = RegQueryValueExW(k, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS ? std::optional<std::wstring>(buffer) : std::nullopt;
}
bool exists(HKEY hive, const std::wstring& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// A class's script in miniature: a ProgID key, the class key under the never-removed "CLSID", and a
// machine key under a kept path.
RegScript script() {
  // %MODULE% is replaced from kVars. In Note, "%%" becomes one "%" and a name with no replacement,
  // %UNKNOWN%, is written as it stands, as WritesKeysWithReplacedTexts checks.
  RegKey server{L"InprocServer32", RegKeep::kPlain, L"%MODULE%", {{L"ThreadingModel", L"Apartment"}}};
  // {C1} is force-removed: registering again deletes it with all its subkeys before rewriting it,
  // and unregistering removes it whole.
  RegKey cls{L"{C1}", RegKeep::kForceRemove, L"Test Class", {{L"Note", L"100%% sure, %UNKNOWN% kept"}}, {server}};
  // The kNoRemove path is created when missing and is never deleted; on unregister only its
  // force-removed child Test goes.
  RegKey machine{L"Software\\Test\\Classes",
                 RegKeep::kNoRemove,
                 nullptr,
                 {},
                 {RegKey{L"Test", RegKeep::kForceRemove, nullptr, {{L"CLSID", L"{C1}"}}}}};
  RegScript s;
  s.roots.push_back(
      {HKEY_CLASSES_ROOT,
       RegKey{L"Test.Class.1", RegKeep::kPlain, L"Test Class", {}, {RegKey{L"CLSID", RegKeep::kPlain, L"{C1}"}}}});
  // CLSID is kNoRemove, so unregistering takes {C1} away but leaves other classes such as {OTHER}.
  s.roots.push_back({HKEY_CLASSES_ROOT, RegKey{L"CLSID", RegKeep::kNoRemove, nullptr, {}, {cls}}});
  s.roots.push_back({HKEY_LOCAL_MACHINE, machine});
  return s;
}
const comstub::RegReplacements kVars{{L"MODULE", L"C:\\bin\\test.dbx"}};

class Registrar : public ::testing::Test {
 protected:
  // Resetting both before and after each test keeps one test's keys from reaching the next.
  void SetUp() override { registryReset(); }
  void TearDown() override { registryReset(); }
};

TEST_F(Registrar, WritesKeysWithReplacedTexts) {
  ASSERT_EQ(comstub::runRegScript(script(), true, kVars), S_OK);
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, L"Test.Class.1"), L"Test Class");
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, L"Test.Class.1\\CLSID"), L"{C1}");
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, L"CLSID\\{C1}\\InprocServer32"), L"C:\\bin\\test.dbx");
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, L"CLSID\\{C1}\\InprocServer32", L"ThreadingModel"), L"Apartment");
  EXPECT_EQ(text(HKEY_CLASSES_ROOT, L"CLSID\\{C1}", L"Note"), L"100% sure, %UNKNOWN% kept");
  EXPECT_EQ(text(HKEY_LOCAL_MACHINE, L"Software\\Test\\Classes\\Test", L"CLSID"), L"{C1}");
}

TEST_F(Registrar, ForceRemovedKeysAreRewrittenWholeAndKeptKeysStay) {
  ASSERT_EQ(comstub::runRegScript(script(), true, kVars), S_OK);
  // Left over from an older registration: gone under a force-removed key, kept elsewhere.
  ASSERT_EQ(comstub::regSetText(HKEY_CLASSES_ROOT, L"CLSID\\{C1}\\Stale", nullptr, L"old"), ERROR_SUCCESS);
  // Test.Class.1 is kPlain, so a second registration writes over it and keeps Extra; unregistering
  // still removes the whole key, Extra included.
  ASSERT_EQ(comstub::regSetText(HKEY_CLASSES_ROOT, L"Test.Class.1\\Extra", nullptr, L"old"), ERROR_SUCCESS);
  ASSERT_EQ(comstub::runRegScript(script(), true, kVars), S_OK);
  EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, L"CLSID\\{C1}\\Stale"));
  EXPECT_TRUE(exists(HKEY_CLASSES_ROOT, L"Test.Class.1\\Extra"));

  ASSERT_EQ(comstub::regSetText(HKEY_CLASSES_ROOT, L"CLSID\\{OTHER}", nullptr, L"another class"), ERROR_SUCCESS);
  ASSERT_EQ(comstub::runRegScript(script(), false, kVars), S_OK);
  EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, L"Test.Class.1"));
  EXPECT_FALSE(exists(HKEY_CLASSES_ROOT, L"CLSID\\{C1}"));
  EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, L"Software\\Test\\Classes\\Test"));
  EXPECT_TRUE(exists(HKEY_CLASSES_ROOT, L"CLSID\\{OTHER}"));
  EXPECT_TRUE(exists(HKEY_LOCAL_MACHINE, L"Software\\Test\\Classes"));
  // Unregistering what is not there answers S_OK.
  EXPECT_EQ(comstub::runRegScript(script(), false, kVars), S_OK);
}

TEST_F(Registrar, StopsAtTheFirstRefusedWrite) {
  // Writes under HKEY_CLASSES_ROOT are refused. The script stops at its first refused write and
  // returns that error as an HRESULT, so the HKEY_LOCAL_MACHINE root, third in the script, is
  // never written.
  registryDenyWrites(HKEY_CLASSES_ROOT, true);
  EXPECT_EQ(comstub::runRegScript(script(), true, kVars), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  registryDenyWrites(HKEY_CLASSES_ROOT, false);
  EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, L"Software\\Test")) << "the later roots are not written";
}

}  // namespace
