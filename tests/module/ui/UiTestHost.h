#pragma once
// A full host with the fake transmittal operation installed and the user-interface module loaded by path
// from the bin folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "Preferences.h"
#include "db/acutPrintf.h"
#include "ui/TabExtension.h"
#include "ui/Transmittal.h"
#include "win/Window.h"

inline std::wstring controlText(HWND dialog, int id) {
  wchar_t buf[256] = {};
  GetDlgItemTextW(dialog, id, buf, 256);
  return buf;
}

inline int sliderPos(HWND dialog, int id) {
  return static_cast<int>(SendMessageW(GetDlgItem(dialog, id), TBM_GETPOS, 0, 0));
}

// The preference record as the registry holds it.
inline preferences storedPreferences() {
  const preferences kept = *getGeompreferences();
  loadPreferences();
  const preferences stored = *getGeompreferences();
  *getGeompreferences() = kept;
  return stored;
}

inline void storePreferences(const preferences& p) {
  *getGeompreferences() = p;
  savePreferences();
}

inline preferences somePreferences() { return {2.5, 30, 1e-3, 1e-5, 1, 0, 1}; }
