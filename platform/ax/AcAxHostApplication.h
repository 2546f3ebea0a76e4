#pragma once
// The host's running application automation object and how a wrapper finds it.
//
// S: the host registers a minimal application object (an IDispatch without members) in the running-object
// table under kHostApplicationClsid, and the ProgID kHostApplicationProgId -> CLSID key in
// HKEY_CLASSES_ROOT. A test may revoke it (a wrapper then gets no application) or register one that refuses
// IDispatch.
#include "adesk/adesk.h"
#include "com/Activation.h"
#include "com/Dispatch.h"
#include "com/Guid.h"

inline constexpr const wchar_t* kHostApplicationProgId = L"CADHost.Application";
inline constexpr CLSID kHostApplicationClsid = makeGuid("{6B2C1E52-8D34-4F0A-9E61-3C5B7A90D214}");

// Registers the application object (replacing one registered before) and the ProgID key. With
// giveDispatch false the object answers E_NOINTERFACE for IDispatch.
ZQ_EXPORT HRESULT acaxRegisterHostApplication(bool giveDispatch = true);
// Revokes the application object and removes the ProgID key.
ZQ_EXPORT void acaxRevokeHostApplication();
// The running application through the ProgID and the running-object table: S_OK with *application (a new
// reference); S_FALSE and null when the running object gives no IDispatch; the lookup's HRESULT and null
// when the ProgID or the running object is not found.
ZQ_EXPORT HRESULT acaxRunningHostApplication(IDispatch** application);
