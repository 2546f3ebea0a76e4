// Linked into each plug-in module: calls the module's DllMain at load and unload, as Windows does.
//
// Order: this file comes last on the module's link line (cmake/modules.cmake appends it after the module's
// sources), so its static object is constructed after the module's other statics and, being destroyed in
// reverse order, before them. Its destructor runs at dlclose or at process exit.
#include "win/DllMain.h"
#include "win/Modules.h"

extern "C" __attribute__((weak, visibility("hidden"))) BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

namespace {

class ModuleAttach {
 public:
  ModuleAttach() {
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(this), &instance_))
      instance_ = nullptr;
    const BOOL ok = DllMain(instance_, DLL_PROCESS_ATTACH, nullptr);
    winstub::noteModuleAttach(instance_, ok != FALSE);
  }
  ~ModuleAttach() { DllMain(instance_, DLL_PROCESS_DETACH, nullptr); }
  ModuleAttach(const ModuleAttach&) = delete;
  ModuleAttach& operator=(const ModuleAttach&) = delete;

 private:
  HINSTANCE instance_ = nullptr;
};

ModuleAttach gModuleAttach;

}  // namespace
