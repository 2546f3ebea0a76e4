/*
 * Keeps one process-wide geometry preferences record and mirrors it to values under a per-user
 * registry key. loadPreferences fills each field from its named value, and savePreferences writes
 * the fields back in the same table order. Integer fields travel as REG_DWORD values; double
 * fields travel as text, parsed with atof on load and printed with %.17g on save. The two tables
 * of member pointers are the only link between registry names and fields, so a new preference
 * needs one new table row.
 */
#include "Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/Registry.h"

// These starting values hold until loadPreferences runs, and they are restored when the registry
// key cannot be opened.
preferences geompreferences = {0.0, 15.0, 1e-6, 1e-10, 0, 0, 0};

preferences* getGeompreferences() { return &geompreferences; }

namespace {
struct DwordValue {
  const char* name;
  int preferences::*field;
  DWORD whenMissing;
};
struct TextValue {
  const char* name;
  double preferences::*field;
  const char* whenMissing;
};

// Reading order of the values; writing follows the same order.
const DwordValue kDwords[] = {{"TELKGEOMSNAP", &preferences::geomSnap, 1},
                              {"TELK2DSNAP", &preferences::snap2d, 0},
                              {"TELKGEOMEXPLODE", &preferences::geomExplode, 0}};
const TextValue kTexts[] = {{"TELKNULLLEVEL", &preferences::nullLevel, "0.0"},
                            {"TELKARCANGLE", &preferences::arcAngle, "15.0"},
                            {"TELKARCCENTREPERCENT", &preferences::arcCentrePercent, "1.0e-9"},
                            {"TELKSTRAIGHTTOL", &preferences::straightTolerance, "1.0e-10"}};
}  // namespace

void loadPreferences() {
  HKEY key = nullptr;
  // When the key is missing or cannot be opened, the record is reset and written out, so
  // savePreferences creates the key for the next load.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, PREFERENCES_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    geompreferences = {0.0, 15.0, 1e-6, 1e-10, 0, 0, 0};
    savePreferences();
    return;
  }
  for (const DwordValue& v : kDwords) {
    // The table default stands unless the value exists, has type REG_DWORD and is exactly four
    // bytes; a value of the wrong type or size is ignored rather than misread.
    DWORD value = v.whenMissing, type = 0, size = sizeof value;
    DWORD read = value;
    if (RegQueryValueExA(key, v.name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof read)
      value = read;
    // The DWORD is stored into an int member, so a value above INT_MAX comes out negative.
    geompreferences.*v.field = static_cast<int>(value);
  }
  for (const TextValue& v : kTexts) {
    char buffer[256];
    // The buffer starts as the default text, so a missing TELKARCANGLE value parses as 15.0.
    std::snprintf(buffer, sizeof buffer, "%s", v.whenMissing);
    char read[256];
    // The size passed is one short of the buffer, so a terminating zero always fits even when the
    // stored string lacks one.
    DWORD type = 0, size = sizeof read - 1;
    if (RegQueryValueExA(key, v.name, nullptr, &type, reinterpret_cast<BYTE*>(read), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
      read[size < sizeof read ? size : sizeof read - 1] = 0;  // a value stored without its zero stays bounded
      std::memcpy(buffer, read, sizeof read);
    }
    buffer[sizeof buffer - 1] = 0;
    // atof gives 0.0 for text that is not a number, and that result is stored as it is.
    geompreferences.*v.field = std::atof(buffer);
  }
  RegCloseKey(key);
}

void savePreferences() {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, PREFERENCES_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, &disposition) != ERROR_SUCCESS)
    return;
  // Values are written both to a freshly created key and to one that already existed.
  if (disposition == REG_CREATED_NEW_KEY || disposition == REG_OPENED_EXISTING_KEY) {
    for (const DwordValue& v : kDwords) {
      DWORD value = static_cast<DWORD>(geompreferences.*v.field);
      RegSetValueExA(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    for (const TextValue& v : kTexts) {
      // Enough digits to read back the same double.
      char text[64];
      int n = std::snprintf(text, sizeof text, "%.17g", geompreferences.*v.field);
      // n + 1 stores the terminating zero together with the text.
      RegSetValueExA(key, v.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(n + 1));
    }
  }
  RegCloseKey(key);
}
