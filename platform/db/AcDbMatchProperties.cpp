/*
 * Runtime class members for the abstract match-properties protocol, derived from AcRxObject.
 */
#include "db/AcDbMatchProperties.h"

#include "rx/AcRxClass.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbMatchProperties, AcRxObject);
