#include "framework/Preferences.h"

void loadPreferences() {}
