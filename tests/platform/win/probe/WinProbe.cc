// A module for the module tests: exports undecorated names, records what its DllMain saw.
#include "win/DllMain.h"

namespace {
bool gStaticsBuilt = false;
struct StaticProbe {
  StaticProbe() { gStaticsBuilt = true; }
} gStaticProbe;

HINSTANCE gAttachInstance = nullptr;
bool gStaticsBuiltAtAttach = false;
int gAttachCount = 0;
void (*gDetachCallback)(HINSTANCE) = nullptr;
}  // namespace

extern "C" __attribute__((visibility("hidden"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    gAttachInstance = instance;
    gStaticsBuiltAtAttach = gStaticsBuilt;
    ++gAttachCount;
  } else if (reason == DLL_PROCESS_DETACH && gDetachCallback) {
    gDetachCallback(instance);
  }
  return TRUE;
}

extern "C" {
// Stands for an entry point the suite names "_ProbeAdd@8".
int ProbeAdd(int a, int b) { return a + b; }
HINSTANCE ProbeAttachInstance() { return gAttachInstance; }
int ProbeAttachCount() { return gAttachCount; }
bool ProbeStaticsBuiltAtAttach() { return gStaticsBuiltAtAttach; }
void ProbeSetDetachCallback(void (*callback)(HINSTANCE)) { gDetachCallback = callback; }
int ProbeData = 42;
}
