#pragma once
// What the styles hand to the layers below them, which cannot name the style classes; the module's start-up
// installs both.
#include "StringStyleLookup.h"

// The string's way to its macro linetype definitions and hatch styles.
const StringStyleLookup& stylesForStrings();

// After a wblock or deep clone into dest: a copy of one style definition the cloned strings use (a macro
// linetype definition, by itself or by the linetype it draws, or a hatch style), stored in dest by name. A
// style the clone itself took along (found in idMap, which may be null) is already there.
void copyClonedStyle(const AcDbObjectId& style, AcDbDatabase* dest, AcDbIdMapping* idMap);
