#pragma once
// The sample drawing's cross sections: a data object of three chainages along the centre line CL01 with
// existing-ground and design models, a style for both, and sections at two of the chainages beside the
// profiles.
#include "db/AcDbDatabase.h"

// Adds the data object "CL01 SECTIONS", the style "SAMPLE" and two sections to db; each section is attached
// to its data and style objects. False when the drawing refuses one of them.
bool addSampleSections(AcDbDatabase& db);
