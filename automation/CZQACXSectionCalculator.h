#pragma once
// The volume callback an outside surfaces object holds, declared once with the surfaces object's layout.
#include "XSectionSurfaces.h"
