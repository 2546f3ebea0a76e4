#pragma once
// The sample drawing's profiles: a design profile of one string with a dependent profile and an
// existing-ground profile drawn in its frame.
#include "db/AcDbDatabase.h"

// Adds the string, its baseline design profile, a dependent profile and an existing-ground profile to db's
// model space and attaches each profile to the object it follows; the drawing's point display size becomes
// 2, the size of the profile's markers. False when the drawing refuses one of them.
bool addSampleProfiles(AcDbDatabase& db);
