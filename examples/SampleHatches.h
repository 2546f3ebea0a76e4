#pragma once
// The sample drawing's hatched strings (SampleHatches.cpp).
#include "db/AcDbDatabase.h"

// Hatch styles and a symbol block with a visible outline, and five design strings whose one segment each is
// hatched: cross lines in two families, symbols on a grid, symbols scattered at random, a solid fill and
// lines with the segment's outline drawn (line scale y = -1). False when a style or string is not stored.
bool addHatchedStrings(AcDbDatabase& db);
