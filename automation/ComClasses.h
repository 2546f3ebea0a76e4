#pragma once
// The module's nine COM classes in object-map order: what registers each one and what creates it.
#include "com/Guid.h"
#include "win/wintypes.h"

struct ComClassRegistration {
  const CLSID* clsid;
  const wchar_t* coclass;
  int scriptId;
  bool apartment;                                    // registered with ThreadingModel "Apartment"
  const wchar_t* activeXName;                        // ActiveXCLSID key name, or null
  HRESULT (*createFactory)(REFIID iid, void** ppv);  // the class factory of the wrapper
};

extern const ComClassRegistration kComClasses[9];
