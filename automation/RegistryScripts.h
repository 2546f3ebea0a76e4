#pragma once
// The nine classes' registry scripts, in object-map order.
#include "ComClasses.h"
#include "com/Registrar.h"

const comstub::RegScript& registryScript(int index);
