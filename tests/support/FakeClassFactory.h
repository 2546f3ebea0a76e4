#pragma once
// A fake's class registered with CoRegisterClassObject: each creation makes a new object through make
// (one that lives by its references, none held yet) and hands out the interface asked for; aggregation is
// refused. registerFakeClass answers the cookie for CoRevokeClassObject, 0 when the class was not taken.
#include <functional>

#include "com/Activation.h"
#include "com/Unknown.h"

namespace zqtest {

DWORD registerFakeClass(const CLSID& clsid, std::function<IUnknown*()> make);

}  // namespace zqtest
