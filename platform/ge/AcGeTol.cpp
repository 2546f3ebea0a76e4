/*
 * Defines the process-wide default tolerance: equalPoint 1e-10, equalVector 1e-12.
 */
#include "ge/AcGeTol.h"

AcGeTol AcGeContext::gTol(1e-10, 1e-12);
