#pragma once
// DllMain of a plug-in module. The shim compiled into each module (dllmain_shim.cc) calls it with
// DLL_PROCESS_ATTACH once the module's C++ statics are built and with DLL_PROCESS_DETACH before they are
// destroyed (at unload or process exit); hInstance is the module's own HMODULE. It is hidden, so each
// module binds its own; a module without one gets the shim's default, which answers TRUE.
// Answering FALSE to DLL_PROCESS_ATTACH makes LoadLibrary fail (ERROR_DLL_INIT_FAILED).
#include "win/wintypes.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

extern "C" __attribute__((visibility("hidden"))) BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason,
                                                                     LPVOID reserved);
