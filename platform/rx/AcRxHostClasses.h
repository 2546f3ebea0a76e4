#pragma once
// The host registers its own classes (AcRxObject, AcDbObject, AcDbEntity, ...) when its class dictionary is
// first made, so that parent names given by plug-ins resolve. Each host class adds its rxInit with
// ACRX_HOST_CLASS(CLASS) in its source file; they live for the whole process.
#include "adesk/adesk.h"

struct ZQ_EXPORT AcRxHostClassInit {
  explicit AcRxHostClassInit(void (*init)());
};

#define ACRX_HOST_CLASS(CLASS) static AcRxHostClassInit zq_host_class_init_##CLASS(&CLASS::rxInit)
