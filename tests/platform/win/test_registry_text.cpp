/*
 * Checks the text form of the registry. registryDump writes one line per value or empty key,
 * registryLoad reads such text back, and the file functions save and load it on disk. The
 * RegistryText fixture resets the registry around each test and offers static helpers to create
 * keys and store strings. Tests build a registry through Win32 calls, then either compare the
 * exact dump, reset and reload it, or feed malformed text and expect a line-numbered error with
 * nothing changed.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "win/Registry.h"

namespace {

class RegistryText : public testing::Test {
 protected:
  void SetUp() override { winstub::registryReset(); }
  void TearDown() override { winstub::registryReset(); }

  // Uses EXPECT rather than ASSERT because it returns a value.
  static HKEY create(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  // The size counts the terminator: (size + 1) * sizeof(wchar_t) bytes.
  static void setText(HKEY key, const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ) {
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
};

TEST_F(RegistryText, DumpFormat) {
  HKEY telk = create(HKEY_CURRENT_USER, L"Software\\TELK for Windows\\Windows");
  setText(telk, L"Object Comms", L"4097");
  RegCloseKey(telk);
  HKEY shell =
      create(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");
  setText(shell, L"Common AppData", L"%ALLUSERSPROFILE%\\Data", REG_EXPAND_SZ);
  RegCloseKey(shell);
  HKEY app = create(HKEY_LOCAL_MACHINE, L"Software\\App");
  const DWORD flags = 13;
  // Return values are not checked here; the dump below shows whether the writes took.
  RegSetValueExW(app, L"LOADCTRLS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flags), 4);
  const BYTE blob[] = {0x0a, 0xff};
  RegSetValueExW(app, L"Blob", 0, REG_BINARY, blob, 2);
  // An empty name sets the default value, which the dump writes as @.
  setText(app, L"", L"default");
  RegCloseKey(app);
  // A key with no values still appears, as its path with a trailing backslash.
  RegCloseKey(create(HKEY_CLASSES_ROOT, L"Empty"));

  // Lines are sorted by hive, then path, then value name: CLASSES_ROOT, CURRENT_USER,
  // LOCAL_MACHINE, and @, Blob, LOADCTRLS within App. The DWORD 13 is written in decimal, binary
  // data as comma-separated hex bytes, and REG_EXPAND_SZ with an expand: prefix.
  EXPECT_EQ(winstub::registryDump(),
            "HKEY_CLASSES_ROOT\\Empty\\\n"
            "HKEY_CURRENT_USER\\Software\\TELK for Windows\\Windows\\Object Comms = 4097\n"
            "HKEY_LOCAL_MACHINE\\Software\\App\\@ = default\n"
            "HKEY_LOCAL_MACHINE\\Software\\App\\Blob = hex:0a,ff\n"
            "HKEY_LOCAL_MACHINE\\Software\\App\\LOADCTRLS = dword:13\n"
            "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders\\"
            "Common AppData = expand:%ALLUSERSPROFILE%\\Data\n");
}

TEST_F(RegistryText, LoadOfDumpGivesTheSameRegistry) {
  // Names and texts that collide with the text form's own syntax.
  const std::wstring awkward[] = {
      L"C:\\new\\table\\x",  // backslashes before escape letters
      L"trailing\\",         // backslash at the end
      L"two\\\\slashes",
      L"line\nbreak\r\ttab",
      L"dword:12",  // looks like another type
      L"hex:00",
      L"sz:literal",
      L" a = b ",  // the separator inside the data, spaces at both ends
      L"",
      L"\u20AC \u00E9 \U0001F600",
      std::wstring{L'a', static_cast<wchar_t>(0xD800), L'\x01', L'\x7f'},  // lone surrogate, controls
  };
  // Includes a value literally named @, which must stay distinct from the default value.
  const std::wstring names[] = {L"plain",     L"back\\slash", L"per%cent", L"eq = ual",  L"@",
                                L"new\nline", L" spaced ",    L"x\\n",     L"\u00C4rger"};
  // The key path itself holds " = ", a % and a trailing space.
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\K = ey%\\Sub key ");
  int i = 0;
  // Names t0, t1 and so on keep each awkward text under its own value.
  for (const auto& text : awkward) setText(key, L"t" + std::to_wstring(i++), text);
  for (const auto& name : names) setText(key, name, name, REG_EXPAND_SZ);
  const BYTE empty = 0;
  RegSetValueExW(key, L"emptyblob", 0, REG_BINARY, &empty, 0);
  const BYTE multi[] = {'a', 0, 0, 0, 0, 0, 0, 0};
  // Multi-string data is stored as its raw 8 bytes.
  RegSetValueExW(key, L"multi", 0, REG_MULTI_SZ, multi, sizeof multi);
  const DWORD big = 0xFFFFFFFF;
  RegSetValueExW(key, L"big", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&big), 4);
  RegCloseKey(key);
  RegCloseKey(create(HKEY_LOCAL_MACHINE, L"Empty\\Leaf"));

  const winstub::RegistrySnapshot before = winstub::registrySnapshot();
  const std::string text = winstub::registryDump();
  winstub::registryReset();
  std::string error;
  // The dump text is printed on failure so the offending line can be seen.
  ASSERT_TRUE(winstub::registryLoad(text, &error)) << error << "\n" << text;
  // Snapshot equality compares the registry itself; the dump check then shows the text is stable
  // across a round trip.
  EXPECT_TRUE(winstub::registrySnapshot() == before) << text;
  EXPECT_EQ(winstub::registryDump(), text);
}

TEST_F(RegistryText, MalformedTextChangesNothing) {
  HKEY key = create(HKEY_CURRENT_USER, L"Keep");
  setText(key, L"v", L"1");
  RegCloseKey(key);
  const std::string kept = winstub::registryDump();
  // Each entry breaks the format in one way. Among them are an unknown hive, a DWORD of 4294967296
  // (one past the largest), a non-hex digit, a code point above U+10FFFF and a value placed
  // directly on a hive.
  const char* bad[] = {
      "HKEY_CURRENT_USER\\A\\v = 1\nHKEY_NOWHERE\\B\\v = 2\n",
      "HKEY_CURRENT_USER\\A\\v = dword:4294967296\n",
      "HKEY_CURRENT_USER\\A\\v = dword:12x\n",
      "HKEY_CURRENT_USER\\A\\v = hex:0g\n",
      "HKEY_CURRENT_USER\\A\\v = hex(4):01,02\n",
      "HKEY_CURRENT_USER\\A\\v = bad \\x{110000\n",
      "HKEY_CURRENT_USER\\A\\v%zz = 1\n",
      "HKEY_CURRENT_USER\\novalue\n",
      "HKEY_CURRENT_USER = 1\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(winstub::registryLoad(text, &error));
    EXPECT_NE(error.find("registry line"), std::string::npos);
    // The first entry starts with a good line; the unchanged dump shows none of it was applied, so
    // a load is all or nothing.
    EXPECT_EQ(winstub::registryDump(), kept);
  }
  std::string error;
  EXPECT_FALSE(winstub::registryLoad("# comment\n\nHKLM\\A\\v = 1\r\nbroken\n", &error));
  // rfind from position 0 checks that the message starts with that text.
  EXPECT_EQ(error.rfind("registry line 4", 0), 0u) << error;
}

TEST_F(RegistryText, SaveAndLoadFile) {
  HKEY key = create(HKEY_LOCAL_MACHINE, L"Software\\Corvane");
  setText(key, L"Dir", L"C:\\Telk\\Exec");
  RegCloseKey(key);
  // mkdtemp replaces the X's with a unique directory name.
  char dir[] = "/tmp/zqregXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/registry.txt";
  // Another host's save in progress, through the temporary name a fixed scheme would share.
  const std::string other = file + ".tmp";
  { std::ofstream(other) << "HKEY_LOCAL_MACHINE\\Software\\Other\\v = 1\n"; }
  std::string error;
  ASSERT_TRUE(winstub::registrySaveFile(file, &error)) << error;
  const std::string saved = winstub::registryDump();
  // The save left file + ".tmp" exactly as the other host wrote it.
  std::ifstream kept(other);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "HKEY_LOCAL_MACHINE\\Software\\Other\\v = 1\n");
  std::remove(other.c_str());
  winstub::registryReset();
  ASSERT_TRUE(winstub::registryLoadFile(file, &error)) << error;
  EXPECT_EQ(winstub::registryDump(), saved);
  // A missing file is an error rather than an empty registry.
  EXPECT_FALSE(winstub::registryLoadFile(file + ".missing", &error));
  std::remove(file.c_str());
  rmdir(dir);
}

}  // namespace
