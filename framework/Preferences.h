#pragma once
// The geometry preferences kept in the registry.
void loadPreferences();
