// A module whose DllMain refuses the attach; it leaves what it saw in the environment, since it is unmapped
// before the test could ask it.
#include <cstdlib>
#include <string>

#include "win/DllMain.h"

extern "C" __attribute__((visibility("hidden"))) BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  const char* before = std::getenv("REFUSE_PROBE_EVENTS");
  std::string events = before ? before : "";
  events += reason == DLL_PROCESS_ATTACH ? "attach;" : reason == DLL_PROCESS_DETACH ? "detach;" : "other;";
  setenv("REFUSE_PROBE_EVENTS", events.c_str(), 1);
  return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}
