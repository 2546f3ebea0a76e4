#pragma once
// The host's list of loaded applications: a new array of new ACHAR[] file names (as loaded, for example
// "zqaccustui17.arx"); the caller deletes the strings and the array. Null when no application is loaded.
#include "adesk/AcArray.h"
#include "adesk/adesk.h"

using AcDbVoidPtrArray = AcArray<void*>;

ZQ_EXPORT AcDbVoidPtrArray* acrxLoadedApps();
