#pragma once
// Creating objects by class id, in process.
//
// CoGetClassObject looks first in the class objects registered with CoRegisterClassObject, then in
// HKEY_CLASSES_ROOT "CLSID\{...}\InprocServer32": the default value is the server's path, loaded with
// LoadLibrary and asked through its export DllGetClassObject. REGDB_E_CLASSNOTREG when neither knows the
// class, CO_E_DLLNOTFOUND when the server does not load, CO_E_ERRORINDLL when it has no DllGetClassObject.
// Servers stay loaded until CoFreeUnusedLibraries finds their DllCanUnloadNow answering S_OK.
#include <string>

#include "com/Unknown.h"

#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define ACTIVEOBJECT_STRONG 0
#define ACTIVEOBJECT_WEAK 1

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
void CoFreeUnusedLibraries();

// HKEY_CLASSES_ROOT "<ProgID>\CLSID"; CO_E_CLASSSTRING when the ProgID has none.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// HKEY_CLASSES_ROOT "CLSID\{...}\ProgID", allocated with CoTaskMemAlloc.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// The running-object table: one active object per class id, the last registered answering.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// MK_E_UNAVAILABLE when no object of the class is registered.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);

namespace comstub {
// Forgets the in-process class objects and active objects (references released) and frees every server
// loaded through InprocServer32. For tests and host shut-down.
void resetActivation();
// Loaded in-process servers, by Linux path.
int loadedServerCount();
}  // namespace comstub
