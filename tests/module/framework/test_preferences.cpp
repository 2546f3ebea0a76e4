/*
 * Checks loadPreferences and savePreferences, which move the geompreferences record to and from
 * text values under PREFERENCES_KEY in HKEY_CURRENT_USER. The test registry is reset before and
 * after each test. Helpers read a raw value's text, write text values directly and create the key.
 * Loading fills every field, with one set of defaults when the key is missing and another when it
 * exists but is empty, and it discards unsaved changes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HostFixture.h"
#include "Preferences.h"
#include "win/Registry.h"

namespace {

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override { registryReset(); }
  void TearDown() override { registryReset(); }

  static std::string text(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PREFERENCES_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    char buf[256] = {0};
    // One byte less than the buffer, so the zeroed buffer always ends with a terminator.
    DWORD type = 0, size = sizeof buf - 1;
    LSTATUS rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(buf) : "<none>";
  }
  static void setText(HKEY key, const char* name, const char* value) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(std::strlen(value) + 1));
  }
  static HKEY createKey() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExA(HKEY_CURRENT_USER, PREFERENCES_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    &key, &disposition);
    return key;
  }
  static void expectRecord(double nullLevel, double arcAngle, double centre, double straight, int snap, int expl,
                           int snap2d) {
    const preferences& p = *getGeompreferences();
    EXPECT_EQ(p.nullLevel, nullLevel);
    EXPECT_EQ(p.arcAngle, arcAngle);
    EXPECT_EQ(p.arcCentrePercent, centre);
    EXPECT_EQ(p.straightTolerance, straight);
    EXPECT_EQ(p.geomSnap, snap);
    EXPECT_EQ(p.geomExplode, expl);
    EXPECT_EQ(p.snap2d, snap2d);
  }
};

TEST_F(Prefs, NoKeyGivesDefaultsAndCreatesTheKey) {
  // Every field is set to 5 first, so any field that loading fails to set would show.
  geompreferences = {5, 5, 5, 5, 5, 5, 5};
  loadPreferences();
  expectRecord(0, 15, 1e-6, 1e-10, 0, 0, 0);
  // Loading with no key also creates it and writes the defaults out as text.
  EXPECT_EQ(std::stod(text("TELKARCCENTREPERCENT")), 1e-6);
  EXPECT_EQ(std::stod(text("TELKARCANGLE")), 15.0);
}

TEST_F(Prefs, EmptyKeyGivesTheValueDefaults) {
  RegCloseKey(createKey());
  loadPreferences();
  // Differs from the missing-key case: the centre value is 1e-9 instead of 1e-6 and snap is 1
  // instead of 0.
  expectRecord(0, 15, 1e-9, 1e-10, 1, 0, 0);
}

TEST_F(Prefs, SavedValuesReadBackExactly) {
  loadPreferences();
  // 0.1 + 0.2 is not exactly 0.3, so the saved text must keep every digit to read back exactly.
  geompreferences = {-12.345, 22.5, 0.000001, 0.1 + 0.2, 1, 1, 1};
  savePreferences();
  geompreferences = {};
  loadPreferences();
  expectRecord(-12.345, 22.5, 0.000001, 0.1 + 0.2, 1, 1, 1);
}

TEST_F(Prefs, ShortFormOfEarlierReleasesAndBadTextRead) {
  HKEY key = createKey();
  // The short exponent form "1e-06" must still read as 1e-6.
  setText(key, "TELKARCCENTREPERCENT", "1e-06");
  setText(key, "TELKARCANGLE", "not a number");
  std::string longText(400, '7');  // longer than the 256-byte buffer: the default stays
  setText(key, "TELKNULLLEVEL", longText.c_str());
  RegCloseKey(key);
  loadPreferences();
  EXPECT_EQ(getGeompreferences()->arcCentrePercent, 0.000001);
  // Text that is not a number reads as 0, not as the default of 15.
  EXPECT_EQ(getGeompreferences()->arcAngle, 0.0);
  EXPECT_EQ(getGeompreferences()->nullLevel, 0.0);
}

TEST_F(Prefs, UnsavedChangesAreLostAtTheNextLoad) {
  loadPreferences();
  // The change is made only in memory; nothing is saved before the next load.
  getGeompreferences()->arcAngle = 99;
  loadPreferences();
  EXPECT_EQ(getGeompreferences()->arcAngle, 15.0);
}

TEST_F(Prefs, KeyThatCannotBeCreatedLeavesRecordAndRegistryAlone) {
  // With writes denied, savePreferences cannot create the key; afterwards the key is still missing
  // and the record is unchanged.
  registryDenyWrites(HKEY_CURRENT_USER, true);
  geompreferences = {1, 2, 3, 4, 1, 1, 1};
  savePreferences();
  registryDenyWrites(HKEY_CURRENT_USER, false);
  EXPECT_EQ(text("TELKARCANGLE"), "<no key>");
  expectRecord(1, 2, 3, 4, 1, 1, 1);
}

}  // namespace
