#pragma once
// The nine classes' registry scripts, in object-map order.
#include "com/Registrar.h"

struct ComClassRegistration {
  const CLSID* clsid;
  const wchar_t* coclass;
  int scriptId;
  bool apartment;              // registered with ThreadingModel "Apartment"
  const wchar_t* activeXName;  // ActiveXCLSID key name, or null
};

extern const ComClassRegistration kComClasses[9];
const comstub::RegScript& registryScript(int index);
